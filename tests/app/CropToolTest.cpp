// The crop and rotate tool in the real editor window, offscreen: typed sizes, presets, turns
// and mirrorings written into the working copy, Apply and Reset through the editor, the
// keyboard on the frame, and real conversions of a picture of four coloured quarters.
#include "EditorWithPlayerTestSupport.h"
#include "PlayerTestSupport.h"
#include "SceneMouse.h"

#include "Constants/EffectKeys.h"
#include "ConversionTestSupport.h"
#include "Effect/EffectController.h"
#include "Effect/EffectsWidget.h"
#include "Effect/PlayerWidget.h"
#include "Effect/SettingsWidgets/CropSettingsWidget.h"
#include "Features/Crop/Adapters/PlayerWindowPresenter.h"
#include "Features/Crop/Details/CropFrameItem.h"
#include "Features/Crop/Details/CropPanel.h"
#include "Mediators/EffectMediator.h"
#include "Player/PlayerControlPanel.h"
#include "Player/PlayerController.h"
#include "Player/SelectionFrameWidget.h"
#include "Statistics/CropRotateStatisticsHandler.h"
#include "Statistics/WindowStatisticsTrackers.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/Transcoder/Transcoder.h"
#include "media/ProcessingApi/PlayMode.h"
#include "media/ProcessingSettings/SettingsEffectCrop.h"
#include "media/ProcessingSettings/SettingsEffectFlip.h"
#include "media/ProcessingSettings/SettingsEffectTranspose.h"
#include "stats/GeneralStats/GeneralZelmarTracker.h"
#include "support/InMemorySettingsManager.h"
#include "support/MediaFixture.h"
#include "support/MediaProbe.h"
#include "support/TrackerDoubles.h"

#include <QCheckBox>
#include <QGraphicsScene>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <set>

Q_DECLARE_METATYPE(std::vector<std::string>)

namespace Zelmar {
namespace {

namespace Keys = Ostrel::EffectKeys;
using Ostrel::Entities::Orientation;

using ConversionTest::Convert;

std::shared_ptr<Proc::SettingsEffectCrop> CropOf(const std::shared_ptr<DataItem>& item)
{
    return std::dynamic_pointer_cast<Proc::SettingsEffectCrop>(
        item->GetVideoStreams().front()->GetSettings(Proc::SettingsEffectCrop::CLASS_ID, Keys::GUI_EFFECT_CROP));
}

std::shared_ptr<Proc::SettingsEffectTranspose> TurnOf(const std::shared_ptr<DataItem>& item)
{
    return std::dynamic_pointer_cast<Proc::SettingsEffectTranspose>(
        item->GetVideoStreams().front()->GetSettings(Proc::SettingsEffectTranspose::CLASS_ID, Keys::GUI_EFFECT_ROTATE));
}

class CropToolTest : public PlayerTest::EditorWithPlayerTest {
protected:
    void SetUp() override
    {
        EditorWithPlayerTest::SetUp();
        // The frame lies over the picture at a size a person works with: a frame of a few scene
        // units would be held to the frame's smallest size as soon as it keeps its aspect.
        window->resize(1200, 800);
        window->show();
        // The video page, as the player shows it once a picture plays.
        window->GetPlayerStackedWidget()->setCurrentIndex(1);
        window->GetPlayerStackedWidget()->setVisible(true);
        QCoreApplication::processEvents();
        effects->GetEffectController()->SetPlayerEffectCoordinator(controller->GetEffectCoordinator());
        effects->GetEffectController()->SetQuestion([this] {
            EffectController::Answer answer;
            answer.decision = decision;
            return answer;
        });
    }

    void Open(const Zelmar::Test::VideoSpec& spec, Conf::IPresetPtr preset = PlayerTest::Mp4SamePreset())
    {
        uid = items.Add(media->Make(spec), preset);
        effects->SetCurrentItem(uid);
        effects->ActivateEffect(Keys::GUI_EFFECT_CROP);
        ASSERT_EQ(effects->GetEffectController()->GetActiveEffectId(), Keys::GUI_EFFECT_CROP);
    }

    CropSettingsWidget* Panel() const { return window->GetEffectsWidget()->GetCropWidget(); }
    // The rotate panel's buttons, as the user clicks them.
    void Click(const char* button) const
    {
        auto* found = Panel()->findChild<QPushButton*>(QString::fromLatin1(button));
        ASSERT_TRUE(found) << button;
        found->click();
    }
    std::shared_ptr<DataItem> WorkingCopy() const { return effects->GetEffectController()->GetItem(uid); }
    // "Output resolution" as the crop page shows it, "W x H".
    QString Resolution() const
    {
        const auto* label = Panel()->GetCropPanel()->findChild<QLabel*>(QStringLiteral("resolutionSizeLabel"));
        return label ? label->text() : QString();
    }

    EffectController::UnappliedChangesDecision decision = EffectController::UnappliedChangesDecision::DontApply;
};

TEST_F(CropToolTest, TypedSizesPresetsAndTurnsReachTheListItemOnApplyAndGoOnReset)
{
    ASSERT_NO_FATAL_FAILURE(Open(Zelmar::Test::VideoSpec {}));
    // First look: the quarter inset frame, nothing written yet.
    EXPECT_EQ(Panel()->GetCropRect(), QRectF(0.25, 0.25, 0.5, 0.5));
    EXPECT_FALSE(ApplyButton()->isEnabled());
    EXPECT_FALSE(CropOf(WorkingCopy()));

    Panel()->SetKeepAspect(false);
    Panel()->SetCropSize(161, 101);
    Panel()->SetCropPosition(10, 20);
    ASSERT_TRUE(CropOf(WorkingCopy()));
    EXPECT_EQ(CropOf(WorkingCopy())->Values(), std::make_tuple(10u, 20u, 160u, 100u));
    EXPECT_TRUE(ApplyButton()->isEnabled());
    EXPECT_TRUE(ResetButton()->isEnabled());
    EXPECT_FALSE(CropOf(ListItem()));

    // A preset reshapes the frame from its left edge, on the picture as shown.
    Panel()->ChoosePreset(CropSettingsWidget::Preset::Square);
    const auto square = CropOf(WorkingCopy());
    EXPECT_NEAR(double(square->GetWidth()), double(square->GetHeight()), 2.0);

    Click("rotateClockwiseButton");
    Click("flipVerticallyButton");
    ApplyButton()->click();
    ASSERT_TRUE(CropOf(ListItem()));
    ASSERT_TRUE(TurnOf(ListItem()));
    EXPECT_EQ(TurnOf(ListItem())->GetAngle(), 90);
    EXPECT_FALSE(ApplyButton()->isEnabled());
    EXPECT_TRUE(effects->GetEffectController()->IsEffectApplied(Keys::GUI_EFFECT_CROP));
    // Nothing of the editing is left on the list's item.
    EXPECT_TRUE(ListItem()->GetVideoStreams().front()->GetExcludedSettings(Proc::PlayModePlayerSource).empty());

    ResetButton()->click();
    EXPECT_FALSE(CropOf(ListItem()));
    EXPECT_FALSE(TurnOf(ListItem()));
    EXPECT_EQ(Panel()->GetCropRect(), QRectF(0.25, 0.25, 0.5, 0.5));
}

TEST_F(CropToolTest, ApplyToAllFilesTakesTheTurnsToTheOtherFilesButNotTheCrop)
{
    ASSERT_NO_FATAL_FAILURE(Open(Zelmar::Test::VideoSpec {}));
    qRegisterMetaType<std::vector<std::string>>("std::vector<std::string>");
    QSignalSpy toAll(effects->GetEffectController().get(), &EffectController::ApplyEffectToAll);
    auto* box = Panel()->findChild<QCheckBox*>(QStringLiteral("rotateApplyToAllCheckBox"));
    ASSERT_TRUE(box);
    box->setChecked(true);
    Panel()->SetCropRect(QRectF(0, 0, 0.5, 0.5));
    Click("rotateCounterClockwiseButton");
    ApplyButton()->click();
    ASSERT_EQ(toAll.count(), 1);
    const auto classes = toAll.front().at(1).value<std::vector<std::string>>();
    EXPECT_EQ(classes,
        (std::vector<std::string> { Proc::SettingsEffectTranspose::CLASS_ID, Proc::SettingsEffectFlip::CLASS_ID }));
    EXPECT_EQ(TurnOf(ListItem())->GetAngle(), 270);

    // The choice stays the editor's: the next tool shows it checked, and unchecking it there
    // unchecks it here.
    auto* editorBox = window->GetEffectsWidget()->findChild<QCheckBox*>(QStringLiteral("applyToAllCheckBox"));
    ASSERT_TRUE(editorBox);
    EXPECT_TRUE(editorBox->isChecked());
    editorBox->setChecked(false);
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(effects->GetEffectController()->IsApplyToAll());
}

TEST_F(CropToolTest, UnappliedCropIsDroppedWhenTheToolIsLeftWithoutApplying)
{
    ASSERT_NO_FATAL_FAILURE(Open(Zelmar::Test::VideoSpec {}));
    Panel()->SetCropRect(QRectF(0, 0, 0.5, 0.5));
    ASSERT_TRUE(CropOf(WorkingCopy()));
    decision = EffectController::UnappliedChangesDecision::DontApply;
    effects->ActivateEffect(Keys::FILTER_CUT_CONTROLLER);
    EXPECT_FALSE(CropOf(ListItem()));
    EXPECT_FALSE(CropOf(WorkingCopy()));
}

TEST_F(CropToolTest, TheSourceViewShowsTheWholePictureOnlyWhileCropping)
{
    ASSERT_NO_FATAL_FAILURE(Open(Zelmar::Test::VideoSpec {}));
    const auto stream = WorkingCopy()->GetVideoStreams().front();
    const auto excluded = stream->GetExcludedSettings(Proc::PlayModePlayerSource);
    EXPECT_NE(std::find(excluded.begin(), excluded.end(), Proc::SettingsEffectCrop::CLASS_ID), excluded.end());
    effects->ActivateEffect(Keys::FILTER_CUT_CONTROLLER);
    EXPECT_TRUE(stream->GetExcludedSettings(Proc::PlayModePlayerSource).empty());
}

TEST_F(CropToolTest, TheCropIsReadInTheEditedItemsOwnPixels)
{
    Zelmar::Test::VideoSpec large;
    large.width = 640;
    large.height = 480;
    const std::uint32_t big = items.Add(media->Make(large));
    items.GetItem(big)->GetVideoStreams().front()->SetSettings(
        std::make_shared<Proc::SettingsEffectCrop>(320, 240, 320, 240), Keys::GUI_EFFECT_CROP);
    uid = big;
    effects->SetCurrentItem(big);
    effects->ActivateEffect(Keys::GUI_EFFECT_CROP);
    EXPECT_EQ(Panel()->GetCropRect(), QRectF(0.5, 0.5, 0.5, 0.5));
    EXPECT_EQ(Panel()->GetController().GetOutputFrameSize(), (Ostrel::Entities::CropFrameSize { 320, 240 }));
}

TEST_F(CropToolTest, AnItemWithoutPictureWritesNothingAndShowsNoNumbersThatAreNotNumbers)
{
    Zelmar::Test::VideoSpec sound;
    sound.container = "wav";
    sound.videoCodec = "";
    sound.audioCodec = "pcm_s16le";
    ASSERT_NO_FATAL_FAILURE(Open(sound));
    for (const CropSettingsWidget::Preset preset :
        { CropSettingsWidget::Preset::Original, CropSettingsWidget::Preset::Square }) {
        Panel()->ChoosePreset(preset);
    }
    Panel()->SetCropSize(100, 0);
    Click("rotateClockwiseButton");
    const QRectF rect = Panel()->GetCropRect();
    EXPECT_TRUE(std::isfinite(rect.x()) && std::isfinite(rect.width()) && std::isfinite(rect.height()));
    EXPECT_EQ(Panel()->GetController().GetOutputFrameSize(), (Ostrel::Entities::CropFrameSize {}));
    EXPECT_FALSE(effects->GetEffectController()->HasUnappliedChanges());
}

TEST_F(CropToolTest, ArrowKeysMoveTheFrameAndShiftArrowsResizeIt)
{
    window->resize(1200, 800);
    window->show();
    ASSERT_NO_FATAL_FAILURE(Open(Zelmar::Test::VideoSpec {}));
    ASSERT_TRUE(Panel()->GetFrameItem());
    const QRectF before = Panel()->GetCropRect();
    ASSERT_TRUE(Panel()->HandleKey(Qt::Key_Right, Qt::NoModifier));
    ASSERT_TRUE(Panel()->HandleKey(Qt::Key_Down, Qt::NoModifier));
    const QRectF moved = Panel()->GetCropRect();
    EXPECT_GT(moved.x(), before.x());
    EXPECT_GT(moved.y(), before.y());
    EXPECT_NEAR(moved.width(), before.width(), 1e-9);
    Panel()->SetKeepAspect(false);
    ASSERT_TRUE(Panel()->HandleKey(Qt::Key_Right, Qt::ShiftModifier));
    EXPECT_GT(Panel()->GetCropRect().width(), moved.width());
    EXPECT_NEAR(Panel()->GetCropRect().x(), moved.x(), 1e-9);
    EXPECT_FALSE(Panel()->HandleKey(Qt::Key_A, Qt::NoModifier));
    ASSERT_TRUE(CropOf(WorkingCopy()));
}

TEST_F(CropToolTest, TheCropFrameIsThePlayersOverlayAndLeavesItsSceneWithTheTool)
{
    window->resize(1200, 800);
    window->show();
    ASSERT_NO_FATAL_FAILURE(Open(Zelmar::Test::VideoSpec {}));
    PlayerEffectCoordinator* coordinator = controller->GetEffectCoordinator();
    Ostrel::SelectionFrameWidget* view = coordinator->GetSelectionFrameView();
    ASSERT_TRUE(view);
    QPointer<Ostrel::Details::CropFrameItem> frame = coordinator->GetCropFrameItem();
    ASSERT_TRUE(frame);
    EXPECT_EQ(Panel()->GetFrameItem(), frame.data());
    EXPECT_EQ(frame->scene(), view->scene());
    ASSERT_TRUE(coordinator->GetCropAreaPresenter());

    effects->ActivateEffect(Keys::GUI_EFFECT_WATERMARK);
    ASSERT_EQ(effects->GetEffectController()->GetActiveEffectId(), Keys::GUI_EFFECT_WATERMARK);
    EXPECT_FALSE(coordinator->GetCropFrameItem());
    EXPECT_FALSE(Panel()->GetFrameItem());
    EXPECT_TRUE(!frame || frame->scene() != view->scene()) << "the crop frame stays over another tool";

    // Opened again, the tool gets a frame of its own once more and still edits the item.
    effects->ActivateEffect(Keys::GUI_EFFECT_CROP);
    ASSERT_TRUE(Panel()->GetFrameItem());
    EXPECT_EQ(Panel()->GetFrameItem(), coordinator->GetCropFrameItem());
    Panel()->ChoosePreset(CropSettingsWidget::Preset::Square);
    EXPECT_TRUE(CropOf(WorkingCopy()));
}

TEST_F(CropToolTest, TheFrameReachesThePictureOneWayEvenAfterAToolThatShowsItsView)
{
    window->resize(1200, 800);
    window->show();
    ASSERT_NO_FATAL_FAILURE(Open(Zelmar::Test::VideoSpec {}));
    Ostrel::SelectionFrameWidget* view = controller->GetEffectCoordinator()->GetSelectionFrameView();
    ASSERT_TRUE(view);
    effects->ActivateEffect(Keys::GUI_EFFECT_WATERMARK);
    ASSERT_EQ(effects->GetEffectController()->GetActiveEffectId(), Keys::GUI_EFFECT_WATERMARK);
    ASSERT_FALSE(view->isHidden()) << "the watermark is dragged on the view itself";
    effects->ActivateEffect(Keys::GUI_EFFECT_CROP);
    // The crop frame is laid over the video by the renderer; the view only takes the mouse.
    EXPECT_TRUE(view->isHidden());
    ASSERT_TRUE(Panel()->GetFrameItem());
    EXPECT_FALSE(Ostrel::Adapters::PlayerWindowPresenter::Instance().GrabOverlayImage().isNull());
}

TEST_F(CropToolTest, TouchingTheFrameOnTheOutputViewGoesBackToTheSourceViewWhereTheFrameIsEdited)
{
    window->resize(1200, 800);
    window->show();
    ASSERT_NO_FATAL_FAILURE(Open(Zelmar::Test::VideoSpec {}));
    // The player as the player mediator links it: the crop tool's view requests switch it.
    controller->OnEffectPageActivated(Keys::GUI_EFFECT_CROP);
    Ostrel::Adapters::PlayerWindowPresenter& player = Ostrel::Adapters::PlayerWindowPresenter::Instance();
    player.SetSwitchPlayerModeCallback([this](Ostrel::UseCases::IPlayerWindowPresenter::PlayerMode mode) {
        controller->SetViewMode(
            mode == Ostrel::UseCases::IPlayerWindowPresenter::Output ? PlayerViewModeOutput : PlayerViewModeInput);
    });
    controller->SetViewMode(PlayerViewModeOutput);
    QPointer<Ostrel::Details::CropFrameItem> frame = Panel()->GetFrameItem();
    ASSERT_TRUE(frame);
    // The output shows the crop done: the frame spans it and cannot be edited there.
    EXPECT_FALSE(frame->IsFrameEnabled());
    EXPECT_EQ(frame->GetCropRect(), QRectF(0, 0, 1, 1));

    QGraphicsScene* scene = frame->scene();
    const QPointF middle = frame->GetFrameRect().center();
    Zelmar::Test::SendSceneMouse(*scene, QEvent::GraphicsSceneMousePress, middle, Qt::LeftButton);
    Zelmar::Test::SendSceneMouse(*scene, QEvent::GraphicsSceneMouseRelease, middle, Qt::NoButton);
    EXPECT_EQ(player.GetPlayerMode(), Ostrel::UseCases::IPlayerWindowPresenter::Input);
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->IsFrameEnabled());
    EXPECT_EQ(frame->GetCropRect(), QRectF(0.25, 0.25, 0.5, 0.5));

    // And the frame is edited on at once: a drag to the right writes the crop.
    const QPointF start = frame->GetFrameRect().center();
    Zelmar::Test::SendSceneMouse(*scene, QEvent::GraphicsSceneMousePress, start, Qt::LeftButton);
    Zelmar::Test::SendSceneMouse(*scene, QEvent::GraphicsSceneMouseMove, start + QPointF(30, 0), Qt::LeftButton);
    Zelmar::Test::SendSceneMouse(*scene, QEvent::GraphicsSceneMouseRelease, start + QPointF(30, 0), Qt::NoButton);
    player.SetSwitchPlayerModeCallback(nullptr);
    ASSERT_TRUE(CropOf(WorkingCopy()));
    EXPECT_GT(Panel()->GetCropRect().x(), 0.25);
}

// Coming from a tool shown on the output view, the player takes the source view for the crop tool
// a moment before it knows the crop tool is the active one (the view switch reports the view
// first): the tool still hears the view it opens on, and its frame can be edited there.
TEST_F(CropToolTest, TheToolHearsTheSourceViewItOpensOnAfterATrimOnTheOutputView)
{
    controller->UpdateVisibleEffects(Keys::FILTER_CUT_CONTROLLER, PlayerViewModeOutput);
    controller->SetViewMode(PlayerViewModeOutput);
    ASSERT_NO_FATAL_FAILURE(Open(Zelmar::Test::VideoSpec {}));
    ASSERT_TRUE(Panel()->GetFrameItem());
    EXPECT_FALSE(Panel()->GetFrameItem()->IsFrameEnabled()) << "the output view's frame";
    // As the player mediator opens the tool's view: the switch's own report, then the tool's.
    controller->SetViewMode(PlayerViewModeInput);
    controller->UpdateVisibleEffects(Keys::GUI_EFFECT_CROP, PlayerViewModeInput);
    controller->SetViewMode(PlayerViewModeInput);
    ASSERT_TRUE(Panel()->GetFrameItem());
    EXPECT_TRUE(Panel()->GetFrameItem()->IsFrameEnabled());
    EXPECT_EQ(Panel()->GetFrameItem()->GetCropRect(), QRectF(0.25, 0.25, 0.5, 0.5));
}

// On the output view the frame spans the picture and cannot be edited there; a preset or
// "Maintain aspect ratio" changed there takes the player back to the source view, where the preset
// reshapes the frame from its left edge and its middle, and only then is the crop written.
struct OutputViewChange {
    const char* name;
    const char* control;
    bool writes;
};

class CropOutputViewTest : public CropToolTest, public ::testing::WithParamInterface<OutputViewChange> { };

TEST_P(CropOutputViewTest, AChangeOnTheOutputViewGoesBackToTheSourceViewFirst)
{
    ASSERT_NO_FATAL_FAILURE(Open(Zelmar::Test::VideoSpec {}));
    controller->OnEffectPageActivated(Keys::GUI_EFFECT_CROP);
    Ostrel::Adapters::PlayerWindowPresenter& player = Ostrel::Adapters::PlayerWindowPresenter::Instance();
    std::vector<bool> cropWhenSwitched;
    player.SetSwitchPlayerModeCallback([&](Ostrel::UseCases::IPlayerWindowPresenter::PlayerMode mode) {
        cropWhenSwitched.push_back(bool(CropOf(WorkingCopy())));
        controller->SetViewMode(
            mode == Ostrel::UseCases::IPlayerWindowPresenter::Output ? PlayerViewModeOutput : PlayerViewModeInput);
    });
    controller->SetViewMode(PlayerViewModeOutput);
    QPointer<Ostrel::Details::CropFrameItem> frame = Panel()->GetFrameItem();
    ASSERT_TRUE(frame);
    EXPECT_FALSE(frame->IsFrameEnabled());
    EXPECT_EQ(frame->GetCropRect(), QRectF(0, 0, 1, 1));
    const QRectF before = Panel()->GetCropRect();

    auto* control = Panel()->GetCropPanel()->findChild<QAbstractButton*>(QString::fromLatin1(GetParam().control));
    ASSERT_TRUE(control) << GetParam().control;
    control->click();
    player.SetSwitchPlayerModeCallback(nullptr);
    EXPECT_EQ(player.GetPlayerMode(), Ostrel::UseCases::IPlayerWindowPresenter::Input);
    EXPECT_EQ(cropWhenSwitched, std::vector<bool> { false }) << "written on the output view";
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->IsFrameEnabled());
    if (!GetParam().writes) {
        EXPECT_FALSE(CropOf(WorkingCopy()));
        return;
    }
    const auto crop = CropOf(WorkingCopy());
    ASSERT_TRUE(crop);
    // 16:9 from the quarter inset of a 4:3 picture: as wide, shorter, around the same middle.
    const QRectF after = Panel()->GetCropRect();
    EXPECT_NEAR(after.left(), before.left(), 1e-3);
    EXPECT_NEAR(after.width(), before.width(), 1e-3);
    EXPECT_NEAR(after.center().y(), before.center().y(), 1e-3);
    EXPECT_NEAR(double(crop->GetWidth()) / crop->GetHeight(), 16.0 / 9.0, 0.05);
}

INSTANTIATE_TEST_SUITE_P(Controls, CropOutputViewTest,
    ::testing::Values(OutputViewChange { "Preset", "aspectSixteenToNineButton", true },
        OutputViewChange { "MaintainAspectRatio", "keepAspectRatioCheckBox", false }),
    [](const ::testing::TestParamInfo<OutputViewChange>& info) { return std::string(info.param.name); });

// An edit taken off a row from its pop-up, while the crop tool shows the output view, leaves the
// view and the frame as they are: it is no act on the crop tool.
TEST_F(CropToolTest, AnEditRemovedFromARowLeavesTheCropToolsView)
{
    ASSERT_NO_FATAL_FAILURE(Open(Zelmar::Test::VideoSpec {}));
    const std::uint32_t edited = uid;
    const std::uint32_t other = items.Add(media->Make(Zelmar::Test::VideoSpec {}));
    items.GetItem(other)->GetVideoStreams().front()->SetSettings(
        std::make_shared<Proc::SettingsEffectCrop>(0, 0, 160, 120), Keys::GUI_EFFECT_CROP);
    controller->OnEffectPageActivated(Keys::GUI_EFFECT_CROP);
    Ostrel::Adapters::PlayerWindowPresenter& player = Ostrel::Adapters::PlayerWindowPresenter::Instance();
    int switches = 0;
    player.SetSwitchPlayerModeCallback(
        [&switches](Ostrel::UseCases::IPlayerWindowPresenter::PlayerMode) { ++switches; });
    controller->SetViewMode(PlayerViewModeOutput);
    const std::pair<std::uint32_t, std::set<GUIEffectId>> removals[] = { { other, { Keys::GUI_EFFECT_CROP } },
        { edited, { Keys::GUI_EFFECT_ADJUST_COLORS } }, { edited, { Keys::FILTER_CUT_CONTROLLER } } };
    for (const auto& [item, ids] : removals) {
        effects->GetEffectController()->RemoveEffects(item, ids);
    }
    player.SetSwitchPlayerModeCallback(nullptr);
    EXPECT_EQ(switches, 0);
    EXPECT_FALSE(CropOf(items.GetItem(other)));
    EXPECT_EQ(player.GetPlayerMode(), Ostrel::UseCases::IPlayerWindowPresenter::Output);
    ASSERT_TRUE(Panel()->GetFrameItem());
    EXPECT_FALSE(Panel()->GetFrameItem()->IsFrameEnabled());
    EXPECT_EQ(effects->GetEffectController()->GetActiveEffectId(), Keys::GUI_EFFECT_CROP);
}

// The crop tab's record says how large the frame was, also when only a preset or typed numbers
// placed it.
TEST_F(CropToolTest, TheTabsRecordCarriesTheSizeOfAFramePlacedByAPreset)
{
    auto recorder = std::make_shared<Zelmar::Test::EventRecorder>();
    Ostrel::CropRotateStatisticsHandler::GetInstance().Reset();
    Ostrel::SetWindowStatisticsTracker(std::make_shared<Tracking::GeneralZelmarTracker>(recorder));
    ASSERT_NO_FATAL_FAILURE(Open(Zelmar::Test::VideoSpec {}));
    auto* square = Panel()->GetCropPanel()->findChild<QAbstractButton*>(QStringLiteral("aspectOneToOneHButton"));
    ASSERT_TRUE(square);
    square->click();
    const double width = Panel()->GetFrameItem()->GetFrameRect().width();
    effects->ActivateEffect(Keys::GUI_EFFECT_ADJUST_COLORS);
    // No tab is left open for the tests that follow.
    effects->GetEffectController()->OnPlayerCloseRequest();
    Ostrel::ResetWindowStatisticsTracker();
    const auto closed = std::find_if(recorder->events.begin(), recorder->events.end(),
        [](const auto& event) { return event.first == "CROP_ROTATE_CLOSED"; });
    ASSERT_NE(closed, recorder->events.end());
    EXPECT_EQ(closed->second.at("CROP_PRESET_CHOSEN"), "1:1");
    EXPECT_EQ(closed->second.at("WIDTH_CHANGED"), std::to_string(int(width)));
    EXPECT_NE(closed->second.at("HEIGTH_CHANGED"), "default");
}

// Where the output's colours come from: a point of the output, normalised, and the colour of
// the stored quarter picture there, as the tool was told to cut, turn and mirror it.
struct QuarterCase {
    const char* name;
    int rotation;
    int parNum;
    int parDen;
    int outWidth;
    int outHeight;
};

void PrintTo(const QuarterCase& c, std::ostream* out)
{
    *out << c.name;
}

QColor StoredColour(QPointF stored, int width, int height, bool* nearEdge)
{
    const double mark = std::max(2, std::min(width, height) / 8);
    const double x = stored.x() * width;
    const double y = stored.y() * height;
    const double margin = 0.06 * std::min(width, height);
    *nearEdge = std::abs(x - width / 2.0) < margin || std::abs(y - height / 2.0) < margin
        || (std::abs(x - mark) < margin && y < mark + margin) || (std::abs(y - mark) < margin && x < mark + margin);
    if (x < mark && y < mark) {
        return QColor(255, 255, 255);
    }
    static const QColor colours[4]
        = { QColor(220, 30, 30), QColor(30, 200, 30), QColor(30, 30, 220), QColor(230, 220, 30) };
    return colours[(y * 2 >= height ? 2 : 0) + (x * 2 >= width ? 1 : 0)];
}

// The inverse of the output's turn and mirroring, on normalised points.
QPointF OutputToShown(QPointF point, const Orientation& orientation)
{
    if (orientation.horizontalFlip) {
        point.setX(1.0 - point.x());
    }
    if (orientation.verticalFlip) {
        point.setY(1.0 - point.y());
    }
    for (int turn = 0; turn < orientation.quarterTurns; ++turn) {
        point = QPointF(point.y(), 1.0 - point.x());
    }
    return point;
}

class CropConversionTest : public CropToolTest, public ::testing::WithParamInterface<QuarterCase> { };

TEST_P(CropConversionTest, TheOutputShowsTheChosenRegionTurnedAndMirroredAsShown)
{
    const QuarterCase& c = GetParam();
    Zelmar::Test::VideoSpec spec;
    spec.quadrants = true;
    spec.seconds = 0.4;
    spec.rotation = c.rotation;
    spec.pixelAspectNum = c.parNum;
    spec.pixelAspectDen = c.parDen;
    ASSERT_NO_FATAL_FAILURE(Open(spec));

    // The left three quarters of the top half of the picture as shown, turned a quarter
    // clockwise and then mirrored left to right, as the user sees it.
    Panel()->SetKeepAspect(false);
    Panel()->SetCropRect(QRectF(0.0, 0.0, 0.75, 0.5));
    Click("rotateClockwiseButton");
    Click("flipHorizontallyButton");
    const Orientation orientation = Panel()->GetController().GetOrientation();
    ASSERT_EQ(orientation, (Orientation { 1, true, false }));
    // On the turned picture the frame sits over the same part of the picture.
    const QRectF region(0.0, 0.0, 0.75, 0.5);
    const QRectF onTurned = Ostrel::Adapters::ShownToSource(Panel()->GetCropRect(), orientation);
    EXPECT_NEAR(onTurned.width(), region.width(), 1e-9);
    EXPECT_NEAR(onTurned.height(), region.height(), 1e-9);
    ApplyButton()->click();

    QTemporaryDir folder;
    const std::string out = folder.filePath("out.mp4").toStdString();
    ListItem()->SetDestinationPath(ioPath(out));
    ASSERT_TRUE(Convert(ListItem(), folder.filePath("temp")));

    const std::optional<Zelmar::Test::ProbedStream> video = Zelmar::Test::MediaProbe::Probe(out).FirstOf("video");
    ASSERT_TRUE(video);
    EXPECT_EQ(video->rotation, 0);
    EXPECT_EQ(video->width, c.outWidth);
    EXPECT_EQ(video->height, c.outHeight);
    EXPECT_EQ(Resolution(), QStringLiteral("%1 x %2").arg(video->width).arg(video->height));
    const Zelmar::Test::DecodedVideo decoded = Zelmar::Test::MediaProbe::DecodeVideo(out);
    ASSERT_FALSE(decoded.frames.empty());
    const QImage frame = decoded.frames.front();

    int checked = 0;
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 8; ++column) {
            const QPointF output((column + 0.5) / 8.0, (row + 0.5) / 8.0);
            const QPointF inRegion = OutputToShown(output, orientation);
            const QPointF shown(
                region.x() + inRegion.x() * region.width(), region.y() + inRegion.y() * region.height());
            // The display matrix turns the stored picture clockwise to show it.
            QPointF stored = shown;
            for (int turn = 0; turn < c.rotation / 90; ++turn) {
                stored = QPointF(stored.y(), 1.0 - stored.x());
            }
            bool nearEdge = false;
            const QColor expected = StoredColour(stored, spec.width, spec.height, &nearEdge);
            if (nearEdge) {
                continue;
            }
            const QColor actual = frame.pixelColor(int(output.x() * frame.width()), int(output.y() * frame.height()));
            EXPECT_LT(std::abs(actual.red() - expected.red()) + std::abs(actual.green() - expected.green())
                    + std::abs(actual.blue() - expected.blue()),
                120)
                << "at " << output.x() << ", " << output.y() << ": " << actual.name().toStdString() << " for "
                << expected.name().toStdString();
            ++checked;
        }
    }
    EXPECT_GT(checked, 30);
}

INSTANTIATE_TEST_SUITE_P(Sources, CropConversionTest,
    ::testing::Values(QuarterCase { "plain", 0, 1, 1, 120, 240 },
        // Shown 240 × 320: the region is 180 × 160 of the upright picture, then turned.
        QuarterCase { "turned by its display matrix", 90, 1, 1, 160, 180 },
        // Shown twice as wide as stored: the region counts in stored pixels.
        QuarterCase { "anamorphic", 0, 2, 1, 120, 240 }));

} // namespace
} // namespace Zelmar

namespace Zelmar {
namespace {

// The output resolution the crop page shows is the frame the conversion writes, for presets
// that keep the source's size or have a frame of their own.
struct ResolutionCase {
    const char* name;
    const char* resize; // the video stream's size node, empty for none
    bool turned;
    int width;
    int height;
};

void PrintTo(const ResolutionCase& c, std::ostream* out)
{
    *out << c.name;
}

Conf::IPresetPtr PresetWithSize(const std::string& resize)
{
    return FileListTest::PresetFromJson(R"({"$$ID$$": "mp4_sized", "$$NAME$$": "MP4 sized", "$$CONTAINER$$": {
        "$$CONTAINER$$": "mp4", "$$STREAMS$$": [
        {"$$TYPE_ID$$": "video", "$$VIDEO_CODEC$$": {"codecId": "h264", "encoder": "libx264", "bitrate": 500000,
         "bitrateMode": "cbr"})"
        + (resize.empty() ? std::string() : ", \"$$VIDEO_RESIZE$$\": {\"$$RESIZE$$\": " + resize + "}") + R"(},
        {"$$TYPE_ID$$": "audio", "$$AUDIO_CODEC$$": {"codecId": "aac", "encoder": "aac", "bitrate": 96000,
         "bitrateMode": "cbr"}}]}})");
}

class CropResolutionTest : public CropToolTest, public ::testing::WithParamInterface<ResolutionCase> { };

TEST_P(CropResolutionTest, TheOutputResolutionShownIsTheWrittenFramesSize)
{
    const ResolutionCase& c = GetParam();
    Zelmar::Test::VideoSpec spec;
    spec.seconds = 0.3;
    ASSERT_NO_FATAL_FAILURE(Open(spec, PresetWithSize(c.resize)));
    // 240 x 120 of the 320 x 240 picture.
    Panel()->SetKeepAspect(false);
    Panel()->SetCropRect(QRectF(0.0, 0.0, 0.75, 0.5));
    if (c.turned) {
        Click("rotateClockwiseButton");
    }
    const QString shown = Resolution();
    EXPECT_EQ(shown, QStringLiteral("%1 x %2").arg(c.width).arg(c.height));
    EXPECT_EQ(
        Panel()->GetController().IsOriginalFrameSize(), std::string(c.resize).find("original") != std::string::npos);
    ApplyButton()->click();
    EXPECT_EQ(Resolution(), shown) << "applying changed the number";

    QTemporaryDir folder;
    const std::string out = folder.filePath("out.mp4").toStdString();
    ListItem()->SetDestinationPath(ioPath(out));
    ASSERT_TRUE(Convert(ListItem(), folder.filePath("temp")));
    const auto video = Zelmar::Test::MediaProbe::Probe(out).FirstOf("video");
    ASSERT_TRUE(video);
    EXPECT_EQ(QStringLiteral("%1 x %2").arg(video->width).arg(video->height), shown);
}

INSTANTIATE_TEST_SUITE_P(Presets, CropResolutionTest,
    ::testing::Values(ResolutionCase { "keeps the source size", R"({"frameSize": "original"})", false, 240, 120 },
        ResolutionCase { "keeps the source size, turned", R"({"frameSize": "original"})", true, 120, 240 },
        ResolutionCase { "has no size of its own", "", false, 240, 120 },
        ResolutionCase { "fits a frame of its own",
            R"({"frameSize": "custom", "width": 160, "height": 120, "mode": "smartFit"})", false, 160, 120 },
        // An upright frame is written upright, crop or not.
        ResolutionCase { "fits an upright frame",
            R"({"frameSize": "custom", "width": 90, "height": 160, "mode": "smartFit"})", false, 90, 160 },
        // Only shrunk to stay under the size: the crop is what is shrunk.
        ResolutionCase { "stays under a size",
            R"({"frameSize": "custom", "width": 200, "height": 200, "mode": "upTo"})", false, 200, 100 }),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& ch : name) {
            ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        }
        return name;
    });

} // namespace
} // namespace Zelmar
