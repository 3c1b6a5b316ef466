#include "DamagedCopies.h"
#include "EngineTestSupport.h"
#include "TranscoderTestSupport.h"

#include "support/LogCapture.h"
#include "support/MediaFixture.h"
#include "support/MediaProbe.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/avutil.h>
}

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <cmath>
#include <functional>
#include <iostream>
#include <ostream>
#include <tuple>
#include <vector>

using namespace Zelmar;
using namespace Zelmar::Test;

namespace {

// What an output holds of its source: seconds of picture (its frames at the clips' 25 fps) and
// of decoded sound, and where each ends.
struct Kept {
    double videoSeconds = 0.0;
    double videoEnd = 0.0;
    double audioSeconds = 0.0;
    double audioEnd = 0.0;
    int audioStreams = 0;
    int videoStreams = 0;
};

std::ostream& operator<<(std::ostream& out, const Kept& kept)
{
    return out << "video " << kept.videoSeconds << " s ending at " << kept.videoEnd << ", audio " << kept.audioSeconds
               << " s ending at " << kept.audioEnd << " in " << kept.audioStreams << " streams";
}

Kept KeptIn(const std::string& path)
{
    Kept kept;
    const ProbedFile file = MediaProbe::Probe(path);
    bool video = false;
    for (const ProbedStream& stream : file.streams) {
        if (stream.type == "video") {
            ++kept.videoStreams;
        }
        if (stream.type == "video" && !video) {
            video = true;
            kept.videoSeconds = stream.packets / 25.0;
            kept.videoEnd = stream.startSeconds + stream.seconds;
        } else if (stream.type == "audio") {
            if (kept.audioStreams++ == 0) {
                const DecodedAudio audio = MediaProbe::DecodeAudio(path, 0);
                if (audio.sampleRate > 0) {
                    kept.audioSeconds = double(audio.samples.size()) / audio.sampleRate;
                }
                kept.audioEnd = stream.startSeconds + stream.seconds;
            }
        }
    }
    return kept;
}

VideoSpec TenSeconds(const std::string& container, const std::string& video, const std::string& audio, int audioTracks)
{
    VideoSpec spec;
    spec.container = container;
    spec.videoCodec = video;
    spec.audioCodec = audio;
    spec.audioTracks = audioTracks;
    spec.seconds = 10.0;
    return spec;
}

using Damage = std::function<void(DamagedCopies::Bytes&)>;

// A damaged copy of a generated clip, and the clip itself to compare with.
class DamagedSource {
public:
    DamagedSource(MediaFixture& fixture, const QTemporaryDir& folder, const VideoSpec& spec, const Damage& damage)
        : original(fixture.Make(spec))
        , damaged(folder.filePath(QString::fromStdString("damaged." + spec.container)).toStdString())
    {
        DamagedCopies::Bytes bytes = DamagedCopies::Read(original);
        damage(bytes);
        DamagedCopies::Write(damaged, bytes);
    }

    const std::string original;
    const std::string damaged;
};

class DamagedSourceTest : public ::testing::Test {
protected:
    MediaFixture fixture;
    QTemporaryDir folder;
    // Conversions keep their parts here, beside the outputs' folder and never inside it.
    QTemporaryDir work;

    std::string Out(const std::string& name) const
    {
        return folder.filePath(QString::fromStdString(name)).toStdString();
    }

    // The engine's job that turns every picture and sound stream of the source to H.264 and AAC
    // in Matroska, or copies them into it; subtitle streams are copied.
    static Proc::TranscodeJob MatroskaJob(const std::string& source, const std::string& target, bool copy = false)
    {
        Proc::TranscodeJob job;
        job.inputs.push_back(InputOf(source));
        job.muxer = "matroska";
        job.video.encoder = copy ? "copy" : "libx264";
        job.audio.encoder = copy ? "copy" : "aac";
        job.outputPaths = { target };
        return job;
    }

    // That job without the subtitle streams, run.
    Proc::JobResult Convert(const std::string& source, const std::string& target, bool copy = false)
    {
        Proc::TranscodeJob job = MatroskaJob(source, target, copy);
        job.inputs.back().subtitleTracks.clear();
        return RunJob(job, work.filePath("temp").toStdString()).result;
    }

    // The same conversion by the ffmpeg command line, of the streams it chooses or those given;
    // empty when it made nothing, with what it said in `log`.
    std::string Reference(const std::string& source, const QStringList& streams, bool copy, std::string& log)
    {
        const std::string target = Out("reference.mkv");
        QStringList arguments { "-nostdin", "-hide_banner", "-loglevel", "fatal", "-y", "-i",
            QString::fromStdString(source) };
        for (const QString& stream : streams) {
            arguments << "-map" << stream;
        }
        if (copy) {
            arguments << "-c"
                      << "copy";
        } else {
            arguments << "-c:v"
                      << "libx264"
                      << "-preset"
                      << "veryfast"
                      << "-c:a"
                      << "aac";
        }
        arguments << "-f"
                  << "matroska" << QString::fromStdString(target);
        QProcess process;
        process.start(QStandardPaths::findExecutable("ffmpeg"), arguments);
        const bool finished = process.waitForFinished(120000);
        log = process.readAllStandardError().right(2000).toStdString();
        if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
            return std::string();
        }
        return target;
    }
};

struct DamageCase {
    const char* name;
    VideoSpec clip;
    Damage damage;
    // The warning the run ends with: a stream left out. 0 for none.
    int warning;
    // The streams the ffmpeg command line is to convert, where its own choice would take a
    // stream that cannot be decoded and fail.
    QStringList referenceStreams;
};

void PrintTo(const DamageCase& c, std::ostream* out)
{
    *out << c.name;
}

// Each damage, with the streams converted and with them copied as they are.
class DamagedCopyTest : public DamagedSourceTest,
                        public ::testing::WithParamInterface<std::tuple<DamageCase, bool>> { };

TEST_P(DamagedCopyTest, KeepsWhatTheCommandLineKeepsInSync)
{
    const DamageCase& c = std::get<0>(GetParam());
    const bool copy = std::get<1>(GetParam());
    if (QStandardPaths::findExecutable("ffmpeg").isEmpty()) {
        GTEST_SKIP() << "the ffmpeg command line gives the reference; scripts/setup installs it";
    }
    const DamagedSource source(fixture, folder, c.clip, c.damage);
    const std::string target = Out("out.mkv");
    const Proc::JobResult result = Convert(source.damaged, target, copy);
    ASSERT_EQ(result.outcome, Proc::JobResult::Outcome::Succeeded) << result.error.GetErrorDescription();
    EXPECT_EQ(result.warning.GetErrorCode(), c.warning) << result.warning.GetErrorDescription();

    std::string log;
    const std::string reference = Reference(source.damaged, c.referenceStreams, copy, log);
    ASSERT_FALSE(reference.empty()) << "the ffmpeg command line made nothing of " << source.damaged << ": " << log;
    const Kept original = KeptIn(source.original);
    const Kept ours = KeptIn(target);
    const Kept theirs = KeptIn(reference);
    SCOPED_TRACE(::testing::Message() << "original: " << original << "; ours: " << ours << "; ffmpeg: " << theirs);

    EXPECT_NEAR(ours.videoSeconds, theirs.videoSeconds, 1.0);
    EXPECT_NEAR(ours.audioSeconds, theirs.audioSeconds, 1.0);
    // Nothing readable is lost, whatever the reference does.
    EXPECT_GT(ours.videoSeconds, original.videoSeconds - 1.0);
    EXPECT_GT(ours.audioSeconds, original.audioSeconds - 1.0);
    EXPECT_NEAR(ours.audioEnd, ours.videoEnd, 1.0);
    // Every stream that can be decoded is there; one that cannot is not, not even empty.
    EXPECT_EQ(ours.audioStreams, original.audioStreams - (c.warning ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedCopyTest,
    ::testing::Combine(::testing::Values(DamageCase { "BadAudioTimestamp", TenSeconds("mpegts", "libx264", "aac", 1),
                                             [](DamagedCopies::Bytes& ts) {
                                                 DamagedCopies::ShiftTsTimestamp(
                                                     ts, DamagedCopies::TsAudioPids(ts).front(), 0.55, 60.0);
                                             },
                                             0, {} },
                           DamageCase { "OggJunkPacket", TenSeconds("ogg", "libtheora", "libvorbis", 1),
                               [](DamagedCopies::Bytes& ogg) { DamagedCopies::InsertOggJunkPage(ogg, 0.55); }, 0, {} },
                           DamageCase { "OggOpusJunkPacket", TenSeconds("ogg", "libtheora", "libopus", 1),
                               [](DamagedCopies::Bytes& ogg) { DamagedCopies::InsertOggJunkPage(ogg, 0.55); }, 0, {} },
                           DamageCase { "UndecodableTsStream", TenSeconds("mpegts", "libx264", "aac", 2),
                               [](DamagedCopies::Bytes& ts) {
                                   DamagedCopies::GarbleTsStream(ts, DamagedCopies::TsAudioPids(ts).back());
                               },
                               Proc::SOURCE_FILE_IO_ERROR, { "0:v:0", "0:a:0" } },
                           DamageCase { "DuplicatedChunk", TenSeconds("mpegts", "libx264", "aac", 1),
                               [](DamagedCopies::Bytes& ts) { DamagedCopies::DuplicateTsChunk(ts, 0.4, 0.6); }, 0, {} },
                           DamageCase { "SwappedChunks", TenSeconds("mpegts", "libx264", "aac", 1),
                               [](DamagedCopies::Bytes& ts) { DamagedCopies::SwapTsChunks(ts, 0.3, 0.6, 0.2); }, 0,
                               {} }),
        ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<DamageCase, bool>>& info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "Copied" : "Converted");
    });

// With nothing decodable the conversion has nothing to keep: it fails as for an unreadable file
// and leaves no output.
TEST_F(DamagedSourceTest, ASourceWithNoDecodableStreamFails)
{
    const DamagedSource source(
        fixture, folder, TenSeconds("mpegts", "libx264", "aac", 2), [](DamagedCopies::Bytes& ts) {
            DamagedCopies::GarbleTsStream(ts, DamagedCopies::TsVideoPid(ts));
            for (int pid : DamagedCopies::TsAudioPids(ts)) {
                DamagedCopies::GarbleTsStream(ts, pid);
            }
        });
    const Proc::JobResult result = Convert(source.damaged, Out("out.mkv"));
    EXPECT_EQ(result.outcome, Proc::JobResult::Outcome::Failed);
    EXPECT_EQ(result.error.GetErrorCode(), Proc::SOURCE_FILE_IO_ERROR) << result.error.GetErrorDescription();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Out("out.mkv"))));
    EXPECT_TRUE(FilesIn(work.filePath("temp").toStdString()).empty());
}

struct PictureDamage {
    const char* name;
    Damage damage;
};

void PrintTo(const PictureDamage& c, std::ostream* out)
{
    *out << c.name;
}

class UndecodablePictureTest : public DamagedSourceTest, public ::testing::WithParamInterface<PictureDamage> { };

// A damaged picture does not take the sound with it, whether the damage shows when the file is
// opened or only when not one frame decodes; the output has no picture track at all then, since
// an empty one would pass for a picture that converted.
TEST_P(UndecodablePictureTest, LeavesTheSoundAndNoEmptyPicture)
{
    const DamagedSource source(fixture, folder, TenSeconds("mpegts", "libx264", "aac", 1), GetParam().damage);
    const std::string target = Out("out.mkv");
    TestSupport::LogCapture log;
    const Proc::JobResult result = Convert(source.damaged, target);
    ASSERT_EQ(result.outcome, Proc::JobResult::Outcome::Succeeded) << result.error.GetErrorDescription();
    EXPECT_EQ(result.warning.GetErrorCode(), Proc::SOURCE_FILE_IO_ERROR);
    EXPECT_NE(result.warning.GetErrorDescription().find("cannot be decoded"), std::string::npos)
        << result.warning.GetErrorDescription();
    EXPECT_EQ(log.Count(google::GLOG_WARNING, "out of the conversion"), 1);
    const Kept kept = KeptIn(target);
    EXPECT_EQ(kept.videoStreams, 0) << kept;
    EXPECT_EQ(kept.audioStreams, 1);
    EXPECT_NEAR(kept.audioSeconds, 10.0, 0.5);
    EXPECT_TRUE(FilesIn(work.filePath("temp").toStdString()).empty());
}

INSTANTIATE_TEST_SUITE_P(Damages, UndecodablePictureTest,
    ::testing::Values(
        PictureDamage { "EveryPacketGarbled",
            [](DamagedCopies::Bytes& ts) { DamagedCopies::GarbleTsStream(ts, DamagedCopies::TsVideoPid(ts)); } },
        PictureDamage { "KeyframesGarbled",
            [](DamagedCopies::Bytes& ts) { DamagedCopies::GarbleTsKeyframes(ts, DamagedCopies::TsVideoPid(ts)); } }),
    [](const ::testing::TestParamInfo<PictureDamage>& info) { return std::string(info.param.name); });

class LostKeyframeTimestampsTest : public DamagedSourceTest,
                                   public ::testing::WithParamInterface<std::tuple<double, bool>> { };

// A keyframe whose time stamps were lost is kept where it lies, converted or copied: without it,
// every frame up to the next keyframe would be lost with it, and a first frame lost would start
// the picture late.
TEST_P(LostKeyframeTimestampsTest, KeepsEveryDecodableFrame)
{
    const double at = std::get<0>(GetParam());
    const bool copy = std::get<1>(GetParam());
    const DamagedSource source(
        fixture, folder, TenSeconds("mpegts", "libx264", "aac", 1), [at](DamagedCopies::Bytes& ts) {
            DamagedCopies::ClearTsKeyframeTimestamps(ts, DamagedCopies::TsVideoPid(ts), at);
        });
    const std::string target = Out("out.mkv");
    const Proc::JobResult result = Convert(source.damaged, target, copy);
    ASSERT_EQ(result.outcome, Proc::JobResult::Outcome::Succeeded) << result.error.GetErrorDescription();
    const size_t decodable = MediaProbe::DecodeVideo(source.damaged).frames.size();
    const DecodedVideo output = MediaProbe::DecodeVideo(target);
    ASSERT_GT(decodable, 200u);
    EXPECT_GE(output.frames.size() + 1, decodable);
    ASSERT_FALSE(output.seconds.empty());
    EXPECT_NEAR(output.seconds.front(), 0.0, 0.1);
    // In its place: the picture stays in time with the sound.
    const Kept kept = KeptIn(target);
    EXPECT_NEAR(kept.audioEnd, kept.videoEnd, 0.5) << kept;
}

INSTANTIATE_TEST_SUITE_P(Where, LostKeyframeTimestampsTest,
    ::testing::Combine(::testing::Values(0.0, 0.5), ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<double, bool>>& info) {
        return std::string(std::get<0>(info.param) == 0.0 ? "First" : "Middle")
            + (std::get<1>(info.param) ? "Copied" : "Converted");
    });

struct BrokenPicture {
    const char* container;
    const char* muxer;
    double atSeconds;
};

void PrintTo(const BrokenPicture& c, std::ostream* out)
{
    *out << c.container << " at " << c.atSeconds << " s";
}

class BrokenPictureTest : public DamagedSourceTest, public ::testing::WithParamInterface<BrokenPicture> { };

// A picture the decoder refuses costs that picture only, also when the refusal is told while
// the decoder is drained at the end (with several decoding threads it is told frames later).
TEST_P(BrokenPictureTest, CostsOnlyItself)
{
    const BrokenPicture& c = GetParam();
    const std::string original = fixture.Make(TenSeconds(c.container, "libx264", "aac", 1));
    const std::string damaged = Out(std::string("broken.") + c.container);
    DamagedCopies::RemuxWithBrokenPicture(original, damaged, c.muxer, c.atSeconds);
    const size_t decodable = MediaProbe::DecodeVideo(damaged).frames.size();
    ASSERT_GT(decodable, 200u);
    const std::string target = Out("out.mkv");
    const Proc::JobResult result = Convert(damaged, target);
    ASSERT_EQ(result.outcome, Proc::JobResult::Outcome::Succeeded) << result.error.GetErrorDescription();
    const Kept kept = KeptIn(target);
    // Every picture that decodes, each once and in its place: the pictures after the broken one
    // keep their times, so the picture still ends with the sound.
    EXPECT_GE(kept.videoSeconds * 25.0 + 1.0, double(decodable)) << kept;
    EXPECT_LE(kept.videoSeconds * 25.0, double(decodable) + 1.0) << kept;
    EXPECT_NEAR(kept.videoEnd, 10.0, 0.2) << kept;
    EXPECT_NEAR(kept.audioSeconds, 10.0, 0.2) << kept;
}

INSTANTIATE_TEST_SUITE_P(Where, BrokenPictureTest,
    ::testing::Values(BrokenPicture { "mp4", "mp4", 9.8 }, BrokenPicture { "mp4", "mp4", 5.0 },
        BrokenPicture { "matroska", "matroska", 9.8 }),
    [](const ::testing::TestParamInfo<BrokenPicture>& info) {
        return std::string(info.param.muxer) + (info.param.atSeconds > 9.0 ? "NearTheEnd" : "Midway");
    });

// Damaged set-up data keeps the decoder from opening; the picture still converts.
TEST_F(DamagedSourceTest, ASoundWhoseDecoderDoesNotOpenIsLeftOut)
{
    const DamagedSource source(fixture, folder, TenSeconds("ogg", "libtheora", "libvorbis", 1),
        [](DamagedCopies::Bytes& ogg) { DamagedCopies::GarbleOggVorbisSetup(ogg); });
    const std::string target = Out("out.mkv");
    const Proc::JobResult result = Convert(source.damaged, target);
    ASSERT_EQ(result.outcome, Proc::JobResult::Outcome::Succeeded) << result.error.GetErrorDescription();
    EXPECT_EQ(result.warning.GetErrorCode(), Proc::SOURCE_FILE_IO_ERROR);
    EXPECT_EQ(result.warning.GetCodecID(), "vorbis");
    const Kept kept = KeptIn(target);
    EXPECT_EQ(kept.audioStreams, 0);
    EXPECT_NEAR(kept.videoSeconds, 10.0, 0.5);
}

// A track whose set-up data is sound but whose every packet is junk: the other track and the
// picture convert, and the run says what it could not keep.
TEST_F(DamagedSourceTest, ATrackOfJunkInMatroskaCostsOnlyItself)
{
    const std::string original = fixture.Make(TenSeconds("matroska", "libx264", "aac", 2));
    const std::string damaged = Out("junk track.mkv");
    DamagedCopies::RemuxWithGarbledAudio(original, damaged, "matroska", 1);
    const std::string target = Out("out.mkv");
    const Proc::JobResult result = Convert(damaged, target);
    ASSERT_EQ(result.outcome, Proc::JobResult::Outcome::Succeeded) << result.error.GetErrorDescription();
    EXPECT_EQ(result.warning.GetErrorCode(), Proc::SOURCE_FILE_IO_ERROR);
    const Kept kept = KeptIn(target);
    EXPECT_NEAR(kept.videoSeconds, 10.0, 0.5);
    EXPECT_NEAR(kept.audioSeconds, 10.0, 0.5);
    EXPECT_NEAR(kept.audioEnd, kept.videoEnd, 1.0);
    // The junk track is not kept as an empty one.
    EXPECT_EQ(kept.audioStreams, 1) << kept;
}

// Subtitle cues stay with the picture they belong to after a stretch that is read twice.
TEST_F(DamagedSourceTest, CuesAfterAStretchReadTwiceKeepTheirPlace)
{
    VideoSpec spec = TenSeconds("matroska", "libx264", "aac", 1);
    spec.subtitles = true;
    const DamagedSource source(
        fixture, folder, spec, [](DamagedCopies::Bytes& mkv) { DamagedCopies::DuplicateBytes(mkv, 0.4, 0.6); });
    const std::string target = Out("out.mkv");
    const Proc::TranscodeJob job = MatroskaJob(source.damaged, target);
    ASSERT_EQ(job.inputs.back().subtitleTracks.size(), 1u);
    const Proc::JobResult result = RunJob(job, work.filePath("temp").toStdString()).result;
    ASSERT_EQ(result.outcome, Proc::JobResult::Outcome::Succeeded) << result.error.GetErrorDescription();

    // The stretch read twice lies before the last cue, which moves on by as much as the picture.
    const double extra = KeptIn(target).videoSeconds - KeptIn(source.original).videoSeconds;
    ASSERT_GT(extra, 1.0);
    const std::vector<SubtitleCue> cues = MediaProbe::ReadSubtitles(target);
    const std::vector<SubtitleCue> written = TestPattern::SubtitleCues(spec.seconds);
    ASSERT_FALSE(cues.empty());
    EXPECT_EQ(cues.back().text, written.back().text);
    EXPECT_NEAR(cues.back().startMs / 1000.0, written.back().startMs / 1000.0 + extra, 0.3);
}

// The list's item of such a source is converted, and its row has the warning to show.
TEST_F(DamagedSourceTest, TheItemOfASourceWithAStreamLeftOutIsConvertedWithAWarning)
{
    const DamagedSource source(fixture, folder, TenSeconds("mpegts", "libx264", "aac", 2),
        [](DamagedCopies::Bytes& ts) { DamagedCopies::GarbleTsStream(ts, DamagedCopies::TsAudioPids(ts).back()); });
    const std::string target = Out("item.mp4");
    const DataItemPtr item = MakeItem(source.damaged, CataloguePreset("mp4_h264_same"), target);
    ASSERT_TRUE(item);
    ASSERT_EQ(item->GetAudioStreamsInfo().size(), 2u);
    for (const ModelStreamInfo& info : item->GetAudioStreamsInfo()) {
        item->EnableStream(info.streamId);
    }

    TestSupport::LogCapture log;
    Transcoder transcoder;
    transcoder.SetTemporaryDir(ioPath(work.filePath("temp").toStdString()));
    TranscoderRecorder recorder(transcoder);
    ASSERT_TRUE(transcoder.ReadyToStart());
    transcoder.Start({ item });
    ASSERT_TRUE(recorder.WaitForResults(1));

    EXPECT_TRUE(recorder.Results().front().success);
    EXPECT_EQ(log.Count(google::GLOG_WARNING, "out of the conversion"), 1);
    EXPECT_EQ(item->GetStatus(), DataItemStatusConverted);
    EXPECT_EQ(item->GetProcessingError().GetErrorCode(), Proc::SOURCE_FILE_IO_ERROR);
    EXPECT_NE(item->GetProcessingError().GetErrorDescription().find("cannot be decoded"), std::string::npos)
        << item->GetProcessingError().GetErrorDescription();
    const Kept kept = KeptIn(target);
    EXPECT_EQ(kept.audioStreams, 1);
    EXPECT_NEAR(kept.videoSeconds, 10.0, 0.5);
    EXPECT_NEAR(kept.audioSeconds, 10.0, 0.5);
}

// A conversion of a sound source clears a warning the item had from an earlier one.
TEST_F(DamagedSourceTest, AConversionWithNothingLeftOutHasNoWarning)
{
    const std::string target = Out("clean.mp4");
    const DataItemPtr item = MakeItem(fixture.Path(Clip::Mp4H264Aac), CataloguePreset("mp4_h264_same"), target);
    ASSERT_TRUE(item);
    item->SetProcessingError(Proc::ProcessingError(Proc::SOURCE_FILE_IO_ERROR, "from before"));
    Transcoder transcoder;
    transcoder.SetTemporaryDir(ioPath(work.filePath("temp").toStdString()));
    TranscoderRecorder recorder(transcoder);
    transcoder.Start({ item });
    ASSERT_TRUE(recorder.WaitForResults(1));
    EXPECT_EQ(item->GetStatus(), DataItemStatusConverted);
    EXPECT_FALSE(item->GetProcessingError().IsError());
}

} // namespace

namespace {

struct WildCase {
    const char* name;
    // The damaged copy of a ten-second clip, made in the folder.
    std::function<std::string(MediaFixture&, const QTemporaryDir&)> make;
    // Whether the run is to end with a warning that time stamps were damaged.
    bool warns;
};

void PrintTo(const WildCase& c, std::ostream* out)
{
    *out << c.name;
}

std::string TsWithShifts(MediaFixture& fixture, const QTemporaryDir& folder, bool video,
    const std::vector<std::pair<double, double>>& shifts, const std::string& videoCodec = "libx264")
{
    const DamagedSource source(
        fixture, folder, TenSeconds("mpegts", videoCodec, "ac3", 1), [&](DamagedCopies::Bytes& ts) {
            const int pid = video ? DamagedCopies::TsVideoPid(ts) : DamagedCopies::TsAudioPids(ts).front();
            for (const auto& shift : shifts) {
                DamagedCopies::ShiftTsTimestamp(ts, pid, shift.first, shift.second);
            }
        });
    return source.damaged;
}

std::string RemuxedWild(MediaFixture& fixture, const QTemporaryDir& folder, const std::string& muxer,
    const std::vector<DamagedCopies::WildTime>& wild)
{
    const std::string original = fixture.Make(TenSeconds(muxer, "libx264", "aac", 1));
    const std::string damaged = folder.filePath(QString::fromStdString("wild." + muxer)).toStdString();
    DamagedCopies::RemuxWithWildTimes(original, damaged, muxer, wild);
    return damaged;
}

// Each damage, with the streams converted and with them copied as they are.
class WildTimestampsTest : public DamagedSourceTest,
                           public ::testing::WithParamInterface<std::tuple<WildCase, bool>> { };

// Time stamps with a flipped high bit (2^28 and 2^31 ticks of 90 kHz: 2,982 s and 23,860 s) put
// frames hours away. The output holds what decodes and no more: no silence or repeated pictures
// fill the leap, and the run takes no longer than for a sound file.
TEST_P(WildTimestampsTest, KeepNoMoreThanWhatDecodes)
{
    const WildCase& c = std::get<0>(GetParam());
    const bool copy = std::get<1>(GetParam());
    const std::string damaged = c.make(fixture, folder);
    const double decodedVideo = MediaProbe::DecodeVideo(damaged).frames.size() / 25.0;
    const DecodedAudio audio = MediaProbe::DecodeAudio(damaged, 0);
    ASSERT_GT(audio.sampleRate, 0);
    const double decodedAudio = double(audio.samples.size()) / audio.sampleRate;
    ASSERT_GT(decodedAudio, 9.0);

    const std::string target = Out("out.mkv");
    const Proc::JobResult result
        = RunJob(MatroskaJob(damaged, target, copy), work.filePath("temp").toStdString(), std::chrono::seconds(30))
              .result;
    ASSERT_EQ(result.outcome, Proc::JobResult::Outcome::Succeeded) << result.error.GetErrorDescription();
    if (c.warns && !copy) {
        EXPECT_EQ(result.warning.GetErrorCode(), Proc::SOURCE_FILE_IO_ERROR);
        EXPECT_NE(result.warning.GetErrorDescription().find("time stamps"), std::string::npos)
            << result.warning.GetErrorDescription();
    } else if (!c.warns) {
        EXPECT_FALSE(result.warning.IsError()) << result.warning.GetErrorDescription();
    }
    const Kept kept = KeptIn(target);
    SCOPED_TRACE(::testing::Message() << "decoded: video " << decodedVideo << " s, audio " << decodedAudio
                                      << " s; output: " << kept);
    EXPECT_LE(kept.videoSeconds, decodedVideo + 1.0);
    EXPECT_LE(kept.audioSeconds, decodedAudio + 1.0);
    EXPECT_GE(kept.videoSeconds, decodedVideo - 1.0);
    EXPECT_GE(kept.audioSeconds, decodedAudio - 1.0);
    EXPECT_LE(kept.videoEnd, std::max(decodedVideo, decodedAudio) + 1.0);
    EXPECT_LE(kept.audioEnd, std::max(decodedVideo, decodedAudio) + 1.0);
}

INSTANTIATE_TEST_SUITE_P(Damages, WildTimestampsTest,
    ::testing::Combine(::testing::Values(WildCase { "TsFirstSoundFarAhead",
                                             [](MediaFixture& f, const QTemporaryDir& d) {
                                                 return TsWithShifts(f, d, false, { { 0.0, 2982.6 } });
                                             },
                                             false },
                           WildCase { "TsFirstPictureFarAhead",
                               [](MediaFixture& f, const QTemporaryDir& d) {
                                   return TsWithShifts(f, d, true, { { 0.0, 2982.6 } });
                               },
                               false },
                           WildCase { "Mp4PresentationTimes",
                               [](MediaFixture& f, const QTemporaryDir& d) {
                                   return RemuxedWild(f, d, "mp4",
                                       { { AVMEDIA_TYPE_VIDEO, 3.0, 2990.0 }, { AVMEDIA_TYPE_AUDIO, 6.0, 23872.0 } });
                               },
                               true },
                           // Too short a leap for a stream alone to be mended (it may be a pause), but past the
                           // source's end: nothing follows to fill it.
                           WildCase { "TsLastSoundOfASoundFilePastItsEnd",
                               [](MediaFixture& f, const QTemporaryDir& d) {
                                   return TsWithShifts(f, d, false, { { 1.0, 8.0 } }, "");
                               },
                               false }),
        ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<WildCase, bool>>& info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "Copied" : "Converted");
    });

} // namespace

namespace {

// A stretch lost from a Matroska file leaves a hole that every stream crosses at once. With cues
// timed by the source's clock, the hole keeps its length (repeated picture, silence), so the
// picture, the sound and the cues after it stay where the source has them.
TEST_F(DamagedSourceTest, AHoleKeepsItsLengthWhereCuesFollowTheSourceClock)
{
    VideoSpec spec = TenSeconds("matroska", "libx264", "aac", 1);
    spec.subtitles = true;
    const std::string original = fixture.Make(spec);
    const std::string damaged = Out("hole.mkv");
    const double holeAt = 3.0;
    const double hole = 9.0;
    DamagedCopies::RemuxWithHole(original, damaged, "matroska", holeAt, hole);

    const std::string target = Out("out.mkv");
    const Proc::TranscodeJob job = MatroskaJob(damaged, target);
    ASSERT_EQ(job.inputs.back().subtitleTracks.size(), 1u);
    const Proc::JobResult result = RunJob(job, work.filePath("temp").toStdString()).result;
    ASSERT_EQ(result.outcome, Proc::JobResult::Outcome::Succeeded) << result.error.GetErrorDescription();

    const Kept kept = KeptIn(target);
    EXPECT_NEAR(kept.videoEnd, spec.seconds + hole, 0.5) << kept;
    EXPECT_NEAR(kept.audioEnd, spec.seconds + hole, 0.5) << kept;
    const std::vector<SubtitleCue> cues = MediaProbe::ReadSubtitles(target);
    const std::vector<SubtitleCue> written = TestPattern::SubtitleCues(spec.seconds);
    ASSERT_EQ(cues.size(), written.size());
    for (size_t i = 0; i < cues.size(); ++i) {
        const double source = written[i].startMs / 1000.0 + (written[i].startMs / 1000.0 >= holeAt ? hole : 0.0);
        EXPECT_EQ(cues[i].text, written[i].text);
        EXPECT_NEAR(cues[i].startMs / 1000.0, source, 0.1) << cues[i].text;
    }
}

struct PictureGap {
    const char* name;
    int frameRate; // the output's own, 0 to keep the source's
    bool repeated; // the gap is filled with the picture before it
};

void PrintTo(const PictureGap& c, std::ostream* out)
{
    *out << c.name;
}

class PictureGapTest : public DamagedSourceTest, public ::testing::WithParamInterface<PictureGap> { };

// A stretch lost from a file without cues is shorter than a leap the time stamps are mended for,
// so the pictures after it keep their times. An output at the source's rate holds the pictures
// that decode, each once, in their places; one made at a rate the preset asks for has a picture
// at every tick, the one before the gap held over it.
TEST_P(PictureGapTest, HoldsThePicturesThereAre)
{
    const PictureGap& c = GetParam();
    const VideoSpec spec = TenSeconds("matroska", "libx264", "aac", 1);
    const std::string original = fixture.Make(spec);
    const std::string damaged = Out("gap.mkv");
    const double gap = 0.8;
    DamagedCopies::RemuxWithHole(original, damaged, "matroska", 4.0, gap);
    const size_t decodable = MediaProbe::DecodeVideo(damaged).frames.size();
    ASSERT_GE(decodable, 240u);

    const std::string target = Out("out.mkv");
    Proc::TranscodeJob job = MatroskaJob(damaged, target);
    job.inputs.back().subtitleTracks.clear();
    job.video.frameRateNum = c.frameRate;
    job.video.frameRateDen = 1;
    const Proc::JobResult result = RunJob(job, Out("temp")).result;
    ASSERT_EQ(result.outcome, Proc::JobResult::Outcome::Succeeded) << result.error.GetErrorDescription();

    const DecodedVideo output = MediaProbe::DecodeVideo(target);
    const size_t held = size_t(gap * 25.0);
    if (c.repeated) {
        EXPECT_NEAR(double(output.frames.size()), double(decodable + held), 2.0);
    } else {
        EXPECT_NEAR(double(output.frames.size()), double(decodable), 1.0);
    }
    const Kept kept = KeptIn(target);
    EXPECT_NEAR(kept.videoEnd, spec.seconds + gap, 0.2) << kept;
    EXPECT_NEAR(kept.audioEnd, kept.videoEnd, 0.2) << kept;
}

INSTANTIATE_TEST_SUITE_P(Rates, PictureGapTest,
    ::testing::Values(PictureGap { "SourceRate", 0, false }, PictureGap { "PresetRate", 25, true }),
    [](const ::testing::TestParamInfo<PictureGap>& info) { return std::string(info.param.name); });

} // namespace
