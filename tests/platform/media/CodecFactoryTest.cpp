/*
 * Checks what CodecFactory reports about a fixed list of entries: which codecs an implementation
 * handles and which implementations handle a codec, filtered by media type, capability flags and
 * working hardware. Factory pairs the list with a probe result that is ready at once, so each test
 * decides which hardware works. A separate table checks how libav's codec names are assigned to
 * implementations.
 */
#include "media/ProcessingCore/CodecFactory.h"
#include "media/FormatConfig/ImplNames.h"

#include <gtest/gtest.h>

#include <ostream>

#include <boost/intrusive_ptr.hpp>

using namespace Zelmar;
using Proc::CodecEntry;
using Proc::ICodecFactory;
using Proc::ImplNames;
using Strings = std::vector<std::string>;

namespace {

// Capabilities are a mask of flags an entry must have; zero asks for none, so no entry is ruled
// out.
const std::int64_t AnyCapability = 0;
const std::int64_t Delay = 1 << 5; // AV_CODEC_CAP_DELAY

std::vector<CodecEntry> Entries()
{
    // The tests compare whole lists in the order of these rows, so adding or moving a row can
    // change what they expect.
    return {
        { "h264", ImplNames::FFMPEG, "h264", false, ICodecFactory::VIDEO, 0, false },
        { "h264", ImplNames::FFMPEG, "libx264", true, ICodecFactory::VIDEO, Delay, false },
        { "h264", ImplNames::NVENC, "h264_nvenc", true, ICodecFactory::VIDEO, Delay, true },
        { "hevc", ImplNames::NVENC, "hevc_nvenc", true, ICodecFactory::VIDEO, Delay, true },
        { "h264", ImplNames::NVDEC, "h264_cuvid", false, ICodecFactory::VIDEO, 0, true },
        { "flac", ImplNames::FFMPEG, "flac", true, ICodecFactory::AUDIO, 0, false },
    };
}

boost::intrusive_ptr<ICodecFactory> Factory(const std::set<std::string>& working)
{
    std::promise<std::set<std::string>> probe;
    probe.set_value(working);
    return new Proc::CodecFactory(Entries(), probe.get_future().share());
}

} // namespace

TEST(CodecFactoryTest, HardwareIsOfferedOnlyWhereTheProbeFoundIt)
{
    const auto factory = Factory({ "hevc_nvenc" });
    // The answer holds codec ids, not libav names: hevc_nvenc appears as hevc. h264_nvenc is among
    // the entries but not in the probe result, so h264 is missing.
    EXPECT_EQ(factory->GetEncoders(ImplNames::NVENC, AnyCapability), Strings { "hevc" });
    EXPECT_EQ(factory->GetEncoderImplementations("h264"), Strings { ImplNames::FFMPEG });
    EXPECT_EQ(factory->GetEncoderImplementations("hevc"), Strings { ImplNames::NVENC });
    EXPECT_TRUE(factory->GetDecoders(ImplNames::NVDEC, AnyCapability).empty());
    // The filter's second field asks for working implementations only. Software counts as working
    // without being probed.
    EXPECT_EQ(factory->GetEncoderImplementations({ ICodecFactory::VIDEO, true }, AnyCapability),
        (Strings { ImplNames::FFMPEG, ImplNames::NVENC }));
    // Built in but not working is listed only on request.
    EXPECT_EQ(factory->GetDecoderImplementations({ ICodecFactory::VIDEO, false }, AnyCapability),
        (Strings { ImplNames::FFMPEG, ImplNames::NVDEC }));
}

TEST(CodecFactoryTest, WithoutAProbeNoHardwareWorks)
{
    // Empty braces take the place of a probe result; only the software rows are then offered.
    const boost::intrusive_ptr<ICodecFactory> factory = new Proc::CodecFactory(Entries(), {});
    EXPECT_TRUE(factory->GetEncoders(ImplNames::NVENC, AnyCapability).empty());
    EXPECT_EQ(factory->GetEncoderImplementations({ ICodecFactory::ANY_MEDIA, true }, AnyCapability),
        Strings { ImplNames::FFMPEG });
}

TEST(CodecFactoryTest, FiltersByMediaTypeAndCapabilities)
{
    const auto factory = Factory({});
    EXPECT_EQ(factory->GetEncoders(ImplNames::FFMPEG, AnyCapability), (Strings { "h264", "flac" }));
    // libx264 carries the Delay flag and flac does not, so the filter leaves h264 alone.
    EXPECT_EQ(factory->GetEncoders(ImplNames::FFMPEG, Delay), Strings { "h264" });
    // flac is the only audio row and has no Delay flag; it is also an encoder, so the decoder
    // query below finds nothing either.
    EXPECT_EQ(factory->GetEncoderImplementations({ ICodecFactory::AUDIO, true }, Delay), Strings {});
    EXPECT_EQ(factory->GetDecoderImplementations({ ICodecFactory::AUDIO, true }, AnyCapability), Strings {});
    EXPECT_TRUE(factory->GetEncoders("unknown", AnyCapability).empty());
}

namespace {

// The implementation is pointed to: the constants are not yet made when the table is.
struct ImplementationCase {
    std::string libavName;
    bool hardwareCapable;
    // Null means that no implementation is expected, which the test turns into an empty string.
    const std::string* implName;
};

void PrintTo(const ImplementationCase& value, std::ostream* out)
{
    *out << value.libavName;
}

class CodecImplementationTest : public ::testing::TestWithParam<ImplementationCase> { };

} // namespace

TEST_P(CodecImplementationTest, LibavNamesMapToImplementations)
{
    EXPECT_EQ(Proc::CodecFactory::ImplementationOf(GetParam().libavName, GetParam().hardwareCapable),
        GetParam().implName ? *GetParam().implName : std::string());
}

// The marker in the name counts at either end, as in hevc_nvenc and nvenc_h264. The hardware flag
// matters where no marker is known: without it the codec is plain software, with it the result is
// empty.
INSTANTIATE_TEST_SUITE_P(Cases, CodecImplementationTest,
    ::testing::Values(ImplementationCase { "libx264", false, &ImplNames::FFMPEG },
        ImplementationCase { "h264", false, &ImplNames::FFMPEG },
        ImplementationCase { "hevc_nvenc", true, &ImplNames::NVENC },
        ImplementationCase { "nvenc_h264", true, &ImplNames::NVENC },
        ImplementationCase { "h264_cuvid", true, &ImplNames::NVDEC },
        ImplementationCase { "h264_qsv", true, &ImplNames::QSV },
        ImplementationCase { "hevc_vaapi", true, &ImplNames::AMF },
        // Hardware the engine does not drive is not offered at all.
        ImplementationCase { "h264_v4l2m2m", true, nullptr },
        ImplementationCase { "h264_otherhardware", true, nullptr }));
