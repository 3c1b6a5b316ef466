/*
 * Joins two zoom ports in one frame widget: one port works in discrete levels, the other in a
 * window of start and end times inside given bounds. Both arrive at the same object, but each has
 * its own observer type and its own observer list. What lies behind the widget is kept in Impl, so
 * users of this header do not depend on it.
 */
#pragma once

#include "Features/Cut/Adapters/IZoomLevelControl.h"
#include "Features/Cut/Adapters/IZoomWindowControl.h"
#include "base/Core/EventHandlerList.h"
#include "base/Core/SyncExecutePolicy.h"
#include "ui/WidgetKit/ZFrame.h"

#include <memory>

namespace Zelmar::Ostrel::Details {

// "Scale:", zoom out, a slider with one step per level, zoom in.
class ZoomSlider : public ZFrame, public Adapters::IZoomLevelControl, public Adapters::IZoomWindowControl {
    Q_OBJECT
public:
    using Adapters::IZoomLevelControl::AddObserver;
    using Adapters::IZoomLevelControl::RemoveObserver;
    using Adapters::IZoomWindowControl::AddObserver;
    using Adapters::IZoomWindowControl::RemoveObserver;

    explicit ZoomSlider(QWidget* parent = nullptr);
    ~ZoomSlider() override;

    // The overload is chosen by the pointer's static type. An object that implements both observer
    // interfaces has to convert its pointer first, or the call is ambiguous, and it registers once
    // per port.
    void RegisterEventHandler(Adapters::IZoomLevelControlObserver* observer) override;
    void UnregisterEventHandler(Adapters::IZoomLevelControlObserver* observer) override;
    void RegisterEventHandler(Adapters::IZoomWindowControlObserver* observer) override;
    void UnregisterEventHandler(Adapters::IZoomWindowControlObserver* observer) override;

    void SetVisible(bool visible) override;
    void SetControlEnabled(Adapters::ZoomControl control, bool enabled) override;
    void SetLevelCount(int count) override;
    void SetLevel(int level) override;

    void SetTimeBounds(std::int64_t start, std::int64_t end) override;
    void SetWindow(std::int64_t start, std::int64_t end) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    class Impl;
    Core::EventHandlerList<Adapters::IZoomLevelControlObserver, Core::SyncExecutePolicy> m_levelObservers;
    Core::EventHandlerList<Adapters::IZoomWindowControlObserver, Core::SyncExecutePolicy> m_windowObservers;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Zelmar::Ostrel::Details
