/*
 * Converts a clip with two audio tracks and checks that each track's volume setting reaches that
 * track alone. Levels are measured in source and output, and their difference is compared with the
 * gain asked for. A second test checks that editing one track is enough to forbid stream copy. The
 * clips are made once per suite, while each test gets fresh folders.
 */
#include "TranscoderTestSupport.h"

#include "media/OstrelCore/Transcoder/StreamCopyCheck.h"
#include "media/ProcessingSettings/SettingsFilterAudioVolume.h"
#include "support/MediaFixture.h"
#include "support/MediaProbe.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>

using namespace Zelmar;
using namespace Zelmar::Test;

namespace {

// Level of a decoded track in dB, leaving out the edges where the codec's delay shows.
double LevelOf(const DecodedAudio& audio)
{
    const size_t edge = size_t(audio.sampleRate / 10);
    double sum = 0.0;
    size_t count = 0;
    // Adding the edge to i, rather than taking it from the size, avoids unsigned wrap-around on
    // short tracks; those simply leave count at 0.
    for (size_t i = edge; i + edge < audio.samples.size(); ++i) {
        sum += double(audio.samples[i]) * audio.samples[i];
        ++count;
    }
    // The tiny addend keeps log10 away from zero, so pure silence gives -200, the same as a track
    // with nothing to measure.
    return count ? 10.0 * std::log10(sum / double(count) + 1e-20) : -200.0;
}

class TranscoderAudioTracksTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { fixture = std::make_unique<MediaFixture>(); }
    static void TearDownTestSuite() { fixture.reset(); }

    DataItemPtr TwoTrackItem(const char* output)
    {
        const DataItemPtr item = MakeItem(fixture->Path(Clip::MkvTwoAudioSubtitle), CataloguePreset("mkv_h264_same"),
            folder.filePath(output).toStdString());
        // This cannot be an ASSERT, which needs a function returning void.
        EXPECT_EQ(item->GetAudioStreams().size(), 2u);
        for (const ModelStreamInfo& info : item->GetAudioStreamsInfo()) {
            item->EnableStream(info.streamId);
        }
        return item;
    }

    static void SetVolume(const DataItemPtr& item, size_t track, double volume)
    {
        // A volume of 1.0 attaches no settings at all, so those cases cover a track without a
        // filter beside one that has it.
        if (volume != 1.0) {
            item->GetAudioStreams().at(track)->SetSettings(
                std::make_shared<Proc::SettingsFilterAudioVolume>(volume, false), "");
        }
    }

    static std::unique_ptr<MediaFixture> fixture;
    QTemporaryDir folder;
    // Conversions keep their parts here, beside the outputs' folder and never inside it.
    QTemporaryDir work;
};

std::unique_ptr<MediaFixture> TranscoderAudioTracksTest::fixture;

struct VolumeCase {
    const char* name;
    // Volumes are linear factors, not dB.
    double first;
    double second;
};

class TrackVolumeTest : public TranscoderAudioTracksTest, public ::testing::WithParamInterface<VolumeCase> { };

TEST_P(TrackVolumeTest, EveryTrackGetsItsOwnVolume)
{
    const VolumeCase& c = GetParam();
    const DataItemPtr item = TwoTrackItem("out.mkv");
    SetVolume(item, 0, c.first);
    SetVolume(item, 1, c.second);

    ASSERT_TRUE(ConvertInOneRun({ item }, work.filePath("temp").toStdString()).success)
        << item->GetProcessingError().GetErrorDescription();

    const std::string source = fixture->Path(Clip::MkvTwoAudioSubtitle);
    const std::string output = folder.filePath("out.mkv").toStdString();
    const double volumes[] = { c.first, c.second };
    for (int track = 0; track < 2; ++track) {
        const DecodedAudio before = MediaProbe::DecodeAudio(source, track);
        const DecodedAudio after = MediaProbe::DecodeAudio(output, track);
        ASSERT_FALSE(after.samples.empty()) << "track " << track;
        // A factor of 0.5 is expected as about -6 dB and 0.125 as about -18 dB. With a tolerance
        // of 1 dB, swapped volumes would fail.
        EXPECT_NEAR(LevelOf(after) - LevelOf(before), 20.0 * std::log10(volumes[track]), 1.0) << "track " << track;
        // Each track keeps its own sound, too.
        EXPECT_NEAR(MediaProbe::DominantFrequency(after), TestPattern::ToneFrequency(track), 5.0) << "track " << track;
    }
}

INSTANTIATE_TEST_SUITE_P(Volumes, TrackVolumeTest,
    ::testing::Values(VolumeCase { "BothSet", 0.5, 0.125 }, VolumeCase { "OnlyTheSecondSet", 1.0, 0.25 },
        VolumeCase { "OnlyTheFirstSet", 0.25, 1.0 }),
    [](const ::testing::TestParamInfo<VolumeCase>& info) { return info.param.name; });

TEST_F(TranscoderAudioTracksTest, AnEditOnAnyTrackRulesOutStreamCopy)
{
    const Conf::IPresetPtr preset = CataloguePreset("mkv_h264_same");
    const DataItemPtr item = TwoTrackItem("out.mkv");
    // The same item must pass before the edit, so that the refusal below can only come from the
    // volume. The second track is edited to show that the check looks beyond the first.
    ASSERT_TRUE(OstrelCore::StreamCopyCheck::CanCopyInto(*item, *preset));
    SetVolume(item, 1, 0.5);
    EXPECT_FALSE(OstrelCore::StreamCopyCheck::CanCopyInto(*item, *preset));
}

} // namespace
