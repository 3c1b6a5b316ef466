/*
 * Checks how a TranscoderModel keeps its list: order, lookup, duplication, removal, selection,
 * join mode and copying effects between items. The fixture fills a model with four items, gives
 * each a made-up analysis with one video and one audio stream, and only then attaches the
 * recorder, so each test sees just the events of its own calls. Uids are handed out from 1
 * upwards, which is why the expected events name items 1 to 4 and the copies 5 and 6. Tests
 * address items through the stored uids, since positions change.
 */
#include "media/OstrelCore/TranscoderModel.h"

#include "media/ProcessingSettings/SettingsEffectCrop.h"
#include "media/ProcessingSettings/SettingsEffectFlip.h"

#include "DataItemTestSupport.h"

#include <gmock/gmock.h>

namespace Zelmar {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using TestSupport::EventRecorder;

void MarkAnalysed(TranscoderModel& model, std::uint32_t uid)
{
    DataItem::AnalysisResult result;
    result.status = DataItemStatusReady;
    ModelStreamInfo video;
    video.kind = ModelStreamInfo::KIND_VIDEO;
    video.streamId = 0;
    // The same size for every item is part of what lets the join test expect equal input formats.
    video.width = 640;
    video.height = 360;
    result.video.push_back(video);
    ModelStreamInfo audio;
    audio.kind = ModelStreamInfo::KIND_AUDIO;
    audio.streamId = 1;
    result.audio.push_back(audio);
    // Three seconds for each item; the join test adds these up.
    result.metadata.duration = 3 * AV_TIME_SECOND;
    model.GetItem(uid)->SetAnalysisResult(result);
    model.NotifyItemChanged(uid);
}

// Reads the order through index access, so a comparison covers both the item count and each
// position.
std::vector<std::uint32_t> Order(const TranscoderModel& model)
{
    std::vector<std::uint32_t> uids;
    for (size_t index = 0; index < model.GetItemCount(); ++index) {
        uids.push_back(model.GetItemByIndex(index)->GetUid());
    }
    return uids;
}

class TranscoderModelListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        uids = model.AddListItems(
            { ioPath("/m/a.mp4"), ioPath("/m/b.mp4"), ioPath("/m/c.mp4"), ioPath("/m/d.mp4") }, nullptr, "/m");
        for (std::uint32_t uid : uids) {
            MarkAnalysed(model, uid);
        }
        // Attached last, so that adding and analysing the four items leaves the recorder empty.
        model.RegisterEventHandler(&recorder);
    }
    // The recorder is declared after the model and so is destroyed before it; without this call
    // the model would be left with a pointer to a dead observer.
    void TearDown() override { model.UnregisterEventHandler(&recorder); }

    TranscoderModel model;
    EventRecorder recorder;
    std::vector<std::uint32_t> uids;
};

TEST_F(TranscoderModelListTest, ItemsKeepListOrderAndLookupsToleratesUnknowns)
{
    EXPECT_THAT(Order(model), ElementsAreArray(uids));
    EXPECT_EQ(model.GetFirstItemUid(), uids[0]);
    // Valid indices are 0 to 3. An index past the end or an unknown uid gives an empty pointer,
    // which callers can test for.
    EXPECT_FALSE(model.GetItemByIndex(4));
    EXPECT_FALSE(model.GetItem(999));
    EXPECT_EQ(model.GetItem(uids[2])->GetTitle(), "c");
}

struct ReorderCase {
    std::vector<int> order; // positions into the original list; -1 an unknown uid
    std::vector<int> expected;
};

class TranscoderModelReorderTest : public TranscoderModelListTest,
                                   public ::testing::WithParamInterface<ReorderCase> { };

TEST_P(TranscoderModelReorderTest, FollowsTheGivenOrder)
{
    std::vector<std::uint32_t> order;
    for (int position : GetParam().order) {
        // A negative position becomes uid 777, which no item has; the others turn into the real
        // uid at that place.
        order.push_back(position < 0 ? 777u : uids[size_t(position)]);
    }
    model.ReorderItems(order);
    std::vector<std::uint32_t> expected;
    for (int position : GetParam().expected) {
        expected.push_back(uids[size_t(position)]);
    }
    EXPECT_THAT(Order(model), ElementsAreArray(expected));
    // Reordering is silent: observers are not told about the new order.
    EXPECT_TRUE(recorder.Events().empty());
}

// Items not named follow the named ones in their old order: { 2 } gives 2, 0, 1, 3. In { 1, 1, -1,
// 0 } the repeat and the unknown uid are skipped, leaving 1, 0 and then 2, 3. An empty order
// changes nothing.
INSTANTIATE_TEST_SUITE_P(Orders, TranscoderModelReorderTest,
    ::testing::Values(ReorderCase { { 3, 2, 1, 0 }, { 3, 2, 1, 0 } }, ReorderCase { { 2 }, { 2, 0, 1, 3 } },
        ReorderCase { { 1, 1, -1, 0 }, { 1, 0, 2, 3 } }, ReorderCase { {}, { 0, 1, 2, 3 } }));

TEST_F(TranscoderModelListTest, DuplicatesAreAppendedAndIndependent)
{
    // Gives the source item a setting, so the copy can be checked for more than its streams.
    model.GetItem(uids[1])->GetVideoStreams().front()->SetSettings(
        std::make_shared<Proc::SettingsEffectCrop>(0, 0, 320, 180), "$$GUI_EFFECT_CROP$$");

    // The unknown uid 999 is passed over without an empty place in the result, so copies[1]
    // belongs to uids[3].
    const std::vector<std::uint32_t> copies = model.DuplicateItems({ uids[1], 999, uids[3] });

    ASSERT_EQ(copies.size(), 2u);
    // Copies go to the end of the list, not beside their sources, and each is announced on its
    // own.
    EXPECT_THAT(Order(model), ElementsAre(uids[0], uids[1], uids[2], uids[3], copies[0], copies[1]));
    EXPECT_THAT(recorder.Events(), ElementsAre("added 5", "added 6"));
    const DataItemPtr copy = model.GetItem(copies[0]);
    EXPECT_EQ(copy->GetStatus(), DataItemStatusReady);
    EXPECT_EQ(copy->GetTitle(), "b");
    // The copy needs its own destination, or both conversions would aim at one file.
    EXPECT_NE(copy->GetDestinationPath(), model.GetItem(uids[1])->GetDestinationPath());
    ASSERT_TRUE(
        copy->GetVideoStreams().front()->GetSettings(Proc::SettingsEffectCrop::CLASS_ID, "$$GUI_EFFECT_CROP$$"));

    // Removing the setting from the copy must not reach the original; if the two shared their
    // stream, the last check would fail.
    copy->GetVideoStreams().front()->RemoveSettings(Proc::SettingsEffectCrop::CLASS_ID, "$$GUI_EFFECT_CROP$$");
    EXPECT_TRUE(model.GetItem(uids[1])->GetVideoStreams().front()->GetSettings(
        Proc::SettingsEffectCrop::CLASS_ID, "$$GUI_EFFECT_CROP$$"));
}

TEST_F(TranscoderModelListTest, RemovingTellsEachItemOnceAndForgetsIt)
{
    model.RemoveItem(uids[1]);
    // The second removal finds nothing and adds no event.
    model.RemoveItem(uids[1]);
    EXPECT_THAT(recorder.Events(), ElementsAre("removed 2"));
    EXPECT_FALSE(model.GetItem(uids[1]));
    EXPECT_EQ(model.GetItemCount(), 3u);

    recorder.Clear();
    model.RemoveAllItems();
    // Removals are told in list order, and the status once at the end, when the word has dropped
    // to 0.
    EXPECT_THAT(recorder.Events(), ElementsAre("removed 1", "removed 3", "removed 4", "status 0"));
    EXPECT_EQ(model.GetItemCount(), 0u);
    // Zero stands for "no item", so it cannot serve as a real uid.
    EXPECT_EQ(model.GetFirstItemUid(), 0u);
}

TEST_F(TranscoderModelListTest, CheckedCountsAndSelection)
{
    model.GetItem(uids[0])->SetChecked(false);
    model.GetItem(uids[2])->SetChecked(false);
    EXPECT_EQ(model.GetCheckedItemsCount(), 2u);
    // Despite the method's name the values are uids: items 2 and 4, not positions 1 and 3.
    EXPECT_THAT(model.GetSelectedItemIndices(), ElementsAre(uids[1], uids[3]));
    EXPECT_EQ(model.GetValidCheckedItems().size(), 2u);
    // A damaged item stays checked but is no longer valid, so it drops out of this list.
    model.GetItem(uids[1])->SetStatus(DataItemStatusDamaged);
    EXPECT_EQ(model.GetValidCheckedItems().size(), 1u);
}

TEST_F(TranscoderModelListTest, JoinModeNeedsTwoValidItemsAndSumsDurations)
{
    EXPECT_TRUE(model.IsJoinModePossible());
    model.SetJoinModeEnabled(true);
    ASSERT_TRUE(model.IsJoinModeEnabled());
    const std::uint32_t joined = model.GetJoinedItemUid();
    EXPECT_NE(joined, 0u);
    // The joined item can be looked up by uid but is not part of the list, so the count stays 4.
    EXPECT_TRUE(model.GetItem(joined));
    EXPECT_EQ(model.GetItemCount(), 4u);
    // 4 items of 3 seconds make 12 seconds, in AV_TIME_SECOND units.
    EXPECT_EQ(model.GetJoinedDuration(), 4 * 3 * AV_TIME_SECOND);
    EXPECT_TRUE(model.AreAllInputFormatsEqual());
    model.SetJoinModeEnabled(false);
    EXPECT_EQ(model.GetJoinedItemUid(), 0u);

    TranscoderModel single;
    MarkAnalysed(single, single.AddItem(ioPath("/m/a.mp4"), nullptr));
    EXPECT_FALSE(single.IsJoinModePossible());
    // With one item the request is ignored rather than reported; callers must ask
    // IsJoinModeEnabled to learn the outcome.
    single.SetJoinModeEnabled(true);
    EXPECT_FALSE(single.IsJoinModeEnabled());
}

TEST_F(TranscoderModelListTest, ApplyToAllCopiesOnlyTheNamedClasses)
{
    auto flip = std::make_shared<Proc::SettingsEffectFlip>();
    flip->SetHorizontalFlip(true);
    model.GetItem(uids[0])->GetVideoStreams().front()->SetSettings(flip, "$$GUI_EFFECT_ROTATE$$");
    model.GetItem(uids[0])->GetVideoStreams().front()->SetSettings(
        std::make_shared<Proc::SettingsEffectCrop>(0, 0, 10, 10), "$$GUI_EFFECT_CROP$$");
    // This item already has a flip of its own, so the test also covers replacing an existing
    // setting.
    model.GetItem(uids[2])->GetVideoStreams().front()->SetSettings(
        std::make_shared<Proc::SettingsEffectFlip>(), "$$GUI_EFFECT_ROTATE$$");

    model.ApplyEffectToAllItems(uids[0], { { Proc::SettingsEffectFlip::CLASS_ID, "$$GUI_EFFECT_ROTATE$$" } });

    for (std::uint32_t uid : uids) {
        const auto stream = model.GetItem(uid)->GetVideoStreams().front();
        const auto copied = std::dynamic_pointer_cast<Proc::SettingsEffectFlip>(
            stream->GetSettings(Proc::SettingsEffectFlip::CLASS_ID, "$$GUI_EFFECT_ROTATE$$"));
        ASSERT_TRUE(copied);
        EXPECT_TRUE(copied->GetHorizontalFlip());
        // The crop was not named in the call, so only the source item may have it.
        EXPECT_EQ(uid == uids[0], bool(stream->GetSettings(Proc::SettingsEffectCrop::CLASS_ID, "$$GUI_EFFECT_CROP$$")));
    }
    // Changing the source's object afterwards shows that the other items got copies and not the
    // same shared pointer.
    flip->SetVerticalFlip(true);
    EXPECT_FALSE(std::dynamic_pointer_cast<Proc::SettingsEffectFlip>(
        model.GetItem(uids[3])->GetVideoStreams().front()->GetSettings(
            Proc::SettingsEffectFlip::CLASS_ID, "$$GUI_EFFECT_ROTATE$$"))
                     ->GetVerticalFlip());
    // The source item is left out: nothing about it changed.
    EXPECT_THAT(recorder.Events(), ElementsAre("changed 2", "changed 3", "changed 4"));
}

} // namespace
} // namespace Zelmar
