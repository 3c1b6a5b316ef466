/*
 * Makes short clips in several containers, overwrites the picture rate they declare, and checks
 * the result twice: as libavformat and the decoder read it, and as Transcoder converts it. Both
 * suites run over the same table and start with the same helper, which returns the path of the
 * rewritten file, or an empty string that the tests turn into a skip. The picture count in the
 * table is the fixed point: rewriting must not change it and converting must not exceed it. A
 * plain test covers a file that has no rate to rewrite.
 */
#include "RateRewriter.h"
#include "Mutator.h"

#include "base/FilePath/ioPath.h"
#include "media/MediaClient/PresetStorage.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/Transcoder/Transcoder.h"

#include "support/MediaFixture.h"
#include "support/MediaProbe.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <QTemporaryDir>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <mutex>

namespace Zelmar {
namespace Fuzz {
namespace {

using Zelmar::Test::VideoSpec;

// Stream buffer iterators take the bytes raw, without skipping white space. A file that does not
// open gives an empty vector.
std::vector<std::uint8_t> ReadAll(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The stream is flushed and closed when it goes out of scope, so the file can be opened again by
// its path once this returns.
void WriteAll(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The rate libavformat gives the first video stream: its average, else its base rate.
double StatedRate(const std::string& path)
{
    // Failure at any step gives 0.0, which is below any rate in the table and so fails the
    // comparison. When opening fails, libavformat frees the context itself, so the early return
    // has nothing to close.
    AVFormatContext* context = nullptr;
    if (avformat_open_input(&context, path.c_str(), nullptr, nullptr) < 0) {
        return 0.0;
    }
    double rate = 0.0;
    if (avformat_find_stream_info(context, nullptr) >= 0) {
        const int index = av_find_best_stream(context, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (index >= 0) {
            const AVStream* stream = context->streams[index];
            // An average that could not be worked out has a zero numerator, and the stream's base
            // rate is taken instead.
            rate = av_q2d(stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate);
        }
    }
    avformat_close_input(&context);
    return rate;
}

// A clip of the given container, codecs, rate and length.
VideoSpec Clip(const char* container, const char* video, const char* audio, int fps, double seconds, const char* name)
{
    VideoSpec spec;
    spec.container = container;
    spec.videoCodec = video;
    spec.audioCodec = audio;
    spec.fps = fps;
    spec.seconds = seconds;
    // The std::string makes this a comparison of text; two plain pointers would be compared by
    // address.
    spec.sampleRate = std::string(audio) == "libmp3lame" ? 44100 : 48000;
    spec.fileName = name;
    return spec;
}

struct RateCase {
    const char* name;
    VideoSpec spec;
    double rate; // what the file is made to state; libavformat then says as much or more
    int pictures; // what decodes from the clip
};

void PrintTo(const RateCase& c, std::ostream* out)
{
    *out << c.name;
}

// Not derived from testing::Test, so that a suite can combine it with TestWithParam and still have
// a single googletest base.
class RateFixture {
protected:
    static Zelmar::Test::MediaFixture& Media()
    {
        // Built at first use and kept until the process ends, so the clips of both suites are made
        // in one fixture.
        static Zelmar::Test::MediaFixture fixture;
        return fixture;
    }

    // The clip made and its stated rate rewritten; fails the test where nothing was rewritten.
    static std::string Damaged(const RateCase& c)
    {
        // Asked before the clip is made, so a libavcodec without one of the encoders leads to a
        // skip and not to a failure.
        for (const char* encoder : { c.spec.videoCodec.c_str(), c.spec.audioCodec.c_str() }) {
            if (!Zelmar::Test::MediaFixture::HasEncoder(encoder)) {
                return {};
            }
        }
        const std::string path = Media().Make(c.spec);
        std::vector<std::uint8_t> bytes = ReadAll(path);
        // The bytes are changed in place, and the returned text is empty when nothing was
        // rewritten.
        const std::string done = RewriteDeclaredRate(bytes, c.rate);
        // EXPECT and not ASSERT, because this function returns a value.
        EXPECT_FALSE(done.empty()) << "nothing rewritten in " << c.name;
        // A new name leaves the clip itself intact, and the file extension stays the same.
        const std::string damaged = Media().Dir() + "/rewritten-" + c.spec.fileName;
        WriteAll(damaged, bytes);
        return damaged;
    }
};

class RateRewriterTest : public RateFixture, public ::testing::TestWithParam<RateCase> { };

// The file then states the rate, and still holds every picture it held.
TEST_P(RateRewriterTest, FileStatesTheRateAndKeepsItsPictures)
{
    const RateCase& c = GetParam();
    const std::string damaged = Damaged(c);
    if (damaged.empty()) {
        GTEST_SKIP() << "this libavcodec lacks an encoder of " << c.name;
    }
    // Two percent is left for rates a container can only state nearly: for 60 the limit is 58.8,
    // so 59.94 passes. There is no upper limit.
    EXPECT_GE(StatedRate(damaged), c.rate * 0.98);
    EXPECT_EQ(static_cast<int>(Zelmar::Test::MediaProbe::DecodeVideo(damaged).frames.size()), c.pictures);
}

// The last number is the clip's own rate times its length, 1 x 2 = 2 or 25 x 2 = 50, and does not
// depend on the rate written over it.
const RateCase RateCases[] = {
    // The three kinds of file a reliability run found repeating pictures without end or measure.
    { "SlowTransportStream", Clip("mpegts", "libx264", "aac", 1, 2.0, "slow.ts"), 90000, 2 },
    { "Flash", Clip("flv", "flv", "libmp3lame", 25, 2.0, "flash.flv"), 125, 50 },
    { "WindowsMedia", Clip("asf", "wmv2", "wmav2", 25, 2.0, "windows.wmv"), 169, 50 },
    { "Matroska", Clip("matroska", "libx264", "aac", 25, 2.0, "tracks.mkv"), 1000, 50 },
    { "ProgramStream", Clip("vob", "mpeg2video", "mp2", 25, 2.0, "title.vob"), 60, 50 },
};

INSTANTIATE_TEST_SUITE_P(Containers, RateRewriterTest, ::testing::ValuesIn(RateCases),
    [](const ::testing::TestParamInfo<RateCase>& info) { return std::string(info.param.name); });

// The parameterised tests are registered under the prefix Containers/, so this plain test can use
// the same suite name.
TEST(RateRewriterTest, FileStatingNoRateIsLeftAsItWas)
{
    Zelmar::Test::MediaFixture fixture;
    // Written in full, because Clip alone names the function above.
    std::vector<std::uint8_t> bytes = ReadAll(fixture.Path(Zelmar::Test::Clip::Wav));
    const std::vector<std::uint8_t> seed = bytes;
    EXPECT_TRUE(RewriteDeclaredRate(bytes, 125).empty());
    EXPECT_EQ(bytes, seed);
    // Through Mutate the same file comes back unchanged as well, and the description says why.
    const Mutant mutant = Mutate(seed, Mutation::RewrittenRate, 1, 5);
    EXPECT_EQ(mutant.bytes, seed);
    EXPECT_EQ(mutant.description, "no stated picture rate to rewrite");
}

// The conversion core's answer to such files: the output holds the pictures there are, at the
// times they were shown, and is done in seconds.
class DamagedRateConversionTest : public RateFixture, public ::testing::TestWithParam<RateCase> { };

TEST_P(DamagedRateConversionTest, OutputHoldsNoMorePicturesThanDecodeAndEndsInSeconds)
{
    const RateCase& c = GetParam();
    const std::string damaged = Damaged(c);
    if (damaged.empty()) {
        GTEST_SKIP() << "this libavcodec lacks an encoder of " << c.name;
    }
    auto storage = ClientAPI::PresetStorage::Create();
    storage->LoadPresets(ioPath(std::string(OSTREL_SOURCE_DIR) + "/resources/presets/StandardPresets.json"), ioPath());
    const Conf::IPresetPtr preset = storage->GetPreset("mp4_h264_same");
    ASSERT_TRUE(preset);
    QTemporaryDir folder;
    auto item = std::make_shared<DataItem>(ioPath(damaged), preset);
    item->ExtractStreamsInfo();
    // The damaged file must still pass analysis, or the conversion below would have nothing to
    // show.
    ASSERT_EQ(item->GetStatus(), DataItemStatusReady);
    const std::string output = folder.filePath("output.mp4").toStdString();
    item->SetDestinationPath(ioPath(output));

    // Declared before the transcoder on purpose: locals are destroyed in reverse order, so what
    // the callback holds by reference outlives the object that calls it.
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool success = false;
    Transcoder transcoder;
    transcoder.SetTemporaryDir(ioPath(folder.path().toStdString()));
    transcoder.SetTranscondingResultCallback([&](const Transcoder::TranscondingResult& result) {
        std::lock_guard<std::mutex> lock(mutex);
        success = result.success;
        finished = true;
        done.notify_all();
    });
    transcoder.Start({ item });
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate covers a conversion that ended before the wait began, and wake-ups without
        // a result. On a timeout its last value is returned.
        const bool inTime = done.wait_for(lock, std::chrono::seconds(60), [&] { return finished; });
        if (!inTime) {
            // The callback takes the same mutex. If Abort waited for a callback while the lock was
            // held here, neither could go on.
            lock.unlock();
            transcoder.Abort();
            FAIL() << c.name << " was still converting after a minute";
        }
    }
    ASSERT_TRUE(success);
    const Zelmar::Test::DecodedVideo video = Zelmar::Test::MediaProbe::DecodeVideo(output);
    EXPECT_LE(static_cast<int>(video.frames.size()), c.pictures);
    // With 50 pictures the output may hold 25 to 50, with 2 it may hold 1 or 2. The lower limit
    // keeps a nearly empty output from passing as one without repetition.
    EXPECT_GE(static_cast<int>(video.frames.size()), c.pictures / 2);
    // Shown when they were: the last picture no later than the source's end.
    ASSERT_FALSE(video.seconds.empty());
    EXPECT_LE(video.seconds.back(), c.spec.seconds);
}

INSTANTIATE_TEST_SUITE_P(Containers, DamagedRateConversionTest, ::testing::ValuesIn(RateCases),
    [](const ::testing::TestParamInfo<RateCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace Fuzz
} // namespace Zelmar
