/*
 * Checks that the list model and the core keep the same items in the same order, whichever side
 * starts a change. Changes in the core reach the model as events that need the GUI thread's loop,
 * so tests pump before they look at rows, while the model's own edits show at once. On top of that
 * come join mode with its header row, drag and drop, the signals that report errors and folders,
 * and copying effects to other files. Most tests compare the uids listed by the model with those
 * held by the core.
 */
#include "FileList/MediaFileListModel.h"

#include "Constants/EffectKeys.h"
#include "FileListTestSupport.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/TranscoderModel.h"
#include "media/ProcessingSettings/SettingsEditStream.h"
#include "media/ProcessingSettings/SettingsWatermarkMixer.h"

#include <QAbstractItemModelTester>
#include <QDataStream>
#include <QMimeData>
#include <QSignalSpy>

#include <gmock/gmock.h>

#include <thread>

namespace Zelmar {
namespace {

using namespace FileListTest;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// A model on a real core, watched by Qt's model tester throughout, so a wrong row signal aborts
// the test even where no expectation looks at it.
class MediaFileListModelTest : public ::testing::Test {
protected:
    // n ready items in one list.
    std::vector<std::uint32_t> AddReady(int count)
    {
        std::vector<ioPath> paths;
        for (int i = 0; i < count; ++i) {
            paths.push_back(ioPath("/media/clip" + std::to_string(i) + ".mp4"));
        }
        const std::vector<std::uint32_t> uids = core.AddListItems(paths, nullptr, "/media");
        for (std::uint32_t uid : uids) {
            MarkAnalysed(core, uid);
        }
        // The core has the items already; pumping brings their rows in, so callers can use row
        // numbers at once.
        Pump();
        return uids;
    }

    // The order the user sees, read through the model's public roles. It is compared with
    // CoreOrder() to find the two sides drifting apart.
    std::vector<std::uint32_t> ListedUids() const
    {
        std::vector<std::uint32_t> uids;
        for (int row = 0; row < model.rowCount(); ++row) {
            uids.push_back(std::uint32_t(model.data(model.index(row), ItemUidRole).toInt()));
        }
        return uids;
    }

    std::vector<std::uint32_t> CoreOrder() const
    {
        std::vector<std::uint32_t> uids;
        for (size_t i = 0; i < core.GetItemCount(); ++i) {
            uids.push_back(core.GetItemByIndex(i)->GetUid());
        }
        return uids;
    }

    // The order matters: the model is built on the core and the tester on the model, and they are
    // destroyed in reverse.
    TranscoderModel core;
    MediaFileListModel model { core, nullptr };
    QAbstractItemModelTester tester { &model, QAbstractItemModelTester::FailureReportingMode::Fatal };
};

TEST_F(MediaFileListModelTest, CoreEventsFromWorkerThreadsBecomeRowsInCoreOrder)
{
    std::vector<std::uint32_t> added;
    std::thread worker([&] {
        added = core.AddListItems({ ioPath("/a/1.mp4"), ioPath("/a/2.mp4") }, nullptr, "/a");
        added.push_back(core.AddItem(ioPath("/a/3.mp4"), nullptr));
        for (std::uint32_t uid : added) {
            core.NotifyItemChanged(uid);
        }
    });
    // After the join the worker has made its calls, but nothing has been pumped yet, so the events
    // are still waiting for the GUI thread.
    worker.join();
    // Connecting this late loses nothing, because the signals are emitted only when PumpUntil runs
    // the loop.
    QSignalSpy changed(&model, &MediaFileListModel::ItemChanged);
    ASSERT_TRUE(PumpUntil([&] { return changed.count() == 3; }));

    EXPECT_THAT(ListedUids(), ElementsAreArray(added));
    for (int i = 0; i < 3; ++i) {
        // One signal per item, in the order in which the worker reported them.
        EXPECT_EQ(changed.at(i).at(0).toUInt(), added[size_t(i)]);
    }
    EXPECT_EQ(model.GetItemCount(), 3u);
}

TEST_F(MediaFileListModelTest, RemovingRowsKeepsPersistentIndexesOnTheirItems)
{
    const auto uids = AddReady(4);
    // A persistent index is moved along by Qt only if the model announces its removals properly,
    // which makes it a good probe.
    const QPersistentModelIndex third(model.index(2));
    QSignalSpy aboutToRemove(&model, &MediaFileListModel::ItemAboutToRemove);

    // The cast picks the overload that takes a row number; another one takes a persistent index.
    model.RemoveItem(size_t(1));
    EXPECT_EQ(third.row(), 1);
    EXPECT_EQ(third.data(ItemUidRole).toUInt(), uids[2]);
    EXPECT_THAT(CoreOrder(), ElementsAre(uids[0], uids[2], uids[3]));
    Pump(); // the core's own removal event finds no row any more
    EXPECT_EQ(model.rowCount(), 3);

    // This time the removal starts in the core and reaches the list through its event.
    core.RemoveItem(uids[3]);
    Pump();
    EXPECT_THAT(ListedUids(), ElementsAre(uids[0], uids[2]));
    // One signal per removed item, whichever side removed it. The core's echo of the first removal
    // must not add a third.
    ASSERT_EQ(aboutToRemove.count(), 2);
    EXPECT_EQ(aboutToRemove.at(0).at(0).toUInt(), uids[1]);
    EXPECT_EQ(aboutToRemove.at(1).at(0).toUInt(), uids[3]);

    // A row past the end and an invalid index are ignored.
    model.RemoveItem(size_t(7));
    model.RemoveItem(QPersistentModelIndex());
    EXPECT_EQ(model.rowCount(), 2);

    model.RemoveAllFiles();
    Pump();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(core.GetItemCount(), 0u);
}

TEST_F(MediaFileListModelTest, JoinModeAddsAHeaderRowThatSumsItsMembersAndRestoresCheckedStates)
{
    const auto uids = AddReady(3);
    // One row is unchecked beforehand so that there is a state worth restoring when join mode
    // ends.
    model.UpdateData(model.index(1), false, CheckedRole);
    Pump();
    const QPersistentModelIndex first(model.index(0));

    model.SetJoinMode(true);
    Pump();
    ASSERT_EQ(model.rowCount(), 4);
    // The header goes in at row 0 and pushes the first file to row 1.
    EXPECT_EQ(first.row(), 1);
    EXPECT_EQ(model.data(model.index(0), RowKindRole).value<MediaFileItemStates>(), MediaFileItemJoinHeader);
    for (int row = 1; row < 4; ++row) {
        EXPECT_EQ(model.data(model.index(row), RowKindRole).value<MediaFileItemStates>(), MediaFileItemJoinedMember);
        // Joining checks the members, including the one unchecked above.
        EXPECT_TRUE(model.data(model.index(row), CheckedRole).toBool()) << row;
    }
    // Each item's size is 1000 plus its uid. As the sizes differ, a member left out or counted
    // twice changes the sum.
    const qlonglong sum = 1000 * 3 + uids[0] + uids[1] + uids[2];
    EXPECT_EQ(model.data(model.index(0), SourceSizeRole).toLongLong(), sum);
    EXPECT_EQ(model.data(model.index(0), ValidItemCountRole).toInt(), 3);
    EXPECT_FALSE(model.data(model.index(0), LowVolumeRole).isValid());
    // The header has no file of its own and answers with 0, the uid of no item.
    EXPECT_EQ(model.GetUidByRow(0), 0u);
    EXPECT_EQ(model.GetJoinedItemIndex().row(), 0);
    const Qt::ItemFlags headerFlags = model.flags(model.index(0));
    EXPECT_EQ(headerFlags & (Qt::ItemIsEditable | Qt::ItemIsEnabled), Qt::ItemIsEditable | Qt::ItemIsEnabled);
    // The header can be edited but not selected, dragged or dropped on, which keeps it out of
    // reordering.
    EXPECT_FALSE(headerFlags & (Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled));

    QSignalSpy itemChanged(&model, &MediaFileListModel::ItemChanged);
    QSignalSpy dataChanged(&model, &QAbstractItemModel::dataChanged);
    // A change of the joined item repaints the header row alone and is not passed on as the change
    // of a file.
    core.NotifyItemChanged(core.GetJoinedItemUid());
    Pump();
    EXPECT_EQ(itemChanged.count(), 0);
    ASSERT_EQ(dataChanged.count(), 1);
    EXPECT_EQ(dataChanged.at(0).at(0).toModelIndex().row(), 0);
    EXPECT_EQ(dataChanged.at(0).at(1).toModelIndex().row(), 0);

    model.SetJoinMode(false);
    Pump();
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(first.row(), 0);
    EXPECT_EQ(model.data(model.index(0), RowKindRole).value<MediaFileItemStates>(), MediaFileItemPlain);
    EXPECT_TRUE(model.data(model.index(0), CheckedRole).toBool());
    // The state from before joining is back: only the middle row is unchecked.
    EXPECT_FALSE(model.data(model.index(1), CheckedRole).toBool());
    EXPECT_TRUE(model.data(model.index(2), CheckedRole).toBool());
    EXPECT_FALSE(model.GetJoinedItemIndex().isValid());
}

TEST_F(MediaFileListModelTest, JoinModeNeedsTwoItemsTheCoreCanJoin)
{
    // Two rows, but only one of them analysed, so the core cannot join them.
    AddReady(1);
    core.AddItem(ioPath("/media/still-analysing.mp4"), nullptr);
    Pump();
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy selectAll(&model, &MediaFileListModel::SelectAllFiles);

    model.SetJoinMode(true);
    EXPECT_FALSE(model.IsJoinPossible());
    EXPECT_FALSE(core.IsJoinModeEnabled());
    EXPECT_EQ(model.rowCount(), 2);
    // A refused switch must be silent: no header inserted, no repaint and no select-all report.
    EXPECT_EQ(inserted.count() + changed.count() + selectAll.count(), 0);
}

TEST_F(MediaFileListModelTest, RowsAddedInJoinModeFollowTheHeader)
{
    AddReady(2);
    model.SetJoinMode(true);
    const std::uint32_t added = core.AddItem(ioPath("/media/late.mp4"), nullptr);
    Pump();
    EXPECT_EQ(model.rowCount(), 4);
    // Header at 0, the two earlier files at 1 and 2, so the late one lands at 3.
    EXPECT_EQ(model.GetIndexByUid(added).row(), 3);
    model.RemoveAllFiles();
    Pump();
    EXPECT_EQ(model.rowCount(), 1); // the header stays until join mode is switched off
    model.SetJoinMode(false);
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(MediaFileListModelTest, BlockedInterfaceLeavesNoFlags)
{
    AddReady(2);
    // A public switch on the model; while it is off the rows can be neither selected nor dragged.
    model.enabled = false;
    EXPECT_EQ(model.flags(model.index(0)), Qt::NoItemFlags);
    EXPECT_EQ(model.flags(model.index(1)), Qt::NoItemFlags);
    model.enabled = true;
    EXPECT_TRUE(model.flags(model.index(1)) & Qt::ItemIsDragEnabled);
}

// Builds the bytes of a drag by hand, so that drops can be tested without mimeData(). QDataStream
// writes each qint32 as four bytes, high byte first.
QByteArray Payload(const std::vector<std::uint32_t>& uids)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    for (std::uint32_t uid : uids) {
        stream << qint32(uid);
    }
    return bytes;
}

TEST_F(MediaFileListModelTest, DragPayloadIsABigEndianStreamOfUidsThatDropsBack)
{
    const auto uids = AddReady(3);
    // The invalid index in the middle is skipped: two uids of four bytes make the 8 bytes checked
    // below. The caller owns the returned object.
    std::unique_ptr<QMimeData> mime(model.mimeData({ model.index(2), QModelIndex(), model.index(0) }));
    ASSERT_TRUE(mime->hasFormat("x-application/mediafilelist-itemUid"));
    const QByteArray bytes = mime->data("x-application/mediafilelist-itemUid");
    ASSERT_EQ(bytes.size(), 8);
    // In big-endian order the low byte of the first uid is at index 3 and that of the second at
    // index 7. The uids stand in the order of the given indexes, not of the rows.
    EXPECT_EQ(quint8(bytes[3]), quint8(uids[2]));
    EXPECT_EQ(quint8(bytes[7]), quint8(uids[0]));
    EXPECT_THAT(model.mimeTypes(), ElementsAre("x-application/mediafilelist-itemUid"));

    // Only the last uid moves: the first row, dropped past the end.
    EXPECT_TRUE(model.dropMimeData(mime.get(), Qt::CopyAction, -1, 0, QModelIndex()));
    EXPECT_THAT(ListedUids(), ElementsAre(uids[1], uids[2], uids[0]));
    EXPECT_THAT(CoreOrder(), ElementsAreArray(ListedUids()));
}

struct DropCase {
    const char* name;
    // Qt passes either a row to insert before or a parent dropped onto; with both at -1 the drop
    // fell on the empty space below the rows.
    int row; // the row dropped before; -1 for none
    int parentRow; // the row dropped onto; -1 for none
    std::vector<int> expected; // original positions in their new order
};

class MediaFileListDropTest : public MediaFileListModelTest, public ::testing::WithParamInterface<DropCase> { };

// Moves the first of five rows and requires the list and the core to end in the same order.
TEST_P(MediaFileListDropTest, MovesTheFirstRowWhereTheDropLands)
{
    const auto uids = AddReady(5);
    QSignalSpy dropped(&model, &MediaFileListModel::ElementDropped);
    QMimeData mime;
    mime.setData("x-application/mediafilelist-itemUid", Payload({ uids[0] }));
    const QModelIndex parent = GetParam().parentRow < 0 ? QModelIndex() : model.index(GetParam().parentRow);

    EXPECT_TRUE(model.dropMimeData(&mime, Qt::MoveAction, GetParam().row, 0, parent));

    std::vector<std::uint32_t> expected;
    for (int position : GetParam().expected) {
        expected.push_back(uids[size_t(position)]);
    }
    EXPECT_THAT(ListedUids(), ElementsAreArray(expected));
    EXPECT_THAT(CoreOrder(), ElementsAreArray(expected));
    // Reported once, with an index that already points to the moved row in its new place.
    ASSERT_EQ(dropped.count(), 1);
    EXPECT_EQ(dropped.at(0).at(0).toModelIndex().data(ItemUidRole).toUInt(), uids[0]);
}

// Taking out row 0 shifts the others up, so a drop before row 3 ends at position 2. A drop onto
// row 3 ends at position 3, behind the item that was there. Dropping onto the last row or past the
// end puts the item last.
INSTANTIATE_TEST_SUITE_P(Drops, MediaFileListDropTest,
    ::testing::Values(DropCase { "BetweenRows2And3", 3, -1, { 1, 2, 0, 3, 4 } },
        DropCase { "OntoRow3", -1, 3, { 1, 2, 3, 0, 4 } }, DropCase { "OntoTheLastRow", -1, 4, { 1, 2, 3, 4, 0 } },
        DropCase { "PastTheEnd", -1, -1, { 1, 2, 3, 4, 0 } }),
    [](const ::testing::TestParamInfo<DropCase>& info) { return std::string(info.param.name); });

TEST_F(MediaFileListModelTest, ADropOfAnotherTypeIsRefusedAndLeavesTheOrder)
{
    const auto uids = AddReady(3);
    core.ReorderItems({ uids[2], uids[1], uids[0] }); // the core's order differs from the list's on purpose
    QMimeData mime;
    mime.setData("text/uri-list", Payload({ uids[0] }));
    // The payload is well formed but its type is not the list's own. It is refused before anything
    // is touched, so the core keeps its differing order.
    EXPECT_FALSE(model.dropMimeData(&mime, Qt::MoveAction, 1, 0, QModelIndex()));
    EXPECT_THAT(CoreOrder(), ElementsAre(uids[2], uids[1], uids[0]));

    QMimeData unknown;
    // A uid that is not in the list moves nothing, yet the drop is accepted.
    unknown.setData("x-application/mediafilelist-itemUid", Payload({ 999 }));
    EXPECT_TRUE(model.dropMimeData(&unknown, Qt::MoveAction, 1, 0, QModelIndex()));
    EXPECT_THAT(ListedUids(), ElementsAreArray(uids));
    EXPECT_THAT(CoreOrder(), ElementsAreArray(uids)); // a drop always puts the core in the list's order
}

TEST_F(MediaFileListModelTest, FolderOfAddedFilesIsReportedWithItsSubfolders)
{
    // Three calls, two reports: the call with an empty folder is silent.
    QSignalSpy tracked(&model, &MediaFileListModel::NeedToTrackFolderAdded);
    model.AddListItems(
        { ioPath("/music/a.mp3"), ioPath("/music/live/b.mp3"), ioPath("/music/c.mp3") }, nullptr, "/music");
    model.AddListItems({ ioPath("/music/d.mp3") }, nullptr, "/music");
    // Files chosen one by one in the dialog, or handed over by a second start: no folder.
    model.AddListItems({ ioPath("/music/e.mp3"), ioPath("/video/f.mp4") }, nullptr, QString());
    ASSERT_EQ(tracked.count(), 2);
    // The number of files in the call, then whether one of them lies below the folder itself, as
    // /music/live/b.mp3 does. The second call has a file directly in /music, hence false.
    EXPECT_EQ(tracked.at(0).at(0).toInt(), 3);
    EXPECT_TRUE(tracked.at(0).at(1).toBool());
    EXPECT_FALSE(tracked.at(1).at(1).toBool());
}

struct DvdCase {
    const char* name;
    Proc::TranscodingErrors code;
    // Only the beginning is compared, as the wording depends on the code; the path after it is
    // checked separately.
    const char* start;
};

class MediaFileListDvdTest : public MediaFileListModelTest, public ::testing::WithParamInterface<DvdCase> { };

TEST_P(MediaFileListDvdTest, AFolderTheCoreCannotOpenIsReported)
{
    QSignalSpy errors(&model, &MediaFileListModel::Error);
    // Called directly with a result, so no disc and no waiting are needed.
    model.OnDVDOpenResult(ioPath("/discs/Фильм/VIDEO_TS"), GetParam().code);
    ASSERT_EQ(errors.count(), 1);
    EXPECT_TRUE(errors.at(0).at(0).toString().isEmpty());
    const QString message = errors.at(0).at(1).toString();
    EXPECT_TRUE(message.startsWith(QString::fromUtf8(GetParam().start))) << message.toStdString();
    // The path must come through in its own script and within quotes.
    EXPECT_TRUE(message.contains(QString::fromUtf8("\"/discs/Фильм/VIDEO_TS\"")));
}

INSTANTIATE_TEST_SUITE_P(Codes, MediaFileListDvdTest,
    ::testing::Values(
        DvdCase { "NonLatinPath", Proc::INCORRECT_FILE_PATH, "Cannot open DVD from the specified folder: " },
        DvdCase { "OtherCode", Proc::TranscodingErrors(11), "Sorry, failed to open DVD in the folder " }),
    [](const ::testing::TestParamInfo<DvdCase>& info) { return std::string(info.param.name); });

TEST_F(MediaFileListModelTest, AMissingDvdFolderReachesTheErrorSignal)
{
    QSignalSpy errors(&model, &MediaFileListModel::Error);
    model.AddDVD(ioPath("/no/such/disc"), nullptr);
    // Opening runs in the background, so the error arrives through the event loop. It names the
    // VIDEO_TS folder inside the given path.
    ASSERT_TRUE(PumpUntil([&] { return errors.count() == 1; }));
    EXPECT_TRUE(errors.at(0).at(1).toString().contains("/no/such/disc/VIDEO_TS"));
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(MediaFileListModelTest, SelectAllChecksEveryRowAndReportsTheState)
{
    AddReady(3);
    QSignalSpy selectAll(&model, &MediaFileListModel::SelectAllFiles);
    QSignalSpy removeEnabled(&model, &MediaFileListModel::UpdateRemoveAllSelectedItemsEnabled);
    // The newly added rows start out checked, so clearing them comes first.
    model.OnSelectAllFilesRequested(false);
    EXPECT_EQ(core.GetCheckedItemsCount(), 0u);
    ASSERT_EQ(selectAll.count(), 1);
    EXPECT_FALSE(selectAll.at(0).at(0).toBool());
    // With nothing checked, removing the selected items is switched off and the total output size
    // falls to an empty pair.
    EXPECT_FALSE(removeEnabled.at(0).at(0).toBool());
    EXPECT_EQ(model.GetTotalOutputSize(), SizePair());

    model.OnSelectAllFilesRequested(true);
    EXPECT_TRUE(selectAll.at(1).at(0).toBool());
    EXPECT_EQ(core.GetCheckedItemsCount(), 3u);
}

// "Apply to all" of a watermark and a caption: each other file gets them at the same place and
// size of its own picture, not at the first file's pixels.
TEST_F(MediaFileListModelTest, ApplyToAllPlacesOverlaysOnEachFilesOwnPicture)
{
    // The overlays each file should end up with, in pixels of its own picture.
    struct Case {
        int width, height;
        QRect watermark, caption;
    };
    // The watermark lies a tenth in from the left and top and takes a fifth of each side; the
    // caption fills the bottom quarter. At 160x90 the caption's 67.5 and 22.5 become 68 and 22,
    // which still ends exactly at 90. At 1920x1080 the width grows 6 times and the height 4.5
    // times, so each axis needs its own scale.
    const Case cases[] = {
        { 320, 240, QRect(32, 24, 64, 48), QRect(0, 180, 320, 60) }, // the source itself
        { 640, 480, QRect(64, 48, 128, 96), QRect(0, 360, 640, 120) },
        { 160, 90, QRect(16, 9, 32, 18), QRect(0, 68, 160, 22) },
        { 1920, 1080, QRect(192, 108, 384, 216), QRect(0, 810, 1920, 270) },
    };
    const std::vector<std::uint32_t> uids = AddReady(int(std::size(cases)));
    for (size_t i = 0; i < uids.size(); ++i) {
        DataItem::AnalysisResult result;
        result.status = DataItemStatusReady;
        ModelStreamInfo video;
        video.kind = ModelStreamInfo::KIND_VIDEO;
        video.streamId = 0;
        video.codecId = "h264";
        video.width = cases[i].width;
        video.height = cases[i].height;
        result.video.push_back(video);
        result.metadata.duration = 3 * AV_TIME_SECOND;
        // Gives each item its case's picture size in place of what AddReady set.
        core.GetItem(uids[i])->SetAnalysisResult(result);
    }
    // Puts an overlay on the item's first video stream under the owner's key, which lets two
    // mixers of the same class stay side by side. The image is null; only its size matters here.
    const auto place = [](const QRect& at, const std::string& owner, DataItem& item) {
        auto mixer = std::make_shared<Proc::SettingsWatermarkMixer>();
        mixer->SetImage(nullptr, at.width(), at.height());
        mixer->x = at.x();
        mixer->y = at.y();
        mixer->enabled = true;
        // Not a position, so it must arrive unscaled in each file.
        mixer->showFromUs = 500000;
        item.GetVideoStreams().front()->SetSettings(mixer, owner);
    };
    const std::shared_ptr<DataItem> source = core.GetItem(uids.front());
    place(cases[0].watermark, Ostrel::EffectKeys::GUI_EFFECT_WATERMARK, *source);
    place(cases[0].caption, Ostrel::EffectKeys::GUI_EFFECT_CAPTIONS, *source);

    // One class id covers both overlays, since watermark and caption share the settings class and
    // differ only by owner.
    model.ApplyEffectToAllItems(uids.front(), { Proc::SettingsWatermarkMixer::CLASS_ID });
    // Begins with the source itself, whose own overlays must come through unchanged.
    for (size_t i = 0; i < uids.size(); ++i) {
        SCOPED_TRACE(cases[i].width);
        const auto streams = core.GetItem(uids[i])->GetVideoStreams();
        ASSERT_EQ(streams.size(), 1u);
        for (const auto& [owner, expected] :
            { std::make_pair(Ostrel::EffectKeys::GUI_EFFECT_WATERMARK, cases[i].watermark),
                std::make_pair(Ostrel::EffectKeys::GUI_EFFECT_CAPTIONS, cases[i].caption) }) {
            const auto mixer = std::dynamic_pointer_cast<Proc::SettingsWatermarkMixer>(
                streams.front()->GetSettings(Proc::SettingsWatermarkMixer::CLASS_ID, owner));
            // The dynamic cast gives null when the overlay was not copied or sits under another
            // owner; stopping here avoids dereferencing it.
            ASSERT_TRUE(mixer) << owner;
            EXPECT_EQ(QRect(mixer->x, mixer->y, mixer->GetImageWidth(), mixer->GetImageHeight()), expected) << owner;
            EXPECT_EQ(mixer->showFromUs, 500000) << owner;
        }
    }
}

} // namespace
} // namespace Zelmar
