#pragma once

#include "Features/Crop/Entities/CropRatioPresets.h"
#include "Features/Crop/Entities/CropGeometry.h"
#include "base/Core/EventPublisher.h"

namespace Zelmar::Ostrel::Adapters {

class ICropPanelPresenterObserver;

// What the crop presenter sees of the crop panel; the aspect presets have the panel's numbers,
// in a type of the presenter's own.
class ICropPanelPresenter : public Core::EventPublisher<ICropPanelPresenterObserver>,
                            public Entities::CropRatioPresets<ICropPanelPresenter> {
public:
    virtual void SetKeepAspectRatio(bool keep) = 0;
    virtual void SetOutputResolution(const Entities::CropFrameSize& size) = 0;
    virtual void SetSourceAspectType(AspectType type) = 0;
    virtual void SetAspectType(AspectType type) = 0;
    // The frame's size decides which orientation's presets are shown; a square one none.
    virtual void SetCropSize(const Entities::CropFrameSize& size) = 0;
    // Ignored while the aspect is kept, so that the chosen preset stays marked.
    virtual void ClearAspectSelection() = 0;
};

class ICropPanelPresenterObserver {
public:
    enum FrameOrientation : int { Landscape = 0, Portrait = 1 };

    virtual ~ICropPanelPresenterObserver() = default;
    virtual void OnAspectTypeSelected(ICropPanelPresenter::AspectType type) = 0;
    virtual void OnKeepAspectRatioToggled(bool keep) = 0;
    virtual void OnFrameOrientationChanged(FrameOrientation orientation) = 0;
};

} // namespace Zelmar::Ostrel::Adapters
