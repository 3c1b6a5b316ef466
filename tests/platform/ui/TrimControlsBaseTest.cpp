/*
 * Exercises the pieces that trim controls are built from: a guard that blocks signals, hotkeys
 * bound to a button, and a slider with several named thumbs. The hotkey tests need an active
 * window and a manager installed before any key is bound, and they send keys to the window so that
 * a click can come only from a shortcut. The slider tests send mouse events straight to a widget
 * and read the outcome from values and signal counts.
 */
#include "ui/GuiToolkit/Hotkeys.h"
#include "ui/Hotkey/HotkeyManager.h"
#include "ui/PlaybackWidgets/AdvancedSlider.h"
#include "ui/PlaybackWidgets/AdvancedSliderThumb.h"
#include "ui/QtUtil/SignalBlockGuard.h"

#include "base/DataIo/DataStreams.h"
#include "base/PropertyTree/Property.h"
#include "base/PropertyTree/PropertySerializer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

using Zelmar::Gui::AdvancedSlider;
using Zelmar::Gui::AdvancedSliderThumb;

TEST(SignalBlockGuardTest, RestoresTheStateItFound)
{
    QObject object;
    {
        Zelmar::Util::SignalBlockGuard outer(&object);
        EXPECT_TRUE(object.signalsBlocked());
        {
            Zelmar::Util::SignalBlockGuard inner(&object);
        }
        // The inner guard must not unblock what the outer one blocked.
        EXPECT_TRUE(object.signalsBlocked());
    }
    EXPECT_FALSE(object.signalsBlocked());
    // A null object is accepted, both when the guard is made and when it is destroyed at the end
    // of the test.
    Zelmar::Util::SignalBlockGuard none(nullptr);
}

class ButtonHotkeyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager = std::make_shared<Zelmar::App::HotkeyManager>();
        // Installed before any test binds a key, since SetButtonHotkey is given only an action
        // name and no manager.
        Zelmar::Hotkeys::SetHotkeyManager(manager);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(button);
        window.show();
        QApplication::setActiveWindow(&window);
        // Shortcuts fire only in the active window, so a key sent earlier would be lost.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // The manager is set through a free function and would otherwise outlast the test that made
    // it.
    void TearDown() override { Zelmar::Hotkeys::SetHotkeyManager(nullptr); }

    std::shared_ptr<Zelmar::App::HotkeyManager> manager;
    QWidget window;
    // Owned by the window, which must be declared first because it is the parent passed here.
    QPushButton* button = new QPushButton(QStringLiteral("Cut"), &window);
};

TEST_F(ButtonHotkeyTest, NamedKeysFollowTheUsersChoice)
{
    Zelmar::Hotkeys::SetButtonHotkey(button,
        Zelmar::Hotkeys::HotkeyData { QKeySequence(Qt::Key_C), QStringLiteral("C"), {} },
        QStringLiteral("SetCutMarker"), QString());
    // The default key is registered under the action's name, and that name is what the user's
    // settings refer to below.
    ASSERT_EQ(manager->GetSequences("SetCutMarker"), QList<QKeySequence> { QKeySequence(Qt::Key_C) });
    QSignalSpy clicked(button, &QPushButton::clicked);
    QTest::keyClick(&window, Qt::Key_C);
    EXPECT_EQ(clicked.count(), 1);

    Zelmar::Core::Property tree;
    Zelmar::Core::PropertySerializer::Deserialize(tree,
        Zelmar::Core::DataInputString::Create(R"({"Hotkeys": [{"actionId": "SetCutMarker", "hotkey": "M"}]})"),
        Zelmar::Core::PropertySerializer::FORMAT_JSON);
    // The tree gives the action M in place of C, and the button bound earlier has to follow
    // without being bound again.
    manager->SetHotkeys(tree, false);
    QTest::keyClick(&window, Qt::Key_C);
    QTest::keyClick(&window, Qt::Key_M);
    // Of the two keys only M may click, taking the count from 1 to 2. If C still worked it would
    // be 3.
    EXPECT_EQ(clicked.count(), 2);
    button->setEnabled(false);
    QTest::keyClick(&window, Qt::Key_M);
    EXPECT_EQ(clicked.count(), 2);
}

TEST_F(ButtonHotkeyTest, UnnamedAndAdditionalKeysWorkWithoutTheManager)
{
    // Takes away the manager that SetUp installed, so these keys must work without one.
    Zelmar::Hotkeys::SetHotkeyManager(nullptr);
    Zelmar::Hotkeys::SetButtonHotkey(button,
        Zelmar::Hotkeys::WinHotkey(QKeySequence(Qt::CTRL | Qt::Key_Delete), QStringLiteral("Ctrl+Delete")),
        Zelmar::Hotkeys::MacHotkey(QKeySequence(Qt::CTRL | Qt::Key_Backspace), QStringLiteral("Ctrl+Backspace")),
        QString(), QString());
    int extra = 0;
    // The callback holds a reference to extra, which therefore has to outlive the last key press.
    Zelmar::Hotkeys::SetAdditionalControlHotkeys(button,
        { Zelmar::Hotkeys::HotkeyData { QKeySequence(Qt::CTRL | Qt::Key_Y), QString(), [&extra] { ++extra; } } });
    QSignalSpy clicked(button, &QPushButton::clicked);
    QTest::keyClick(&window, Qt::Key_Delete, Qt::ControlModifier);
    QTest::keyClick(&window, Qt::Key_Y, Qt::ControlModifier);
    // Ctrl+Y runs its own callback and does not click the button, so only Ctrl+Delete counts here.
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(extra, 1);
    // A hidden control's keys are off.
    button->hide();
    QTest::keyClick(&window, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(extra, 1);
}

class AdvancedSliderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        slider.resize(424, 56);
        slider.setRange(0, 1000);
        slider.show();
    }

    // Position is relative to the target. Button is the one that changed and buttons are those
    // still held afterwards, so a move passes NoButton with the left one held, and a release the
    // reverse. The event is handled before this returns.
    void Send(QWidget* target, QEvent::Type type, QPoint position, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, position, target->mapToGlobal(position), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }

    AdvancedSlider slider;
};

TEST_F(AdvancedSliderTest, ValuesAndPixelsMeetOnTheTrack)
{
    const int inset = slider.SideInset();
    EXPECT_EQ(slider.ValueToPixel(0), inset);
    EXPECT_EQ(slider.ValueToPixel(1000), slider.width() - inset);
    // The middle of the track is pixel 212 of 424 whatever the inset is, and half of the range is
    // 500.
    EXPECT_EQ(slider.PixelToValue(inset + (slider.width() - 2 * inset) / 2), 500);
    // Pixels beyond either end give the nearest end of the range.
    EXPECT_EQ(slider.PixelToValue(-50), 0);
    EXPECT_EQ(slider.PixelToValue(5000), 1000);
}

TEST_F(AdvancedSliderTest, ThumbDragsAndClicks)
{
    AdvancedSliderThumb* thumb = slider.addThumb(QStringLiteral("Cut_1"));
    // Adding a name a second time returns the existing thumb instead of making another.
    EXPECT_EQ(slider.addThumb(QStringLiteral("Cut_1")), thumb);
    // Set before the spies exist, so this change is not among the signals counted below.
    thumb->setValue(500);
    QSignalSpy started(thumb, &AdvancedSliderThumb::dragStarted);
    QSignalSpy finished(thumb, &AdvancedSliderThumb::dragFinished);
    QSignalSpy values(thumb, &AdvancedSliderThumb::valueChanged);
    QSignalSpy clicks(thumb, &AdvancedSliderThumb::clicked);
    const QPoint centre = thumb->rect().center();
    Send(thumb, QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
    Send(thumb, QEvent::MouseButtonRelease, centre, Qt::LeftButton, Qt::NoButton);
    // A press and release on the same spot is a click and starts no drag.
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(started.count(), 0);

    Send(thumb, QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
    Send(thumb, QEvent::MouseMove, centre + QPoint(40, 0), Qt::NoButton, Qt::LeftButton);
    Send(thumb, QEvent::MouseButtonRelease, centre + QPoint(40, 0), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(finished.count(), 1);
    // Still the one click from before: the release that ends a drag is not another.
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_GT(thumb->value(), 500);
    // Only the move reports a value; the press and the release add none.
    EXPECT_EQ(values.count(), 1);
    // The slider's own value is not the cut thumb's.
    EXPECT_EQ(slider.value(), 0);
}

TEST_F(AdvancedSliderTest, TheDefaultThumbIsTheSlidersValue)
{
    // The name "default" ties this thumb to the slider's own value, in both directions: setValue
    // moves the thumb, and dragging the thumb changes the value.
    AdvancedSliderThumb* playback = slider.addThumb(QStringLiteral("default"));
    slider.setValue(300);
    EXPECT_EQ(playback->value(), 300);
    QSignalSpy pressed(&slider, &QAbstractSlider::sliderPressed);
    QSignalSpy released(&slider, &QAbstractSlider::sliderReleased);
    const QPoint centre = playback->rect().center();
    Send(playback, QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
    Send(playback, QEvent::MouseMove, centre + QPoint(-40, 0), Qt::NoButton, Qt::LeftButton);
    Send(playback, QEvent::MouseButtonRelease, centre + QPoint(-40, 0), Qt::LeftButton, Qt::NoButton);
    EXPECT_LT(slider.value(), 300);
    EXPECT_EQ(slider.value(), playback->value());
    EXPECT_EQ(pressed.count(), 1);
    EXPECT_EQ(released.count(), 1);
    // A press on the track jumps there.
    Send(&slider, QEvent::MouseButtonPress, QPoint(slider.ValueToPixel(800), 40), Qt::LeftButton, Qt::LeftButton);
    Send(&slider, QEvent::MouseButtonRelease, QPoint(slider.ValueToPixel(800), 40), Qt::LeftButton, Qt::NoButton);
    // The track has at most 424 pixels for 1000 values, so one pixel covers more than 2 values and
    // the way to a pixel and back may not give exactly 800.
    EXPECT_NEAR(slider.value(), 800, 3);
    slider.removeThumb(QStringLiteral("default"));
    EXPECT_EQ(slider.thumb(QStringLiteral("default")), nullptr);
}

} // namespace
