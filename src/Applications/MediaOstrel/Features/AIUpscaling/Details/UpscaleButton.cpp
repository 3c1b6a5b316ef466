/*
 * Arranges the inherited labels in a row: the caption takes the free space, and the icon sits in a
 * named frame that the style sheet can draw separately.
 */
#include "Features/AIUpscaling/Details/UpscaleButton.h"

#include "ui/QtUtil/WidgetHelpers.h"
#include "ui/WidgetKit/ZFrame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace Details {

UpscaleButton::UpscaleButton(QWidget* parent)
    : CaptionIconButton(parent)
{
    Caption()->setAlignment(Qt::AlignCenter);
    auto* iconFrame = new ZFrame(this);
    iconFrame->setObjectName(Util::Details::removeClassMemberPrefix("m_iconFrame"));
    auto* iconLayout = new QVBoxLayout(iconFrame);
    iconLayout->setObjectName(Util::Details::removeClassMemberPrefix("m_iconLayout"));
    iconLayout->setContentsMargins(0, 0, 0, 0);
    iconLayout->addWidget(Icon());
    auto* layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("m_mainLayout"));
    // Equal stretches on both sides centre the caption in the space left of the icon frame, not in
    // the whole button.
    layout->addStretch();
    layout->addWidget(Caption());
    layout->addStretch();
    layout->addWidget(iconFrame);
}

UpscaleButton::~UpscaleButton() = default;

} // namespace Details
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
