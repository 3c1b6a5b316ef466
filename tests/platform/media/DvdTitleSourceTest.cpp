/*
 * Checks the reading of a title as a run of fixed-size blocks, first directly and then through the
 * engine. The direct tests write a small numbered file, list block ranges over it, and compare
 * sizes, seeks and bytes with strings numbered the same way. The failure tests give the engine a
 * byte source factory and a demuxer name and compare the error code the run ends with. The last
 * test builds a job from a DVD item and calls its factory by hand, without starting a run.
 */
#include "EngineTestSupport.h"
#include "TranscoderTestSupport.h"

#include "media/Engine/BlockRangeSource.h"
#include "media/Engine/EngineFailure.h"
#include "media/OstrelCore/Transcoder/TranscodeJobBuilder.h"
#include "support/MediaFixture.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdio>
#include <fstream>
#include <set>

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
}

using namespace Zelmar;
using namespace Zelmar::Test;

namespace {

// Positions in the tests count bytes of the title, not of the file: with ranges 6-7 and 2-2,
// position BLOCK is the first byte of file block 7.
constexpr int BLOCK = Proc::BlockRangeSource::BLOCK_SIZE;

// Blocks of a plain file, standing in for a DVD title set's VOBs; blocks listed in failing cannot
// be read.
class FileBlocks : public Proc::BlockRangeSource {
public:
    // A missing file is not reported here, because ifstream does not throw by default; it shows
    // later as blocks that fail to read.
    FileBlocks(const std::string& path, Ranges ranges, std::set<std::uint32_t> failing = {})
        : BlockRangeSource(std::move(ranges))
        , m_file(path, std::ios::binary)
        , m_failing(std::move(failing))
    {
    }

protected:
    // Gives a whole block or fails: a file that ends inside the block sets failbit, so a short
    // read returns false.
    bool ReadBlock(std::uint32_t block, std::uint8_t* out) override
    {
        if (m_failing.count(block)) {
            return false;
        }
        // A failed read leaves error bits set, and seekg and read do nothing while they are;
        // without clearing, one bad block would make every later one fail.
        m_file.clear();
        // Widened before multiplying, since an int times a 32-bit block number would be computed
        // in 32 bits and wrap in a large file.
        m_file.seekg(std::streamoff(block) * BLOCK);
        return bool(m_file.read(reinterpret_cast<char*>(out), BLOCK));
    }

private:
    std::ifstream m_file;
    // Numbers of blocks in the file, not positions in the title.
    std::set<std::uint32_t> m_failing;
};

std::string Blocks(std::initializer_list<int> numbers)
{
    std::string bytes;
    for (int number : numbers) {
        // The count-and-character constructor keeps the zero bytes of block 0, which a C string
        // would end at.
        bytes += std::string(BLOCK, char(number));
    }
    return bytes;
}

// Eight blocks, every byte of a block holding the block's number.
class BlockRangeSourceTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body. The stream closes on return, so the
    // bytes are written out before a test opens the file.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        std::ofstream out(path, std::ios::binary);
        for (int block = 0; block < 8; ++block) {
            out << std::string(BLOCK, char(block));
        }
    }

    // Relies on a negative result at the end of the title; a read of zero bytes adds nothing and
    // the loop goes on.
    static std::string ReadAll(Proc::ByteSource& source, int chunk)
    {
        std::string all;
        std::vector<std::uint8_t> buffer { std::vector<std::uint8_t>(size_t(chunk)) };
        for (;;) {
            const int read = source.Read(buffer.data(), chunk);
            if (read < 0) {
                // Not fatal, as ASSERT cannot be used in a function that returns a value; the
                // bytes gathered so far are still returned and compared.
                EXPECT_EQ(read, AVERROR_EOF);
                return all;
            }
            all.append(buffer.begin(), buffer.begin() + read);
        }
    }

    // Must stay before path, whose initialiser uses it: members are initialised in order of
    // declaration.
    QTemporaryDir folder;
    std::string path = folder.filePath("title.vob").toStdString();
};

struct RangeCase {
    const char* name;
    Proc::BlockRangeSource::Ranges ranges;
    std::string expected;
};

// gtest finds this by the type's namespace, so it has to stay beside the type; failures then show
// the case's name instead of its raw bytes.
void PrintTo(const RangeCase& c, std::ostream* out)
{
    *out << c.name;
}

class BlockRangeReadTest : public BlockRangeSourceTest, public ::testing::WithParamInterface<RangeCase> { };

// Cells are read in their order, whatever their place in the files, in chunks that straddle
// block and cell ends; a reversed range holds nothing rather than wrapping round.
TEST_P(BlockRangeReadTest, ReadsTheCellsInOrder)
{
    const RangeCase& c = GetParam();
    for (int chunk : { 1000, BLOCK, 3 * BLOCK + 7 }) {
        // A new source for each chunk size, because reading to the end leaves the position there.
        FileBlocks source(path, c.ranges);
        EXPECT_EQ(source.Size(), std::int64_t(c.expected.size()));
        // Asking for the size must not move the position: ReadAll then expects the title from its
        // first byte.
        EXPECT_EQ(source.Seek(0, AVSEEK_SIZE), std::int64_t(c.expected.size()));
        EXPECT_EQ(ReadAll(source, chunk), c.expected) << "chunk " << chunk;
    }
}

INSTANTIATE_TEST_SUITE_P(Ranges, BlockRangeReadTest,
    ::testing::Values(RangeCase { "OneCell", { { 1, 3 } }, Blocks({ 1, 2, 3 }) },
        RangeCase { "CellsOutOfFileOrder", { { 6, 7 }, { 0, 0 }, { 3, 4 } }, Blocks({ 6, 7, 0, 3, 4 }) },
        RangeCase { "ReversedCellSkipped", { { 5, 2 }, { 4, 4 } }, Blocks({ 4 }) },
        RangeCase { "NoCells", {}, std::string() }),
    [](const ::testing::TestParamInfo<RangeCase>& info) { return std::string(info.param.name); });

TEST_F(BlockRangeSourceTest, SeeksWithinTheTitleOnly)
{
    // The title is file blocks 6, 7 and 2, so BLOCK + 10 falls in its second block, where every
    // byte is 7.
    FileBlocks source(path, { { 6, 7 }, { 2, 2 } });
    std::uint8_t byte = 0xff;
    EXPECT_EQ(source.Seek(BLOCK + 10, SEEK_SET), BLOCK + 10);
    ASSERT_EQ(source.Read(&byte, 1), 1);
    EXPECT_EQ(byte, 7);
    // Reading one byte moved the position to BLOCK + 11; one block more gives 2 * BLOCK + 11,
    // inside file block 2.
    EXPECT_EQ(source.Seek(BLOCK, SEEK_CUR), 2 * BLOCK + 11);
    ASSERT_EQ(source.Read(&byte, 1), 1);
    EXPECT_EQ(byte, 2);
    // The last byte of the title. Reading it leaves the position at 3 * BLOCK, where the next read
    // reports the end.
    EXPECT_EQ(source.Seek(-1, SEEK_END), 3 * BLOCK - 1);
    ASSERT_EQ(source.Read(&byte, 1), 1);
    EXPECT_EQ(byte, 2);
    EXPECT_EQ(source.Read(&byte, 1), AVERROR_EOF);

    EXPECT_EQ(source.Seek(-1, SEEK_SET), AVERROR(EINVAL));
    EXPECT_EQ(source.Seek(1, SEEK_END), AVERROR(EINVAL));
    EXPECT_EQ(source.Seek(0, 42), AVERROR(EINVAL));
    // A refused seek leaves the position where it was.
    EXPECT_EQ(source.Seek(0, SEEK_CUR), 3 * BLOCK);
}

// A bad block ends what was read before it, then reports the failure, and is tried again.
TEST_F(BlockRangeSourceTest, UnreadableBlockIsAnInputError)
{
    FileBlocks source(path, { { 0, 2 } }, { 1 });
    std::vector<std::uint8_t> buffer(size_t(3 * BLOCK));
    // Only block 0 is returned; the failure of block 1 waits for the next call, so the good bytes
    // are not lost.
    EXPECT_EQ(source.Read(buffer.data(), 3 * BLOCK), BLOCK);
    EXPECT_EQ(source.Read(buffer.data(), 3 * BLOCK), AVERROR(EIO));
    // The same error again shows that the position stayed at block 1 and did not skip on to the
    // readable block 2.
    EXPECT_EQ(source.Read(buffer.data(), 3 * BLOCK), AVERROR(EIO));
}

// One way for a run to fail at its input: open makes the byte source or throws, and code is the
// error the run must end with.
struct OpenFailureCase {
    const char* name;
    Proc::ByteSourceFactory open;
    const char* demuxer;
    int code;
};

void PrintTo(const OpenFailureCase& c, std::ostream* out)
{
    *out << c.name;
}

class TitleOpenFailureTest : public ::testing::TestWithParam<OpenFailureCase> { };

// A title that cannot be opened fails the run with the reason, and leaves no output.
TEST_P(TitleOpenFailureTest, FailsTheRun)
{
    const OpenFailureCase& c = GetParam();
    QTemporaryDir folder;
    // Conversions keep their parts here, beside the outputs' folder and never inside it.
    QTemporaryDir work;
    Proc::TranscodeJob job;
    Proc::JobInput input;
    input.path = ioPath(folder.path().toStdString());
    input.videoStream = 0;
    input.openBytes = c.open;
    input.demuxer = c.demuxer;
    job.inputs.push_back(input);
    job.muxer = "matroska";
    job.video.encoder = "libx264";
    job.outputPaths = { folder.filePath("title.mkv").toStdString() };
    const Proc::JobResult result = RunJob(job, work.filePath("temp").toStdString()).result;
    EXPECT_EQ(result.outcome, Proc::JobResult::Outcome::Failed);
    EXPECT_EQ(result.error.GetErrorCode(), c.code) << result.error.GetErrorDescription();
    EXPECT_FALSE(QFile::exists(folder.filePath("title.mkv")));
}

INSTANTIATE_TEST_SUITE_P(Failures, TitleOpenFailureTest,
    ::testing::Values(
        OpenFailureCase { "DiscGone",
            []() -> std::unique_ptr<Proc::ByteSource> { throw Proc::EngineFailure(Proc::CANT_OPEN_FILE, "gone"); },
            "mpeg", Proc::CANT_OPEN_FILE },
        OpenFailureCase { "UnreadableBlocks",
            [] {
                // Construction succeeds although the file is absent. Each of the four blocks then
                // fails to read, so the expected error is about stream info and not about opening.
                return std::make_unique<FileBlocks>(
                    "/nonexistent/VTS_01_1.VOB", Proc::BlockRangeSource::Ranges { { 0, 3 } });
            },
            "mpeg", Proc::STREAM_INFO_NOT_FOUND },
        OpenFailureCase { "NoSuchDemuxer",
            [] { return std::make_unique<FileBlocks>("/nonexistent/VTS_01_1.VOB", Proc::BlockRangeSource::Ranges {}); },
            "no-such-demuxer", Proc::UNKNOWN_FORMAT }),
    [](const ::testing::TestParamInfo<OpenFailureCase>& info) { return std::string(info.param.name); });

// A DVD title item becomes an engine input reading the title's program stream from its folder;
// the folder is opened when the run starts, and one without a disc fails it as unopenable.
TEST(TitleJobTest, DvdItemIsPassedToTheEngineAsItsTitle)
{
    MediaFixture fixture;
    QTemporaryDir folder;
    VideoSpec spec;
    spec.container = "vob";
    spec.videoCodec = "mpeg2video";
    spec.audioCodec = "mp2";
    // Checked before the clip is made, since making it needs both encoders.
    if (!MediaFixture::HasEncoder("mpeg2video") || !MediaFixture::HasEncoder("mp2")) {
        GTEST_SKIP() << "this libavcodec has no MPEG-2 video or audio encoder";
    }
    const Conf::IPresetPtr preset = CataloguePreset("mp4_h264_same");
    ASSERT_TRUE(preset);
    DataItemPtr item = MakeItem(fixture.Make(spec), preset, folder.filePath("out.mp4").toStdString());
    // The source is still the generated file, not a DVD folder, which is what makes the factory
    // fail below.
    item->SetDVDTitle(2, "Disc Title 2");

    OstrelCore::TranscodeJobBuilder::Options options;
    options.workFolder = ioPath(folder.filePath("work").toStdString());
    const auto built = OstrelCore::TranscodeJobBuilder::Build({ item }, *item, options);
    ASSERT_EQ(built.job.inputs.size(), 1u);
    const Proc::JobInput& input = built.job.inputs.front();
    EXPECT_EQ(input.path, item->GetSourcePath());
    EXPECT_EQ(input.demuxer, "mpeg");
    ASSERT_TRUE(input.openBytes);
    EXPECT_GE(input.videoStream, 0);
    EXPECT_FALSE(input.audioStreams.empty());
    try {
        // Only this call opens the source, which is why Build could succeed without a disc.
        input.openBytes();
        ADD_FAILURE() << "a file is not a DVD folder";
    } catch (const Proc::EngineFailure& failure) {
        EXPECT_EQ(failure.Error().GetErrorCode(), Proc::CANT_OPEN_FILE);
    }
}

} // namespace
