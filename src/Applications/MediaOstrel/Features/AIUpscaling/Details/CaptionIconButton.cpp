/*
 * Builds the two child labels and keeps the caption and the accessible name in step; placing the
 * labels is left to the derived buttons.
 */
#include "Features/AIUpscaling/Details/CaptionIconButton.h"

#include "ui/QtUtil/WidgetHelpers.h"

#include <QLabel>

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace Details {

CaptionIconButton::CaptionIconButton(QWidget* parent)
    : QPushButton(parent)
    , m_caption(new QLabel(this))
    , m_icon(new QLabel(this))
{
    // The style sheet can select the labels by these object names, so renaming one may silently
    // drop its styling.
    m_caption->setObjectName(Util::Details::removeClassMemberPrefix("m_caption"));
    m_icon->setObjectName(Util::Details::removeClassMemberPrefix("m_icon"));
    setStyle(::Zelmar::Util::SharedFusionStyle());
}

CaptionIconButton::~CaptionIconButton() = default;

void CaptionIconButton::SetText(const QString& text)
{
    m_caption->setText(text);
    setAccessibleName(text);
}

QString CaptionIconButton::GetText() const
{
    return m_caption->text();
}

} // namespace Details
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
