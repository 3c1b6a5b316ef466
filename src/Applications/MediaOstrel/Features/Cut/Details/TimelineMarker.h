#pragma once

#include "Features/Cut/Adapters/ITimelineMarker.h"
#include "base/Core/EventHandlerList.h"
#include "base/Core/SyncExecutePolicy.h"

#include <QObject>

#include <memory>

class QPushButton;

namespace Zelmar::Gui {
class AdvancedSliderThumb;
}

namespace Zelmar::Ostrel::Details {

class MarkerTrack;

// A thumb of the timeline's slider with its floating "Cut here" and "Delete mark" buttons and,
// for the playback marker, a time field. The buttons and the field live in the timeline's
// window so they can stand above the track.
class TimelineMarker : public QObject, public Adapters::ITimelineMarker {
    Q_OBJECT
public:
    TimelineMarker(Type type, std::int64_t time, MarkerTrack* timeline);
    ~TimelineMarker() override;

    void RegisterEventHandler(Adapters::ITimelineMarkerEventObserver* observer) override;
    void UnregisterEventHandler(Adapters::ITimelineMarkerEventObserver* observer) override;

    Type GetType() const override;
    std::uint16_t GetId() const override;
    std::int64_t GetTime() const override;
    void SetTime(std::int64_t time) override;
    void SetVisible(bool visible) override;
    void SetTransparentForMouseEvents(bool transparent) override;
    void SetButtonState(MarkerButton button, ButtonProperty property, bool value) override;
    bool IsDragging() const override;
    void SetTimeFormat(const QString& format) override;

    ::Zelmar::Gui::AdvancedSliderThumb* GetThumb() const;
    // The floating button of that kind; null once detached.
    QPushButton* GetButton(MarkerButton button) const;
    QWidget* GetTimeEdit() const;
    // Takes the thumb off the slider and schedules the buttons and time field for deletion.
    void Detach();

    // The id the next marker of the process would take; ids still in use are skipped.
    static std::uint16_t PeekNextId();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Impl;
    Core::EventHandlerList<Adapters::ITimelineMarkerEventObserver, Core::SyncExecutePolicy> m_observers;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Zelmar::Ostrel::Details
