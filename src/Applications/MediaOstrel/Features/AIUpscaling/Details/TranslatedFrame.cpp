/*
 * Turns Qt's language change event into a call of ApplyTexts; the constructor does not call it, so
 * a derived class must set its first texts itself.
 */
#include "Features/AIUpscaling/Details/TranslatedFrame.h"

#include <QEvent>

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace Details {

TranslatedFrame::TranslatedFrame(QWidget* parent)
    : ZFrame(parent)
{
}

TranslatedFrame::~TranslatedFrame() = default;

void TranslatedFrame::changeEvent(QEvent* event)
{
    ZFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        ApplyTexts();
    }
}

} // namespace Details
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
