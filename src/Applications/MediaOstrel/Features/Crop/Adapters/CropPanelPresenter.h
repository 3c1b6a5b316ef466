#pragma once

#include "Features/Crop/Adapters/ICropPanel.h"
#include "Features/Crop/Adapters/ICropPanelPresenter.h"

#include <memory>

namespace Zelmar::Ostrel::Adapters {

// Turns the crop panel's clicks into the crop presenter's events and keeps what the panel
// shows: the kept aspect and the orientation of the frame. GUI thread only.
class CropPanelPresenter : public ICropPanelPresenter {
public:
    explicit CropPanelPresenter(const std::shared_ptr<ICropPanel>& panel);
    ~CropPanelPresenter() override;
    CropPanelPresenter(const CropPanelPresenter&) = delete;
    CropPanelPresenter& operator=(const CropPanelPresenter&) = delete;

    void RegisterEventHandler(ICropPanelPresenterObserver* observer) override;
    void UnregisterEventHandler(ICropPanelPresenterObserver* observer) override;

    void SetKeepAspectRatio(bool keep) override;
    void SetOutputResolution(const Entities::CropFrameSize& size) override;
    void SetSourceAspectType(AspectType type) override;
    void SetAspectType(AspectType type) override;
    void SetCropSize(const Entities::CropFrameSize& size) override;
    void ClearAspectSelection() override;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Zelmar::Ostrel::Adapters
