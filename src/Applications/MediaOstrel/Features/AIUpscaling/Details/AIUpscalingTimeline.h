#pragma once

#include "Features/AIUpscaling/Adapters/IAIUpscalingTimelinePresenter.h"
#include "base/Core/EventHandlerList.h"
#include "ui/PlaybackWidgets/AdvancedSlider.h"

#include <QString>

#include <memory>

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace Details {

class AIUpscalingTimelineMarker;

// The timeline under the preview: one thumb over the file's range, with a time edit under it. The
// user's choice is reported as a fraction of the range; times are kept in whole milliseconds.
class AIUpscalingTimeline : public ::Zelmar::Gui::AdvancedSlider, public Adapters::IAIUpscalingTimelinePresenter {
    Q_OBJECT
    Q_PROPERTY(QString styleTag READ GetStyleTag WRITE SetStyleTag)
public:
    explicit AIUpscalingTimeline(QWidget* parent = nullptr);
    ~AIUpscalingTimeline() override;

    void RegisterEventHandler(Adapters::IAIUpscalingTimelinePresenterObserver* observer) override;
    void UnregisterEventHandler(Adapters::IAIUpscalingTimelinePresenterObserver* observer) override;
    void SetTimeRange(std::int64_t startUs, std::int64_t endUs) override;
    void SetPlaybackPosition(std::int64_t positionUs) override;
    std::int64_t GetPlaybackPosition() override;
    std::int64_t GetStartTime() override;
    std::int64_t GetEndTime() override;

    QString GetStyleTag() const { return m_styleTag; }
    void SetStyleTag(const QString& tag) { m_styleTag = tag; }

    AIUpscalingTimelineMarker* GetMarker() const { return m_marker.get(); }

    // Value and time in milliseconds through the current scale.
    std::int64_t ValueToMs(int value) const;
    int MsToValue(std::int64_t ms) const;

signals:
    void TimeBoundsChanged();
    void PlaybackTimeChanged();

public slots:
    void OnValueChanged(int value);

private:
    class Impl;
    void RebuildScale();
    // Moves the slider; true when the observers were told the position (the start, where the
    // slider already stood).
    bool MovePlayback(std::int64_t positionUs);

    QString m_styleTag;
    Core::EventHandlerList<Adapters::IAIUpscalingTimelinePresenterObserver, Core::SyncExecutePolicy> m_observers;
    std::int64_t m_start = 0;
    std::int64_t m_end = 0;
    std::int64_t m_playback = 0;
    std::unique_ptr<Impl> m_impl;
    std::unique_ptr<AIUpscalingTimelineMarker> m_marker;
};

} // namespace Details
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
