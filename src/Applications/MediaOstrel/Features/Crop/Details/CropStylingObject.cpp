/*
 * Stores colours by role and turns them into tables of pens and brushes, from which the lookups
 * answer. The setters touch no table: a new colour or width shows only after UpdateStyles(), and
 * before its first call every lookup gives a default style.
 */
#include "Features/Crop/Details/CropStylingObject.h"

namespace Zelmar::Ostrel::Details {

CropStylingObject::CropStylingObject(QObject* parent)
    : StylingObject(parent)
{
}

namespace {

template <class Style> Style Pick(const QMap<int, QPair<Style, Style>>& styles, int element, bool alternate)
{
    // A QMap iterator points at the value, so first and second below are the normal and alternate
    // styles, not key and value.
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

void CropStylingObject::SetColors(ColorRole role, const QColor& normal, const QColor& alternate)
{
    m_colors[role][0] = normal;
    m_colors[role][1] = alternate;
}

void CropStylingObject::UpdateStyles()
{
    m_brushes.clear();
    m_pens.clear();
    m_brushes.insert(Handle,
        qMakePair(
            QBrush(m_colors[HandleFill][0], Qt::SolidPattern), QBrush(m_colors[HandleFill][1], Qt::SolidPattern)));
    m_brushes.insert(Line, qMakePair(QBrush(Qt::NoBrush), QBrush(Qt::NoBrush)));
    m_brushes.insert(DashedLine, qMakePair(QBrush(Qt::NoBrush), QBrush(Qt::NoBrush)));

    auto pen = [this](const QColor& color) {
        QPen made(color);
        // In Qt a pen of width 0 still draws, one pixel wide, so the initial line width gives a
        // thin line and not none.
        made.setWidthF(m_scale * m_lineWidth);
        made.setCosmetic(true);
        return made;
    };
    m_pens.insert(Handle, qMakePair(pen(m_colors[HandleOutline][0]), pen(m_colors[HandleOutline][1])));
    m_pens.insert(Line, qMakePair(pen(m_colors[LineColor][0]), pen(m_colors[LineColor][1])));
    QPair<QPen, QPen> dashed(pen(m_colors[DashColor][0]), pen(m_colors[DashColor][1]));
    for (QPen* dash : { &dashed.first, &dashed.second }) {
        dash->setStyle(Qt::DashLine);
        // Dash lengths count in pen widths: a pen 2 wide draws 8 on and 8 off. Set after the
        // style, because setStyle() drops a custom pattern.
        dash->setDashPattern({ 4, 4 });
    }
    m_pens.insert(DashedLine, dashed);
}

} // namespace Zelmar::Ostrel::Details
