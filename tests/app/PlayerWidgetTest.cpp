// The player window as player and as editor, full screen, and its Input/Output switch.

#include "Effect/PlayerWidget.h"
#include "Effect/EffectsToolBar.h"
#include "Features/Cut/Adapters/IPlayerToolbar.h"
#include "Player/PlayerControlPanel.h"
#include "Utils/PlayerViewModeWidget.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace Zelmar {
namespace {

using Ostrel::PlayerViewModeWidget;
using Ostrel::Adapters::PlayerToolbarControl;

// Shows a new window once in each state and compares what is visible and what was signalled. The
// editor parts and the button that opens the editor are opposites: where one is shown, the other
// is hidden.
TEST(PlayerWidget, ThePlayerHidesTheEditorPartsAndAsksForTheInputView)
{
    struct Case {
        PlayerState state;
        bool editorParts;
        bool openEditorButton;
        int inputRequests;
    };
    for (const Case& c : { Case { PlayerStatePlayer, false, true, 1 }, Case { PlayerStateEditor, true, false, 0 } }) {
        PlayerWidget window;
        // Both spies have to exist before the window is shown, because the signals they count are
        // emitted during that call.
        QSignalSpy modes(window.GetPlaybackControlPanel(), &PlayerControlPanel::PlayerViewModeChanged);
        QSignalSpy shown(&window, &PlayerWidget::PlayerShowRequest);
        window.ShowPlayerWindow(c.state);
        EXPECT_EQ(window.GetEffectsToolBar()->isVisible(), c.editorParts) << c.state;
        EXPECT_EQ(window.findChild<QWidget*>(QStringLiteral("effectsEditPanel"))->isVisible(), c.editorParts);
        EXPECT_EQ(window.GetPlaybackControlPanel()->GetPlayerToolbar()->IsVisible(PlayerToolbarControl::OpenEditor),
            c.openEditorButton);
        int inputRequests = 0;
        for (const QList<QVariant>& mode : modes) {
            // Signals that carry another mode are let through uncounted. The player must ask for
            // the input view exactly once, and the editor must leave the view alone.
            inputRequests += mode.at(0).value<PlayerViewMode>() == PlayerViewModeInput ? 1 : 0;
        }
        EXPECT_EQ(inputRequests, c.inputRequests) << c.state;
        EXPECT_EQ(shown.count(), 1);
        EXPECT_TRUE(window.GetPlaybackControlPanel()->isEnabled());
    }
}

TEST(PlayerWidget, FullScreenSwitchesOnceAndDisablesTheDoneButton)
{
    PlayerWidget window;
    QPushButton done;
    // The button belongs to the test and not to the window, which is just told of it and switches
    // it on and off.
    window.SetDoneButton(&done);
    window.ShowPlayerWindow(PlayerStateEditor);
    EXPECT_TRUE(done.isEnabled());
    window.SetFullScreen(true);
    EXPECT_TRUE(window.IsFullScreen());
    EXPECT_FALSE(done.isEnabled());
    // Created after the first switch, so it counts what the repeated call does. Asking for full
    // screen when it is already on must not request the window to be shown again.
    QSignalSpy shown(&window, &PlayerWidget::PlayerShowRequest);
    window.SetFullScreen(true);
    EXPECT_EQ(shown.count(), 0);
    window.SetFullScreen(false);
    EXPECT_TRUE(done.isEnabled());
}

// The control panel is enabled while the window is shown, so the disabled state at the end comes
// from the close.
TEST(PlayerWidget, ClosingDisablesTheStripAndAsksToClose)
{
    PlayerWidget window;
    window.ShowPlayerWindow(PlayerStatePlayer);
    QSignalSpy close(&window, &PlayerWidget::PlayerCloseRequest);
    window.close();
    EXPECT_EQ(close.count(), 1);
    EXPECT_FALSE(window.GetPlaybackControlPanel()->isEnabled());
}

// Emits the window's own signals from outside and follows them to the toolbar's switch. The change
// of mode then comes back out of the window as one request.
TEST(PlayerWidget, TheSwitchOfTheToolbarReachesTheWindowsSignals)
{
    PlayerWidget window;
    auto viewMode = window.GetPlaybackControlPanel()->GetPlayerToolbar()->GetControlAs<PlayerViewModeWidget>(
        PlayerToolbarControl::ViewMode);
    // The lookup goes by control and by type, and a null result would crash the lines below.
    ASSERT_TRUE(viewMode);
    QSignalSpy requests(&window, &PlayerWidget::PlayerChangeViewModeRequest);
    emit window.PlayerViewModeChecked(PlayerViewModeOutput);
    EXPECT_EQ(viewMode->GetViewMode(), PlayerViewModeOutput);
    ASSERT_EQ(requests.count(), 1);
    // Disabling reaches the check box inside the switch, found by its object name, and not just
    // the widget around it.
    emit window.PlayerViewModeEnabled(PlayerViewModeOutput, false, PlayerViewModeDisabledInvalidFormat);
    EXPECT_FALSE(viewMode->findChild<QCheckBox*>(QStringLiteral("viewModeSwitcherCheckBox"))->isEnabled());
}

// Starts each test with the switch shown, on Input and with both modes available, so one click on
// the output side is a real change.
class ViewModeSwitchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        widget.show();
        widget.SetViewMode(PlayerViewModeInput);
        // The modes are bit flags. Joining two of them with | gives an integer, which has to be
        // cast back to the enum.
        widget.SetViewModeEnabled(
            PlayerViewMode(PlayerViewModeInput | PlayerViewModeOutput), true, PlayerViewModeDisabledNoReason);
    }
    // Children are found by object name, so renaming one in the widget gives null here and breaks
    // the tests that click it.
    QLabel* Label(const char* name) const { return widget.findChild<QLabel*>(QString::fromLatin1(name)); }
    QCheckBox* Switch() const { return widget.findChild<QCheckBox*>(QStringLiteral("viewModeSwitcherCheckBox")); }

    PlayerViewModeWidget widget;
};

// Clicks Input while on Input (no signal), then Output (one signal), then Output again (still
// one). The check box has to follow the label, as both show the same mode.
TEST_F(ViewModeSwitchTest, ClickingTheOtherLabelSwitchesAndTheSameLabelDoesNothing)
{
    QSignalSpy changes(&widget, &PlayerViewModeWidget::ViewModeChanged);
    QTest::mouseClick(Label("viewModeInputLabel"), Qt::LeftButton);
    EXPECT_EQ(changes.count(), 0);
    QTest::mouseClick(Label("viewModeOutputLabel"), Qt::LeftButton);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).value<PlayerViewMode>(), PlayerViewModeOutput);
    EXPECT_TRUE(Switch()->isChecked());
    QTest::mouseClick(Label("viewModeOutputLabel"), Qt::LeftButton);
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(ViewModeSwitchTest, TogglingTheCheckBoxReportsOnce)
{
    QSignalSpy changes(&widget, &PlayerViewModeWidget::ViewModeChanged);
    // The click changes the check box and the mode together. The count of one shows that the two
    // don't report the same change twice.
    Switch()->click();
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).value<PlayerViewMode>(), PlayerViewModeOutput);
    EXPECT_EQ(widget.GetViewMode(), PlayerViewModeOutput);
}

TEST_F(ViewModeSwitchTest, ADisabledSwitchIgnoresClicksAndExplainsAnInvalidFormat)
{
    struct Case {
        PlayerViewMode modes;
        bool enabled;
        PlayerViewModeDisabledReason reason;
        bool tooltip;
    };
    // The tooltip needs both an unavailable Output mode and the invalid format as the reason. The
    // last row enables Input alone, which leaves Output unavailable, so the tooltip is back after
    // the third row removed it. The rows run on one widget, so each call must also undo what the
    // one before it set.
    const std::vector<Case> cases = {
        { PlayerViewModeOutput, false, PlayerViewModeDisabledInvalidFormat, true },
        { PlayerViewModeOutput, false, PlayerViewModeDisabledNoReason, false },
        { PlayerViewModeOutput, true, PlayerViewModeDisabledInvalidFormat, false },
        { PlayerViewModeInput, true, PlayerViewModeDisabledInvalidFormat, true },
    };
    for (const Case& c : cases) {
        widget.SetViewModeEnabled(c.modes, c.enabled, c.reason);
        EXPECT_EQ(!widget.toolTip().isEmpty(), c.tooltip) << c.modes << " " << c.enabled << " " << c.reason;
    }
    // Sets the state the rest of the test needs, whatever row the table ends with.
    widget.SetViewModeEnabled(PlayerViewModeOutput, false, PlayerViewModeDisabledInvalidFormat);
    // It names the mode as the switch shows it.
    EXPECT_EQ(widget.toolTip(),
        QStringLiteral("<p>The \"%1\" mode is not available because the format selected is not valid.</p>")
            .arg(Label("viewModeOutputLabel")->text()));
    // The mode is still Input, so this click would switch if the control were enabled.
    QSignalSpy changes(&widget, &PlayerViewModeWidget::ViewModeChanged);
    QTest::mouseClick(Label("viewModeOutputLabel"), Qt::LeftButton);
    EXPECT_EQ(changes.count(), 0);
}

} // namespace
} // namespace Zelmar
