/*
 * Checks DataItemProxy, which stands for a media item that can be swapped or taken away, and which
 * must give defined answers in either state. The fixture supplies the paths of sample clips,
 * AnalysedItem() makes items of them and ProxyOf() wraps an item in a proxy. Cuts and crops are
 * placed as settings directly on the item's model or its streams, and the tests then read their
 * effect through ResultToSourceTime() and GetFrameSize(). The last test covers the single
 * ObjectProxy instance and its signal.
 */
#include "AIUpscalingTestSupport.h"

#include "Constants/EffectKeys.h"
#include "Features/AIUpscaling/Entities/DataItemProxy.h"
#include "Features/AIUpscaling/Entities/ObjectProxy.h"
#include "media/ProcessingSettings/ModelItemWithStreams.h"
#include "media/ProcessingSettings/SettingsEffectCrop.h"
#include "media/ProcessingSettings/SettingsFilterCutController.h"
#include "support/MediaFixture.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

using namespace Zelmar;
using namespace Zelmar::Ostrel;
using Entities::DataItemProxy;
using Entities::IItem;
using Zelmar::Test::Clip;
using Zelmar::Test::MediaFixture;

namespace {

// The answer of ResultToSourceTime() when there is no item. The lowest 64-bit value cannot be
// mistaken for a position such as 0.
constexpr std::int64_t NoTime = std::numeric_limits<std::int64_t>::min();

class DataItemProxyTest : public testing::Test {
protected:
    // GoogleTest calls this pair once per test suite. The parameterised suites derived from this
    // class are suites of their own, so each of them fills and empties the same static pointer
    // again.
    static void SetUpTestSuite() { fixture = std::make_unique<MediaFixture>(); }
    static void TearDownTestSuite() { fixture.reset(); }

    static std::shared_ptr<DataItemProxy> ProxyOf(const std::shared_ptr<DataItem>& item)
    {
        auto proxy = std::make_shared<DataItemProxy>();
        proxy->SetItem(item);
        return proxy;
    }

    // The second path is what GetDestinationPath() returns afterwards; the clone test relies on it
    // when it expects /videos/in.mp4.
    static std::shared_ptr<DataItemProxy> ProxyOf(Clip clip)
    {
        return ProxyOf(TestSupport::AnalysedItem(fixture->Path(clip), "/videos/in.mp4"));
    }

    // Puts a crop that starts at 0,0 on one stream under the crop effect's key. Setting it per
    // stream lets a test give two streams of the same item different sizes.
    static void Crop(const Proc::SettingsEditStreamPtr& stream, std::uint32_t width, std::uint32_t height)
    {
        stream->SetSettings(
            std::make_shared<Proc::SettingsEffectCrop>(0, 0, width, height), Ostrel::EffectKeys::GUI_EFFECT_CROP);
    }

    static std::unique_ptr<MediaFixture> fixture;
};

std::unique_ptr<MediaFixture> DataItemProxyTest::fixture;

TEST_F(DataItemProxyTest, AnEmptyProxyGivesItsFallbacksAndIgnoresEverySetter)
{
    DataItemProxy proxy;
    proxy.SetCutIntervals({ Entities::CutInterval(0, 0, 100, false) });
    proxy.SetMode(DataItemProxy::ResultTimeMode);
    proxy.ResetCutIntervals();
    proxy.SetDestinationPath(ioPath("/videos/out.mp4"));
    proxy.SetDestinationFileName("out.mkv");

    // The values passed to the setters above have left no trace: the proxy is still invalid, and
    // its paths and cut intervals are empty.
    EXPECT_FALSE(proxy.IsValid());
    EXPECT_EQ(proxy.GetDataItem(), nullptr);
    EXPECT_TRUE(proxy.GetSourcePath().empty());
    EXPECT_TRUE(proxy.GetDestinationPath().empty());
    EXPECT_EQ(proxy.GetName(), "");
    EXPECT_EQ(proxy.GetPresetExtension(), "");
    EXPECT_EQ(proxy.GetFrameSize(), (IItem::FrameSize { 0, 0 }));
    EXPECT_TRUE(proxy.GetCutIntervals().empty());
    EXPECT_FALSE(proxy.IsImageOrAudio());
    // Even time 0 gives the marker. Without an item times are not passed through unchanged, as
    // they are for an item without a cut.
    EXPECT_EQ(proxy.ResultToSourceTime(0), NoTime);
    EXPECT_EQ(proxy.ResultToSourceTime(123456), NoTime);
}

TEST_F(DataItemProxyTest, SetItemRetargetsTheProxyAndAnEmptyOneMakesItInvalidAgain)
{
    const std::shared_ptr<DataItem> item = TestSupport::AnalysedItem(fixture->Path(Clip::Mp4H264Aac));
    DataItemProxy proxy;
    proxy.SetItem(item);
    ASSERT_TRUE(proxy.IsValid());
    EXPECT_EQ(proxy.GetDataItem(), item);
    EXPECT_EQ(proxy.GetSourcePath(), item->GetSourcePath());
    EXPECT_EQ(proxy.GetName(), ioPath(fixture->Path(Clip::Mp4H264Aac)).stem().ToUtf8());
    EXPECT_EQ(proxy.GetPresetExtension(), "mp4");
    EXPECT_EQ(proxy.GetSourceDuration(), item->GetSourceMetadata().duration);
    // Two durations of zero would also satisfy the comparison above, so the clip must have a real
    // length.
    EXPECT_GT(proxy.GetSourceDuration(), 0);

    proxy.SetItem(nullptr);
    EXPECT_FALSE(proxy.IsValid());
    EXPECT_TRUE(proxy.GetSourcePath().empty());
    // The proxy shared the item and never owned it alone.
    EXPECT_EQ(item.use_count(), 1);
}

TEST_F(DataItemProxyTest, TheNameIsTheSourceFileNameWithoutItsExtension)
{
    DataItemProxy proxy;
    // The name comes from the path alone, so no media is needed behind the item. Only the last
    // suffix goes, and ".final" stays.
    proxy.SetItem(std::make_shared<DataItem>(ioPath("/videos/holiday clip.final.mp4"), nullptr));
    EXPECT_EQ(proxy.GetName(), "holiday clip.final");
}

TEST_F(DataItemProxyTest, SetDestinationFileNameKeepsTheFolder)
{
    const auto proxy = ProxyOf(std::make_shared<DataItem>(ioPath("/videos/in.mp4"), nullptr));
    // The destination folder differs from the source folder /videos, so the result shows which of
    // the two is kept.
    proxy->SetDestinationPath(ioPath("C:/Video/in.mp4"));
    proxy->SetDestinationFileName("out.mkv");
    EXPECT_EQ(proxy->GetDestinationPath(), ioPath("C:/Video/out.mkv"));
    // The new name has to reach the item itself, not just the proxy.
    EXPECT_EQ(proxy->GetDataItem()->GetDestinationPath(), ioPath("C:/Video/out.mkv"));
}

TEST_F(DataItemProxyTest, CloneIsAnIndependentProxyInTheFirstMode)
{
    const auto proxy = ProxyOf(Clip::Mp4H264Aac);
    // The cut keeps the range from 200000 to 600000, which is 0.2 s to 0.6 s in microseconds.
    proxy->GetModelItemWithStreams()->SetSettings(
        std::make_shared<Proc::SettingsFilterCutController>(200000, 600000, 0, false));
    proxy->SetMode(DataItemProxy::ResultTimeMode);

    const std::shared_ptr<IItem> clone = proxy->Clone();
    ASSERT_TRUE(clone && clone->IsValid());
    EXPECT_NE(clone->GetDataItem(), proxy->GetDataItem());
    EXPECT_EQ(clone->GetSourcePath(), proxy->GetSourcePath());
    // The cut filter came along, the mode did not.
    EXPECT_EQ(clone->ResultToSourceTime(100000), 100000);
    clone->SetMode(DataItemProxy::ResultTimeMode);
    // 100000 into the result plus the cut's start at 200000 gives 300000, so the clone has its own
    // copy of the cut and its mode can be switched.
    EXPECT_EQ(clone->ResultToSourceTime(100000), 300000);

    // Renaming the clone's output would also change the original's destination if both proxies
    // shared one item.
    clone->SetDestinationFileName("other.mp4");
    EXPECT_EQ(proxy->GetDestinationPath(), ioPath("/videos/in.mp4"));
}

struct TimeCase {
    const char* name;
    int mode;
    bool cut;
    std::int64_t expected;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the name on a failure
// instead of the bytes of the struct.
void PrintTo(const TimeCase& test, std::ostream* out)
{
    *out << test.name;
}

class ResultToSourceTimeTest : public DataItemProxyTest, public testing::WithParamInterface<TimeCase> { };

// The kept range starts at 0.2 s: 0.1 s into the result is 0.3 s into the source.
TEST_P(ResultToSourceTimeTest, MapsResultTimesOnlyInTheResultModeWithAnEnabledCut)
{
    const auto proxy = ProxyOf(Clip::Mp4H264Aac);
    if (GetParam().cut) {
        proxy->GetModelItemWithStreams()->SetSettings(
            std::make_shared<Proc::SettingsFilterCutController>(200000, 600000, 0, false));
    }
    proxy->SetMode(GetParam().mode);
    EXPECT_EQ(proxy->ResultToSourceTime(100000), GetParam().expected);
}

// Mode 2 with a cut is the one row that shifts the time: 100000 + 200000 = 300000. Modes 0 and 1
// return the time unchanged in spite of a cut, and so does mode 2 without one.
INSTANTIATE_TEST_SUITE_P(Modes, ResultToSourceTimeTest,
    testing::Values(TimeCase { "Mode0Cut", 0, true, 100000 }, TimeCase { "Mode1Cut", 1, true, 100000 },
        TimeCase { "Mode2Cut", 2, true, 300000 }, TimeCase { "Mode0NoCut", 0, false, 100000 },
        TimeCase { "Mode2NoCut", 2, false, 100000 }),
    [](const testing::TestParamInfo<TimeCase>& info) { return std::string(info.param.name); });

TEST_F(DataItemProxyTest, SetModeBeforeAnItemIsIgnored)
{
    DataItemProxy proxy;
    proxy.SetMode(DataItemProxy::ResultTimeMode);
    const std::shared_ptr<DataItem> item = TestSupport::AnalysedItem(fixture->Path(Clip::Mp4H264Aac));
    item->GetModelItemWithStreams()->SetSettings(
        std::make_shared<Proc::SettingsFilterCutController>(200000, 600000, 0, false));
    proxy.SetItem(item);
    // The result would be 300000 if the proxy had remembered the mode for the item that came
    // later.
    EXPECT_EQ(proxy.ResultToSourceTime(100000), 100000);
}

TEST_F(DataItemProxyTest, FrameSizeIsTheCropOfTheFirstVideoStream)
{
    const auto proxy = ProxyOf(TestSupport::TwoVideoStreamItem());
    const auto streams = proxy->GetModelItemWithStreams()->GetStreams(Proc::SettingsEditStream::KIND_VIDEO);
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_EQ(proxy->GetFrameSize(), (IItem::FrameSize { 320, 240 }));

    // Different crops on the two streams tell which one decides: 200x100 is the first stream's,
    // 64x48 would be the second's.
    Crop(streams[0], 200, 100);
    Crop(streams[1], 64, 48);
    EXPECT_EQ(proxy->GetFrameSize(), (IItem::FrameSize { 200, 100 }));
}

// A crop without a size on the first stream still decides: the output size, not a later crop.
TEST_F(DataItemProxyTest, AnEmptyCropOnTheFirstStreamFallsBackToTheOutputSize)
{
    const auto proxy = ProxyOf(TestSupport::TwoVideoStreamItem());
    const auto streams = proxy->GetModelItemWithStreams()->GetStreams(Proc::SettingsEditStream::KIND_VIDEO);
    ASSERT_EQ(streams.size(), 2u);
    Crop(streams[0], 0, 0);
    Crop(streams[1], 64, 48);
    EXPECT_EQ(proxy->GetFrameSize(), (IItem::FrameSize { 320, 240 }));
}

TEST_F(DataItemProxyTest, AnItemWithoutVideoHasNoFrameSize)
{
    EXPECT_EQ(ProxyOf(Clip::Mp3)->GetFrameSize(), (IItem::FrameSize { 0, 0 }));
}

struct KindCase {
    const char* name;
    Clip clip;
    bool imageOrAudio;
};

void PrintTo(const KindCase& test, std::ostream* out)
{
    *out << test.name;
}

class IsImageOrAudioTest : public DataItemProxyTest, public testing::WithParamInterface<KindCase> { };

TEST_P(IsImageOrAudioTest, FollowsTheSourceContainer)
{
    EXPECT_EQ(ProxyOf(GetParam().clip)->IsImageOrAudio(), GetParam().imageOrAudio);
}

// The lambda turns the name of a row into the suffix of its test name, so the names must be unique
// and consist of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Clips, IsImageOrAudioTest,
    testing::Values(KindCase { "Mp3", Clip::Mp3, true }, KindCase { "Wav", Clip::Wav, true },
        KindCase { "Png", Clip::Png, true }, KindCase { "Jpeg", Clip::Jpeg, true },
        KindCase { "Mp4", Clip::Mp4H264Aac, false }, KindCase { "Mkv", Clip::MkvTwoAudioSubtitle, false },
        // Animated pictures are moving pictures here.
        KindCase { "AnimatedGif", Clip::AnimatedGif, false },
        // Never opened: no container to tell.
        KindCase { "RandomBytes", Clip::RandomBytes, false }),
    [](const testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

TEST(ObjectProxyTest, ThereIsOneInstanceAndItCarriesTheRequest)
{
    Entities::ObjectProxy* proxy = Entities::ObjectProxy::Instance();
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(Entities::ObjectProxy::Instance(), proxy);
    std::vector<bool> requests;
    const QMetaObject::Connection connection = QObject::connect(proxy, &Entities::ObjectProxy::ControlsEnableRequsted,
        [&requests](bool enabled) { requests.push_back(enabled); });
    // A lambda connected without a receiver object runs directly in the emitting thread, so the
    // request is recorded before this statement ends.
    emit proxy->ControlsEnableRequsted(false);
    // The proxy outlives this test while the lambda refers to a local vector, so the connection
    // has to be cut before the vector goes.
    QObject::disconnect(connection);
    EXPECT_EQ(requests, std::vector<bool> { false });
}

} // namespace
