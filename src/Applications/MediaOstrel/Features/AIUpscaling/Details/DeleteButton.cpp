/*
 * Lays caption and icon side by side without gaps and resizes the button whenever the caption
 * changes.
 */
#include "Features/AIUpscaling/Details/DeleteButton.h"

#include <QHBoxLayout>
#include <QLabel>

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace Details {

DeleteButton::DeleteButton(QWidget* parent)
    : CaptionIconButton(parent)
{
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Caption(), 0, Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(Icon(), 0, Qt::AlignLeft | Qt::AlignVCenter);
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    setLayout(layout);
}

DeleteButton::~DeleteButton() = default;

// It hides the base method, which is not virtual: a call through a CaptionIconButton pointer sets
// the text without resizing.
void DeleteButton::SetText(const QString& text)
{
    CaptionIconButton::SetText(text);
    adjustSize();
}

} // namespace Details
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
