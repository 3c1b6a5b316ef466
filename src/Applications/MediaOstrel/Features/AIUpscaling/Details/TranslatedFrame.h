#pragma once

#include "ui/WidgetKit/ZFrame.h"

class QEvent;

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace Details {

// A frame of the upscaling window whose texts follow the language: it sets them again each time
// the language changes.
class TranslatedFrame : public ZFrame {
    Q_OBJECT
public:
    explicit TranslatedFrame(QWidget* parent = nullptr);
    ~TranslatedFrame() override;

protected:
    virtual void ApplyTexts() = 0;
    void changeEvent(QEvent* event) override;
};

} // namespace Details
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
