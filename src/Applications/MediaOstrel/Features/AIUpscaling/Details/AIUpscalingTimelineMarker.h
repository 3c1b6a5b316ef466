#pragma once

#include "Features/AIUpscaling/Adapters/IAIUpscalingTimelineMarker.h"
#include "base/Core/EventHandlerList.h"
#include "ui/GuiToolkit/CustomStepTimeEdit.h"

#include <QObject>
#include <QPointer>
#include <QString>

namespace Zelmar {
namespace Gui {
class AdvancedSliderThumb;
}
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

    GUI::CustomStepTimeEdit* GetTimeEdit() const { return m_timeEdit; }
    ::Zelmar::Gui::AdvancedSliderThumb* GetThumb() const { return m_thumb; }
    // The timeline's range changed: the time field takes its new end as its limit.
    void OnRangeChanged() { PlaceTimeEdit(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnThumbMoved(int value);
    void RefreshTimeEdit();
    void PlaceTimeEdit();
    void OnTimeEdited();

    Core::EventHandlerList<Adapters::ITimelineMarkerEventObserver, Core::SyncExecutePolicy> m_observers;
    std::int64_t m_time = 0;
    bool m_dragging = false;
    QString m_format = QStringLiteral("hh:mm:ss");
    QPointer<AIUpscalingTimeline> m_timeline;
    // Owned by the timeline, as every thumb of a slider is.
    ::Zelmar::Gui::AdvancedSliderThumb* m_thumb = nullptr;
    QPointer<GUI::CustomStepTimeEdit> m_timeEdit;
    QPointer<QWidget> m_window;
};

} // namespace Details
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
