#include "TranscoderTestSupport.h"

#include "media/OstrelCore/MediaProber.h"
#include "support/ClipWriter.h"
#include "support/MediaFixture.h"
#include "support/MediaProbe.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>

using namespace Zelmar;
using namespace Zelmar::Test;

namespace {

constexpr double ClipSeconds = 3.0;

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The offset and size of the first top-level box of the type.
std::pair<size_t, size_t> FindBox(const std::string& data, const char* type)
{
    size_t offset = 0;
    while (offset + 8 <= data.size()) {
        const auto byte = [&](size_t i) { return uint32_t(uint8_t(data[offset + i])); };
        const uint32_t size = (byte(0) << 24) | (byte(1) << 16) | (byte(2) << 8) | byte(3);
        if (data.compare(offset + 4, 4, type) == 0) {
            return { offset, size };
        }
        if (size < 8) {
            break;
        }
        offset += size;
    }
    throw std::runtime_error(std::string("no ") + type + " box");
}

struct TruncationCase {
    const char* name;
    // The index (moov) before the media data (mdat), as a file made for streaming has it.
    bool indexFirst;
    // Where the file breaks off: the box, and how far into it.
    const char* box;
    double fraction;
    // Whether the readable part converts; otherwise the file cannot be opened at all.
    bool converts;
};

void PrintTo(const TruncationCase& c, std::ostream* out)
{
    *out << c.name;
}

class TruncatedSourceTest : public ::testing::TestWithParam<TruncationCase> {
protected:
    // An mp4 of three seconds, cut as the case says, like a download that stopped.
    std::string Truncated(const TruncationCase& c)
    {
        VideoSpec spec;
        spec.seconds = ClipSeconds;
        const std::string path = fixture.Dir() + "/" + c.name + ".mp4";
        ClipWriter::Options options;
        options.indexFirst = c.indexFirst;
        ClipWriter::Write(spec, path, options);
        const std::string data = ReadAll(path);
        const auto [offset, size] = FindBox(data, c.box);
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            << data.substr(0, offset + 8 + size_t(double(size - 8) * c.fraction));
        return path;
    }

    MediaFixture fixture;
    QTemporaryDir folder;
};

TEST_P(TruncatedSourceTest, WhatCanBeReadIsConvertedWithAWarning)
{
    if (!MediaFixture::HasEncoder("libx264")) {
        GTEST_SKIP() << "This libavcodec has no libx264 encoder to make the clip";
    }
    const TruncationCase& c = GetParam();
    const std::string source = Truncated(c);
    const DataItem::AnalysisResult probed = MediaProber::ProbeFile(ioPath(source), {});
    if (!c.converts) {
        EXPECT_NE(probed.status, DataItemStatusReady);
        EXPECT_TRUE(probed.error.IsError());
        return;
    }
    ASSERT_EQ(probed.status, DataItemStatusReady) << probed.error.GetErrorDescription();
    EXPECT_EQ(probed.error.GetErrorCode(), Proc::SOURCE_FILE_IO_ERROR) << "the item's warning";
    EXPECT_TRUE(probed.preview);
    // The item is as long as what is there.
    const double readable = double(probed.metadata.duration) / 1000000;
    EXPECT_LT(readable, ClipSeconds * (c.fraction + 0.2));
    EXPECT_GT(readable, ClipSeconds * (c.fraction - 0.2));

    const std::string output = folder.filePath("out.mp4").toStdString();
    const DataItemPtr item = MakeItem(source, CataloguePreset("mp4_h264_same"), output);
    ASSERT_EQ(item->GetStatus(), DataItemStatusReady);
    ASSERT_TRUE(ConvertInOneRun({ item }, folder.filePath("temp").toStdString()).success)
        << item->GetProcessingError().GetErrorDescription();
    EXPECT_EQ(item->GetStatus(), DataItemStatusConverted);
    EXPECT_EQ(item->GetProcessingError().GetErrorCode(), Proc::SOURCE_FILE_IO_ERROR)
        << "the converted item keeps its warning";

    const ProbedFile out = MediaProbe::Probe(output);
    const std::optional<ProbedStream> video = out.FirstOf("video");
    ASSERT_TRUE(video);
    EXPECT_NEAR(video->seconds, readable, 0.2);
    const DecodedVideo frames = MediaProbe::DecodeVideo(output);
    EXPECT_GT(frames.frames.size(), 0u);
    EXPECT_EQ(frames.errors, 0);
}

INSTANTIATE_TEST_SUITE_P(Mp4, TruncatedSourceTest,
    ::testing::Values(TruncationCase { "IndexFirstCutInTheMiddle", true, "mdat", 0.5, true },
        TruncationCase { "IndexFirstCutEarly", true, "mdat", 0.2, true },
        TruncationCase { "IndexFirstCutLate", true, "mdat", 0.9, true },
        // Without its index nothing tells where the pictures lie, for the command line neither.
        TruncationCase { "IndexLastCutInTheMiddle", false, "mdat", 0.5, false },
        TruncationCase { "CutInsideTheIndex", true, "moov", 0.5, false }),
    [](const ::testing::TestParamInfo<TruncationCase>& info) { return std::string(info.param.name); });

} // namespace
