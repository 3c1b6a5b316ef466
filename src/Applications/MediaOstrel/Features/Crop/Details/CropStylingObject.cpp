#include "Features/Crop/Details/CropStylingObject.h"

namespace Zelmar::Ostrel::Details {

CropStylingObject::CropStylingObject(QObject* parent)
    : StylingObject(parent)
{
}

namespace {

template <class Style> Style Pick(const QMap<int, QPair<Style, Style>>& styles, int element, bool alternate)
{
    const auto found = styles.find(element);
    if (found == styles.end()) {
        return Style();
    }
    return alternate ? found->second : found->first;
}

} // namespace

QBrush CropStylingObject::GetBrush(int element, bool alternate) const
{
    return Pick(m_brushes, element, alternate);
}

QPen CropStylingObject::GetPen(int element, bool alternate) const
{
    return Pick(m_pens, element, alternate);
}

void CropStylingObject::SetHandleFillColors(const QColor& normal, const QColor& alternate)
{
    m_handleFill[0] = normal;
    m_handleFill[1] = alternate;
}

void CropStylingObject::SetHandleOutlineColors(const QColor& normal, const QColor& alternate)
{
    m_handleOutline[0] = normal;
    m_handleOutline[1] = alternate;
}

void CropStylingObject::SetLineColors(const QColor& normal, const QColor& alternate)
{
    m_line[0] = normal;
    m_line[1] = alternate;
}

void CropStylingObject::SetDashColors(const QColor& normal, const QColor& alternate)
{
    m_dash[0] = normal;
    m_dash[1] = alternate;
}

void CropStylingObject::UpdateStyles()
{
    m_brushes.clear();
    m_pens.clear();
    m_brushes.insert(
        Handle, qMakePair(QBrush(m_handleFill[0], Qt::SolidPattern), QBrush(m_handleFill[1], Qt::SolidPattern)));
    m_brushes.insert(Line, qMakePair(QBrush(Qt::NoBrush), QBrush(Qt::NoBrush)));
    m_brushes.insert(DashedLine, qMakePair(QBrush(Qt::NoBrush), QBrush(Qt::NoBrush)));

    auto pen = [this](const QColor& color) {
        QPen made(color);
        made.setWidthF(m_scale * m_lineWidth);
        made.setCosmetic(true);
        return made;
    };
    m_pens.insert(Handle, qMakePair(pen(m_handleOutline[0]), pen(m_handleOutline[1])));
    m_pens.insert(Line, qMakePair(pen(m_line[0]), pen(m_line[1])));
    QPair<QPen, QPen> dashed(pen(m_dash[0]), pen(m_dash[1]));
    for (QPen* dash : { &dashed.first, &dashed.second }) {
        dash->setStyle(Qt::DashLine);
        dash->setDashPattern({ 4, 4 });
    }
    m_pens.insert(DashedLine, dashed);
}

} // namespace Zelmar::Ostrel::Details
