/*
 * Assembles five trim controls inside a host widget and shares them with callers as interface
 * pointers. The constructor makes the widgets, nests them (the time scale in the timeline, the
 * timeline in a frame, the rest directly in the host) and registers them with GUIControlsImpl
 * under their PlayerControl values. From then on m_impl and the base's map both hold each widget,
 * and a getter's caller adds a further reference. The destructor takes the widgets out of the tree
 * again.
 */
#include "Features/Cut/Details/PlayerControlPanel.h"

#include "Features/Cut/Details/PlayerToolbar.h"
#include "Features/Cut/Details/PlayerZoomScrollbar.h"
#include "Features/Cut/Details/Timeline.h"
#include "Features/Cut/Details/ZoomSlider.h"
#include "ui/WidgetKit/ZFrame.h"
#include "ui/XkGui/TimeScale.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace Zelmar::Ostrel::Details {

namespace {

// Each widget goes with the last of the holder and of those who took its port, never with the
// host's children: the holder takes them out of the host before it lets go of them.
template <class T> std::shared_ptr<T> Make(QWidget* host, const char* name)
{
    // The host is just the first parent: adding the timeline and the time scale to inner layouts
    // moves them under other widgets.
    auto widget = std::shared_ptr<T>(new T(host));
    widget->setObjectName(name);
    return widget;
}

} // namespace

class PlayerControlPanel::Impl {
public:
    PlayerControlPanel* holder = nullptr;
    // Not owned, and it must outlive the panel: a host destroyed first would delete its child
    // widgets while the shared pointers still hold them.
    QWidget* host = nullptr;
    std::shared_ptr<PlayerToolbar> toolbar;
    std::shared_ptr<Timeline> timeline;
    std::shared_ptr<Gui::Details::TimeScale> timeScale;
    std::shared_ptr<PlayerZoomScrollbar> zoomScrollbar;
    std::shared_ptr<ZoomSlider> zoomSlider;
};

PlayerControlPanel::PlayerControlPanel(QWidget* host)
    : GUIControlsImpl(host)
    , m_impl(std::make_unique<Impl>())
{
    Impl& d = *m_impl;
    d.holder = this;
    d.host = host;
    d.toolbar = Make<PlayerToolbar>(host, "playerToolbar");
    d.timeline = Make<Timeline>(host, "timeline");
    d.timeScale = Make<Gui::Details::TimeScale>(host, "timeScale");
    d.zoomScrollbar = Make<PlayerZoomScrollbar>(host, "zoomScrollbar");
    d.zoomSlider = Make<ZoomSlider>(host, "zoomSlider");

    // The frame has no shared pointer: once in the host's layout it belongs to the host and stays
    // there after the panel is gone.
    auto* timelineFrame = new ZFrame();
    timelineFrame->setObjectName("timelineFrame");
    auto* frameLayout = new QHBoxLayout(timelineFrame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->setSpacing(0);
    frameLayout->setSizeConstraint(QLayout::SetMaximumSize);
    frameLayout->addWidget(d.timeline.get());
    // The frame's height is fixed at its size hint, while the timeline inside may fill the frame
    // both ways.
    timelineFrame->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    d.timeline->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);

    // The host must come without a layout, since Qt does not install a second one on the same
    // widget.
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetMinAndMaxSize);
    layout->addWidget(d.toolbar.get());
    layout->addWidget(timelineFrame);
    layout->addWidget(d.zoomScrollbar.get());
    layout->addWidget(d.zoomSlider.get());
    layout->addStretch();

    d.zoomScrollbar->setOrientation(Qt::Horizontal);

    // The scale lies on the timeline and lets the mouse through to it.
    auto* scaleLayout = new QVBoxLayout(d.timeline.get());
    scaleLayout->setContentsMargins(0, 0, 0, 0);
    scaleLayout->setSpacing(0);
    scaleLayout->addWidget(d.timeScale.get());
    d.timeScale->setAttribute(Qt::WA_TransparentForMouseEvents);

    SetControls({ { PlayerControl::Toolbar, d.toolbar }, { PlayerControl::Timeline, d.timeline },
        { PlayerControl::TimeScale, d.timeScale }, { PlayerControl::ZoomSlider, d.zoomSlider },
        { PlayerControl::ZoomScrollbar, d.zoomScrollbar } });
}

PlayerControlPanel::~PlayerControlPanel()
{
    // The time scale is a child of the timeline: out of it first, so the timeline never deletes it.
    if (m_impl->timeScale) {
        m_impl->timeScale->setParent(nullptr);
    }
    // The base's map still holds the widgets after this line, until ~GUIControlsImpl takes them
    // out of their parents and clears it.
    m_impl.reset();
}

std::shared_ptr<Adapters::IPlayerToolbar> PlayerControlPanel::GetPlayerToolbar() const
{
    return m_impl->toolbar;
}

std::shared_ptr<Adapters::ITimeline> PlayerControlPanel::GetTimeline() const
{
    return m_impl->timeline;
}

std::shared_ptr<Gui::Adapters::ITimeScale> PlayerControlPanel::GetTimeScale() const
{
    return m_impl->timeScale;
}

std::shared_ptr<Adapters::IZoomLevelControl> PlayerControlPanel::GetZoomLevelControl() const
{
    return m_impl->zoomSlider;
}

std::shared_ptr<Adapters::IPlayerZoomScrollbar> PlayerControlPanel::GetZoomScrollbar() const
{
    return m_impl->zoomScrollbar;
}

std::shared_ptr<Adapters::IZoomWindowControl> PlayerControlPanel::GetZoomWindowControl() const
{
    // This is the same ZoomSlider object that GetZoomLevelControl returns, seen through its other
    // interface, so both pointers count towards one lifetime.
    return std::static_pointer_cast<Adapters::IZoomWindowControl>(m_impl->zoomSlider);
}

} // namespace Zelmar::Ostrel::Details
