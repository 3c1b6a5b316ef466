#pragma once

#include "Features/AIUpscaling/Details/CaptionIconButton.h"

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace Details {

// The caption with the icon right after it, the button as small as both.
class DeleteButton : public CaptionIconButton {
    Q_OBJECT
public:
    explicit DeleteButton(QWidget* parent = nullptr);
    ~DeleteButton() override;

    void SetText(const QString& text);
};

} // namespace Details
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
