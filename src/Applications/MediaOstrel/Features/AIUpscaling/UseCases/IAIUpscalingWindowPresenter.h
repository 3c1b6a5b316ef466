#pragma once

#include "Features/AIUpscaling/UseCases/IAIUpscalingWindowPresenterObserver.h"
#include "Features/AIUpscaling/UseCases/UpscalingProgress.h"
#include "base/Core/EventPublisher.h"
#include "base/FilePath/ioPath.h"
#include "media/OstrelCore/FrameViewer/ScaleFactor.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class QImage;

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace UseCases {

// The tool's window as the use case drives it. GUI thread only.
class IAIUpscalingWindowPresenter : public Core::EventPublisher<IAIUpscalingWindowPresenterObserver> {
public:
    // Width and height in pixels.
    using Size = std::pair<unsigned, unsigned>;

    ~IAIUpscalingWindowPresenter() override = default;

    // An AIUpscalingWindowState.
    virtual void SetState(int state) = 0;
    virtual void SetTimeRange(std::int64_t startUs, std::int64_t endUs) = 0;
    virtual void SetPosition(std::int64_t positionUs) = 0;
    virtual void SetScaleFactor(Entity::ScaleFactor scale) = 0;
    virtual void SetResolutionWarningVisible(bool visible) = 0;
    virtual void SetAddFileFolder(const ioPath& folder) = 0;
    virtual void SetInputFrame(const QImage& frame) = 0;
    virtual void SetOutputFrame(const QImage& frame) = 0;
    virtual void ClearOutputFrame() = 0;
    virtual void SetInputResolution(Size size) = 0;
    virtual void SetOutputResolution(Size size) = 0;
    virtual void StartFrameProgress() = 0;
    virtual void StopFrameProgress() = 0;
    // The chosen output folder; empty means next to the source.
    virtual ioPath GetDestinationPath() = 0;
    virtual void SetProgress(const UpscalingProgress& progress) = 0;
    virtual void SetFileGroups(const std::vector<std::string>& groups) = 0;
    virtual void SetTranslateFunctor(std::function<std::string(const std::string&)> translate) = 0;
    virtual void SetFormatExtensionListFunctor(std::function<std::vector<std::string>(const std::string&)> list) = 0;
    virtual void SetFormatExtensionTipFunctor(std::function<std::string(const std::string&)> tip) = 0;
    virtual void Show() = 0;
    // The window's own answer.
    virtual bool Close() = 0;
    // A busy window refuses to close and reports OnCloseRequestedWhileBusy instead.
    virtual void SetBusy(bool busy) = 0;
    virtual bool IsBusy() = 0;
};

} // namespace UseCases
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
