/*
 * Checks how the main window reacts when its public slots are called directly with status flags
 * and device changes, with no batch or real device involved. The fixture builds a fresh model and
 * window for each test. Panel checks read widget state from a window that is not shown, while the
 * device test has to show it.
 */
#include "MainWindow/MainForm.h"

#include "MainWindow/MainFormUi.h"
#include "Presets/MinimizePanelButton.h"
#include "Presets/PresetsWidget.h"
#include "media/OstrelCore/TranscoderModel.h"

#include <QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace Zelmar;

namespace {

class MainWindowPanelTest : public ::testing::Test {
protected:
    // Declaration order matters: the form keeps working on this model and ui refers into the form,
    // so the model is built first and destroyed last.
    TranscoderModel core;
    MainForm form { core, nullptr };
    Ui::MainFormClass& ui = form.GetUi();
};

TEST_F(MainWindowPanelTest, ThePanelOpensFoldedAndTheFirstFilesOpenItOnce)
{
    MinimizePanelButton* button = form.findChild<MinimizePanelButton*>(QStringLiteral("minimizePanelButton"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->parentWidget(), ui.centralWidget);
    EXPECT_TRUE(button->isMinimized());
    // isHidden() is asked instead of isVisible(), because the form is not shown and its children
    // would count as not visible in either case.
    EXPECT_TRUE(ui.presetsPanel->isHidden());

    form.OnTranscoderModelStatusChanged(0);
    EXPECT_TRUE(ui.presetsPanel->isHidden()) << "no files: it stays folded";
    form.OnTranscoderModelStatusChanged(MainForm::StatusHasItems);
    EXPECT_FALSE(ui.presetsPanel->isHidden());
    EXPECT_TRUE(button->IsExpandedOnce());

    // Folded by the user, it stays folded whatever comes next.
    button->click();
    // Replays the change from 0 to StatusHasItems that opened the panel above.
    form.OnTranscoderModelStatusChanged(0);
    form.OnTranscoderModelStatusChanged(MainForm::StatusHasItems);
    EXPECT_TRUE(ui.presetsPanel->isHidden());
}

TEST_F(MainWindowPanelTest, ThePanelAndItsFoldButtonRestTogetherWhileABatchRuns)
{
    MinimizePanelButton* button = form.findChild<MinimizePanelButton*>(QStringLiteral("minimizePanelButton"));
    ASSERT_NE(button, nullptr);
    form.OnTranscoderModelStatusChanged(MainForm::StatusHasItems | MainForm::StatusConverting);
    EXPECT_FALSE(ui.presetsPanel->isEnabled());
    EXPECT_FALSE(button->isEnabled()) << "folding the panel mid-batch would hide what the batch converts to";
    form.OnTranscoderModelStatusChanged(MainForm::StatusHasItems);
    EXPECT_TRUE(ui.presetsPanel->isEnabled());
    EXPECT_TRUE(button->isEnabled());
}

TEST_F(MainWindowPanelTest, ADeviceChangeAsksForDetectionOnlyWhenTheWindowCanOfferIt)
{
    QSignalSpy detect(&form, &MainForm::NeedToDetectDevice);
    QSignalSpy changed(&form, &MainForm::DevicesChanged);
    form.OnDevicesChanged();
    EXPECT_EQ(detect.count(), 0) << "not before the window was first shown";
    EXPECT_EQ(changed.count(), 1) << "the window's own listeners hear of every change";
    form.show();
    // show() returns before the window system has exposed the window.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.OnDevicesChanged();
    // An ASSERT, because the next line indexes the first recorded emission.
    ASSERT_EQ(detect.count(), 1);
    EXPECT_FALSE(detect.at(0).at(0).toBool()) << "an automatic detection";
    form.OnWatchFolderEnabled(true);
    form.OnDevicesChanged();
    // The spy accumulates, so 1 means the last change added nothing.
    EXPECT_EQ(detect.count(), 1) << "a watch folder shows no offers";
}

} // namespace
