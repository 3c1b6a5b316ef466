/*
 * Follows the stored settings into the processing core. The separate steps come first and need no
 * running core: splitting the lists, building the module options, and setting the WMA encoders on
 * a default policy. The fixture then starts the whole core on settings held in memory and looks at
 * the policies and codecs it ends up with. CoreManager is a single shared instance, so each of
 * those tests has to shut it down again, or its state would pass to the next one.
 */
#include "CoreInitialization.h"

#include "media/CodecPolicy/CodecPolicyController.h"
#include "media/FormatConfig/IFormatCodecAudio.h"
#include "media/FormatConfig/ImplNames.h"
#include "media/ProcessingCore/CoreManager.h"
#include "media/ProcessingPolicy/PolicyDefault.h"
#include "media/ProcessingSetup/CoreManagerOptions.h"
#include "support/InMemorySettingsManager.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

using namespace Zelmar;
using App::CodecPolicyController;
using Proc::CoreManagerOptions;
using Proc::ImplNames;
using Strings = std::vector<std::string>;

namespace {

struct PluginsCase {
    std::string stored;
    Strings pieces;
};

void PrintTo(const PluginsCase& value, std::ostream* out)
{
    *out << '"' << value.stored << '"';
}

class BrokenPluginsTest : public ::testing::TestWithParam<PluginsCase> { };

} // namespace

// The two OpenVINO names are appended after the stored ones, in this order, because the vectors
// are compared element by element. An empty setting therefore gives just these two.
TEST_P(BrokenPluginsTest, SplitsAtEveryCommaAndAlwaysDisablesOpenVino)
{
    EXPECT_EQ(SplitBrokenPlugins(GetParam().stored), GetParam().pieces);

    InMemorySettingsManager settings;
    settings.SetString("BrokenPlugins", GetParam().stored);
    Strings expected = GetParam().pieces;
    expected.push_back("EffectsOpenVINO");
    expected.push_back("FiltersOpenVINO");
    const Proc::ModuleOptions options = CoreModuleOptions(settings);
    EXPECT_EQ(
        options.at(CoreManagerOptions::MODULE_PLUGIN_LOADER).at(CoreManagerOptions::OPT_DISABLED_PLUGINS), expected);
}

// An empty piece counts when a comma follows it, but nothing is added after the last comma:
// "a,,b," gives a, an empty piece and b, while ",," gives two empty pieces.
INSTANTIATE_TEST_SUITE_P(Cases, BrokenPluginsTest,
    ::testing::Values(PluginsCase { "", {} }, PluginsCase { "a", { "a" } }, PluginsCase { "a,,b,", { "a", "", "b" } },
        PluginsCase { ",a", { "", "a" } }, PluginsCase { ",,", { "", "" } }));

TEST(CoreModuleOptionsTest, AbsentSettingsDisableOnlyOpenVinoAndBlackListNothing)
{
    const InMemorySettingsManager settings;
    const Proc::ModuleOptions options = CoreModuleOptions(settings);
    EXPECT_EQ(options.at(CoreManagerOptions::MODULE_PLUGIN_LOADER).at(CoreManagerOptions::OPT_DISABLED_PLUGINS),
        (Strings { "EffectsOpenVINO", "FiltersOpenVINO" }));
    // The module must be absent altogether, not present with an empty list. It is asked for with
    // count because at would throw here.
    EXPECT_EQ(options.count(CoreManagerOptions::MODULE_CODEC_FACTORY), 0u);
}

TEST(CoreModuleOptionsTest, BrokenCodecsBecomeTheCodecFactoryBlackList)
{
    InMemorySettingsManager settings;
    // The blank after the comma must not become part of the second codec's name.
    settings.SetString("BrokenCodecs", "flac, h264_qsv");
    const Proc::ModuleOptions options = CoreModuleOptions(settings);
    EXPECT_EQ(options.at(CoreManagerOptions::MODULE_CODEC_FACTORY).at(CoreManagerOptions::OPT_BLACK_LISTED_CODECS),
        (Strings { "flac", "h264_qsv" }));
}

TEST(WmaEncoderTest, EveryWmaCodecIsEncodedByFfmpegOnly)
{
    const auto policy = Proc::PolicyDefault::CreateEncoderPolicy();
    ApplyWmaEncoderImplementations(policy);
    for (const std::string* codecId : { &Conf::IFormatCodecAudio::CODEC_ID_WMALOSSLESS,
             &Conf::IFormatCodecAudio::CODEC_ID_WMAPRO, &Conf::IFormatCodecAudio::CODEC_ID_WMAV1,
             &Conf::IFormatCodecAudio::CODEC_ID_WMAV2, &Conf::IFormatCodecAudio::CODEC_ID_WMAVOICE }) {
        SCOPED_TRACE(*codecId);
        EXPECT_EQ(policy->GetImplementations(*codecId), Strings { ImplNames::FFMPEG });
        // Being left out of the list of implementations is not enough: Media Foundation also has
        // to be marked as disabled for the codec.
        EXPECT_TRUE(policy->IsImplementationDisabled(*codecId, ImplNames::MEDIA_FOUNDATION));
    }
    // A codec outside the WMA family keeps its empty list, so the call has touched nothing else
    // here.
    EXPECT_TRUE(policy->GetImplementations(Conf::IFormatCodecAudio::CODEC_ID_MP3).empty());
}

namespace {

class InitializeCoreTest : public ::testing::Test {
protected:
    // Also runs after tests that have shut the core down already or never got it started, so the
    // shutdown has to bear a core that is not running.
    void TearDown() override { UninitializeCore(); }

    void Initialize()
    {
        InitializeCore(new Tracking::CoreTracker(nullptr), settings, settings, ioPath(fonts.path().toStdString()));
    }

    std::shared_ptr<InMemorySettingsManager> settings
        = std::make_shared<InMemorySettingsManager>();
    QTemporaryDir fonts;
};

} // namespace

TEST_F(InitializeCoreTest, AppliesTheStoredChoicesOverTheDefaultsAndStoresThemBack)
{
    // An entry reads codec, colon, implementation, and =1 for disabled. Encoders and decoders have
    // separate settings.
    settings->SetString(CodecPolicyController::PREFIX_ENCODER, "h264:" + ImplNames::FFMPEG + "=1");
    settings->SetString(CodecPolicyController::PREFIX_DECODER, "flac:" + ImplNames::FFMPEG + "=1");
    Initialize();

    Core::CoreManager& core = Core::CoreManager::Instance();
    ASSERT_TRUE(core.IsInitialized());
    EXPECT_TRUE(core.GetEncoderPolicy()->IsImplementationDisabled("h264", ImplNames::FFMPEG));
    EXPECT_TRUE(core.GetDecoderPolicy()->IsImplementationDisabled("flac", ImplNames::FFMPEG));
    // The h264 entry was stored for the encoder only and must not spill over to the decoder.
    EXPECT_FALSE(core.GetDecoderPolicy()->IsImplementationDisabled("h264", ImplNames::FFMPEG));
    // The stored entry for h264 leaves the WMA rule in force.
    EXPECT_EQ(core.GetEncoderPolicy()->GetImplementations(Conf::IFormatCodecAudio::CODEC_ID_WMAV2),
        Strings { ImplNames::FFMPEG });
    EXPECT_TRUE(core.GetMuxerPolicy() && core.GetParserPolicy());

    // What was applied is what the next start reads.
    const auto reread = Proc::PolicyDefault::CreateEncoderPolicy();
    // Loads into a fresh policy from the settings alone and compares its states with those of the
    // running core.
    CodecPolicyController::LoadFromSettings(reread, CodecPolicyController::PREFIX_ENCODER, settings);
    EXPECT_EQ(reread->GetImplementationStates(), core.GetEncoderPolicy()->GetImplementationStates());
}

TEST_F(InitializeCoreTest, FfmpegVorbisIsEnabledAgainWhateverTheSettingsSay)
{
    const std::string disabledVorbis = "vorbis:" + ImplNames::FFMPEG + "=1";
    settings->SetString(CodecPolicyController::PREFIX_ENCODER, disabledVorbis);
    settings->SetString(CodecPolicyController::PREFIX_DECODER, disabledVorbis);
    Initialize();

    Core::CoreManager& core = Core::CoreManager::Instance();
    EXPECT_FALSE(core.GetEncoderPolicy()->IsImplementationDisabled("vorbis", ImplNames::FFMPEG));
    EXPECT_FALSE(core.GetDecoderPolicy()->IsImplementationDisabled("vorbis", ImplNames::FFMPEG));
    const std::string enabledVorbis = "vorbis:" + ImplNames::FFMPEG + "=0";
    // The stored entry has turned from =1 to =0. The comparison is with the whole text, so the WMA
    // rule, which the start also applies to the encoders, must not appear in it.
    EXPECT_EQ(settings->GetString(CodecPolicyController::PREFIX_ENCODER, ""), enabledVorbis);
    EXPECT_EQ(settings->GetString(CodecPolicyController::PREFIX_DECODER, ""), enabledVorbis);
}

TEST_F(InitializeCoreTest, BrokenCodecsAreMissingFromTheCore)
{
    settings->SetString("BrokenCodecs", "flac");
    Initialize();
    const auto factory = Core::CoreManager::Instance().GetCodecFactory();
    ASSERT_TRUE(factory);
    EXPECT_TRUE(factory->GetEncoderImplementations("flac").empty());
    // The check on alac shows that the factory does have codecs, so the empty answer for flac
    // comes from the setting.
    EXPECT_FALSE(factory->GetEncoderImplementations("alac").empty());
}

TEST_F(InitializeCoreTest, CoreCanBeInitialisedAgainAfterShutdown)
{
    Initialize();
    UninitializeCore();
    EXPECT_FALSE(Core::CoreManager::Instance().IsInitialized());
    Initialize();
    EXPECT_TRUE(Core::CoreManager::Instance().IsInitialized());
}

TEST_F(InitializeCoreTest, MissingSettingsAreALogicError)
{
    // Settings are refused before anything is started, so the core must still be uninitialised
    // after the exception.
    EXPECT_THROW(InitializeCore(nullptr, nullptr, settings, ioPath(fonts.path().toStdString())), std::logic_error);
    EXPECT_FALSE(Core::CoreManager::Instance().IsInitialized());
}
