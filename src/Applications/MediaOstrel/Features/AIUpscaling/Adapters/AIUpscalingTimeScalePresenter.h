#pragma once

#include "Features/AIUpscaling/Adapters/IAIUpscalingTimeScalePresenter.h"

#include <memory>

namespace Zelmar {
namespace Ostrel {
namespace Gui {
namespace Adapters {
class ITimeScale;
}
} // namespace Gui

namespace AIUpscaling {
namespace Adapters {

// Sets the range of the time labels and a format that fits its length.
class AIUpscalingTimeScalePresenter : public IAIUpscalingTimeScalePresenter {
public:
    explicit AIUpscalingTimeScalePresenter(std::shared_ptr<Gui::Adapters::ITimeScale> view);
    ~AIUpscalingTimeScalePresenter() override;

    void SetTimeRange(std::int64_t startUs, std::int64_t endUs) override;

private:
    std::shared_ptr<Gui::Adapters::ITimeScale> m_view;
    std::int64_t m_zoomStart = 0;
    std::int64_t m_zoomEnd = 0;
    std::int64_t m_boundsStart = 0;
    std::int64_t m_boundsEnd = 0;
};

} // namespace Adapters
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
