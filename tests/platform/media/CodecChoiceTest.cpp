/*
 * Checks how CodecChoice turns a wanted codec into an ordered list of candidates, given the codecs
 * a factory offers, the hardware its probe found working and a policy that orders or disables
 * implementations. Factory builds on a fixed table and a ready probe result, so the test and not
 * the machine decides which hardware works, and Names reduces the candidates to the names
 * compared. When no candidate is left the call throws, and FailureOf hands back the error for its
 * code and codec to be checked. FirstThatOpens then walks such a list, falling back from one
 * candidate to the next.
 */
#include "media/Engine/CodecChoice.h"
#include "media/CodecPolicy/CodecPolicyController.h"
#include "media/Engine/EngineFailure.h"
#include "media/FormatConfig/ImplNames.h"
#include "media/ProcessingCore/CodecFactory.h"
#include "media/ProcessingPolicy/PolicyDefault.h"
#include "support/InMemorySettingsManager.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace Zelmar;
using Proc::CodecChoice;
using Proc::CodecEntry;
using Proc::ICodecFactory;
using Proc::ImplNames;
using Strings = std::vector<std::string>;

namespace {

// What this machine's libavcodec could offer for H.264 and HEVC; the hardware works only where
// the probe result given says so.
boost::intrusive_ptr<ICodecFactory> Factory(const std::set<std::string>& working, bool withLibx264 = true)
{
    // Each row gives the codec, the implementation, libav's name, whether it encodes, the media
    // type, the capability flags and whether it is hardware. A hardware row counts only if its
    // libav name is in working, so the names there must be spelled as in this table.
    std::vector<CodecEntry> entries = {
        { "h264", ImplNames::FFMPEG, "h264", false, ICodecFactory::VIDEO, 0, false },
        { "h264", ImplNames::NVDEC, "h264_cuvid", false, ICodecFactory::VIDEO, 0, true },
        { "h264", ImplNames::FFMPEG, "libx264rgb", true, ICodecFactory::VIDEO, 0, false },
        { "h264", ImplNames::NVENC, "h264_nvenc", true, ICodecFactory::VIDEO, 0, true },
        { "h264", ImplNames::QSV, "h264_qsv", true, ICodecFactory::VIDEO, 0, true },
        { "h264", ImplNames::AMF, "h264_vaapi", true, ICodecFactory::VIDEO, 0, true },
        { "hevc", ImplNames::FFMPEG, "hevc", false, ICodecFactory::VIDEO, 0, false },
        { "hevc", ImplNames::NVENC, "hevc_nvenc", true, ICodecFactory::VIDEO, 0, true },
        { "aac", ImplNames::FFMPEG, "aac", true, ICodecFactory::AUDIO, 0, false },
    };
    // Index 2 lies just before libx264rgb, so with both present libx264 is the first software
    // encoder of H.264.
    if (withLibx264) {
        entries.insert(
            entries.begin() + 2, { "h264", ImplNames::FFMPEG, "libx264", true, ICodecFactory::VIDEO, 0, false });
    }
    // The promise is fulfilled before the factory sees its future, so nothing waits and no real
    // probe runs. The result stays readable after the local promise is gone, because the shared
    // future keeps it alive.
    std::promise<std::set<std::string>> probe;
    probe.set_value(working);
    return new Proc::CodecFactory(entries, probe.get_future().share());
}

// Keeps the order of the candidates, which is what most of the comparisons are about, and copies
// the names, so the result does not depend on the candidates' lifetime.
Strings Names(const std::vector<CodecChoice::Candidate>& candidates)
{
    Strings names;
    for (const CodecChoice::Candidate& candidate : candidates) {
        names.push_back(candidate.codec->name);
    }
    return names;
}

// Runs the call and gives the processing error it fails with.
template <typename Call> Proc::ProcessingError FailureOf(Call call)
{
    // Only EngineFailure is caught; any other exception passes through and fails the test.
    try {
        call();
    } catch (const Proc::EngineFailure& failure) {
        return failure.Error();
    }
    // This records a failure without stopping the test, so the caller goes on with a default
    // error.
    ADD_FAILURE() << "no failure";
    return {};
}

// A row of the table of three yes-or-no conditions, all eight combinations of which are run. Only
// with all three true is NVENC expected ahead of libx264.
struct ChoiceCase {
    const char* name;
    bool present; // the probe found the NVENC encoder working
    bool allowed; // the user's acceleration choice, as the preferences store it
    bool enabled; // the program's policy lets NVENC encode H.264
    Strings expected;
};

void PrintTo(const ChoiceCase& value, std::ostream* out)
{
    *out << value.name;
}

class EncoderChoiceTableTest : public ::testing::TestWithParam<ChoiceCase> { };

} // namespace

TEST_P(EncoderChoiceTableTest, HardwareOnlyWhereItExistsIsAllowedAndEnabled)
{
    const ChoiceCase& c = GetParam();
    const auto factory = Factory(c.present ? std::set<std::string> { "h264_nvenc" } : std::set<std::string> {});
    const auto policy = Proc::PolicyDefault::CreateEncoderPolicy();
    if (!c.enabled) {
        // A list that leaves NVENC out rules it out without disabling it. QSV is listed, but the
        // probe did not find it, so it adds no candidate.
        policy->SetImplementations("h264", { ImplNames::FFMPEG, ImplNames::QSV });
    }
    // The acceleration box of the preferences switches every NVENC encoder on or off.
    const auto settings = std::make_shared<InMemorySettingsManager>();
    // The flag after the equals sign means disabled, so an allowed implementation is stored as 0.
    settings->SetString(App::CodecPolicyController::PREFIX_ENCODER,
        c.allowed ? "h264:nvenc=0;hevc:nvenc=0" : "h264:nvenc=1;hevc:nvenc=1");
    App::CodecPolicyController::LoadFromSettings(policy, App::CodecPolicyController::PREFIX_ENCODER, settings);

    // The request names libx264, yet the choice is among the encoders of its codec, H.264, which
    // is how a hardware encoder can come first.
    const auto candidates = CodecChoice::Encoders("libx264", AVMEDIA_TYPE_VIDEO, factory.get(), policy.get());
    EXPECT_EQ(Names(candidates), c.expected);
    // In each of the eight rows the list ends with a software encoder to fall back on.
    EXPECT_FALSE(candidates.back().hardware);
    EXPECT_EQ(candidates.back().implName, ImplNames::FFMPEG);
}

INSTANTIATE_TEST_SUITE_P(Machines, EncoderChoiceTableTest,
    ::testing::Values(ChoiceCase { "PresentAllowedEnabled", true, true, true, { "h264_nvenc", "libx264" } },
        ChoiceCase { "PresentAllowedDisabled", true, true, false, { "libx264" } },
        ChoiceCase { "PresentDisallowedEnabled", true, false, true, { "libx264" } },
        ChoiceCase { "PresentDisallowedDisabled", true, false, false, { "libx264" } },
        ChoiceCase { "AbsentAllowedEnabled", false, true, true, { "libx264" } },
        ChoiceCase { "AbsentAllowedDisabled", false, true, false, { "libx264" } },
        ChoiceCase { "AbsentDisallowedEnabled", false, false, true, { "libx264" } },
        ChoiceCase { "AbsentDisallowedDisabled", false, false, false, { "libx264" } }),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

TEST(CodecChoiceTest, EveryImplementationDisabledFailsWithTheCodec)
{
    const auto factory = Factory({ "h264_nvenc" });
    const auto policy = Proc::PolicyDefault::CreateEncoderPolicy();
    policy->SetImplementationDisabled("h264", ImplNames::FFMPEG, true);
    // With the hardware left, it alone encodes: a disabled software encoder is never used.
    EXPECT_EQ(Names(CodecChoice::Encoders("libx264", AVMEDIA_TYPE_VIDEO, factory.get(), policy.get())),
        Strings { "h264_nvenc" });

    // Now both usable implementations are disabled. The error tells this apart from an encoder
    // that does not exist, and names the codec, h264, rather than the libx264 asked for.
    policy->SetImplementationDisabled("h264", ImplNames::NVENC, true);
    const Proc::ProcessingError error
        = FailureOf([&] { CodecChoice::Encoders("libx264", AVMEDIA_TYPE_VIDEO, factory.get(), policy.get()); });
    EXPECT_EQ(error.GetErrorCode(), Proc::ALL_ENCODERS_DISABLED);
    EXPECT_EQ(error.GetCodecID(), "h264");
}

TEST(CodecChoiceTest, ThePolicysListOrdersTheImplementations)
{
    // VA-API takes only frames on its device, which the pipeline does not upload: it is left out.
    const auto factory = Factory({ "h264_nvenc", "h264_qsv", "h264_vaapi" });
    const auto policy = Proc::PolicyDefault::CreateEncoderPolicy();
    EXPECT_EQ(Names(CodecChoice::Encoders("libx264", AVMEDIA_TYPE_VIDEO, factory.get(), policy.get())),
        (Strings { "h264_nvenc", "h264_qsv", "libx264" }));
    // A list set for the codec replaces the default order and drops what it does not name: NVENC
    // goes although the probe found it, and software now comes before QSV.
    policy->SetImplementations("h264", { ImplNames::FFMPEG, ImplNames::QSV });
    EXPECT_EQ(Names(CodecChoice::Encoders("libx264", AVMEDIA_TYPE_VIDEO, factory.get(), policy.get())),
        (Strings { "libx264", "h264_qsv" }));
}

TEST(CodecChoiceTest, ABlackListedEncoderGivesWayToAnotherOfItsCodec)
{
    const auto policy = Proc::PolicyDefault::CreateEncoderPolicy();
    // With libx264 gone from the table, libx264rgb takes its place, having the same codec and
    // implementation. The temporary factory lives until the end of the full expression, so its raw
    // pointer is valid throughout the call.
    EXPECT_EQ(Names(CodecChoice::Encoders("libx264", AVMEDIA_TYPE_VIDEO, Factory({}, false).get(), policy.get())),
        Strings { "libx264rgb" });
    // Only the codec's own encoder stands in: none of another codec.
    const Proc::ProcessingError error
        = FailureOf([&] { CodecChoice::Encoders("libx265", AVMEDIA_TYPE_VIDEO, Factory({}).get(), policy.get()); });
    // The table's only HEVC encoder is hevc_nvenc, which the empty probe result rules out. Nothing
    // is disabled by the policy, hence this code and not ALL_ENCODERS_DISABLED.
    EXPECT_EQ(error.GetErrorCode(), Proc::ENCODER_NOT_EXISTS);
}

namespace {

// A request that must find no encoder. The error's codec is empty where the name leads to no codec
// of the wanted media type.
struct MissingCase {
    const char* name;
    const char* encoder;
    AVMediaType type;
    const char* codecId; // what the error names
};

void PrintTo(const MissingCase& value, std::ostream* out)
{
    *out << value.name;
}

class MissingEncoderTest : public ::testing::TestWithParam<MissingCase> { };

} // namespace

TEST_P(MissingEncoderTest, DoesNotExistWithOrWithoutACore)
{
    const MissingCase& c = GetParam();
    const auto factory = Factory({});
    // Both ways must fail alike, with a factory to search and with none. The element type is
    // spelled out so that nullptr and the factory's pointer fit in one list; the policy is null in
    // both rounds.
    for (const ICodecFactory* factoryOrNone : std::vector<const ICodecFactory*> { factory.get(), nullptr }) {
        const Proc::ProcessingError error
            = FailureOf([&] { CodecChoice::Encoders(c.encoder, c.type, factoryOrNone, nullptr); });
        EXPECT_EQ(error.GetErrorCode(), Proc::ENCODER_NOT_EXISTS);
        EXPECT_EQ(error.GetCodecID(), c.codecId);
    }
}

INSTANTIATE_TEST_SUITE_P(Encoders, MissingEncoderTest,
    ::testing::Values(MissingCase { "UnknownName", "no_such_encoder", AVMEDIA_TYPE_VIDEO, "" },
        MissingCase { "OtherMediaType", "aac", AVMEDIA_TYPE_VIDEO, "" },
        // No encoder bears the codec's own name here; the error still names the codec.
        MissingCase { "CodecWithoutThatEncoder", "h264", AVMEDIA_TYPE_VIDEO, "h264" }),
    [](const ::testing::TestParamInfo<MissingCase>& info) { return std::string(info.param.name); });

TEST(CodecChoiceTest, WithoutACoreTheRequestedEncoderAndTheUsualDecoderAreUsed)
{
    // With null for both factory and policy there is a single candidate and no hardware: the
    // encoder asked for by name, or the decoder found for the codec's id.
    EXPECT_EQ(Names(CodecChoice::Encoders("libx264", AVMEDIA_TYPE_VIDEO, nullptr, nullptr)), Strings { "libx264" });
    EXPECT_EQ(Names(CodecChoice::Decoders(AV_CODEC_ID_H264, nullptr, nullptr)), Strings { "h264" });
    EXPECT_EQ(FailureOf([] { CodecChoice::Decoders(AV_CODEC_ID_NONE, nullptr, nullptr); }).GetErrorCode(),
        Proc::DECODER_NOT_EXISTS);
}

TEST(CodecChoiceTest, DecodersFollowTheDecoderPolicy)
{
    const auto policy = Proc::PolicyDefault::CreateDecoderPolicy();
    // Working hardware goes first, with the software decoder kept behind it as the fallback.
    EXPECT_EQ(Names(CodecChoice::Decoders(AV_CODEC_ID_H264, Factory({ "h264_cuvid" }).get(), policy.get())),
        (Strings { "h264_cuvid", "h264" }));
    EXPECT_EQ(Names(CodecChoice::Decoders(AV_CODEC_ID_H264, Factory({}).get(), policy.get())), Strings { "h264" });

    // Disabled by the policy although the probe finds it, which gives the same list as hardware
    // that is absent.
    policy->SetImplementationDisabled("h264", ImplNames::NVDEC, true);
    EXPECT_EQ(Names(CodecChoice::Decoders(AV_CODEC_ID_H264, Factory({ "h264_cuvid" }).get(), policy.get())),
        Strings { "h264" });

    // The error names the codec, so that the message can speak of HEVC.
    policy->SetImplementationDisabled("hevc", ImplNames::FFMPEG, true);
    const Proc::ProcessingError error
        = FailureOf([&] { CodecChoice::Decoders(AV_CODEC_ID_HEVC, Factory({}).get(), policy.get()); });
    // HEVC has one decoder in the table, the disabled software one, so it exists but may not be
    // used. VP9 has no row at all, which gives the other error below.
    EXPECT_EQ(error.GetErrorCode(), Proc::ALL_DECODERS_DISABLED);
    EXPECT_EQ(error.GetCodecID(), "hevc");
    // A codec the factory has no decoder for at all does not exist, whatever the policy.
    EXPECT_EQ(
        FailureOf([&] { CodecChoice::Decoders(AV_CODEC_ID_VP9, Factory({}).get(), policy.get()); }).GetErrorCode(),
        Proc::DECODER_NOT_EXISTS);
}

TEST(CodecChoiceTest, TheFirstCandidateThatOpensIsTakenAndTheLastIsNotTried)
{
    const auto factory = Factory({ "h264_nvenc", "h264_qsv" });
    const auto candidates = CodecChoice::Encoders("libx264", AVMEDIA_TYPE_VIDEO, factory.get(), nullptr);
    // Two candidates to refuse and one to end on; the calls below mean nothing with fewer.
    ASSERT_EQ(candidates.size(), 3u);

    Strings tried;
    TestSupport::LogCapture log;
    // The callback refuses whatever it is given, yet libx264 is returned without being asked
    // about: as the last candidate it has nothing behind it to fall back to.
    const CodecChoice::Candidate chosen = CodecChoice::FirstThatOpens(candidates, [&](const AVCodec* codec) {
        tried.push_back(codec->name);
        return false;
    });
    EXPECT_EQ(std::string(chosen.codec->name), "libx264");
    EXPECT_EQ(tried, (Strings { "h264_nvenc", "h264_qsv" }));
    // The warning names both the encoder given up and the one tried next, and is logged once for
    // that step.
    EXPECT_EQ(log.Count(google::GLOG_WARNING, "h264_nvenc does not open; falling back to h264_qsv"), 1);

    // Both callbacks write to the same list, so it is emptied before the second walk, which ends
    // at the first success.
    tried.clear();
    const CodecChoice::Candidate first = CodecChoice::FirstThatOpens(candidates, [&](const AVCodec* codec) {
        tried.push_back(codec->name);
        return true;
    });
    EXPECT_EQ(std::string(first.codec->name), "h264_nvenc");
    EXPECT_EQ(tried, Strings { "h264_nvenc" });
}
