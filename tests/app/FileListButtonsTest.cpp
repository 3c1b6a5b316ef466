/*
 * Drives real progress buttons and tooltips through their setters, synthetic mouse and focus
 * events and clicks on child widgets, then checks getters, visibility and signal counts. The
 * progress button is tested for its clamped value and painted width, and for how its face and
 * cancel button behave when progress mode is switched. The tooltip tests build each widget through
 * one helper over a settings store in memory, so a second tooltip can read what the first one
 * wrote. Children are looked up by object name, so renaming one in a widget means changing it here
 * too.
 */
#include "Utils/ProgressButton.h"
#include "Utils/ToolTipWidget.h"

#include "support/InMemorySettingsManager.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace Zelmar {
namespace {

// --- Progress button --------------------------------------------------------------------------

struct ProgressCase {
    const char* name;
    int progress;
    int width;
    int shown; // percent painted
    // Width times shown percent, fraction dropped: 101 pixels at 33% is 33.33, so 33.
    int filled; // pixels of the done part
};

class FileListProgressButtonTest : public ::testing::TestWithParam<ProgressCase> { };

TEST_P(FileListProgressButtonTest, ProgressIsClampedAndFillsTheFace)
{
    const ProgressCase& value = GetParam();
    ProgressButton button;
    button.setFixedSize(value.width, 30);
    button.SetProgressEnabled(true);
    button.SetProgress(value.progress);
    EXPECT_EQ(button.GetProgress(), value.shown);
    EXPECT_EQ(button.FilledWidth(), value.filled);
}

// Half is the row that tells truncation from rounding up: 50% of 101 is 50.5 and must give 50. The
// out-of-range rows expect the getter to return the clamped value, not the one passed in.
INSTANTIATE_TEST_SUITE_P(Values, FileListProgressButtonTest,
    ::testing::Values(ProgressCase { "BelowZero", -5, 100, 0, 0 }, ProgressCase { "AboveHundred", 150, 100, 100, 100 },
        ProgressCase { "Third", 33, 100, 33, 33 }, ProgressCase { "ThirdTruncated", 33, 101, 33, 33 },
        ProgressCase { "Half", 50, 101, 50, 50 }),
    [](const ::testing::TestParamInfo<ProgressCase>& info) { return std::string(info.param.name); });

TEST(FileListProgressButtonModesTest, FaceIgnoresClicksWhileInProgress)
{
    ProgressButton button;
    button.resize(120, 30);
    button.show();
    QSignalSpy clicked(&button, &QPushButton::clicked);
    QSignalSpy canceled(&button, &ProgressButton::Canceled);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(10, 15));
    EXPECT_EQ(clicked.count(), 1);
    button.SetProgressEnabled(true);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(10, 15));
    // The spy's count is cumulative, so staying at 1 means the second click emitted nothing.
    EXPECT_EQ(clicked.count(), 1);
    button.findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
    EXPECT_EQ(canceled.count(), 1);
    // The value survives leaving and entering progress mode; leaving drops a pressed look.
    button.SetProgress(40);
    // Sets the pressed look without a mouse event, as if the mode changed in the middle of a
    // press.
    button.setDown(true);
    button.SetProgressEnabled(false);
    EXPECT_FALSE(button.isDown());
    button.SetProgressEnabled(true);
    EXPECT_EQ(button.GetProgress(), 40);
}

TEST(FileListProgressButtonModesTest, PropertiesSignalOnlyChanges)
{
    ProgressButton button;
    QSignalSpy background(&button, &ProgressButton::BackgroundColorChanged);
    QSignalSpy saveIcon(&button, &ProgressButton::EnableSaveIconChanged);
    button.setProperty("backgroundColor", QColor(Qt::blue));
    button.setProperty("backgroundColor", QColor(Qt::blue));
    EXPECT_EQ(background.count(), 1);
    button.SetEnabledSaveIcon(false);
    button.SetEnabledSaveIcon(false);
    // Unlike the colour above, a repeated value is not filtered here: two identical calls are
    // expected to give two signals.
    EXPECT_EQ(saveIcon.count(), 2);
    // The button itself is never shown, so isVisible() would be false either way; isVisibleTo()
    // tests the label's own hidden state.
    EXPECT_FALSE(button.findChild<QLabel*>(QStringLiteral("imageLabel"))->isVisibleTo(&button));
    button.SetText(QStringLiteral("Preview"));
    EXPECT_EQ(button.GetText(), QStringLiteral("Preview"));
}

// --- Tooltip widget ---------------------------------------------------------------------------

class FileListToolTipTest : public ::testing::Test {
protected:
    // Each test gets a new fixture object, so no key carries over from one test to another.
    std::shared_ptr<InMemorySettingsManager> settings = std::make_shared<InMemorySettingsManager>();

    // The tooltip comes back configured but not yet shown. It has no parent, so the returned
    // pointer is its only owner.
    std::unique_ptr<ToolTipWidget> Make(bool checkBox, const std::string& key, bool showOnce = false)
    {
        auto tip = std::make_unique<ToolTipWidget>(nullptr, checkBox);
        tip->SetSettingsManager(settings);
        tip->SetSettingsKey(key);
        tip->SetShowOnce(showOnce);
        tip->SetHeaderText(QStringLiteral("<b>Merge files</b>"));
        tip->SetBodyText(QStringLiteral("Join all files into one."));
        return tip;
    }
};

TEST_F(FileListToolTipTest, ShowOnceStaysClosed)
{
    auto tip = Make(true, "dont_show_file_merge_tooltip", true);
    tip->Show();
    EXPECT_TRUE(tip->isVisible());
    tip->findChild<QPushButton*>(QStringLiteral("closeButton"))->click();
    EXPECT_FALSE(tip->isVisible());
    // The box was never ticked, so it is the show-once flag that must hold this second call back.
    tip->Show();
    EXPECT_FALSE(tip->isVisible());
}

TEST_F(FileListToolTipTest, DontShowSettingIsWrittenAtOnceAndHonoured)
{
    auto tip = Make(true, "dont_show_background_mode_tooltip");
    tip->Show();
    tip->findChild<QCheckBox*>(QStringLiteral("dontShowTooltipCheckBox"))->setChecked(true);
    // The fallback is the opposite of the expected value, so a key that was never written fails
    // the check.
    EXPECT_TRUE(settings->GetBool("dont_show_background_mode_tooltip", false));
    tip->hide();
    // The next run's tooltip does nothing.
    auto next = Make(true, "dont_show_background_mode_tooltip", true);
    next->Show();
    EXPECT_FALSE(next->isVisible());
    // Not counted as shown: once the key is cleared it shows.
    settings->SetBool("dont_show_background_mode_tooltip", false);
    next->Show();
    EXPECT_TRUE(next->isVisible());
    // The first tooltip is hidden by now, yet its box must still write to the shared store.
    tip->findChild<QCheckBox*>(QStringLiteral("dontShowTooltipCheckBox"))->setChecked(false);
    EXPECT_FALSE(settings->GetBool("dont_show_background_mode_tooltip", true));
}

TEST_F(FileListToolTipTest, WithoutBoxOrKeyNothingIsWritten)
{
    auto noBox = Make(false, "key_a");
    // The box exists even when the tooltip is made without one; it is just hidden, so it can still
    // be ticked from code.
    noBox->findChild<QCheckBox*>(QStringLiteral("dontShowTooltipCheckBox"))->setChecked(true);
    auto noKey = Make(true, "");
    noKey->findChild<QCheckBox*>(QStringLiteral("dontShowTooltipCheckBox"))->setChecked(true);
    EXPECT_FALSE(settings->GetBool("key_a", false));
    EXPECT_FALSE(noBox->findChild<QCheckBox*>(QStringLiteral("dontShowTooltipCheckBox"))->isVisibleTo(noBox.get()));
}

TEST_F(FileListToolTipTest, CloseButtonWinsOverTheFocusReturn)
{
    auto tip = Make(false, "");
    tip->Show();
    // The pointer was over the tooltip: losing the focus brings it back.
    QFocusEvent lost(QEvent::FocusOut, Qt::OtherFocusReason);
    // sendEvent delivers at once and does not take ownership, so the same stack event can be sent
    // again below.
    QCoreApplication::sendEvent(tip.get(), &lost);
    EXPECT_TRUE(tip->isVisible());
    tip->findChild<QPushButton*>(QStringLiteral("closeButton"))->click();
    QCoreApplication::sendEvent(tip.get(), &lost);
    EXPECT_FALSE(tip->isVisible());
    EXPECT_TRUE(tip->IsCursorAway());
}

} // namespace
} // namespace Zelmar
