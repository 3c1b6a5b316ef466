// The guided tour of the main window: the help window's steps, the areas and tooltips of the
// main form and of the first ready row, the intro panel, the sample video and the help hint.
#include "Dialogs/SettingsDialog.h"
#include "FileList/MediaFileListModel.h"
#include "FileListTestSupport.h"
#include "MainFormTestSupport.h"
#include "MainWindow/MainFormUi.h"
#include "Mediators/IntroTutorialMediator.h"
#include "Mediators/ItemTutorialMediator.h"
#include "Mediators/MainFormTutorialMediator.h"
#include "Mediators/Mediator.h"
#include "Mediators/TranscoderMediator.h"
#include "Statistics/ProgramSettingWrite.h"
#include "Statistics/StatisticsHandler.h"
#include "Tutorials/HelpSystem/HelpWindow.h"
#include "Tutorials/HelpSystem/HintPlacement.h"
#include "Tutorials/IntroTutorialPanel.h"
#include "Tutorials/MainFormHelpTooltip.h"
#include "base/AppPaths/AppLocations.h"
#include "media/OstrelCore/ITranscoderModelEvent.h"
#include "media/OstrelCore/Settings.h"
#include "media/OstrelCore/TranscoderModel.h"
#include "stats/GeneralStats/GeneralZelmarTracker.h"
#include "support/FileMediaFixture.h"
#include "support/InMemorySettingsManager.h"
#include "support/MediaProbe.h"
#include "support/TrackerDoubles.h"

#include "app/AppCore/CustomizationManager.h"

#include <QAbstractButton>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Zelmar {
namespace {

using HelpSystem::HelpWindow;
using HelpSystem::TooltipComponent;
using HelpSystem::TutorialAreaComponent;
using HelpSystem::TutorialComponent;
using MainFormTest::QuietForm;
using namespace FileListTest;

using Zelmar::Test::Fixture;

// Lists the ids of the direct children only, in tree order, so a comparison checks both membership
// and position. A null node gives an empty list, which makes a missing area fail the comparison
// instead of crashing. Taking front() or back() of the result needs a node that has children.
std::vector<std::string> ChildIds(const std::shared_ptr<TutorialComponent>& node)
{
    std::vector<std::string> ids;
    for (std::size_t i = 0; node && i < node->GetChildrenCount(); ++i) {
        ids.push_back(node->GetChild(i)->GetID().toStdString());
    }
    return ids;
}

// Passes a null node through as null, so lookups can be nested: Child(Child(help, "BottomPanel"),
// "StartConverting") is null when either level is missing, and one check at the end is enough.
std::shared_ptr<TutorialComponent> Child(const std::shared_ptr<TutorialComponent>& node, const char* id)
{
    return node ? node->FindChild(QString::fromLatin1(id)) : nullptr;
}

// ---- the help window's tour --------------------------------------------------------------------

class HelpWindowTest : public ::testing::Test {
protected:
    // Builds the smallest tree a tour can walk: the window, one area, and tooltips T0 to T2, each
    // pointing at its own button. The page is shown last, so the buttons made before it become
    // visible together with it.
    void SetUp() override
    {
        page.resize(600, 400);
        for (int i = 0; i < 3; ++i) {
            auto* button = new QPushButton(QStringLiteral("b%1").arg(i), &page);
            // The buttons stand in one row at x = 20, 170 and 320.
            button->move(20 + 150 * i, 40);
            buttons.push_back(button);
        }
        help = std::make_shared<HelpWindow>(&page);
        area = std::make_shared<TutorialAreaComponent>(
            QStringLiteral("Area"), GUI::Target({ &page }, 0, 0, 0, 0), help->GetTargetHighlighter(), 12);
        for (int i = 0; i < 3; ++i) {
            // The position -1 puts each tooltip after those already there, which gives the step
            // order T0, T1, T2 that the tests rely on.
            area->Add(std::make_shared<TooltipComponent>(QStringLiteral("T%1").arg(i), QStringLiteral("text %1").arg(i),
                          GUI::Target({ buttons[std::size_t(i)] }, 0, 0, 0, 0), help->GetTargetHighlighter(), 1),
                -1);
        }
        help->Add(area, -1);
        page.show();
        Pump();
    }

    // The label is looked up by its object name at each call, so the text read is the one of the
    // step now shown. Renaming "helpText" in the overlay breaks this helper.
    QString BubbleText() const { return help->GetOverlay()->findChild<QLabel*>(QStringLiteral("helpText"))->text(); }
    QPushButton* Button(const char* name) const
    {
        return help->GetOverlay()->findChild<QPushButton*>(QString::fromLatin1(name));
    }

    // The page owns the buttons as their Qt parent, and the vector below only points at them. As
    // members go in reverse order, the tree and the window are released before the page they were
    // built on.
    QWidget page;
    std::vector<QPushButton*> buttons;
    std::shared_ptr<HelpWindow> help;
    std::shared_ptr<TutorialComponent> area;
};

TEST_F(HelpWindowTest, TheTourStepsThroughTheVisibleTooltipsInOrderAndEndsWithTheLast)
{
    // Counts changes of the window itself: one for opening and one for closing make the 2 expected
    // at the end. Moving between steps must not add to it.
    QSignalSpy expanded(help.get(), &TutorialComponent::ExpandedChanged);
    // Hidden before the tour opens, so T1 is left out and Next goes straight from T0 to T2.
    buttons[1]->hide();
    help->SetExpanded(true);
    ASSERT_TRUE(help->GetOverlay()->isVisible());
    EXPECT_EQ(help->GetStepCount(), 2) << "a hidden target has no step";
    EXPECT_EQ(help->GetCurrentStepId(), QStringLiteral("T0"));
    EXPECT_EQ(BubbleText(), QStringLiteral("text 0"));
    EXPECT_TRUE(area->IsExpanded());
    EXPECT_TRUE(Child(area, "T0")->IsExpanded());
    EXPECT_FALSE(Button("helpBackButton")->isEnabled());

    Button("helpNextButton")->click();
    EXPECT_EQ(help->GetCurrentStepId(), QStringLiteral("T2"));
    EXPECT_FALSE(Child(area, "T0")->IsExpanded());
    // T2 is the last of the two visible steps, so its Next button reads as the end of the tour.
    EXPECT_EQ(Button("helpNextButton")->text(), QStringLiteral("Done"));
    Button("helpBackButton")->click();
    EXPECT_EQ(help->GetCurrentStepId(), QStringLiteral("T0"));
    // The first click goes from T0 to T2 again; the second, on the last step, closes the tour and
    // collapses the area and its tooltip with it.
    Button("helpNextButton")->click();
    Button("helpNextButton")->click();
    EXPECT_FALSE(help->IsExpanded()) << "the last step ends the tour";
    EXPECT_FALSE(help->GetOverlay()->isVisible());
    EXPECT_FALSE(area->IsExpanded());
    EXPECT_FALSE(Child(area, "T2")->IsExpanded());
    EXPECT_EQ(expanded.count(), 2);
}

TEST_F(HelpWindowTest, SkippingEndsTheTourAndNothingBringsItBackButAnotherRequest)
{
    help->SetExpanded(true);
    Button("helpSkipButton")->click();
    EXPECT_FALSE(help->IsExpanded());
    EXPECT_FALSE(help->GetOverlay()->isVisible());
    // The overlay covers a page that can change size, so a resize is a likely way for it to come
    // back by accident. Once the tour is skipped, the resize must leave it hidden.
    page.resize(700, 500);
    Pump();
    EXPECT_FALSE(help->GetOverlay()->isVisible());
    help->SetExpanded(true);
    EXPECT_EQ(help->GetCurrentStepId(), QStringLiteral("T0")) << "a new tour starts from the first step";
}

TEST_F(HelpWindowTest, AStepThatLeavesTheTreeWhileShownGivesWayToTheNext)
{
    help->SetExpanded(true);
    Button("helpNextButton")->click();
    ASSERT_EQ(help->GetCurrentStepId(), QStringLiteral("T1"));
    // This area has an empty target and no tooltips, so it offers no step even though it stands
    // first in the tree.
    auto second = std::make_shared<TutorialAreaComponent>(
        QStringLiteral("Other"), GUI::Target(), help->GetTargetHighlighter(), 12);
    help->Add(second, 0);
    // Removing the area takes T0 to T2 out at once, the shown T1 among them. Only the area without
    // tooltips remains, so the tour has to close by itself.
    help->Remove(area);
    EXPECT_FALSE(help->IsExpanded()) << "nothing left to point at";
}

TEST_F(HelpWindowTest, WithNothingOnScreenTheTourDoesNotOpen)
{
    for (QPushButton* button : buttons) {
        button->hide();
    }
    // Expanding is a request that can be refused: with all three buttons hidden there is no step
    // to show, and IsExpanded() is still false right after the call.
    help->SetExpanded(true);
    EXPECT_FALSE(help->IsExpanded());
    EXPECT_FALSE(help->GetOverlay()->isVisible());
}

// ---- the main form's tree ----------------------------------------------------------------------

class MainFormTutorialTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.resize(1300, 800);
        form.show();
        Pump();
        mediator = std::make_unique<Ostrel::MainFormTutorialMediator>(&form, core);
        help = mediator->GetHelpWindow();
    }

    // The order of these members matters: the form takes the core, the reference points into the
    // form, and the mediator is built on both. Destruction runs backwards, so the mediator goes
    // before the form and the core.
    TranscoderModel core;
    QuietForm form { core };
    Ui::MainFormClass& ui = form.GetUi();
    std::unique_ptr<Ostrel::MainFormTutorialMediator> mediator;
    std::shared_ptr<HelpWindow> help;
};

TEST_F(MainFormTutorialTest, TheTreeHasThePresetsPanelThenTheBottomBarWithTheirTooltips)
{
    EXPECT_EQ(ChildIds(help), (std::vector<std::string> { "PresetsPanel", "BottomPanel" }));
    EXPECT_EQ(ChildIds(Child(help, "PresetsPanel")),
        (std::vector<std::string> { "PresetsTabs", "Presets", "PresetsSearch", "DetectDevice", "TogglePresetsPanel" }));
    EXPECT_EQ(ChildIds(Child(help, "BottomPanel")),
        (std::vector<std::string> {
            "CurrentPreset", "AdvancedSettings", "OutputDestination", "JoinFiles", "StartConverting" }));
    // The tree hands out base components, and the text is only reachable on a tooltip. The cast
    // also gives null for a missing child, so the assertion below catches both a wrong type and an
    // absent node.
    auto convert = std::dynamic_pointer_cast<TooltipComponent>(Child(Child(help, "BottomPanel"), "StartConverting"));
    ASSERT_TRUE(convert);
    EXPECT_EQ(convert->GetText(), QStringLiteral("To start conversion, click CONVERT."));
    ASSERT_EQ(convert->GetTarget().widgets.size(), 1);
    EXPECT_EQ(convert->GetTarget().widgets.front().data(), ui.start);
}

TEST_F(MainFormTutorialTest, HidingThePresetsPanelMovesTheToggleTooltipToTheBottomBar)
{
    // Shown first so that the hide below is a real change of visibility, whatever state the form
    // started in.
    ui.presetsPanel->show();
    Pump();
    ui.presetsPanel->hide();
    Pump();
    EXPECT_EQ(ChildIds(help), (std::vector<std::string> { "BottomPanel" }));
    EXPECT_EQ(ChildIds(Child(help, "BottomPanel")).back(), "TogglePresetsPanel");
    // While the bottom bar carries the toggle tooltip, its highlighted area reaches 30 further up;
    // the margin returns to 0 once the presets panel is back.
    EXPECT_EQ(Child(help, "BottomPanel")->GetTarget().margins.top(), 30);
    ui.presetsPanel->hide();
    EXPECT_EQ(ChildIds(help), (std::vector<std::string> { "BottomPanel" })) << "a second hide changes nothing";

    ui.presetsPanel->show();
    Pump();
    EXPECT_EQ(ChildIds(help), (std::vector<std::string> { "PresetsPanel", "BottomPanel" }));
    EXPECT_EQ(ChildIds(Child(help, "PresetsPanel")).back(), "TogglePresetsPanel");
    // The bar has five tooltips of its own and holds a sixth only while the presets panel is
    // hidden. Five here proves that the toggle tooltip was moved back and not copied.
    EXPECT_EQ(ChildIds(Child(help, "BottomPanel")).size(), 5u);
    EXPECT_EQ(Child(help, "BottomPanel")->GetTarget().margins.top(), 0);
}

TEST_F(MainFormTutorialTest, TheHelpButtonOpensTheTourAndAConversionClosesIt)
{
    ASSERT_TRUE(ui.helpButton->isVisible()) << "the help button has its window now";
    ui.helpButton->click();
    Pump();
    EXPECT_TRUE(help->IsExpanded());
    EXPECT_FALSE(help->GetCurrentStepId().isEmpty());
    EXPECT_TRUE(help->GetOverlay()->isVisible());

    // A status change without the converting flag leaves it open; with it, the tour closes.
    mediator->GetModelEventTarget().OnStatusChanged(MainForm::StatusHasItems);
    EXPECT_TRUE(help->IsExpanded());
    // The status is a set of flags, so converting is added to the earlier value. The event is
    // handed straight to the mediator without running a conversion, and the tour has to be closed
    // by the time the call returns.
    mediator->GetModelEventTarget().OnStatusChanged(MainForm::StatusHasItems | MainForm::StatusConverting);
    EXPECT_FALSE(help->IsExpanded());
    EXPECT_FALSE(help->GetOverlay()->isVisible());
}

// The events of a tour, name and properties, as the statistics hub passes them on.
using HelpEventRecorder = Zelmar::Test::EventRecorder;

TEST_F(MainFormTutorialTest, ATourFromTheHelpButtonIsReportedAreaByArea)
{
    auto recorder = std::make_shared<HelpEventRecorder>();
    // The real statistics handler is used with a tracker that ends in the recorder, so the test
    // sees the events with the names and properties they get on the way through.
    mediator->SetStatisticsHandler(std::make_shared<StatisticsHandler>(
        core, ioPath(), nullptr, std::make_shared<Tracking::GeneralZelmarTracker>(recorder)));
    ui.helpButton->click();
    Pump();
    ASSERT_TRUE(help->IsExpanded());
    // Read from the tree instead of written out, so the check below holds whichever area comes
    // first.
    const QString firstArea = help->GetChild(0)->GetID();
    help->Skip();
    Pump();

    std::vector<std::string> names;
    for (const auto& event : recorder->events) {
        names.push_back(event.first);
    }
    // The area's event comes before the window's both on opening and on closing, since the two
    // opened events and the two closed ones follow that same order.
    EXPECT_EQ(names,
        (std::vector<std::string> {
            "HELP_AREA_OPENED", "HELP_WINDOW_OPENED", "HELP_AREA_CLOSED", "HELP_WINDOW_CLOSED" }));
    // The comparison above does not stop the test when it fails, so the size is asserted before
    // the events are read by index.
    ASSERT_EQ(recorder->events.size(), 4u);
    EXPECT_EQ(recorder->events[0].second.at("NAME"), firstArea.toStdString());
    EXPECT_EQ(recorder->events[1].second.at("BUTTON"), "HINT_BUTTON");
    EXPECT_EQ(recorder->events[2].second.at("HINTS_VIEWED_COUNT"), "1") << "the first tooltip was shown";
    EXPECT_EQ(recorder->events[3].second.count("DURATION"), 1u);
}

TEST_F(MainFormTutorialTest, ALanguageChangeSetsTheTextsAgainOnTheSameTooltips)
{
    auto convert = std::dynamic_pointer_cast<TooltipComponent>(Child(Child(help, "BottomPanel"), "StartConverting"));
    // There is no second language here, so a wrong text is planted by hand. Only setting the texts
    // again can turn it back into the expected one.
    convert->SetText(QStringLiteral("stale"));
    QEvent change(QEvent::LanguageChange);
    // sendEvent delivers the event before it returns, so the texts can be checked without pumping
    // the event loop.
    QCoreApplication::sendEvent(&form, &change);
    // Compares the pointers: the tooltip must be the same object as before, which a rebuilt tree
    // would not give even with equal texts.
    EXPECT_EQ(Child(Child(help, "BottomPanel"), "StartConverting"), convert);
    EXPECT_EQ(convert->GetText(), QStringLiteral("To start conversion, click CONVERT."));
}

// ---- the item area -----------------------------------------------------------------------------

class ItemTutorialTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.resize(1300, 800);
        // These tests need the full set of mediators, because the item area depends on the list's
        // rows and on join mode. The help window is therefore taken from the main mediator's own
        // tutorial mediator and not made separately.
        mediator = std::make_unique<Mediator>(&form, core, nullptr, ioPath(), nullptr, nullptr);
        form.show();
        Pump();
        help = mediator->GetMainFormTutorialMediator()->GetHelpWindow();
    }
    // Drops the mediator while the form and the core it was built on still exist. The fixture
    // keeps its own reference to the help window until the members themselves go.
    void TearDown() override { mediator.reset(); }

    // Adds the clips through the form, as the program does, and returns once they are usable as
    // rows. The count is compared with the number of clips passed in, so it works only from an
    // empty list.
    void AddAndWait(const std::vector<Zelmar::Test::Clip>& clips)
    {
        QStringList files;
        for (Zelmar::Test::Clip clip : clips) {
            files.append(QString::fromStdString(Fixture().Path(clip)));
        }
        form.AddFiles(files);
        ASSERT_TRUE(PumpUntil(
            [&] {
                // All three conditions are needed: the items have arrived, none is still waiting
                // to become ready, and the busy flag is down. The count alone would let a test
                // look at a row that is not ready yet.
                return int(core.GetItemCount()) == int(clips.size()) && core.GetNotReadyItems().empty()
                    && !(core.GetStatus() & MainForm::StatusBusy);
            },
            20000));
        Pump();
    }

    TranscoderModel core;
    QuietForm form { core };
    std::unique_ptr<Mediator> mediator;
    std::shared_ptr<HelpWindow> help;
};

TEST_F(ItemTutorialTest, AReadyFirstRowGetsTheItemAreaFirstWithItsSixTooltips)
{
    EXPECT_EQ(ChildIds(help).front(), "PresetsPanel") << "an empty list has no item area";
    AddAndWait({ Zelmar::Test::Clip::Mp4H264Aac, Zelmar::Test::Clip::MkvTwoAudioSubtitle });
    // Asks for the update directly, so the check does not depend on when the tutorial would next
    // refresh by itself.
    mediator->GetMainFormTutorialMediator()->GetItemTutorial()->Update();
    ASSERT_EQ(ChildIds(help).front(), "Item");
    EXPECT_EQ(ChildIds(Child(help, "Item")),
        (std::vector<std::string> {
            "Selection", "Preview", "InfoBefore", "OutputName", "SizeAndQuality", "EditFile" }));
    auto edit = Child(Child(help, "Item"), "EditFile");
    ASSERT_FALSE(edit->GetTarget().widgets.isEmpty()) << "the tooltip points at the row's edit button";
    EXPECT_EQ(edit->GetTarget().widgets.front()->objectName(), QStringLiteral("editItemButton"));

    // The tour begins with the row.
    help->SetExpanded(true);
    EXPECT_EQ(help->GetCurrentStepId(), QStringLiteral("Selection"));
    help->SetExpanded(false);

    // Join mode: three tooltips go, and come back in their places.
    const std::function<void()> update
        = [this] { mediator->GetMainFormTutorialMediator()->GetItemTutorial()->Update(); };
    mediator->GetTranscoderMediator()->GetListModel()->SetJoinMode(true);
    ASSERT_TRUE(core.IsJoinModeEnabled());
    // The rows change over some turns of the event loop, so the area is updated and counted again
    // on each turn. An area that is absent for the moment counts as not done yet.
    ASSERT_TRUE(PumpUntil([&] {
        update();
        return Child(help, "Item") && ChildIds(Child(help, "Item")).size() == 3;
    }));
    EXPECT_EQ(ChildIds(Child(help, "Item")), (std::vector<std::string> { "Preview", "InfoBefore", "EditFile" }));
    mediator->GetTranscoderMediator()->GetListModel()->SetJoinMode(false);
    // The result of this wait is not checked here. If it runs out, the assertions below fail and
    // show which tooltips were there.
    PumpUntil([&] {
        update();
        return Child(help, "Item") && ChildIds(Child(help, "Item")).size() == 6;
    });
    ASSERT_TRUE(Child(help, "Item"));
    EXPECT_EQ(ChildIds(Child(help, "Item")),
        (std::vector<std::string> {
            "Selection", "Preview", "InfoBefore", "OutputName", "SizeAndQuality", "EditFile" }));

    // The list emptied: no row, no area.
    mediator->GetTranscoderMediator()->OnRemoveAllFiles(false);
    ASSERT_TRUE(PumpUntil([&] { return core.GetItemCount() == 0; }));
    mediator->GetMainFormTutorialMediator()->GetItemTutorial()->Update();
    EXPECT_EQ(ChildIds(help).front(), "PresetsPanel");
}

// ---- the intro panel, the sample video and the help hint ---------------------------------------

struct IntroCase {
    // Becomes the last part of the test's name through the generator at the end of the table, so
    // it must be unique and made of letters, digits or underscores.
    const char* name;
    // What the installation brings.
    int daysPassed;
    std::int64_t launchCount;
    bool hintShownBefore;
    bool helpButtonClickedFirst;
    // What happens: 0 files added, 1 a batch ended, 2 the tour was closed.
    int moment;
    bool hintShows;
};

// The preferences' option as the tests see it: a box and its frame, starting from the settings.
class TutorialOption : public Ostrel::IShowTutorialOption {
public:
    // Takes both values from the settings once. Later calls change only the two fields and never
    // the settings, so a test can tell what the mediator stored from what it told the option.
    explicit TutorialOption(const App::ISettingsManager* settings)
        : m_checked(settings->GetBool(Settings::showIntroTutorial, Settings::showIntroTutorialDefault))
        , m_visible(settings->GetBool(
              Settings::showSettingsIntroTutorialCheckbox, Settings::showSettingsIntroTutorialCheckboxDefault))
    {
    }
    bool IsShowTutorialChecked() const override { return m_checked; }
    void SetShowTutorialChecked(bool checked) override { m_checked = checked; }
    void SetShowTutorialVisible(bool visible) override { m_visible = visible; }
    // Not part of the interface: the mediator can only set the visibility, and the tests read back
    // here what it set.
    bool IsShowTutorialVisible() const { return m_visible; }

private:
    bool m_checked;
    bool m_visible;
};

class IntroTutorialTest : public ::testing::Test {
protected:
    // Prepares the form and the tour but no intro mediator. Each test makes that one itself, after
    // putting the settings and the sample file in the state it needs.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        form.resize(1300, 800);
        form.show();
        Pump();
        tour = std::make_unique<Ostrel::MainFormTutorialMediator>(&form, core);
    }

    std::unique_ptr<Ostrel::IntroTutorialMediator> Make(int daysPassed = 0, std::int64_t launchCount = 1)
    {
        // Each call reads the settings afresh, so a second call acts as the next run of the
        // program. The assignment deletes the earlier option, to which an earlier mediator was
        // given a plain pointer, so that mediator has to be gone first.
        option = std::make_unique<TutorialOption>(settings.get());
        Ostrel::IntroTutorialFacts facts;
        facts.daysPassed = daysPassed;
        facts.launchCount = launchCount;
        // An empty temporary folder takes the place of the installation, so a sample video exists
        // only in the tests that copy one there.
        facts.applicationFolder = ioPath(folder.path().toStdString());
        return std::make_unique<Ostrel::IntroTutorialMediator>(
            &form, &core, option.get(), customization.get(), settings.get(), tour->GetHelpWindow(), facts);
    }

    Ostrel::IntroTutorialPanel* Panel() const
    {
        return form.findChild<Ostrel::IntroTutorialPanel*>(QStringLiteral("tutorialPanel"));
    }
    QPushButton* PanelButton(const char* name) const
    {
        return Panel()->findChild<QPushButton*>(QString::fromLatin1(name));
    }
    QWidget* Hint() const { return form.findChild<QWidget*>(QStringLiteral("mainFormHelpHint")); }

    QTemporaryDir folder;
    // Held by its base type so that a test can put a recording version in its place before calling
    // Make.
    std::shared_ptr<::InMemorySettingsManager> settings = std::make_shared<::InMemorySettingsManager>();
    std::shared_ptr<App::ICustomizationManager> customization
        = std::make_shared<App::CustomizationManager>("VideoOstrelCustom.ini", nullptr, nullptr, nullptr, 0);
    TranscoderModel core;
    QuietForm form { core };
    Ui::MainFormClass& ui = form.GetUi();
    std::unique_ptr<Ostrel::MainFormTutorialMediator> tour;
    std::unique_ptr<TutorialOption> option;
};

TEST_F(IntroTutorialTest, AFirstStartShowsThePanelWithoutCloseButtonAndLetsGoOpensTheTour)
{
    auto intro = Make(0);
    Pump();
    ASSERT_TRUE(Panel()->isVisible());
    EXPECT_EQ(PanelButton("startTutorialButton")->text(), QStringLiteral("LET'S GO!"));
    EXPECT_FALSE(PanelButton("closeTutorialPanelButton")->isVisible()) << "a first week has no close button";
    EXPECT_FALSE(Hint()->isVisible());

    PanelButton("startTutorialButton")->click();
    EXPECT_TRUE(tour->GetHelpWindow()->IsExpanded());
    EXPECT_FALSE(intro->HasTutorialItem()) << "no sample video is installed in the folder";
}

TEST_F(IntroTutorialTest, ClosingThePanelTurnsTheOptionOffForGood)
{
    {
        auto intro = Make(8);
        Pump();
        ASSERT_TRUE(PanelButton("closeTutorialPanelButton")->isVisible()) << "after a week it can be closed";
        PanelButton("closeTutorialPanelButton")->click();
        EXPECT_FALSE(Panel()->isVisible());
        // The fallback passed is true, so false can only come from a value that was really stored.
        // The next line checks its key in the same way.
        EXPECT_FALSE(settings->GetBool(Settings::showIntroTutorial, true));
        EXPECT_FALSE(settings->GetBool(Settings::showSettingsIntroTutorialCheckbox, true));
        EXPECT_FALSE(option->IsShowTutorialChecked());
        EXPECT_FALSE(option->IsShowTutorialVisible());
    }
    // The next run.
    auto intro = Make(9);
    Pump();
    EXPECT_FALSE(Panel()->isVisible());
    // A batch does not bring it back once it has come back once.
    settings->SetBool(Settings::isTutorialPanelShowed, true);
    intro->GetModelEventTarget().OnAllTranscodingCompleted(true, {});
    EXPECT_FALSE(Panel()->isVisible());
}

// The values of the tutorial option in the order written, each with whether the program wrote it
// on its own behalf.
class TutorialOptionWrites : public ::InMemorySettingsManager {
public:
    // Passes the value on to the base first, so the recording settings can still be read like
    // ordinary ones.
    void SetBool(const std::string& key, bool value) override
    {
        ::InMemorySettingsManager::SetBool(key, value);
        if (key == Settings::showIntroTutorial) {
            // The mark is read during the write itself; once the writer has returned, it could no
            // longer tell who made this change.
            writes.emplace_back(value, Ostrel::ProgramSettingWrite::InProgress());
        }
    }
    std::vector<std::pair<bool, bool>> writes;
};

TEST_F(IntroTutorialTest, TheFirstFinishedBatchBringsThePanelBackOnce)
{
    auto recording = std::make_shared<TutorialOptionWrites>();
    // Has to happen before Make, which hands the settings pointer to both the option and the
    // mediator.
    settings = recording;
    // This write by the test is the first pair recorded, { false, false }.
    settings->SetBool(Settings::showIntroTutorial, false);
    auto intro = Make(8);
    Pump();
    ASSERT_FALSE(Panel()->isVisible());
    // An aborted batch counts as a finished one here. The completed batch further down must then
    // do nothing, because the panel has already come back once.
    intro->GetModelEventTarget().OnAllTranscodingAborted({});
    EXPECT_TRUE(Panel()->isVisible());
    EXPECT_TRUE(option->IsShowTutorialChecked());
    EXPECT_TRUE(option->IsShowTutorialVisible());
    EXPECT_TRUE(settings->GetBool(Settings::showIntroTutorial, false));
    EXPECT_TRUE(settings->GetBool(Settings::isTutorialPanelShowed, false));
    PanelButton("closeTutorialPanelButton")->click();
    intro->GetModelEventTarget().OnAllTranscodingCompleted(true, {});
    EXPECT_FALSE(Panel()->isVisible());
    // Brought back by the batch, not by the user; closed by the user.
    EXPECT_EQ(
        recording->writes, (std::vector<std::pair<bool, bool>> { { false, false }, { true, true }, { false, false } }));
}

class HelpHintTest : public IntroTutorialTest, public ::testing::WithParamInterface<IntroCase> { };

TEST_P(HelpHintTest, TheHintShowsInItsTurnAndOnlyOnce)
{
    const IntroCase& c = GetParam();
    settings->SetBool("helpButtonTooltipShown", c.hintShownBefore);
    auto intro = Make(c.daysPassed, c.launchCount);
    Pump();
    // The click alone marks the help button as known, so the tour is closed again at once. Hiding
    // the hint by hand leaves only the moment below to make it visible.
    if (c.helpButtonClickedFirst) {
        ui.helpButton->click();
        tour->GetHelpWindow()->SetExpanded(false);
        Hint()->hide();
    }
    switch (c.moment) {
    case 0:
        intro->GetModelEventTarget().OnItemsAdded({ 1u });
        break;
    case 1:
        intro->GetModelEventTarget().OnAllTranscodingCompleted(true, {});
        break;
    default:
        // Opened through the window and not through the help button, so this case stays apart from
        // the one where the user has already clicked that button.
        tour->GetHelpWindow()->SetExpanded(true);
        tour->GetHelpWindow()->Skip();
        break;
    }
    EXPECT_EQ(Hint()->isVisible(), c.hintShows);
    // The mark is set when the hint shows now or had shown before. FilesOnFirstLaunch gives false
    // || false, so it stays unset; ShownInAnEarlierRun gives false || true, so it is kept.
    EXPECT_EQ(settings->GetBool("helpButtonTooltipShown", false), c.hintShows || c.hintShownBefore);
    if (c.hintShows) {
        // Right-aligned under the help button.
        const QPoint button = ui.helpButton->mapTo(&form, QPoint(0, 0));
        const QPoint hint = Hint()->mapTo(&form, QPoint(0, 0));
        EXPECT_EQ(hint.x() + Hint()->width(), button.x() + ui.helpButton->width());
        EXPECT_EQ(hint.y(), button.y() + ui.helpButton->height());
        // Its close button hides it; nothing shows it again in this run.
        Hint()->findChild<QPushButton*>(QStringLiteral("closeButton"))->click();
        EXPECT_FALSE(Hint()->isVisible());
        // The batch that shows the hint in the first case of the table is used again here, and
        // this time it must have no effect.
        intro->GetModelEventTarget().OnAllTranscodingCompleted(true, {});
        EXPECT_FALSE(Hint()->isVisible());
    }
}

// Added files bring the hint only from the fourth launch: counts 1 and 3 give false, 4 gives true.
// A finished batch or a closed tour brings it on the first launch already. An earlier showing or a
// click on the help button outweighs a launch count of 9.
INSTANTIATE_TEST_SUITE_P(Moments, HelpHintTest,
    ::testing::Values(IntroCase { "BatchOnFirstLaunch", 0, 1, false, false, 1, true },
        IntroCase { "FilesOnFirstLaunch", 0, 1, false, false, 0, false },
        IntroCase { "FilesOnThirdLaunch", 0, 3, false, false, 0, false },
        IntroCase { "FilesOnFourthLaunch", 0, 4, false, false, 0, true },
        IntroCase { "TourClosed", 0, 1, false, false, 2, true },
        IntroCase { "ShownInAnEarlierRun", 0, 9, true, false, 1, false },
        IntroCase { "HelpButtonClickedFirst", 0, 9, false, true, 1, false }),
    [](const ::testing::TestParamInfo<IntroCase>& info) { return std::string(info.param.name); });

// Under the help button, the hint leaves the list's output size in view: it narrows (its text
// in more lines) rather than cover it.
TEST_F(IntroTutorialTest, TheHelpHintLeavesTheOutputSizeInView)
{
    // The output size label has to be on the visible page, otherwise there would be no place on
    // screen for the hint to avoid.
    ui.filePanel->setCurrentWidget(ui.nonemptyPage);
    auto* size = form.findChild<QLabel*>(QStringLiteral("textOutputSizeNormalModeLabel"));
    ASSERT_NE(size, nullptr);
    auto intro = Make();
    Pump();
    intro->GetModelEventTarget().OnAllTranscodingCompleted(true, {});
    ASSERT_TRUE(Hint()->isVisible());
    const int natural = Hint()->width();
    // The figure grows until the hint's usual width would cover it.
    const QRect hint = Zelmar::HelpSystem::GlobalRect(Hint());
    QString text = QStringLiteral("Output size: ~1.5 GB");
    // Lengthens the text until the label reaches 40 pixels past the hint's usual left edge. Each
    // pass adds three characters to the first 20, so the limit of 400 ends the loop after 127
    // passes at the latest.
    while (Zelmar::HelpSystem::GlobalRect(size).right() < hint.left() + 40 && text.size() < 400) {
        text.prepend(QLatin1Char(' '));
        text.append(QStringLiteral(" x"));
        size->setText(text);
        Pump();
    }
    // Tells a loop that reached the hint from one that stopped at the length limit, where the
    // checks below would prove nothing.
    ASSERT_GE(Zelmar::HelpSystem::GlobalRect(size).right(), hint.left() + 40) << "the figure reaches under the hint";
    Pump();
    const QRect placed = Zelmar::HelpSystem::GlobalRect(Hint());
    EXPECT_FALSE(placed.intersects(Zelmar::HelpSystem::GlobalRect(size)));
    EXPECT_LT(Hint()->width(), natural);
    const QPoint button = ui.helpButton->mapToGlobal(QPoint(ui.helpButton->width(), ui.helpButton->height()));
    // QRect::right() is the last column inside the rectangle: with left 200 and width 100 it is
    // 299. The button's corner is mapped from its full width, one past that, hence the + 1. The
    // top edge needs no such step.
    EXPECT_EQ(placed.right() + 1, button.x()) << "still right-aligned under the button";
    EXPECT_EQ(placed.top(), button.y());
}

// The panel follows the preferences dialog's box as soon as the dialog is accepted, whether the
// dialog was built before the tutorial asked or after.
TEST_F(IntroTutorialTest, ThePanelFollowsThePreferencesBoxAtOnce)
{
    SettingsDialog* built = nullptr;
    std::unique_ptr<SettingsDialog> dialog;
    // Builds the dialog at the first call and returns the same one afterwards.
    const auto make = [&]() -> Ostrel::IShowTutorialOption* {
        if (!built) {
            SettingsDialogServices services;
            services.applicationSettings = settings;
            // The form is the dialog's parent, but the local pointer owns it. It goes at the end
            // of the test, before the fixture's form, and so leaves the parent's list of children
            // in time.
            dialog = std::make_unique<SettingsDialog>(services, &form);
            built = dialog.get();
        }
        return built;
    };
    // The first function only looks for a dialog and may return null; the second one builds it.
    // With both, the option can answer from the settings while no dialog exists.
    Ostrel::PreferencesTutorialOption preferences([&] { return built; }, make, settings.get());
    Ostrel::IntroTutorialFacts facts;
    facts.applicationFolder = ioPath(folder.path().toStdString());
    Ostrel::IntroTutorialMediator intro(
        &form, &core, &preferences, customization.get(), settings.get(), tour->GetHelpWindow(), facts);
    Pump();
    ASSERT_EQ(Panel()->isVisible(), Settings::showIntroTutorialDefault) << "before the dialog, as stored";
    EXPECT_EQ(built, nullptr) << "reading the option builds no dialog";

    // From here on the dialog exists, although the option and the mediator were made without it.
    // They have to find it through the functions given to them.
    make();
    // The user ticks or unticks the box and presses OK.
    for (const bool checked : { false, true, false }) {
        built->SetShowTutorialChecked(checked);
        // Sent by hand in place of the dialog being accepted. Setting the box alone is not enough
        // for the panel, which is compared right after this signal.
        emit form.SettingsChanged();
        EXPECT_EQ(Panel()->isVisible(), checked);
    }
    // Closing the panel unticks the dialog's box.
    built->SetShowTutorialChecked(true);
    emit form.SettingsChanged();
    ASSERT_TRUE(Panel()->isVisible());
    // The panel's signal is sent directly because its close button may be hidden, depending on the
    // days passed.
    emit Panel()->Close();
    EXPECT_FALSE(built->IsShowTutorialChecked());
    EXPECT_FALSE(Panel()->isVisible());
}

TEST_F(IntroTutorialTest, TheSampleVideoFillsTheEmptyListAndGoesWhenTheUsersFilesCome)
{
    ASSERT_TRUE(QFile::copy(QString::fromStdString(Fixture().Path(Zelmar::Test::Clip::Mp4H264Aac)),
        folder.path() + QStringLiteral("/tutorial.mp4")));
    auto intro = Make();
    std::vector<ioPath> added;
    // No mediator connects this form to the core, so the request to add a file ends in this
    // vector. From here the test plays the model and reports the additions itself.
    QObject::connect(&form, &MainForm::AddItem, [&](const ioPath& path) { added.push_back(path); });
    QSignalSpy removal(intro.get(), &Ostrel::IntroTutorialMediator::RemoveItemRequested);
    PanelButton("startTutorialButton")->click();
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added.front().filename().ToUtf8(), "tutorial.mp4");
    EXPECT_TRUE(added.front().is_absolute());
    // The first item reported after the request is taken to be the sample, so 7 is the id that has
    // to be asked back later.
    intro->GetModelEventTarget().OnItemAdded(7);
    EXPECT_TRUE(intro->HasTutorialItem());
    EXPECT_TRUE(removal.isEmpty());

    // Files from the user arrive, and exactly the sample's id 7 is asked to be removed, not 8 or
    // 9. The sample is forgotten with that, so the item reported next causes no second request.
    intro->GetModelEventTarget().OnItemsAdded({ 8u, 9u });
    ASSERT_EQ(removal.count(), 1);
    EXPECT_EQ(removal.front().front().toUInt(), 7u);
    EXPECT_FALSE(intro->HasTutorialItem());
    intro->GetModelEventTarget().OnItemAdded(10);
    EXPECT_EQ(removal.count(), 1) << "a second addition requests nothing";
}

// The clip that the program ships as its sample video is where the tutorial looks for it, and it
// is a short, small video with picture and sound, as a user's file would be.
TEST(ShippedTutorialVideo, LiesInTheApplicationFolderAndIsAShortSmallVideo)
{
    const App::CustomizationManager customization("VideoOstrelCustom.ini", nullptr, nullptr, nullptr, 0);
    // The name is read from the customization values, so the test looks for the file the program
    // is set up to use and not for a name of its own.
    const std::string name = customization.GetValue("TUTORIAL_VIDEO_NAME");
    ASSERT_FALSE(name.empty());
    const QString path
        = QString::fromStdString((Core::AppLocations::GetLocations().GetApplicationFolder() / ioPath(name)).ToUtf8());
    ASSERT_TRUE(QFile::exists(path)) << path.toStdString();
    EXPECT_LT(QFileInfo(path).size(), 512 * 1024) << "kept small";
    const Zelmar::Test::ProbedFile probed = Zelmar::Test::MediaProbe::Probe(path.toStdString());
    ASSERT_TRUE(probed.opened) << probed.error;
    EXPECT_TRUE(probed.FirstOf("video").has_value());
    EXPECT_TRUE(probed.FirstOf("audio").has_value());
    EXPECT_GT(probed.seconds, 5.0);
    EXPECT_LT(probed.seconds, 60.0);
}

TEST_F(IntroTutorialTest, WithFilesInTheListLetsGoOpensTheTourWithoutTheSampleVideo)
{
    ASSERT_TRUE(QFile::copy(QString::fromStdString(Fixture().Path(Zelmar::Test::Clip::Mp4H264Aac)),
        folder.path() + QStringLiteral("/tutorial.mp4")));
    // The sample file is in place as well, so only the item already in the list can keep it from
    // being added.
    core.AddItem(ioPath("/nowhere/a.mp4"), nullptr);
    auto intro = Make();
    int added = 0;
    QObject::connect(&form, &MainForm::AddItem, [&](const ioPath&) { ++added; });
    PanelButton("startTutorialButton")->click();
    EXPECT_EQ(added, 0);
    EXPECT_TRUE(tour->GetHelpWindow()->IsExpanded());
}

TEST_F(IntroTutorialTest, LetsGoIsReportedAsTheTourOpenedFromTheStartButton)
{
    auto recorder = std::make_shared<HelpEventRecorder>();
    auto statistics = std::make_shared<StatisticsHandler>(
        core, ioPath(), nullptr, std::make_shared<Tracking::GeneralZelmarTracker>(recorder));
    auto intro = Make();
    // Given to the intro mediator alone and before the click, so the button reported is the one
    // that this mediator names.
    intro->SetStatisticsHandler(statistics);
    PanelButton("startTutorialButton")->click();
    ASSERT_TRUE(tour->GetHelpWindow()->IsExpanded());
    std::vector<std::string> buttons;
    for (const auto& event : recorder->events) {
        // Other events, such as the opening of an area, may be recorded too. Only the window's
        // opening names the button, and the list shows that it was reported once.
        if (event.first == "HELP_WINDOW_OPENED") {
            buttons.push_back(event.second.at("BUTTON"));
        }
    }
    EXPECT_EQ(buttons, std::vector<std::string> { "START_BUTTON" });
}

TEST(EarlierGuideTest, WhoFinishedTheEarlierGuideIsNotInvitedAgain)
{
    struct Case {
        bool hasStep;
        int step;
        bool hasOption;
        bool optionAfter;
    };
    // Without a stored step the option keeps its default. Step 1 means the guide was not finished,
    // so the invitation stays; step 3 turns it off. In the last case the option was already stored
    // as true, and that value wins over step 3.
    for (const Case& c : { Case { false, 0, false, Settings::showIntroTutorialDefault }, Case { true, 1, false, true },
             Case { true, 3, false, false }, Case { true, 3, true, true } }) {
        ::InMemorySettingsManager settings;
        // The keys are written only when the case has them, because a missing key and a stored one
        // have to be told apart.
        if (c.hasStep) {
            settings.SetInt("onboarding_step", c.step);
        }
        if (c.hasOption) {
            settings.SetBool(Settings::showIntroTutorial, true);
        }
        Ostrel::IntroTutorialMediator::CarryOverEarlierGuide(settings);
        EXPECT_EQ(settings.GetBool(Settings::showIntroTutorial, Settings::showIntroTutorialDefault), c.optionAfter)
            << c.step << " " << c.hasOption;
    }
}

} // namespace
} // namespace Zelmar
