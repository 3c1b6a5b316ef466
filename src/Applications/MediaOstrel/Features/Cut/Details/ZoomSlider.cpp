/*
 * Turns button clicks, wheel turns, slider moves and hotkeys into calls on two observer lists, one
 * for the zoom level and one for scrolling the visible window. The buttons and the wheel only ask
 * for a step and leave the slider where it is; the resulting level has to come back through
 * SetLevel. SetLevelCount and SetLevel block the slider's signals, so a level set by code is not
 * reported as a user's choice.
 */
#include "Features/Cut/Details/ZoomSlider.h"

#include "ui/GuiToolkit/Hotkeys.h"
#include "ui/QtUtil/SignalBlockGuard.h"
#include "ui/QtUtil/WidgetHelpers.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QWheelEvent>

#include <map>

namespace Zelmar::Ostrel::Details {

using Adapters::IZoomLevelControlObserver;
using Adapters::IZoomWindowControlObserver;
using Adapters::ZoomControl;

// A QObject so that it can filter the slider's events. The widgets it points to are children of
// the owner, which deletes them after Impl is gone, so Impl frees none of them.
class ZoomSlider::Impl : public QObject {
public:
    explicit Impl(ZoomSlider* owner)
        : owner(owner)
        , zoomLabel(new QLabel(owner))
        , zoomLevelSlider(new QSlider(Qt::Horizontal, owner))
        , zoomIn(new QPushButton(owner))
        , zoomOut(new QPushButton(owner))
    {
        zoomLabel->setObjectName(Util::Details::removeClassMemberPrefix("m_zoomLabel"));
        zoomLevelSlider->setObjectName(Util::Details::removeClassMemberPrefix("m_zoomLevelSlider"));
        zoomIn->setObjectName(Util::Details::removeClassMemberPrefix("m_zoomIn"));
        zoomOut->setObjectName(Util::Details::removeClassMemberPrefix("m_zoomOut"));
        zoomIn->setIcon(QIcon::fromTheme(QStringLiteral("zoom-in")));
        zoomOut->setIcon(QIcon::fromTheme(QStringLiteral("zoom-out")));
        zoomLevelSlider->setSingleStep(1);
        // Qt's default page step is 10; with 1, Page Up or a click in the groove moves by a single
        // level.
        zoomLevelSlider->setPageStep(1);
        zoomLevelSlider->installEventFilter(this);
        controls = { { ZoomControl::ZoomIn, zoomIn }, { ZoomControl::ZoomOut, zoomOut },
            { ZoomControl::Slider, zoomLevelSlider } };
    }

    void Retranslate()
    {
        zoomLabel->setText(QCoreApplication::translate("TrimWindow", "Scale:"));
        const QString in = QCoreApplication::translate("TrimWindow", "Zoom in");
        const QString out = QCoreApplication::translate("TrimWindow", "Zoom out");
        zoomIn->setToolTip(in);
        zoomIn->setAccessibleName(in);
        zoomOut->setToolTip(out);
        zoomOut->setAccessibleName(out);
        zoomLevelSlider->setAccessibleName(QCoreApplication::translate("TrimWindow", "Zoom level"));
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == zoomLevelSlider && event->type() == QEvent::Wheel) {
            const auto* wheel = static_cast<QWheelEvent*>(event);
            // The vertical turn decides, and the horizontal one counts only when the vertical is
            // 0: y = 0 with x = -120 zooms out. Only the sign matters, so a delta of 240 is still
            // one step.
            const int delta = wheel->angleDelta().y() != 0 ? wheel->angleDelta().y() : wheel->angleDelta().x();
            if (delta > 0) {
                owner->m_levelObservers.Notify(&IZoomLevelControlObserver::OnZoomIn);
            } else {
                owner->m_levelObservers.Notify(&IZoomLevelControlObserver::OnZoomOut);
            }
            // Stops the event here. The slider would otherwise also move its own value and send
            // OnZoomLevelChanged for the same turn.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

    ZoomSlider* owner;
    QLabel* zoomLabel;
    QSlider* zoomLevelSlider;
    QPushButton* zoomIn;
    QPushButton* zoomOut;
    std::map<ZoomControl, QPointer<QWidget>> controls;
};

ZoomSlider::ZoomSlider(QWidget* parent)
    : ZFrame(parent)
    , m_impl(std::make_unique<Impl>(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addStretch();
    layout->addWidget(m_impl->zoomLabel);
    layout->addWidget(m_impl->zoomOut);
    layout->addWidget(m_impl->zoomLevelSlider);
    layout->addWidget(m_impl->zoomIn);
    layout->addStretch();
    // Keyboard focus stays where it was when a button is clicked, for instance on the slider, so
    // its arrow keys go on working.
    m_impl->zoomIn->setFocusPolicy(Qt::NoFocus);
    m_impl->zoomOut->setFocusPolicy(Qt::NoFocus);

    connect(m_impl->zoomOut, &QPushButton::clicked, this,
        [this] { m_levelObservers.Notify(&IZoomLevelControlObserver::OnZoomOut); });
    connect(m_impl->zoomIn, &QPushButton::clicked, this,
        [this] { m_levelObservers.Notify(&IZoomLevelControlObserver::OnZoomIn); });
    connect(m_impl->zoomLevelSlider, &QSlider::valueChanged, this,
        [this](int value) { m_levelObservers.Notify(&IZoomLevelControlObserver::OnZoomLevelChanged, value); });

    Hotkeys::SetButtonHotkey(m_impl->zoomIn,
        Hotkeys::HotkeyData { QKeySequence(Qt::CTRL | Qt::Key_Plus), QStringLiteral("Ctrl++"), {} },
        QStringLiteral("ZoomIn"), QString());
    // Ctrl with "=" is Ctrl++ without Shift on most layouts. It clicks, so a disabled button
    // stays disabled for this key too.
    QPointer<QPushButton> zoomIn = m_impl->zoomIn;
    Hotkeys::SetAdditionalControlHotkeys(
        m_impl->zoomIn, { Hotkeys::HotkeyData { QKeySequence(Qt::CTRL | Qt::Key_Equal), QString(), [zoomIn] {
                                                   if (zoomIn) {
                                                       zoomIn->click();
                                                   }
                                               } } });
    Hotkeys::SetButtonHotkey(m_impl->zoomOut,
        Hotkeys::HotkeyData { QKeySequence(Qt::CTRL | Qt::Key_Minus), QStringLiteral("Ctrl+-"), {} },
        QStringLiteral("ZoomOut"), QString());
    // Scrolling goes to the window observers and leaves the level alone. Arrow keys without Ctrl
    // still step the slider when it has focus.
    Hotkeys::SetAdditionalControlHotkeys(m_impl->zoomLevelSlider,
        { Hotkeys::HotkeyData { QKeySequence(Qt::CTRL | Qt::Key_Left), QString(),
              [this] { m_windowObservers.Notify(&IZoomWindowControlObserver::OnScrollLeft); } },
            Hotkeys::HotkeyData { QKeySequence(Qt::CTRL | Qt::Key_Right), QString(),
                [this] { m_windowObservers.Notify(&IZoomWindowControlObserver::OnScrollRight); } } });
    m_impl->Retranslate();
}

ZoomSlider::~ZoomSlider() = default;

void ZoomSlider::RegisterEventHandler(IZoomLevelControlObserver* observer)
{
    m_levelObservers.RegisterEventHandler(observer);
}

void ZoomSlider::UnregisterEventHandler(IZoomLevelControlObserver* observer)
{
    m_levelObservers.UnregisterEventHandler(observer);
}

void ZoomSlider::RegisterEventHandler(IZoomWindowControlObserver* observer)
{
    m_windowObservers.RegisterEventHandler(observer);
}

void ZoomSlider::UnregisterEventHandler(IZoomWindowControlObserver* observer)
{
    m_windowObservers.UnregisterEventHandler(observer);
}

// Hides the four controls but not the frame, which keeps its place in the parent's layout.
// QWidget::setVisible, spelled with a small s, is a different method and acts on the frame.
void ZoomSlider::SetVisible(bool visible)
{
    m_impl->zoomLabel->setVisible(visible);
    m_impl->zoomIn->setVisible(visible);
    m_impl->zoomLevelSlider->setVisible(visible);
    m_impl->zoomOut->setVisible(visible);
}

void ZoomSlider::SetControlEnabled(ZoomControl control, bool enabled)
{
    const auto found = m_impl->controls.find(control);
    // A control that is not in the map, or whose widget is already deleted, is ignored.
    if (found != m_impl->controls.end() && found->second) {
        found->second->setEnabled(enabled);
    }
}

void ZoomSlider::SetLevelCount(int count)
{
    // Lowering the maximum can pull the value down and emit valueChanged. With a count of 5 the
    // levels run from 0 to 4, so a slider at 6 drops to 4 without observers being told.
    Util::SignalBlockGuard guard(m_impl->zoomLevelSlider);
    m_impl->zoomLevelSlider->setMinimum(0);
    m_impl->zoomLevelSlider->setMaximum(count - 1);
}

void ZoomSlider::SetLevel(int level)
{
    // The slider clamps the level to its current range, so SetLevelCount must come first when both
    // change. Blocking signals keeps the level from echoing back as OnZoomLevelChanged.
    Util::SignalBlockGuard guard(m_impl->zoomLevelSlider);
    m_impl->zoomLevelSlider->setValue(level);
}

// This control knows levels and not times, so neither the bounds nor the window changes anything
// it shows.
void ZoomSlider::SetTimeBounds(std::int64_t, std::int64_t) { }

void ZoomSlider::SetWindow(std::int64_t, std::int64_t) { }

void ZoomSlider::keyPressEvent(QKeyEvent* event)
{
    // Only Ctrl is tested, so Ctrl+Shift+Left scrolls as well. The event goes on to the base class
    // whether or not it scrolled.
    if (event->modifiers().testFlag(Qt::ControlModifier)) {
        if (event->key() == Qt::Key_Left) {
            m_windowObservers.Notify(&IZoomWindowControlObserver::OnScrollLeft);
        } else if (event->key() == Qt::Key_Right) {
            m_windowObservers.Notify(&IZoomWindowControlObserver::OnScrollRight);
        }
    }
    ZFrame::keyPressEvent(event);
}

void ZoomSlider::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        m_impl->Retranslate();
    }
    ZFrame::changeEvent(event);
}

} // namespace Zelmar::Ostrel::Details
