/*
 * Ties one slider thumb to a time and keeps its floating buttons and, for playback, its time field
 * lined up with it. A user's move comes in through the thumb's signals, is converted to
 * milliseconds by the track and goes out to observers in microseconds; SetTime runs the other way,
 * from time to thumb. An event filter on the thumb, the track and the track's window places the
 * floating widgets again when one of these moves, resizes or is shown. Detach takes the widgets
 * down and should come before destruction, while the id stays taken until the marker is destroyed.
 */
#include "Features/Cut/Details/TimelineMarker.h"

#include "Features/Cut/Details/MarkerTrack.h"
#include "ui/GuiToolkit/CustomStepTimeEdit.h"
#include "ui/GuiToolkit/Hotkeys.h"
#include "ui/PlaybackWidgets/AdvancedSliderThumb.h"
#include "ui/QtUtil/SignalBlockGuard.h"
#include "ui/QtUtil/TimeFormatting.h"

#include <QCoreApplication>
#include <QEvent>
#include <QIcon>
#include <QPointer>
#include <QPushButton>

#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <set>

namespace Zelmar::Ostrel::Details {

using Adapters::ITimelineMarker;
using Adapters::ITimelineMarkerEventObserver;

namespace {

// Marks a time that is not set. It is the lowest 64-bit value, so multiplying it by 1000 would
// overflow; GetTime and UpdateTimeEdit test for it first.
constexpr std::int64_t NoTime = std::numeric_limits<std::int64_t>::min();

// Ids of the process: a counter, skipping ids still held by live markers once it wraps, so a
// long session of undo and redo (every one makes markers anew) never hands out an id twice.
std::mutex& IdMutex()
{
    // The counter and the set of ids are only touched under this mutex, since choosing an id reads
    // both and must not interleave with another choice or a release.
    static std::mutex mutex;
    return mutex;
}
std::uint16_t& IdCounter()
{
    static std::uint16_t counter = 0;
    return counter;
}
std::set<std::uint16_t>& IdsInUse()
{
    static std::set<std::uint16_t> ids;
    return ids;
}

// Walks up from the last id taken to the first one not in use. With the counter at 7 and 8 still
// held, the result is 9; after 65535 the 16-bit candidate wraps to 0, which is then an ordinary
// id. The very first id is 1, because the candidate is raised before it is tested.
std::uint16_t NextFreeId(bool take)
{
    const std::lock_guard<std::mutex> lock(IdMutex());
    std::uint16_t candidate = IdCounter();
    // One full turn of the 16-bit range, so the loop ends even if no id is free.
    for (int attempt = 0; attempt < 65536; ++attempt) {
        ++candidate;
        if (!IdsInUse().count(candidate)) {
            break;
        }
    }
    // A peek reserves nothing: a marker made or destroyed before the next take can change which id
    // that take gets.
    if (take) {
        IdCounter() = candidate;
        IdsInUse().insert(candidate);
    }
    return candidate;
}

// Called from the destructor of Impl, so a marker that is detached but still alive keeps its id
// out of circulation.
void ReleaseId(std::uint16_t id)
{
    const std::lock_guard<std::mutex> lock(IdMutex());
    IdsInUse().erase(id);
}

} // namespace

class TimelineMarker::Impl : public QObject {
public:
    Impl(TimelineMarker* owner, Type type, std::int64_t timeUs, MarkerTrack* timeline)
        : owner(owner)
        , time(MarkerTrack::ToMilliseconds(timeUs))
        , type(type)
        , timeline(timeline)
        , buttonOffsetX(type == Type::Playback ? -17 : -23)
        , buttonOffsetY(type == Type::Playback ? -6 : -17)
        , id(NextFreeId(true))
    {
    }

    ~Impl() override { ReleaseId(id); }

    // The slider's key for the thumb, for example "Cut_12" for id 12. The constructor adds the
    // thumb under this name and Detach removes it by the same name, so it must depend only on
    // values that stay fixed. Playback markers share "default", so one track has room for one of
    // them.
    QString ThumbName() const
    {
        return type == Type::Playback ? QStringLiteral("default") : QStringLiteral("Cut_%1").arg(id);
    }

    QWidget* Window() const { return timeline ? timeline->window() : nullptr; }

    void Notify(const std::function<void(ITimelineMarkerEventObserver*)>& call) { owner->m_observers.Notify(call); }

    // The track in the window's coordinates.
    QRect Track() const
    {
        const QPoint origin = timeline->mapTo(timeline->window(), QPoint(0, 0));
        return QRect(origin.x() + timeline->SideInset(), origin.y(), timeline->width() - timeline->SideInset() - 1,
            timeline->height() - 1);
    }

    QPoint ThumbPosition() const { return timeline->mapTo(timeline->window(), thumb->pos()); }

    void UpdateTimeEdit()
    {
        // The field takes microseconds and the marker holds milliseconds, hence the factor of
        // 1000: 1500 ms is shown as 00:00:01.500.
        if (type == Type::Playback && timeEdit && time != NoTime) {
            timeEdit->setTime(Util::AvTimeToQTime(time * 1000));
            timeEdit->adjustSize();
        }
        PlaceTimeEdit();
    }

    // The buttons and the time field float in the timeline's window. A timeline made before it
    // was put into its final window (panels are often built first and placed later) takes them
    // along the first time they are placed there.
    void FollowWindow()
    {
        if (!timeline) {
            return;
        }
        QWidget* current = timeline->window();
        if (current == window) {
            return;
        }
        // A timeline that is its own window already has the owner as filter for its own events.
        // Removing the filter here would leave the timeline unwatched.
        if (window && window != timeline) {
            window->removeEventFilter(owner);
        }
        window = current;
        if (window != timeline) {
            window->installEventFilter(owner);
        }
        for (QWidget* floating : { static_cast<QWidget*>(timeEdit.data()), static_cast<QWidget*>(cutButton.data()),
                 static_cast<QWidget*>(deleteButton.data()) }) {
            if (floating && floating->parentWidget() != window) {
                // setParent hides a widget, so its own shown or hidden state is read before the
                // move and restored after it. isHidden is used because it does not depend on
                // whether the window is on screen yet.
                const bool shown = !floating->isHidden();
                floating->setParent(window);
                floating->setVisible(shown);
            }
        }
    }

    void PlaceTimeEdit()
    {
        FollowWindow();
        if (type != Type::Playback || !timeline || !thumb || !timeEdit) {
            return;
        }
        // The field has no visibility setting of its own; it follows the thumb, whose Show and
        // Hide events lead here through the event filter.
        if (!thumb->isVisible()) {
            timeEdit->hide();
            return;
        }
        timeEdit->show();
        timeEdit->raise();
        timeEdit->setMaximumTime(Util::AvTimeToQTime(timeline->TrackEnd()));
        const QRect track = Track();
        const QPoint position = ThumbPosition();
        const int width = timeEdit->width();
        const int right = track.left() + track.width() - 1;
        // Centres the field on the thumb, then keeps it on the track. With the track from 20 to
        // 619 and a field 100 wide, a thumb at 300 gives 259, one at 600 gives 519 instead of 559,
        // and one at 20 gives 12 instead of -21. The left limit is applied last, so it wins when
        // the field is wider than the track.
        const int x = std::max(track.left() - 8, std::min(position.x() + 9 - width / 2, right - width));
        timeEdit->move(x, position.y() + 55);
    }

    void PlaceButtons()
    {
        FollowWindow();
        if (!timeline || !thumb) {
            return;
        }
        const QRect track = Track();
        const QPoint position = ThumbPosition();
        // Both buttons get the same spot, so if both are visible the delete button, raised last,
        // covers the other.
        for (QPushButton* button : { cutButton.data(), deleteButton.data() }) {
            if (!button || !button->isVisible()) {
                continue;
            }
            int dx = buttonOffsetX;
            // Near the left edge the button flips to the right of the thumb. For a cut marker on a
            // track starting at 20, a thumb at 40 would put the button at 17, so it goes to 53; a
            // thumb at 44 leaves it at 21.
            if (position.x() + dx <= track.left()) {
                dx += leftShift;
            }
            button->move(position.x() + dx, position.y() + buttonOffsetY);
            button->raise();
        }
    }

    void Retranslate()
    {
        const QString cut = QCoreApplication::translate("TrimWindow", "Cut here");
        const QString remove = QCoreApplication::translate("TrimWindow", "Delete mark");
        if (cutButton) {
            cutButton->setToolTip(QStringLiteral("%1 (%2)").arg(cut, QStringLiteral("C")));
            cutButton->setAccessibleName(cut);
        }
        if (deleteButton) {
            deleteButton->setToolTip(QStringLiteral("%1 (%2)").arg(remove, QStringLiteral("Ctrl + Delete")));
            deleteButton->setAccessibleName(remove);
        }
        if (timeEdit) {
            timeEdit->setAccessibleName(QCoreApplication::translate("TrimWindow", "Playback position"));
        }
        // The thumb's own text is the slider's key for it, not something to read out.
        if (thumb) {
            thumb->setAccessibleName(type == Type::Playback
                    ? QCoreApplication::translate("TrimWindow", "Playback position")
                    : QCoreApplication::translate("TrimWindow", "Cut mark"));
        }
    }

    // Runs for moves made on the slider; SetTime blocks the thumb's signals and so does not come
    // through here. A value that converts to the time already held is dropped without telling
    // observers.
    void OnThumbValueChanged(int value)
    {
        const std::int64_t previous = time;
        time = timeline ? timeline->ValueToTime(value) : 0;
        if (time == previous) {
            return;
        }
        UpdateTimeEdit();
        PlaceButtons();
        // The lambda holds copies, so if one observer moves the marker again, the observers after
        // it still get the times of this move.
        const std::int64_t now = time;
        const Type markerType = type;
        const std::uint16_t markerId = id;
        Notify([=](ITimelineMarkerEventObserver* observer) {
            observer->OnPositionChanged(previous * 1000, now * 1000, markerType, markerId);
        });
    }

    // Reports the typed time but does not move the marker; the new position has to come back
    // through SetTime. Times past the end are cut to it: 7 s typed on a 5 s track shows and
    // reports 5 s.
    void OnTimeEditFinished()
    {
        if (!timeEdit || !timeline) {
            return;
        }
        std::int64_t edited = Util::QTimeToAvTime(timeEdit->time());
        const std::int64_t upper = timeline->TrackEnd();
        if (edited > upper) {
            edited = upper;
            timeEdit->setTime(Util::AvTimeToQTime(upper));
        }
        Notify([edited](ITimelineMarkerEventObserver* observer) { observer->OnTimeEdited(edited); });
    }

    TimelineMarker* owner;
    // Milliseconds, while the public methods and the observers use microseconds. Anything finer
    // than a millisecond passed to SetTime is not kept.
    std::int64_t time;
    Type type;
    bool dragging = false;
    QString timeFormat = QStringLiteral("hh:mm:ss");
    QPointer<MarkerTrack> timeline;
    ::Zelmar::Gui::AdvancedSliderThumb* thumb = nullptr;
    // The field and the buttons are normally children of the window, which deletes them when it
    // goes. QPointer turns null then, so the checks before each use still hold.
    QPointer<GUI::CustomStepTimeEdit> timeEdit;
    QPointer<QPushButton> cutButton;
    QPointer<QPushButton> deleteButton;
    std::map<MarkerButton, QPointer<QPushButton>> buttons;
    // What SetButtonState last asked for, kept apart from the widget's state so that SetVisible
    // can hide a button with its thumb and bring it back later.
    std::map<MarkerButton, bool> requestedVisibility;
    int buttonOffsetX;
    int buttonOffsetY;
    int leftShift = 36;
    std::uint16_t id;
    QPointer<QWidget> window;
};

TimelineMarker::TimelineMarker(Type type, std::int64_t time, MarkerTrack* timeline)
    : m_impl(std::make_unique<Impl>(this, type, time, timeline))
{
    Impl& impl = *m_impl;
    if (timeline) {
        impl.thumb = timeline->addThumb(impl.ThumbName());
        impl.thumb->setThumbType(type == Type::Playback ? QStringLiteral("default") : QStringLiteral("CutMarker"));
        // Set before the signals are connected, so the first placement does not reach
        // OnThumbValueChanged and overwrite the time with one converted back from the slider.
        impl.thumb->setValue(timeline->TimeToValue(impl.time));
        impl.thumb->setVisible(true);
        impl.thumb->setCursor(Qt::SizeHorCursor);
        impl.thumb->setObjectName(
            QStringLiteral("thumb_%1")
                .arg(type == Type::Playback ? QStringLiteral("playback") : QString::number(impl.id)));
        ::Zelmar::Gui::AdvancedSliderThumb* thumb = impl.thumb;
        connect(thumb, &::Zelmar::Gui::AdvancedSliderThumb::stepped, this, [this] {
            m_impl->UpdateTimeEdit();
            m_impl->PlaceButtons();
        });
        connect(thumb, &::Zelmar::Gui::AdvancedSliderThumb::valueChanged, this,
            [this](int value) { m_impl->OnThumbValueChanged(value); });
        if (type == Type::Cut) {
            // A click is reported as a move with equal old and new times. OnThumbValueChanged
            // never sends such a pair, so observers can tell a click on a cut marker from a move.
            connect(thumb, &::Zelmar::Gui::AdvancedSliderThumb::clicked, this, [this] {
                const std::int64_t now = m_impl->time * 1000;
                const std::uint16_t markerId = m_impl->id;
                m_impl->Notify([=](ITimelineMarkerEventObserver* observer) {
                    observer->OnPositionChanged(now, now, Type::Cut, markerId);
                });
            });
        }
        connect(thumb, &::Zelmar::Gui::AdvancedSliderThumb::dragStarted, this, [this] {
            // Set before observers are told, so IsDragging already answers true inside
            // OnDragStarted.
            m_impl->dragging = true;
            m_impl->PlaceButtons();
            const Type markerType = m_impl->type;
            const std::uint16_t markerId = m_impl->id;
            m_impl->Notify(
                [=](ITimelineMarkerEventObserver* observer) { observer->OnDragStarted(markerType, markerId); });
        });
        connect(thumb, &::Zelmar::Gui::AdvancedSliderThumb::dragFinished, this, [this] {
            // Only a drag that was announced is ended, so OnDragFinished is not sent without an
            // OnDragStarted before it. The flag is cleared first, so observers see the drag as
            // over.
            if (m_impl->dragging) {
                m_impl->dragging = false;
                const Type markerType = m_impl->type;
                const std::uint16_t markerId = m_impl->id;
                m_impl->Notify(
                    [=](ITimelineMarkerEventObserver* observer) { observer->OnDragFinished(markerType, markerId); });
            }
            m_impl->PlaceButtons();
        });
    }
    QWidget* window = impl.Window();
    if (type == Type::Playback && window) {
        impl.timeEdit = new GUI::CustomStepTimeEdit(window);
        impl.timeEdit->setObjectName(QStringLiteral("cutMarkerTimeEdit"));
        impl.timeEdit->setVisible(true);
        impl.timeEdit->setAlignment(Qt::AlignCenter);
        impl.timeEdit->setDisplayFormat(QStringLiteral("hh:mm:ss.zzz"));
        impl.timeEdit->SetSectionSteps(QDateTimeEdit::MSecSection, 10);
        impl.timeEdit->setButtonSymbols(QAbstractSpinBox::NoButtons);
        connect(impl.timeEdit.data(), &QTimeEdit::editingFinished, this, [this] { m_impl->OnTimeEditFinished(); });
    }
    // The buttons do not exist yet, which the null checks in FollowWindow and PlaceButtons allow
    // for. With a timeline, this call also records the window and installs the filter on it.
    impl.UpdateTimeEdit();
    if (window) {
        impl.cutButton = new QPushButton(window);
        impl.deleteButton = new QPushButton(window);
    } else {
        impl.cutButton = new QPushButton();
        impl.deleteButton = new QPushButton();
    }
    impl.cutButton->setObjectName(QStringLiteral("markerCutButton"));
    impl.cutButton->setIcon(QIcon::fromTheme(QStringLiteral("edit-cut")));
    impl.deleteButton->setIcon(QIcon::fromTheme(QStringLiteral("edit-delete")));
    impl.deleteButton->setObjectName(QStringLiteral("markerDeleteButton"));
    impl.cutButton->setFixedSize(20, 20);
    impl.deleteButton->setFixedSize(20, 20);
    impl.cutButton->hide();
    impl.deleteButton->hide();
    // A click on a button must not take keyboard focus away from the widget that has it.
    impl.cutButton->setFocusPolicy(Qt::NoFocus);
    impl.deleteButton->setFocusPolicy(Qt::NoFocus);
    connect(impl.cutButton.data(), &QPushButton::clicked, this,
        [this] { m_impl->Notify([](ITimelineMarkerEventObserver* observer) { observer->OnCutClicked(); }); });
    connect(impl.deleteButton.data(), &QPushButton::clicked, this, [this] {
        const std::uint16_t markerId = m_impl->id;
        m_impl->Notify([markerId](ITimelineMarkerEventObserver* observer) { observer->OnDeleteClicked(markerId); });
    });
    impl.buttons = { { MarkerButton::Cut, impl.cutButton }, { MarkerButton::Delete, impl.deleteButton } };
    if (impl.thumb) {
        impl.thumb->installEventFilter(this);
    }
    if (timeline) {
        timeline->installEventFilter(this);
        impl.window = window;
        if (window && window != timeline) {
            // Installing a filter that is already there does not double it: Qt moves it to the
            // front, so events still arrive once.
            window->installEventFilter(this);
        }
    }
    impl.Retranslate();
    Hotkeys::SetButtonHotkey(impl.deleteButton.data(),
        Hotkeys::WinHotkey(QKeySequence(Qt::CTRL | Qt::Key_Delete), QStringLiteral("Ctrl+Delete")),
        Hotkeys::MacHotkey(QKeySequence(Qt::CTRL | Qt::Key_Backspace), QStringLiteral("Ctrl+Backspace")), QString(),
        QString());
}

// Frees the id through Impl but does not delete the thumb, the buttons or the field, which is the
// work of Detach.
TimelineMarker::~TimelineMarker() = default;

void TimelineMarker::RegisterEventHandler(ITimelineMarkerEventObserver* observer)
{
    m_observers.RegisterEventHandler(observer);
}

void TimelineMarker::UnregisterEventHandler(ITimelineMarkerEventObserver* observer)
{
    m_observers.UnregisterEventHandler(observer);
}

ITimelineMarker::Type TimelineMarker::GetType() const
{
    return m_impl->type;
}

std::uint16_t TimelineMarker::GetId() const
{
    return m_impl->id;
}

std::int64_t TimelineMarker::GetTime() const
{
    return m_impl->time == NoTime ? NoTime : m_impl->time * 1000;
}

void TimelineMarker::SetTime(std::int64_t time)
{
    Impl& impl = *m_impl;
    const std::int64_t previous = impl.time;
    impl.time = MarkerTrack::ToMilliseconds(time);
    // Without a timeline, or after Detach, the marker is just a stored time: nothing is placed and
    // no observer hears of it.
    if (!impl.thumb || !impl.timeline) {
        return;
    }
    {
        // With signals on, setValue would lead to OnThumbValueChanged, which would replace the
        // exact time with one converted from the slider value and notify a second time. The field
        // and buttons are therefore updated by hand below.
        Util::SignalBlockGuard guard(impl.thumb);
        impl.thumb->setValue(impl.timeline->TimeToValue(impl.time));
        impl.UpdateTimeEdit();
        impl.PlaceButtons();
    }
    // Cut markers moved by code stay silent. The playback marker reports each call here, even when
    // the time has not changed.
    if (impl.type == Type::Playback) {
        const std::int64_t now = impl.time;
        const std::uint16_t markerId = impl.id;
        impl.Notify([=](ITimelineMarkerEventObserver* observer) {
            observer->OnPositionChanged(previous * 1000, now * 1000, Type::Playback, markerId);
        });
    }
}

void TimelineMarker::SetVisible(bool visible)
{
    Impl& impl = *m_impl;
    if (!impl.thumb) {
        return;
    }
    impl.thumb->setVisible(visible);
    for (auto& [button, widget] : impl.buttons) {
        if (!widget) {
            continue;
        }
        // A button that was never asked for has no entry, and the map then yields false, so
        // showing the marker does not bring it up.
        widget->setVisible(visible && impl.requestedVisibility[button]);
    }
    impl.PlaceButtons();
}

void TimelineMarker::SetTransparentForMouseEvents(bool transparent)
{
    if (m_impl->thumb) {
        m_impl->thumb->setAttribute(Qt::WA_TransparentForMouseEvents, transparent);
    }
}

void TimelineMarker::SetButtonState(MarkerButton button, ButtonProperty property, bool value)
{
    Impl& impl = *m_impl;
    const auto found = impl.buttons.find(button);
    if (found == impl.buttons.end() || !found->second) {
        return;
    }
    if (property == ButtonProperty::Enabled) {
        found->second->setEnabled(value);
    } else if (property == ButtonProperty::Visible) {
        // isHidden tests the thumb's own flag, so a button can be turned on before the window is
        // shown. With no thumb the wish is only recorded; a button without a parent would
        // otherwise open as a window of its own.
        if (impl.thumb && !impl.thumb->isHidden()) {
            found->second->setVisible(value);
        }
        impl.requestedVisibility[button] = value;
    }
    // PlaceButtons skips invisible buttons, so one that has just been shown may still stand where
    // the thumb used to be.
    impl.PlaceButtons();
}

bool TimelineMarker::IsDragging() const
{
    return m_impl->dragging;
}

void TimelineMarker::SetTimeFormat(const QString& format)
{
    m_impl->timeFormat = format;
    // The field shows hours only for files that last an hour or more.
    if (m_impl->timeEdit && !format.isEmpty()) {
        m_impl->timeEdit->setDisplayFormat(format);
    }
    m_impl->UpdateTimeEdit();
}

::Zelmar::Gui::AdvancedSliderThumb* TimelineMarker::GetThumb() const
{
    return m_impl->thumb;
}

QPushButton* TimelineMarker::GetButton(MarkerButton button) const
{
    const auto found = m_impl->buttons.find(button);
    return found == m_impl->buttons.end() ? nullptr : found->second.data();
}

QWidget* TimelineMarker::GetTimeEdit() const
{
    return m_impl->timeEdit.data();
}

void TimelineMarker::Detach()
{
    Impl& impl = *m_impl;
    if (impl.thumb) {
        // Filters come off first, so the hiding and removal below do not call back into the
        // placement code.
        impl.thumb->removeEventFilter(this);
    }
    if (impl.timeline) {
        if (impl.window) {
            impl.window->removeEventFilter(this);
        }
        impl.timeline->removeEventFilter(this);
        if (impl.thumb) {
            impl.thumb->disconnect(this);
            // The thumb may be gone after this, so the pointer is cleared below; the other methods
            // take a null thumb as detached.
            impl.timeline->removeThumb(impl.ThumbName());
        }
    }
    impl.thumb = nullptr;
    if (impl.timeEdit) {
        impl.timeEdit->disconnect(this);
        impl.timeEdit->hide();
        // The field leaves the window at once, but its deletion waits for the event loop. The same
        // is done for the buttons, because a click on the delete button can lead here while that
        // button is still emitting its signal.
        impl.timeEdit->setParent(nullptr);
        impl.timeEdit->deleteLater();
        impl.timeEdit = nullptr;
    }
    for (auto& [button, widget] : impl.buttons) {
        if (widget) {
            widget->disconnect(this);
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
    }
    impl.buttons.clear();
}

std::uint16_t TimelineMarker::PeekNextId()
{
    return NextFreeId(false);
}

bool TimelineMarker::eventFilter(QObject* watched, QEvent* event)
{
    Impl& impl = *m_impl;
    const QEvent::Type type = event->type();
    if (impl.thumb && watched == impl.thumb) {
        if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show || type == QEvent::Hide) {
            impl.PlaceTimeEdit();
            impl.PlaceButtons();
        }
    } else if (impl.timeline && (watched == impl.timeline || watched == impl.window)) {
        // A change of parent counts too: PlaceTimeEdit and PlaceButtons start with FollowWindow,
        // which carries the floating widgets to the new window.
        if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show || type == QEvent::ParentChange) {
            impl.PlaceTimeEdit();
            impl.PlaceButtons();
        } else if (type == QEvent::LanguageChange) {
            impl.Retranslate();
        }
    }
    // The base class returns false, so the watched widgets still handle their events themselves.
    return QObject::eventFilter(watched, event);
}

} // namespace Zelmar::Ostrel::Details
