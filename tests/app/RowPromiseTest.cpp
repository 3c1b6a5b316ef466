// What a row of the list promises of its output, against the file the conversion writes: the
// size it shows, the picture size and the sound, for the catalogue's common presets on clips of
// the kinds people convert (a moving camera picture with stereo sound, a phone's with mono sound
// at 44.1 kHz).
#include "FileList/MediaFileListItem.h"
#include "FileList/MediaFileListModel.h"
#include "FileList/SizePair.h"

#include "ConversionTestSupport.h"
#include "FileListTestSupport.h"
#include "media/MediaClient/PresetStorage.h"
#include "media/OstrelCore/MediaInfoExtractorQueue.h"
#include "media/OstrelCore/Settings.h"
#include "media/OstrelCore/TranscoderModel.h"
#include "media/ProcessingSettings/SettingsEditStream.h"
#include "media/ProcessingSettings/SettingsEffectCrop.h"
#include "support/FileMediaFixture.h"
#include "support/MediaProbe.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

namespace Zelmar {
namespace {

using namespace FileListTest;
using Zelmar::Test::Fixture;

// The size a row shows may be this share off the written file's, either way.
constexpr double SizeTolerance = 0.2;

struct ClipKind {
    const char* name;
    const char* container;
    const char* videoCodec;
    const char* audioCodec;
    int width;
    int height;
    double seconds;
    int shakePixels; // a hand-held picture moves, as real footage does
    int sampleRate;
    int channels;
};

const ClipKind Camera { "camera", "mp4", "libx264", "aac", 1280, 720, 6.0, 12, 48000, 2 };
const ClipKind Phone { "phone", "mp4", "libx264", "aac", 1280, 720, 6.0, 12, 44100, 1 };
// The small sources the other size tests make, of other codecs.
const ClipKind Hevc { "hevc", "mkv", "libx265", "aac", 640, 360, 2.0, 0, 48000, 2 };
const ClipKind Vp9 { "vp9", "webm", "libvpx-vp9", "libopus", 640, 360, 2.0, 0, 48000, 2 };

std::string MakeClip(const ClipKind& kind)
{
    Zelmar::Test::VideoSpec spec;
    spec.container = kind.container;
    spec.videoCodec = kind.videoCodec;
    spec.audioCodec = kind.audioCodec;
    spec.width = kind.width;
    spec.height = kind.height;
    spec.seconds = kind.seconds;
    spec.shakePixels = kind.shakePixels;
    spec.sampleRate = kind.sampleRate;
    spec.channels = kind.channels;
    spec.fileName = std::string("promise-") + kind.name + "." + kind.container;
    return Fixture().Make(spec);
}

// A list with one analysed row of the clip under the preset.
class RowPromiseTest : public ::testing::Test {
protected:
    void SetUp() override { core.SetMediaInfoExtractionQueue(MediaInfoExtractorQueue::Create(core)); }

    std::shared_ptr<DataItem> AddRow(const std::string& path, const char* presetId)
    {
        const Conf::IPresetPtr preset = SharedCatalogue()->GetPreset(presetId);
        EXPECT_TRUE(preset) << presetId;
        if (!preset) {
            return nullptr;
        }
        uid = core.AddItem(ioPath(path), preset);
        // The analysis ends on its own thread; the row builds its texts when the news of it
        // reaches this one, which on a loaded machine can be a while after the status turns.
        EXPECT_TRUE(PumpUntil(
            [&] {
                return core.GetItem(uid)->GetStatus() != DataItemStatusAnalyzing
                    && !Role(AudioStreamTextsRole).toStringList().isEmpty();
            },
            20000));
        Pump();
        return core.GetItem(uid);
    }

    QVariant Role(int role) const { return list.data(list.GetIndexByUid(uid), role); }

    // Converts the row's item; the written file's path, empty when the conversion failed.
    std::string Convert(const std::shared_ptr<DataItem>& item)
    {
        const QString target
            = folder.filePath(QStringLiteral("out.") + QString::fromStdString(item->GetPreset()->GetFileExtension()));
        item->SetDestinationPath(ioPath(target.toStdString()));
        return ConversionTest::Convert(item, folder.filePath(QStringLiteral("temp"))) ? target.toStdString()
                                                                                      : std::string();
    }

    TranscoderModel core;
    MediaFileListModel list { core, SharedCatalogue() };
    std::uint32_t uid = 0;
    QTemporaryDir folder;
};

struct SizeCase {
    ClipKind clip;
    const char* preset;
    const char* encoder; // the video encoder the preset needs, "" for none
};

void PrintTo(const SizeCase& c, std::ostream* out)
{
    *out << c.clip.name << " to " << c.preset;
}

class RowSizeTest : public RowPromiseTest, public ::testing::WithParamInterface<SizeCase> { };

// The size shown is the one FormatSizePair writes: the single size, or the larger end after "~".
TEST_P(RowSizeTest, TheSizeShownIsTheSizeWritten)
{
    const SizeCase& c = GetParam();
    for (const char* encoder : { c.encoder, c.clip.videoCodec, c.clip.audioCodec }) {
        if (*encoder && !Zelmar::Test::MediaFixture::HasEncoder(encoder)) {
            GTEST_SKIP() << "this libavcodec has no encoder " << encoder;
        }
    }
    const std::shared_ptr<DataItem> item = AddRow(MakeClip(c.clip), c.preset);
    ASSERT_TRUE(item);
    ASSERT_EQ(item->GetStatus(), DataItemStatusReady);
    const SizePair shown = Role(OutputSizeRole).value<SizePair>();
    ASSERT_GT(shown.second, 0u);
    const std::string output = Convert(item);
    ASSERT_FALSE(output.empty()) << item->GetProcessingError().GetErrorDescription();
    const double written = double(QFileInfo(QString::fromStdString(output)).size());
    const double ratio = double(shown.second) / written;
    std::cout << "row size: " << c.clip.name << " to " << c.preset << ": shown " << shown.first << "-" << shown.second
              << " bytes, written " << qint64(written) << " bytes, shown/written " << ratio << "\n";
    EXPECT_LE(std::abs(ratio - 1.0), SizeTolerance) << "shown " << shown.second << ", written " << written;
}

INSTANTIATE_TEST_SUITE_P(Presets, RowSizeTest,
    ::testing::Values(SizeCase { Camera, "mp4_h264_same", "libx264" }, SizeCase { Camera, "mp4_h264_1080p", "libx264" },
        SizeCase { Camera, "mkv_h264_1080p", "libx264" }, SizeCase { Camera, "mov_h264_1080p", "libx264" },
        SizeCase { Camera, "avi_xvid_same", "libxvid" }, SizeCase { Camera, "mp3_320", "" },
        SizeCase { Phone, "mp4_h264_same", "libx264" }, SizeCase { Phone, "mp4_h264_1080p", "libx264" },
        SizeCase { Hevc, "mp4_h264_1080p", "libx264" }, SizeCase { Hevc, "mkv_h264_720p", "libx264" },
        SizeCase { Vp9, "mp4_h264_1080p", "libx264" }, SizeCase { Vp9, "mkv_h264_720p", "libx264" }),
    [](const ::testing::TestParamInfo<SizeCase>& info) {
        std::string name = std::string(info.param.clip.name) + "_" + info.param.preset;
        return name;
    });

// A crop is what the output's picture is made of: the row shows the cropped size when the preset
// keeps the source's, and the file has it.
TEST_F(RowPromiseTest, ACroppedPictureIsShownAtTheSizeWritten)
{
    const std::shared_ptr<DataItem> item = AddRow(MakeClip(Camera), "mp4_h264_same");
    ASSERT_TRUE(item);
    EXPECT_EQ(Role(OutputResolutionRole).toString(), QStringLiteral("1280x720"));
    item->GetVideoStreams().front()->AddSettings(std::make_shared<Proc::SettingsEffectCrop>(240, 135, 800, 450), "");
    core.NotifyItemChanged(uid);
    Pump();
    EXPECT_EQ(Role(OutputResolutionRole).toString(), QStringLiteral("800x450"));
    const std::string output = Convert(item);
    ASSERT_FALSE(output.empty()) << item->GetProcessingError().GetErrorDescription();
    const std::optional<Zelmar::Test::ProbedStream> video = Zelmar::Test::MediaProbe::Probe(output).FirstOf("video");
    ASSERT_TRUE(video);
    EXPECT_EQ(QStringLiteral("%1x%2").arg(video->width).arg(video->height), QStringLiteral("800x450"));
}

// The sound as the row describes it is the sound written: the preset's rate and channels where it
// sets them, not the source's.
TEST_F(RowPromiseTest, TheSoundShownIsTheSoundWritten)
{
    const std::shared_ptr<DataItem> item = AddRow(MakeClip(Phone), "mp4_h264_same");
    ASSERT_TRUE(item);
    const QStringList tracks = Role(AudioStreamTextsRole).toStringList();
    ASSERT_EQ(tracks.size(), 2);
    std::cout << "row sound: " << tracks.front().toStdString() << "\n";
    EXPECT_TRUE(tracks.front().contains(QStringLiteral("160 Kbps"))) << tracks.front().toStdString();
    EXPECT_TRUE(tracks.front().contains(QStringLiteral("stereo"))) << tracks.front().toStdString();
    EXPECT_FALSE(tracks.front().contains(QStringLiteral("mono"))) << tracks.front().toStdString();
    const std::string output = Convert(item);
    ASSERT_FALSE(output.empty()) << item->GetProcessingError().GetErrorDescription();
    const std::optional<Zelmar::Test::ProbedStream> audio = Zelmar::Test::MediaProbe::Probe(output).FirstOf("audio");
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->channels, 2);
    EXPECT_EQ(audio->sampleRate, 48000);
}

} // namespace
} // namespace Zelmar
