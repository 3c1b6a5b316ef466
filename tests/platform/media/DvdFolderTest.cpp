#include "media/Engine/EngineFailure.h"
#include "media/OstrelCore/DvdReader.h"
#include "media/OstrelCore/MediaInfoExtractorQueue.h"
#include "media/OstrelCore/TranscoderModel.h"

#include "DvdFailureCalls.h"
#include "TranscoderTestSupport.h"
#include "support/DvdFolderWriter.h"
#include "support/MediaFixture.h"
#include "support/MediaProbe.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

using namespace Zelmar;
using namespace Zelmar::Test;

namespace {

constexpr double FRAME = 1.0 / 25;

// Title 1: 3 s in three cells; title 2: 2 s in one. Two audio tracks, and the cells stored in the
// VOB in the reverse of their playing order, so title 2 lies before title 1 and title 1's last
// cell comes first.
DvdSpec TwoTitles(const std::string& audioCodec = "ac3")
{
    DvdSpec spec;
    spec.titles = { { 3, 3 }, { 2, 1 } };
    spec.audioLanguages = { "en", "ru" };
    spec.audioCodec = audioCodec;
    spec.cellsStoredBackwards = true;
    return spec;
}

std::string MissingEncoder(const DvdSpec& spec)
{
    for (const std::string& encoder : { std::string("mpeg2video"), spec.audioCodec }) {
        if (!MediaFixture::HasEncoder(encoder)) {
            return encoder;
        }
    }
    return std::string();
}

// A disc folder "My Disc" in its own temporary folder.
class DiscTest : public ::testing::Test {
protected:
    // False (and the test skipped) when this libavcodec cannot make the disc.
    bool MakeDisc(const DvdSpec& spec)
    {
        const std::string missing = MissingEncoder(spec);
        if (!missing.empty()) {
            return false;
        }
        written = DvdFolderWriter::Write(spec, disc);
        return true;
    }
    std::string VideoTs() const { return disc + "/VIDEO_TS"; }

    QTemporaryDir temp;
    std::string disc = temp.filePath("My Disc").toStdString();
    std::vector<DvdWrittenTitle> written;
};

#define MAKE_DISC_OR_SKIP(spec)                                                                                        \
    if (!MakeDisc(spec)) {                                                                                             \
        GTEST_SKIP() << "this libavcodec has no encoder " << MissingEncoder(spec);                                     \
    }

// Waits, bounded, until the model has no analysis running.
bool WaitIdle(const TranscoderModel& model)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (model.GetStatus() & TranscoderModel::STATUS_BUSY) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// libdvdread finds the titles through the real tables: each title's cells in playing order,
// wherever the VOB holds them, its length from its program chain and its languages from the
// title set.
TEST_F(DiscTest, ReaderFollowsTheTitleTables)
{
    MAKE_DISC_OR_SKIP(TwoTitles());
    DvdReader reader { ioPath(disc) };
    EXPECT_EQ(reader.GetVolumeName(), "My Disc");
    ASSERT_EQ(reader.GetTitles().size(), 2u);
    ASSERT_EQ(written[0].cells.size(), 3u);
    EXPECT_GT(written[0].cells[0].first, written[0].cells[1].first) << "the fixture stores the cells backwards";
    for (size_t i = 0; i < 2; ++i) {
        const DvdReader::Title& title = reader.GetTitles()[i];
        EXPECT_EQ(title.number, int(i + 1));
        EXPECT_EQ(title.titleSet, 1);
        EXPECT_EQ(title.titleInSet, int(i + 1));
        EXPECT_EQ(title.blocks, written[i].cells);
        EXPECT_EQ(title.duration, avTime(written[i].seconds * AV_TIME_SECOND));
        EXPECT_EQ(title.audioLanguages, (std::map<int, std::string> { { 0x80, "en" }, { 0x81, "ru" } }));
    }
}

// A title number the disc lacks is not analysed and not opened; the disc stays usable.
TEST_F(DiscTest, TitleTheDiscLacksCannotBeOpened)
{
    MAKE_DISC_OR_SKIP(TwoTitles());
    DvdReader reader { ioPath(disc) };
    const DataItem::AnalysisResult result = reader.ProbeTitle(3, {});
    EXPECT_EQ(result.status, DataItemStatusCannotOpen);
    EXPECT_EQ(result.error.GetErrorCode(), Proc::CANT_OPEN_FILE);
    try {
        reader.OpenTitle(3);
        ADD_FAILURE() << "the disc has no title 3";
    } catch (const Proc::EngineFailure& failure) {
        EXPECT_EQ(failure.Error().GetErrorCode(), Proc::CANT_OPEN_FILE);
    }
    EXPECT_EQ(reader.ProbeTitle(2, {}).status, DataItemStatusReady);
}

struct ModelCase {
    const char* name;
    const char* audioCodec;
    bool lowerCaseNames;
    // The folder added, below the disc's folder: its VIDEO_TS folder, in the case the list writes
    // or the disc's own, or the disc's folder itself.
    const char* added;
};

void PrintTo(const ModelCase& c, std::ostream* out)
{
    *out << c.name;
}

class DvdModelTest : public DiscTest, public ::testing::WithParamInterface<ModelCase> { };

// Adding the folder through the list's road makes one analysed item per title, named after the
// disc, with the title's length, streams and audio languages.
TEST_P(DvdModelTest, TitlesBecomeAnalysedItems)
{
    const ModelCase& c = GetParam();
    DvdSpec spec = TwoTitles(c.audioCodec);
    spec.lowerCaseNames = c.lowerCaseNames;
    MAKE_DISC_OR_SKIP(spec);
    TranscoderModel model;
    model.SetMediaInfoExtractionQueue(MediaInfoExtractorQueue::Create(model));
    Zelmar::Test::DvdFailureCalls failures;
    const ioPath folder(*c.added ? disc + "/" + c.added : disc);
    model.AddDVD(folder, nullptr, failures.Callback());
    ASSERT_TRUE(WaitIdle(model));
    EXPECT_EQ(failures.Count(), 0u);
    ASSERT_EQ(model.GetItemCount(), 2u);

    for (size_t i = 0; i < 2; ++i) {
        const DataItemPtr item = model.GetItemByIndex(i);
        ASSERT_TRUE(item);
        SCOPED_TRACE("title " + std::to_string(i + 1));
        EXPECT_TRUE(item->IsDVD());
        EXPECT_EQ(item->GetDVDTitle(), int(i + 1));
        EXPECT_EQ(item->GetTitle(), "My Disc Title " + std::to_string(i + 1));
        EXPECT_EQ(item->GetSourcePath(), folder);
        // Written beside the disc's folder, named after the title.
        EXPECT_EQ(item->GetDestinationPath().parent_path(), ioPath(temp.path().toStdString()));
        EXPECT_EQ(item->GetDestinationPath().stem().ToUtf8(), item->GetTitle());
        ASSERT_EQ(item->GetStatus(), DataItemStatusReady) << item->GetProcessingError().GetErrorDescription();
        EXPECT_EQ(item->GetSourceMetadata().duration, avTime(written[i].seconds * AV_TIME_SECOND));
        EXPECT_TRUE(item->GetPreview());

        const auto video = item->GetVideoStreamsInfo();
        ASSERT_EQ(video.size(), 1u);
        EXPECT_EQ(video[0].codecId, "mpeg2video");
        EXPECT_EQ(video[0].width, 352);
        EXPECT_EQ(video[0].height, 288);
        EXPECT_NEAR(video[0].GetFrameRate(), 25.0, 0.01);
        const auto audio = item->GetAudioStreamsInfo();
        ASSERT_EQ(audio.size(), 2u);
        EXPECT_EQ(audio[0].codecId, c.audioCodec);
        EXPECT_EQ(audio[0].language, "en");
        EXPECT_EQ(audio[1].codecId, c.audioCodec);
        EXPECT_EQ(audio[1].language, "ru");
        EXPECT_EQ(audio[0].sampleRate, 48000);
        EXPECT_EQ(audio[0].channels, 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Folders, DvdModelTest,
    ::testing::Values(ModelCase { "VideoTsAc3", "ac3", false, "VIDEO_TS" },
        ModelCase { "DiscFolderMp2", "mp2", false, "" }, ModelCase { "LowerCaseCopy", "ac3", true, "video_ts" },
        ModelCase { "LowerCaseCopyNamedByTheList", "ac3", true, "VIDEO_TS" }),
    [](const ::testing::TestParamInfo<ModelCase>& info) { return std::string(info.param.name); });

void Truncate(const std::string& path, qint64 size)
{
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.resize(size)) << path;
}

void Remove(const std::string& path)
{
    ASSERT_TRUE(QFile::remove(QString::fromStdString(path))) << path;
}

struct DamageCase {
    const char* name;
    std::function<void(const std::string& videoTs)> damage;
    bool opens;
};

void PrintTo(const DamageCase& c, std::ostream* out)
{
    *out << c.name;
}

class DvdDamageTest : public DiscTest, public ::testing::WithParamInterface<DamageCase> { };

// A folder whose information or video files are broken calls the failure back and adds nothing;
// a broken information file whose backup is whole still opens from the backup.
TEST_P(DvdDamageTest, BrokenFolderCallsBackWithTheFailure)
{
    const DamageCase& c = GetParam();
    MAKE_DISC_OR_SKIP(TwoTitles());
    c.damage(VideoTs());
    TranscoderModel model;
    model.SetMediaInfoExtractionQueue(MediaInfoExtractorQueue::Create(model));
    Zelmar::Test::DvdFailureCalls failures;
    model.AddDVD(ioPath(VideoTs()), nullptr, failures.Callback());
    if (c.opens) {
        ASSERT_TRUE(WaitIdle(model));
        EXPECT_EQ(failures.Count(), 0u);
        ASSERT_EQ(model.GetItemCount(), 2u);
        EXPECT_EQ(model.GetItemByIndex(0)->GetStatus(), DataItemStatusReady);
        return;
    }
    ASSERT_TRUE(failures.Wait());
    ASSERT_TRUE(WaitIdle(model));
    std::lock_guard<std::mutex> lock(failures.mutex);
    ASSERT_EQ(failures.calls.size(), 1u);
    EXPECT_EQ(failures.calls[0].first, ioPath(VideoTs()));
    EXPECT_EQ(failures.calls[0].second, Proc::CANT_OPEN_FILE);
    EXPECT_EQ(model.GetItemCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Damage, DvdDamageTest,
    ::testing::Values(
        DamageCase { "ManagerCutBackupWhole", [](const std::string& f) { Truncate(f + "/VIDEO_TS.IFO", 300); }, true },
        DamageCase { "ManagerAndBackupCut",
            [](const std::string& f) {
                Truncate(f + "/VIDEO_TS.IFO", 300);
                Truncate(f + "/VIDEO_TS.BUP", 300);
            },
            false },
        DamageCase { "ManagerTitleTableCut",
            [](const std::string& f) {
                Truncate(f + "/VIDEO_TS.IFO", 2048);
                Remove(f + "/VIDEO_TS.BUP");
            },
            false },
        DamageCase { "TitleSetAndBackupCut",
            [](const std::string& f) {
                Truncate(f + "/VTS_01_0.IFO", 4096);
                Truncate(f + "/VTS_01_0.BUP", 4096);
            },
            false },
        DamageCase { "VobMissing", [](const std::string& f) { Remove(f + "/VTS_01_1.VOB"); }, false },
        // Title 1's first cell lies at the end of the VOB, title 2 at its start.
        DamageCase { "VobCutShort", [](const std::string& f) { Truncate(f + "/VTS_01_1.VOB", 2048 * 4); }, false }),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

struct ConversionCase {
    const char* name;
    const char* audioCodec;
    int title;
};

void PrintTo(const ConversionCase& c, std::ostream* out)
{
    *out << c.name;
}

class DvdTitleConversion : public DiscTest {
protected:
    // The title's item as the list analyses it, to be written to Output().
    DataItemPtr TitleItem(const Conf::IPresetPtr& preset, int title)
    {
        auto item = std::make_shared<DataItem>(ioPath(VideoTs()), preset);
        item->SetDVDTitle(title, "My Disc Title " + std::to_string(title));
        item->ExtractStreamsInfo();
        item->SetDestinationPath(ioPath(Output()));
        return item;
    }
    std::string Output() const { return temp.filePath(QString::fromStdString(outputName)).toStdString(); }

    Transcoder::TranscondingResult Convert(const DataItemPtr& item)
    {
        return ConvertInOneRun({ item }, temp.filePath("work").toStdString());
    }

    std::string outputName = "out.mp4";
};

class DvdConversionTest : public DvdTitleConversion, public ::testing::WithParamInterface<ConversionCase> { };

// A title converts whole and in order: its length within a frame, and every picture's frame
// number where it belongs, across cells that the VOB holds the other way round.
TEST_P(DvdConversionTest, TitleConvertsToMp4)
{
    const ConversionCase& c = GetParam();
    MAKE_DISC_OR_SKIP(TwoTitles(c.audioCodec));
    const Conf::IPresetPtr preset = CataloguePreset("mp4_h264_same");
    ASSERT_TRUE(preset);
    for (const std::string encoder : { "libx264", "aac" }) {
        if (!MediaFixture::HasEncoder(encoder)) {
            GTEST_SKIP() << "this libavcodec has no encoder " << encoder;
        }
    }
    const DataItemPtr item = TitleItem(preset, c.title);
    const Transcoder::TranscondingResult result = Convert(item);
    ASSERT_TRUE(result.success) << item->GetProcessingError().GetErrorDescription();
    EXPECT_EQ(item->GetStatus(), DataItemStatusConverted);

    const DvdWrittenTitle& title = written[size_t(c.title - 1)];
    const ProbedFile out = MediaProbe::Probe(Output());
    ASSERT_TRUE(out.opened) << out.error;
    ASSERT_GE(out.streams.size(), 2u);
    EXPECT_EQ(out.streams[0].type, "video");
    EXPECT_EQ(out.streams[0].codec, "h264");
    EXPECT_EQ(out.streams[0].width, 352);
    EXPECT_EQ(out.streams[0].height, 288);
    EXPECT_NEAR(out.streams[0].seconds, title.seconds, FRAME);
    EXPECT_EQ(out.streams[1].type, "audio");
    EXPECT_NEAR(out.streams[1].seconds, title.seconds, 2 * FRAME);

    const DecodedVideo video = MediaProbe::DecodeVideo(Output());
    EXPECT_EQ(video.errors, 0);
    ASSERT_EQ(int(video.frames.size()), title.frames);
    for (size_t i = 0; i < video.frames.size(); ++i) {
        ASSERT_EQ(TestPattern::FrameNumberOf(video.frames[i]), int(i)) << "output frame " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Titles, DvdConversionTest,
    ::testing::Values(ConversionCase { "ThreeCellsAc3", "ac3", 1 }, ConversionCase { "ThreeCellsMp2", "mp2", 1 },
        ConversionCase { "SecondTitle", "ac3", 2 }),
    [](const ::testing::TestParamInfo<ConversionCase>& info) { return std::string(info.param.name); });

struct LanguageCase {
    const char* name;
    const char* preset;
    const char* outputName;
};

void PrintTo(const LanguageCase& c, std::ostream* out)
{
    *out << c.name;
}

class DvdLanguageTest : public DvdTitleConversion, public ::testing::WithParamInterface<LanguageCase> { };

// The program stream names no language; the title set's two-letter codes reach the output's
// audio streams in the three-letter form every container takes.
TEST_P(DvdLanguageTest, AudioStreamsKeepTheDiscsLanguages)
{
    const LanguageCase& c = GetParam();
    MAKE_DISC_OR_SKIP(TwoTitles());
    for (const std::string encoder : { "libx264", "aac" }) {
        if (!MediaFixture::HasEncoder(encoder)) {
            GTEST_SKIP() << "this libavcodec has no encoder " << encoder;
        }
    }
    outputName = c.outputName;
    const DataItemPtr item = TitleItem(CataloguePreset(c.preset), 2);
    // Both tracks go into the output.
    for (const ModelStreamInfo& audio : item->GetAudioStreamsInfo()) {
        item->EnableStream(audio.streamId);
    }
    ASSERT_EQ(item->GetEnabledAudioStreamsInfo().size(), 2u);
    const Transcoder::TranscondingResult result = Convert(item);
    ASSERT_TRUE(result.success) << item->GetProcessingError().GetErrorDescription();

    std::vector<std::string> languages;
    for (const ProbedStream& stream : MediaProbe::Probe(Output()).streams) {
        if (stream.type == "audio") {
            languages.push_back(stream.language);
        }
    }
    EXPECT_EQ(languages, (std::vector<std::string> { "eng", "rus" }));
}

INSTANTIATE_TEST_SUITE_P(Containers, DvdLanguageTest,
    ::testing::Values(
        LanguageCase { "Mp4", "mp4_h264_same", "out.mp4" }, LanguageCase { "Matroska", "mkv_h264_same", "out.mkv" }),
    [](const ::testing::TestParamInfo<LanguageCase>& info) { return std::string(info.param.name); });

// A disc whose video files went away after the title was added fails the item and leaves no file.
TEST_F(DvdConversionTest, TitleWhoseVobsWentAwayFails)
{
    MAKE_DISC_OR_SKIP(TwoTitles());
    const Conf::IPresetPtr preset = CataloguePreset("mp4_h264_same");
    ASSERT_TRUE(preset);
    const DataItemPtr item = TitleItem(preset, 1);
    ASSERT_EQ(item->GetStatus(), DataItemStatusReady);
    Remove(VideoTs() + "/VTS_01_1.VOB");
    const Transcoder::TranscondingResult result = Convert(item);
    EXPECT_FALSE(result.success);
    EXPECT_EQ(item->GetProcessingError().GetErrorCode(), Proc::CANT_OPEN_FILE)
        << item->GetProcessingError().GetErrorDescription();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Output())));
}

} // namespace
