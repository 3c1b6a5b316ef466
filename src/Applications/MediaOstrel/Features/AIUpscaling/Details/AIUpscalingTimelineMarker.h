#pragma once

#include "Features/AIUpscaling/Adapters/IAIUpscalingTimelineMarker.h"
#include "base/Core/EventHandlerList.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <QTimeEdit>

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace Details {

class AIUpscalingTimeline;

// The thumb of the timeline and the time edit that floats under it: moving the thumb or typing a
// time there is told to the observers.
class AIUpscalingTimelineMarker : public QObject, public Adapters::IAIUpscalingTimelineMarker {
    Q_OBJECT
public:
    AIUpscalingTimelineMarker(std::int64_t timeUs, AIUpscalingTimeline* timeline);
    ~AIUpscalingTimelineMarker() override;

    void RegisterEventHandler(Adapters::ITimelineMarkerEventObserver* observer) override;
    void UnregisterEventHandler(Adapters::ITimelineMarkerEventObserver* observer) override;
    std::int64_t GetTime() override;
    void SetTime(std::int64_t timeUs) override;
    void SetVisible(bool visible) override;
    void SetLocked(bool locked) override;
    bool IsDragging() override;
    void SetTimeFormat(const QString& format) override;

    QTimeEdit* GetTimeEdit() const { return m_timeEdit; }
    // The thumb moved to a value (by the user or by the program).
    void OnThumbMoved(int value, bool byUser);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RefreshTimeEdit();
    void PlaceTimeEdit();
    void OnTimeEdited();

    Core::EventHandlerList<Adapters::ITimelineMarkerEventObserver, Core::SyncExecutePolicy> m_observers;
    std::int64_t m_time = 0;
    bool m_dragging = false;
    QString m_format = QStringLiteral("hh:mm:ss");
    QPointer<AIUpscalingTimeline> m_timeline;
    QPointer<QTimeEdit> m_timeEdit;
};

} // namespace Details
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
