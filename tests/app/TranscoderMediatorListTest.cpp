/*
 * Runs a TranscoderMediator against a real conversion core and a small window holding the file
 * list, its header and the preset panel. The tests add generated clips or change presets, pump the
 * event loop until analysis and queued updates have run, and then read the result from the list
 * model, the view, the header or the preset badges. The output folder is a temporary directory,
 * set before and after the mediator is made. The last two tests send wheel events to a combo box
 * to check how they depend on which control has the focus.
 */
#include "Mediators/TranscoderMediator.h"

#include "FileList/ItemListHeader.h"
#include "FileList/MediaFileListModel.h"
#include "FileListTestSupport.h"
#include "MainWindow/DragDropListView.h"
#include "Presets/AccelerationCapabilitiesHandler.h"
#include "Presets/PresetsWidget.h"
#include "Utils/WheelEventFilter.h"
#include "components/Items/ItemCollectionViewProxy.h"
#include "media/MediaClient/PresetStorage.h"
#include "media/OstrelCore/MediaInfoExtractorQueue.h"
#include "media/OstrelCore/TranscoderModel.h"
#include "stats/GeneralStats/GeneralZelmarTracker.h"
#include "stats/StatsFactory/IApplicationTracker.h"
#include "support/FileMediaFixture.h"
#include "support/TrackerDoubles.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidgetItem>
#include <QMimeData>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <fstream>

using namespace Zelmar;
using namespace Zelmar::FileListTest;

namespace {

using Zelmar::Test::SilentTracker;

// The parts of the main window the list needs: its view, its header and the preset browser.
class ListWindow : public IMainWindowSignals {
public:
    ListWindow()
    {
        auto* layout = new QVBoxLayout(&frame);
        layout->addWidget(&header);
        layout->addWidget(&view);
        layout->addWidget(&panel);
        frame.resize(1200, 900);
    }
    void ShowErrorMessage(const QString& title, const QString& text) override { errors.push_back({ title, text }); }
    QAbstractItemView* GetFileListView() override { return &view; }
    PresetsWidget* GetPresetsPanel() override { return &panel; }
    ItemListHeader* GetItemListHeader() override { return &header; }

    // The widgets below are children of this frame and members too. Members are destroyed in
    // reverse order, so they leave the frame before it goes and it does not delete them a second
    // time. Keep the frame declared first.
    QWidget frame;
    ItemListHeader header { &frame };
    DragDropListView view { &frame };
    PresetsWidget panel { &frame };
    std::vector<std::pair<QString, QString>> errors;
};

using Zelmar::Test::Fixture;

class TranscoderMediatorListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(output.isValid());
        // The queue is created from the core and handed back to it; the tests' AddItem calls rely
        // on it for their analysis.
        core.SetMediaInfoExtractionQueue(MediaInfoExtractorQueue::Create(core));
        core.SetDestinationDirectoryPath(ioPath(output.path().toStdString()), true);
        mediator = std::make_unique<TranscoderMediator>(nullptr, window, core, ioPath(), nullptr,
            std::make_shared<Tracking::GeneralZelmarTracker>(std::make_shared<SilentTracker>()));
        // Set again so that the test's folder holds whatever the constructor did with the
        // destination.
        core.SetDestinationDirectoryPath(ioPath(output.path().toStdString()), true);
    }
    // The mediator was given references to the window and the core, so it goes while both still
    // exist.
    void TearDown() override { mediator.reset(); }

    // Waits until the item has left the analysing state, which says that the analysis ended and
    // not that it succeeded. The extra Pump lets the list take the updates still queued, so
    // callers can use the row at once.
    std::uint32_t Add(const std::string& path)
    {
        const std::uint32_t uid = core.AddItem(ioPath(path), mediator->GetCurrentPreset());
        EXPECT_TRUE(PumpUntil([&] { return core.GetItem(uid)->GetStatus() != DataItemStatusAnalyzing; }, 20000));
        Pump();
        return uid;
    }
    std::string Clip(const std::string& name)
    {
        Zelmar::Test::VideoSpec spec;
        spec.fileName = name;
        return Fixture().Make(spec);
    }
    MediaFileListModel& List() { return *mediator->GetListModel(); }
    bool SizeShown() const
    {
        // The label is found by its object name, so renaming it breaks this lookup. isVisibleTo
        // asks whether the label would show if the frame did, so the answer does not hang on the
        // frame being on screen.
        return window.header.findChild<QLabel*>(QStringLiteral("textOutputSizeNormalModeLabel"))
            ->isVisibleTo(&window.frame);
    }

    QTemporaryDir output;
    TranscoderModel core;
    ListWindow window;
    std::unique_ptr<TranscoderMediator> mediator;
};

TEST_F(TranscoderMediatorListTest, PicturePresetsHideTheOutputSize)
{
    window.frame.show();
    const auto storage = mediator->GetPresetStorage();
    ASSERT_TRUE(storage->GetPreset("mp4_h264_720p"));
    ASSERT_TRUE(storage->GetPreset("jpg_original"));
    // The preset is chosen in the panel and not set on the mediator, so the check of the current
    // preset also proves that the choice travelled between them.
    window.panel.SetCurrentPreset(storage->GetPreset("jpg_original"), PresetsWidget::NoTab);
    Pump();
    ASSERT_EQ(mediator->GetCurrentPreset()->GetId(), "jpg_original");
    EXPECT_FALSE(SizeShown());
    // Going back to a video preset shows that the label returns and was not hidden for good.
    window.panel.SetCurrentPreset(storage->GetPreset("mp4_h264_720p"), PresetsWidget::NoTab);
    Pump();
    EXPECT_TRUE(SizeShown());
    // This part runs only where the storage offers the GIF preset.
    if (const Conf::IPresetPtr gif = storage->GetPreset("gif_original")) {
        window.panel.SetCurrentPreset(gif, PresetsWidget::NoTab);
        Pump();
        EXPECT_FALSE(SizeShown());
    }
}

TEST_F(TranscoderMediatorListTest, ADroppedRowIsSelectedWhereItLands)
{
    std::vector<std::uint32_t> uids;
    for (const char* name : { "drag a.mp4", "drag b.mp4", "drag c.mp4" }) {
        uids.push_back(Add(Clip(name)));
    }
    ASSERT_EQ(List().rowCount(), 3);
    // The user works on another row and drags the first one to the end.
    window.view.setCurrentIndex(List().index(1));
    // The caller owns the object mimeData returns, hence the unique_ptr.
    std::unique_ptr<QMimeData> dragged(List().mimeData({ List().index(0) }));
    // Drop position 3 lies behind the last row and is counted with the dragged row still in place.
    // Once row 0 is taken out the others move up by one, so it lands at row 2.
    ASSERT_TRUE(List().dropMimeData(dragged.get(), Qt::MoveAction, 3, 0, QModelIndex()));
    Pump();
    const QModelIndex landed = List().GetIndexByUid(uids[0]);
    ASSERT_EQ(landed.row(), 2);
    EXPECT_EQ(window.view.currentIndex().row(), 2);
    EXPECT_TRUE(window.view.selectionModel()->isSelected(landed));
}

TEST_F(TranscoderMediatorListTest, RowsAreAnnouncedOneByOneAndTheCurrentOneReachesTheItemViews)
{
    const std::uint32_t first = Add(Clip("first row.mp4"));
    const std::uint32_t second = Add(Clip("second row.mp4"));
    // The spies start after both additions, so the signals of adding and analysing are not
    // counted.
    QSignalSpy changed(mediator.get(), &TranscoderMediator::WidgetModelItemChanged);
    QSignalSpy current(mediator.get(), &TranscoderMediator::CurrentItemChanged);
    core.NotifyItemChanged(second);
    ASSERT_TRUE(PumpUntil([&] { return changed.count() > 0; }));
    EXPECT_EQ(changed.front().front().toUInt(), second);

    // Selecting the first row before the second guarantees a change of the current row, even if
    // the second was current already. The number of signals is left open; the last one has to name
    // the second row.
    window.view.setCurrentIndex(List().GetIndexByUid(first));
    window.view.setCurrentIndex(List().GetIndexByUid(second));
    ASSERT_GE(current.count(), 1);
    EXPECT_EQ(current.back().front().toUInt(), second);
    EXPECT_EQ(Ostrel::Items::Details::ItemCollectionViewProxy::GetInstance().GetSelectedItem(), second);
}

// Selected rows go from the bottom up, and the current rows they pass on the way are not told:
// only the row current after them is, once.
TEST_F(TranscoderMediatorListTest, RemovingSelectedRowsTellsOnlyTheRowCurrentAfterThem)
{
    std::vector<std::uint32_t> uids;
    for (const char* name : { "r0.mp4", "r1.mp4", "r2.mp4", "r3.mp4", "r4.mp4", "r5.mp4" }) {
        uids.push_back(Add(Clip(name)));
    }
    // setCurrentIndex selects the row as well. Clearing the selection afterwards leaves row 4
    // current, so the selection made below is exactly the three rows wanted.
    window.view.setCurrentIndex(List().index(4));
    QItemSelectionModel* selection = window.view.selectionModel();
    selection->clearSelection();
    // The rows are selected out of order on purpose for the check: removing 4, 2 and 1 from the
    // bottom up keeps the remaining numbers valid and leaves r0, r3 and r5. From the top down,
    // removing row 1 would shift rows 2 and 4.
    for (int row : { 1, 4, 2 }) {
        selection->select(List().index(row), QItemSelectionModel::Select);
    }
    QSignalSpy current(mediator.get(), &TranscoderMediator::CurrentItemChanged);
    emit window.RemoveSelectedFilesClicked();
    Pump();
    std::vector<std::uint32_t> left;
    for (int row = 0; row < List().rowCount(); ++row) {
        left.push_back(List().GetUidByRow(row));
    }
    EXPECT_EQ(left, (std::vector<std::uint32_t> { uids[0], uids[3], uids[5] }));
    ASSERT_LE(current.count(), 1) << "nothing in between";
    // With a current row left there must be one signal and it must name that row. With none left,
    // the check above still allows at most one.
    if (window.view.currentIndex().isValid()) {
        ASSERT_EQ(current.count(), 1);
        EXPECT_EQ(current.front().front().toUInt(), List().GetUidByRow(window.view.currentIndex().row()));
    }
}

TEST_F(TranscoderMediatorListTest, AFileTakingARowsNameMovesTheRowToTheNextName)
{
    const std::uint32_t uid = Add(Clip("taken.mp4"));
    const QString name = List().data(List().GetIndexByUid(uid), OutputFileNameRole).toString();
    ASSERT_FALSE(name.isEmpty());
    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // wait. Nothing is told of it here; the row has to change by itself.
    std::ofstream(QDir(output.path()).filePath(name).toStdString()) << "written by another program";
    EXPECT_TRUE(PumpUntil(
        [&] { return List().data(List().GetIndexByUid(uid), OutputFileNameRole).toString() != name; }, 10000));
    // For example, "taken.mp4" would become "taken (1).mp4": the number goes between the base name
    // and the suffix.
    EXPECT_EQ(List().data(List().GetIndexByUid(uid), OutputFileNameRole).toString(),
        QFileInfo(name).completeBaseName() + QStringLiteral(" (1).") + QFileInfo(name).suffix());
}

TEST_F(TranscoderMediatorListTest, TheItemsLearnTheirCapabilitiesFromTheCore)
{
    // With the lossless switch on, an H.264 and AAC clip is copied into MP4 "Same as source":
    // the core's features manager says so, and the item (and so its row's badge) learns it.
    const Conf::IPresetPtr same = mediator->GetPresetStorage()->GetPreset("mp4_h264_same");
    ASSERT_TRUE(same);
    // The switch is set on the core first, and OnSettingsChanged then lets the mediator take it
    // up. The clip is added after both.
    core.SetLosslessConversionEnabled(true);
    mediator->OnSettingsChanged();
    // Added to the core directly, because Add would use the mediator's current preset and not this
    // one.
    const std::uint32_t uid = core.AddItem(ioPath(Clip("capabilities.mp4")), same);
    EXPECT_TRUE(
        PumpUntil([&] { return core.GetItem(uid)->GetTranscodingFeatures() == TranscodingFeaturesHyperpass; }, 15000));
    // The same value is read through the list's role, so the row agrees with the item.
    EXPECT_EQ(List().data(List().GetIndexByUid(uid), TranscodingFeaturesRole).value<TranscodingFeatures>(),
        TranscodingFeaturesHyperpass);
}

TEST_F(TranscoderMediatorListTest, APresetMadeLaterGetsItsBadgeAtOnce)
{
    // A copy of "Same as source" made with the browser's "+" can be written by stream copy of
    // an H.264 and AAC clip as its parent can: the badge shows without a restart.
    const auto storage = mediator->GetPresetStorage();
    const Conf::IPresetPtr same = storage->GetPreset("mp4_h264_same");
    ASSERT_TRUE(same);
    core.SetLosslessConversionEnabled(true);
    mediator->OnSettingsChanged();
    AccelerationCapabilitiesHandler* handler = window.panel.GetAccelerationCapabilitiesHandler();
    ASSERT_NE(handler, nullptr);
    // Asks the handler for a preset's badge through a throwaway tile that carries just the
    // preset's id. If the handler sets no role, toInt gives 0.
    const auto kindOf = [&](const Conf::IPresetPtr& preset) {
        QListWidgetItem tile;
        tile.setData(PresetsWidget::PresetIdRole, QString::fromStdString(preset->GetId()));
        handler->UpdateItemAcceleration(&tile);
        return tile.data(AccelerationCapabilitiesHandler::AccelerationRole).toInt();
    };
    // The list has settled: its clip is analysed and the parent's badge is there.
    const std::uint32_t uid = core.AddItem(ioPath(Clip("badge.mp4")), same);
    // Waiting for the parent's badge first separates the copy's badge from the updates that follow
    // the clip's analysis.
    ASSERT_TRUE(PumpUntil(
        [&] {
            return core.GetItem(uid)->GetStatus() == DataItemStatusReady
                && kindOf(same) == AccelerationCapabilitiesHandler::KindHyperpass;
        },
        15000));
    Pump();
    // The copy takes the parent's properties unchanged, so the same stream copy is possible for
    // it.
    const Conf::IPresetPtr mine = storage->AddUserPreset(same, "My copy", same->GetProperty());
    ASSERT_TRUE(mine);
    QListWidgetItem tile;
    tile.setData(PresetsWidget::PresetIdRole, QString::fromStdString(mine->GetId()));
    EXPECT_TRUE(PumpUntil(
        [&] {
            // The tile is updated again on each poll, since the answer for the new preset may come
            // later.
            handler->UpdateItemAcceleration(&tile);
            return tile.data(AccelerationCapabilitiesHandler::AccelerationRole).toInt()
                == AccelerationCapabilitiesHandler::KindHyperpass;
        },
        15000));
}

TEST_F(TranscoderMediatorListTest, TheWindowsControlsIgnoreTheWheelWhileASpinBoxHasTheFocus)
{
    // The window's own controls, present when the mediator was made, as in the main window.
    TranscoderModel other;
    // A window of its own is needed: the fixture's mediator was made in SetUp, before a test could
    // add controls.
    ListWindow withControls;
    auto* spin = new QSpinBox(&withControls.frame);
    auto* combo = new QComboBox(&withControls.frame);
    combo->addItems({ "one", "two", "three" });
    withControls.frame.layout()->addWidget(spin);
    withControls.frame.layout()->addWidget(combo);
    TranscoderMediator filtered(nullptr, withControls, other, ioPath(), nullptr,
        std::make_shared<Tracking::GeneralZelmarTracker>(std::make_shared<SilentTracker>()));
    withControls.frame.show();
    // Qt gives the keyboard focus to a widget only within the active window.
    QApplication::setActiveWindow(&withControls.frame);
    // A combo box starts with WheelFocus, so StrongFocus here shows that the policy was changed.
    // With it, a turn of the wheel no longer pulls the focus to the box.
    EXPECT_EQ(combo->focusPolicy(), Qt::StrongFocus);
    spin->setFocus();
    Pump();
    ASSERT_EQ(QApplication::focusWidget(), spin);
    // An angle of -120 is one notch towards the user, which would move the combo box from entry 0
    // to entry 1 if it got through.
    QWheelEvent wheel(QPointF(5, 5), combo->mapToGlobal(QPoint(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(combo, &wheel);
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(spin->value(), 0);
}

// A wheel over any control while a spin box has the focus changes nothing.
TEST(WheelEventFilterTest, SwallowsTheWheelWhileASpinBoxHasTheFocus)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* spin = new QSpinBox(&window);
    auto* combo = new QComboBox(&window);
    combo->addItems({ "one", "two", "three" });
    layout->addWidget(spin);
    layout->addWidget(combo);
    WheelEventFilter::InstallOnChildren(&window);
    window.show();
    QApplication::setActiveWindow(&window);
    EXPECT_EQ(combo->focusPolicy(), Qt::StrongFocus);
    // Builds a new event for each turn, as delivery changes an event's accepted state.
    const auto turn = [&] {
        QWheelEvent wheel(QPointF(5, 5), combo->mapToGlobal(QPoint(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(combo, &wheel);
    };
    spin->setFocus();
    Pump();
    ASSERT_EQ(QApplication::focusWidget(), spin);
    turn();
    EXPECT_EQ(combo->currentIndex(), 0);
    combo->setFocus();
    Pump();
    // The same turn now moves the box from 0 to 1, which proves that the first one was swallowed
    // and not simply without effect.
    turn();
    EXPECT_EQ(combo->currentIndex(), 1);
}

} // namespace
