#pragma once

#include "Features/Crop/Entities/CropRatioPresets.h"
#include "Features/Crop/Entities/CropGeometry.h"
#include "base/Core/EventPublisher.h"

namespace Zelmar::Ostrel::Adapters {

class ICropPanelObserver;

// The crop half of the crop and rotate page: aspect presets for either orientation of the
// frame, the orientation switch, the kept aspect and the output resolution.
class ICropPanel : public Core::EventPublisher<ICropPanelObserver>, public Entities::CropRatioPresets<ICropPanel> {
public:
    // A change of the box is reported like the user's own toggle.
    virtual void SetKeepAspectRatio(bool keep) = 0;
    virtual void SetOutputResolution(const Entities::CropFrameSize& size) = 0;
    // The source's own preset, named on the Original button; a portrait or unknown one names none.
    virtual void SetSourceAspectType(AspectType type) = 0;
    // Marks the preset's button; Unknown marks none. Nothing is reported.
    virtual void SetAspectType(AspectType type) = 0;
    // 0 shows the portrait presets, 1 the landscape ones.
    virtual void SetOrientationPage(int page) = 0;
    virtual void ClearAspectSelection() = 0;
};

class ICropPanelObserver {
public:
    virtual void OnAspectTypeClicked(const ICropPanel::AspectType& type) = 0;
    // The panel has switched its page already.
    virtual void OnFrameOrientationClicked() = 0;
    virtual void OnKeepAspectRatioToggled(bool checked) = 0;
    virtual ~ICropPanelObserver() = default;
};

} // namespace Zelmar::Ostrel::Adapters
