// The first-run tooltips over the main window and where the window's hints go: each tooltip
// once, on its cue, in the first starts only; none of them over what it points at, the list's
// output size or a batch's remaining time.

#include "MainFormTestSupport.h"
#include "MainWindow/MainFormUi.h"
#include "Tutorials/HelpSystem/HintPlacement.h"
#include "Tutorials/HelpSystem/OnboardingTooltips.h"
#include "support/InMemorySettingsManager.h"

#include "Utils/ToolTipWidget.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace Zelmar;
using Presenter = Zelmar::HelpSystem::MainWindowTooltipPresenter;
using Zelmar::HelpSystem::FirstClearPlace;
using Zelmar::HelpSystem::UseCases::TooltipInteractor;

namespace {

// The name becomes the suffix of the generated test's name, so it has to be unique in the list and
// a valid GoogleTest name, without spaces or punctuation.
struct PlaceCase {
    const char* name;
    QList<QPoint> places;
    QList<QRect> keepClear;
    QPoint expected;
};

class HintPlaceTest : public testing::TestWithParam<PlaceCase> { };

// A place is the top left corner of a bubble of 100 by 50, so in this area it lies inside with x
// up to 300 and y up to 250.
TEST_P(HintPlaceTest, TakesTheFirstClearPlaceInsideTheArea)
{
    const QRect area(0, 0, 400, 300);
    EXPECT_EQ(FirstClearPlace(QSize(100, 50), GetParam().places, area, GetParam().keepClear), GetParam().expected);
}

// At (10, 10) the bubble spans x 10 to 109 and y 10 to 59, so the 10 by 10 rectangle at (50, 30)
// rules that place out, and at x 350 it would end at 450, past the area's 400. In the case moved
// up, the bubble at y 200 would reach row 249 and cover the strip starting at 230; at 177 it ends
// at row 226, with three rows left between. When the whole area must be kept clear, the first
// place is the fallback.
INSTANTIATE_TEST_SUITE_P(Places, HintPlaceTest,
    testing::Values(PlaceCase { "FirstWhenClear", { { 10, 10 }, { 200, 10 } }, { QRect(150, 0, 10, 10) }, { 10, 10 } },
        PlaceCase { "NextWhenTheFirstCovers", { { 10, 10 }, { 200, 10 } }, { QRect(50, 30, 10, 10) }, { 200, 10 } },
        PlaceCase { "NextWhenTheFirstLeavesTheArea", { { 350, 10 }, { 200, 10 } }, {}, { 200, 10 } },
        // Nothing clear where asked: up, above what it would cover.
        PlaceCase { "MovedUpAboveWhatItCovers", { { 10, 200 } }, { QRect(0, 230, 400, 10) }, { 10, 177 } },
        PlaceCase { "FirstWhenNothingServes", { { 10, 10 } }, { QRect(0, 0, 400, 300) }, { 10, 10 } }),
    [](const testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

// A window with the three targets, as the main window has them.
class TooltipWindow : public testing::Test {
protected:
    // The presenter gets its targets and texts before the window is shown. Visibility and global
    // positions mean something only on an exposed window, and if the wait fails here, GoogleTest
    // skips the test's body.
    void SetUp() override
    {
        window.resize(800, 600);
        dropArea->setGeometry(100, 100, 600, 300);
        presets->setGeometry(0, 420, 800, 120);
        convert->setGeometry(680, 550, 110, 40);
        presenter = std::make_shared<Presenter>(&window);
        presenter->AddTooltipComponents(Presenter::AddFiles, dropArea);
        presenter->AddTooltipComponents(Presenter::ChooseFormat, presets);
        presenter->AddTooltipComponents(Presenter::Convert, convert);
        for (int type : { Presenter::AddFiles, Presenter::ChooseFormat, Presenter::Convert }) {
            presenter->SetTexts(type, QStringLiteral("Title"), QStringLiteral("A text of some words"));
        }
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // The types are asked for in a fixed order, whatever order the tooltips came in, so the result
    // can be compared directly with an expected vector.
    std::vector<int> Shown() const
    {
        std::vector<int> shown;
        for (int type : { Presenter::AddFiles, Presenter::ChooseFormat, Presenter::Convert }) {
            if (presenter->IsShown(type)) {
                shown.push_back(type);
            }
        }
        return shown;
    }

    // Declared first because the three targets take it as their parent while the members are
    // initialised. It is also destroyed last and deletes them then, after the fixture has let go
    // of its presenter.
    QWidget window;
    QWidget* dropArea = new QWidget(&window);
    QWidget* presets = new QWidget(&window);
    QPushButton* convert = new QPushButton(&window);
    std::shared_ptr<Presenter> presenter;
    std::shared_ptr<InMemorySettingsManager> settings = std::make_shared<InMemorySettingsManager>();
};

// The stored step is what earlier starts left in the settings; the last two fields are what must
// be on screen and which step must be reached after the cue.
struct CueCase {
    const char* name;
    std::int64_t launches;
    int storedStep;
    std::function<void(TooltipInteractor&)> cue;
    std::vector<int> shown;
    int step;
};

// WithParamInterface adds just the parameter: TooltipWindow is already a testing::Test, and
// TestWithParam would bring in a second one.
class TooltipCueTest : public TooltipWindow, public testing::WithParamInterface<CueCase> { };

TEST_P(TooltipCueTest, EachTooltipComesOnceOnItsCue)
{
    const CueCase& c = GetParam();
    settings->SetInt(TooltipInteractor::StepKey, c.storedStep);
    TooltipInteractor interactor(presenter, settings);
    interactor.UpdateLaunchCount(c.launches);
    c.cue(interactor);
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_EQ(interactor.GetStep(), c.step);
    // Cases that expect no tooltip skip this loop. The bubble is measured in global coordinates,
    // so it can be held against the window's own global rectangle.
    for (int type : c.shown) {
        const QRect bubble = HelpSystem::GlobalRect(presenter->GetTooltip(type));
        EXPECT_FALSE(bubble.intersects(presenter->GetFocus(type))) << "over what it points at";
        EXPECT_TRUE(HelpSystem::GlobalRect(&window).contains(bubble));
    }
}

// Captureless and at namespace scope, so the cases below can store these cues as they are or call
// several of them from a lambda of their own.
const auto AddFilesCue = [](TooltipInteractor& i) { i.ShowAddFilesOnboardingTooltip(); };
const auto FormatCue = [](TooltipInteractor& i) { i.ShowChooseFormatOnboardingTooltip(); };
const auto ConvertCue = [](TooltipInteractor& i) { i.ShowConvertOnboardingTooltip(); };

// The step grows to 1 with the tooltip for adding files, 2 with the one for the format and 3 with
// the one for converting. It can skip: a format cue at step 0 goes straight to 2, and the first
// tooltip is then no longer due. A cue at or behind the stored step changes nothing, and one
// launch beyond LaunchesWithTooltips leaves the step at 0.
INSTANTIATE_TEST_SUITE_P(Cues, TooltipCueTest,
    testing::Values(CueCase { "AddFilesFirst", 1, 0, AddFilesCue, { Presenter::AddFiles }, 1 },
        CueCase { "AddFilesOnlyOnce", 1, 1, AddFilesCue, {}, 1 },
        CueCase { "AFormatOnceFilesAreThere", 1, 1, FormatCue, { Presenter::ChooseFormat }, 2 },
        CueCase { "AFormatAlsoWithoutTheDropFieldsTooltip", 2, 0, FormatCue, { Presenter::ChooseFormat }, 2 },
        CueCase { "ConvertAfterAFormat", 1, 2, ConvertCue, { Presenter::Convert }, 3 },
        CueCase { "NoneWhenAllWereShown", 1, 3,
            [](TooltipInteractor& i) {
                AddFilesCue(i);
                FormatCue(i);
                ConvertCue(i);
            },
            {}, 3 },
        CueCase {
            "NoneForSomeoneWhoKnowsTheProgram", TooltipInteractor::LaunchesWithTooltips + 1, 0, AddFilesCue, {}, 0 },
        CueCase { "TheFormatsTooltipGoesWhenAFormatIsChosen", 1, 1,
            [](TooltipInteractor& i) {
                // From step 1 this cue shows the format's tooltip and moves to 2; the next one
                // must take it away again and leave only Convert's at 3.
                FormatCue(i);
                ConvertCue(i);
            },
            { Presenter::Convert }, 3 },
        CueCase { "AddedFilesTakeTheDropFieldsTooltipAway", 1, 0,
            [](TooltipInteractor& i) {
                // Taking the tooltip away doesn't take the step back: it stays at 1, so this
                // tooltip isn't shown again.
                AddFilesCue(i);
                i.OnItemAdded();
            },
            {}, 1 }),
    [](const testing::TestParamInfo<CueCase>& info) { return std::string(info.param.name); });

TEST_F(TooltipWindow, ADisabledConvertButtonOrAHiddenTargetGetsNoTooltipAndKeepsItDue)
{
    TooltipInteractor interactor(presenter, settings);
    // Written after the interactor was made, so the test relies on the step being read from the
    // settings when it is needed, not kept from construction.
    settings->SetInt(TooltipInteractor::StepKey, 2);
    convert->setEnabled(false);
    interactor.ShowConvertOnboardingTooltip();
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(interactor.GetStep(), 2);
    convert->setEnabled(true);
    // Enabled again but hidden, so this time only the visibility can hold the tooltip back.
    convert->hide();
    interactor.ShowConvertOnboardingTooltip();
    EXPECT_TRUE(Shown().empty());
    convert->show();
    interactor.ShowConvertOnboardingTooltip();
    EXPECT_EQ(Shown(), std::vector<int> { Presenter::Convert });
}

// A format chosen while the list is still busy with its files: Convert's tooltip comes once the
// button can be pressed, and never without a choice.
TEST_F(TooltipWindow, AFormatChosenWhileConvertCannotBePressedGetsItsTooltipOnceItCan)
{
    TooltipInteractor interactor(presenter, settings);
    settings->SetInt(TooltipInteractor::StepKey, 2);
    // Step 2 tells only that the format's tooltip was shown, not that a format was chosen, so the
    // enabled button alone must not bring the tooltip.
    interactor.OnConvertEnabled();
    EXPECT_TRUE(Shown().empty()) << "no format was chosen yet";
    convert->setEnabled(false);
    // This cue shows nothing but has to be remembered: the step is still 2, as it was for the
    // first OnConvertEnabled, and yet the next one must show the tooltip.
    interactor.ShowConvertOnboardingTooltip();
    EXPECT_TRUE(Shown().empty());
    convert->setEnabled(true);
    interactor.OnConvertEnabled();
    EXPECT_EQ(Shown(), std::vector<int> { Presenter::Convert });
    EXPECT_EQ(interactor.GetStep(), 3);
}

// The guided tour speaks alone: a tooltip on screen goes when it opens, and none comes while it
// is open; its turn comes again after.
TEST_F(TooltipWindow, NoTooltipShowsWhileTheGuidedTourIsOpen)
{
    TooltipInteractor interactor(presenter, settings);
    interactor.ShowAddFilesOnboardingTooltip();
    ASSERT_EQ(Shown(), std::vector<int> { Presenter::AddFiles });
    presenter->SetSuppressed(true);
    EXPECT_TRUE(Shown().empty());
    interactor.ShowChooseFormatOnboardingTooltip();
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(interactor.GetStep(), 1) << "still due";
    presenter->SetSuppressed(false);
    // The cue is given again because the refused one left the step at 1; the test doesn't expect
    // the end of the suppression to show anything by itself.
    interactor.ShowChooseFormatOnboardingTooltip();
    EXPECT_EQ(Shown(), std::vector<int> { Presenter::ChooseFormat });
}

TEST_F(TooltipWindow, ATooltipStaysClearOfTheWindowsFigures)
{
    // The list's output size just above the preset browser, where its tooltip would go first.
    auto* figure = new QLabel(QStringLiteral("Output size: ~1 GB"), &window);
    // The presenter is never told of this label. It can find it only as a child of the window, so
    // the name has to match the one it looks for.
    figure->setObjectName(QStringLiteral("textOutputSizeNormalModeLabel"));
    // Rows 300 to 409, while the presets start at 420: only ten rows are free between them, too
    // few for a bubble with a title and a text.
    figure->setGeometry(0, 300, 800, 110);
    figure->show();
    TooltipInteractor interactor(presenter, settings);
    settings->SetInt(TooltipInteractor::StepKey, 1);
    interactor.ShowChooseFormatOnboardingTooltip();
    ASSERT_EQ(Shown(), std::vector<int> { Presenter::ChooseFormat });
    const QRect bubble = HelpSystem::GlobalRect(presenter->GetTooltip(Presenter::ChooseFormat));
    EXPECT_FALSE(bubble.intersects(HelpSystem::GlobalRect(figure)));
    EXPECT_FALSE(bubble.intersects(HelpSystem::GlobalRect(presets)));
}

// The background hint over a batch goes higher where it would hide the remaining time.
TEST(BackgroundHintPlace, TheRemainingTimeStaysInView)
{
    TranscoderModel core;
    MainFormTest::QuietForm form(core);
    form.SetSettingsManager(std::make_shared<InMemorySettingsManager>());
    form.resize(1134, 690);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    Ui::MainFormClass& ui = form.GetUi();
    form.OnTranscoderModelStatusChanged(MainForm::StatusHasItems | MainForm::StatusConverting);
    form.OnChangeTotalProgress(Progress { 30, 0, 45 });
    // A long caption, as a translation may have, reaching under the hint's usual place.
    ui.remainingTimeTextLabel->setText(QString(90, QLatin1Char('x')));
    ui.remainingTimeTextLabel->show();
    ui.remainingTimeLabel->setText(QStringLiteral("00:00:45"));
    ui.remainingTimeLabel->show();
    // Lets the layout take in the long caption first, so that the hint is placed against the
    // labels' final geometry.
    QCoreApplication::processEvents();
    form.AvailabilityBackgroundModeToolTipT();
    // A hint that never appeared would cover nothing and pass the checks below, so its visibility
    // is settled first.
    ASSERT_TRUE(form.GetBackgroundModeTooltip()->isVisible());
    const QRect hint = HelpSystem::GlobalRect(form.GetBackgroundModeTooltip());
    EXPECT_FALSE(hint.intersects(HelpSystem::GlobalRect(ui.remainingTimeTextLabel)));
    EXPECT_FALSE(hint.intersects(HelpSystem::GlobalRect(ui.remainingTimeLabel)));
}

} // namespace
