#pragma once

#include "Features/AIUpscaling/Details/CaptionIconButton.h"

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace Details {

// The caption centred, the icon in a frame of its own at the right.
class UpscaleButton : public CaptionIconButton {
    Q_OBJECT
public:
    explicit UpscaleButton(QWidget* parent = nullptr);
    ~UpscaleButton() override;
};

} // namespace Details
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
