/*
 * Shows a time range on the scale view, unzoomed, and picks a time format to suit its length.
 * Times are in microseconds.
 */
#include "Features/AIUpscaling/Adapters/AIUpscalingTimeScalePresenter.h"

#include "ui/XkGui/ITimeScale.h"

#include <QString>

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace Adapters {

namespace {
constexpr std::int64_t OneMinuteUs = 60000000;
constexpr std::int64_t OneHourUs = 3600000000;
} // namespace

AIUpscalingTimeScalePresenter::AIUpscalingTimeScalePresenter(std::shared_ptr<Gui::Adapters::ITimeScale> view)
    : m_view(std::move(view))
{
}

AIUpscalingTimeScalePresenter::~AIUpscalingTimeScalePresenter() = default;

void AIUpscalingTimeScalePresenter::SetTimeRange(std::int64_t startUs, std::int64_t endUs)
{
    // Stored before the null check, so the range is kept even without a view.
    m_zoomStart = m_boundsStart = startUs;
    m_zoomEnd = m_boundsEnd = endUs;
    if (!m_view) {
        return;
    }
    m_view->SetTimeBounds(startUs, endUs);
    m_view->SetZoomWindow(startUs, endUs);
    // Up to and including one minute shows milliseconds: 45000000 gives "mm:ss.zzz", while
    // 5400000000, or 90 minutes, gives "mm:ss" and then "hh:mm:ss" below.
    QString format = (m_zoomEnd - m_zoomStart) <= OneMinuteUs ? QStringLiteral("mm:ss.zzz") : QStringLiteral("mm:ss");
    if (m_boundsEnd - m_boundsStart >= OneHourUs) {
        format.prepend(QStringLiteral("hh:"));
    }
    m_view->SetBoundsTimeFormat(format);
    m_view->SetTicksTimeFormat(format);
}

} // namespace Adapters
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
