/*
 * Brings the processing core up and takes it down again. InitializeCore turns the product settings
 * into module options, starts the core and waits for it, then starts the font set-up and installs
 * the default policies. The user's saved codec choices are laid over those defaults, a few fixed
 * rules are laid over the choices, and the result is saved back. The font set-up is shared state
 * behind a mutex, which UninitializeCore ends before the core.
 */
#include "CoreInitialization.h"

#include "app/AppFramework/Application.h"
#include "base/AppPaths/AppLocations.h"
#include "base/Exception/NotNull.h"
#include "media/CodecPolicy/CodecPolicyController.h"
#include "media/FormatConfig/IFormatCodecAudio.h"
#include "media/FormatConfig/IFormatCodecVideo.h"
#include "media/FormatConfig/ImplNames.h"
#include "media/MediaClient/FontsSetup.h"
#include "media/ProcessingCore/Acceleration.h"
#include "media/ProcessingCore/CoreManager.h"
#include "media/ProcessingPolicy/PolicyDefault.h"
#include "media/ProcessingSetup/CoreManagerOptions.h"

#include <glog/logging.h>

#include <mutex>

using namespace Zelmar;

namespace {

const char* const BrokenPluginsKey = "BrokenPlugins";
const char* const BrokenCodecsKey = "BrokenCodecs";

// Guards the pointer below, which both the start and the stop of the font set-up change.
std::mutex fontsMutex;
std::unique_ptr<ClientAPI::FontsSetup> fontsSetup;

void StartFontsSetup(const ioPath& folder)
{
    std::lock_guard<std::mutex> lock(fontsMutex);
    // Ends an earlier set-up before the new one is built; the assignment alone would build the new
    // one first and have both alive for a while.
    fontsSetup.reset();
    fontsSetup = std::make_unique<ClientAPI::FontsSetup>(folder);
}

// Takes the set-up out under the lock but destroys it after the lock is released, so the mutex is
// not held while it ends. Does nothing when no set-up was started.
void StopFontsSetup()
{
    std::unique_ptr<ClientAPI::FontsSetup> running;
    {
        std::lock_guard<std::mutex> lock(fontsMutex);
        running.swap(fontsSetup);
    }
    running.reset();
}

} // namespace

std::vector<std::string> SplitBrokenPlugins(const std::string& brokenPlugins)
{
    std::vector<std::string> pieces;
    std::string::size_type begin = 0;
    // For "A,,B," the pieces are "A", "" and "B": after the last comma begin is 5, the size of the
    // text, and the loop ends. An empty text gives no pieces at all.
    while (begin < brokenPlugins.size()) {
        const auto comma = brokenPlugins.find(',', begin);
        if (comma == std::string::npos) {
            pieces.push_back(brokenPlugins.substr(begin));
            break;
        }
        pieces.push_back(brokenPlugins.substr(begin, comma - begin));
        begin = comma + 1;
    }
    return pieces;
}

Proc::ModuleOptions CoreModuleOptions(const App::ISettingsManager& productSettings)
{
    Proc::ModuleOptions options;
    std::vector<std::string> disabled = SplitBrokenPlugins(productSettings.GetString(BrokenPluginsKey, std::string()));
    // Added to the list from the settings, so these two are disabled even when that text is empty.
    disabled.push_back("EffectsOpenVINO");
    disabled.push_back("FiltersOpenVINO");
    Proc::SetModuleOption(options, Proc::CoreManagerOptions::MODULE_PLUGIN_LOADER,
        Proc::CoreManagerOptions::OPT_DISABLED_PLUGINS, disabled);

    const std::string brokenCodecs = productSettings.GetString(BrokenCodecsKey, std::string());
    if (!brokenCodecs.empty()) {
        // One text of broken codecs can yield several options, each with its own list of values,
        // so they are set one by one.
        for (const auto& [option, values] : Proc::BlackListCodecsToModuleOptions(brokenCodecs)) {
            Proc::SetModuleOption(options, Proc::CoreManagerOptions::MODULE_CODEC_FACTORY, option, values);
        }
    }
    return options;
}

void ApplyWmaEncoderImplementations(const boost::intrusive_ptr<Proc::IPolicyEx>& encoderPolicy)
{
    // A null policy throws here, before any codec is changed.
    const NotNull<Proc::IPolicyEx*> policy(encoderPolicy.get());
    for (const std::string* codecId : { &Conf::IFormatCodecAudio::CODEC_ID_WMALOSSLESS,
             &Conf::IFormatCodecAudio::CODEC_ID_WMAPRO, &Conf::IFormatCodecAudio::CODEC_ID_WMAV1,
             &Conf::IFormatCodecAudio::CODEC_ID_WMAV2, &Conf::IFormatCodecAudio::CODEC_ID_WMAVOICE }) {
        policy->SetImplementations(*codecId, { Proc::ImplNames::FFMPEG });
    }
}

void InitializeCore(const boost::intrusive_ptr<Tracking::CoreTracker>& coreTracker)
{
    // Throws when there is no application object, so the settings are not asked for through a null
    // pointer.
    const NotNull<App::Application*> application(App::Application::Instance());
    InitializeCore(coreTracker, application->GetProductSettingsManager(), application->GetSettingsManager(),
        Core::AppLocations::GetLocations().GetFontsFolder());
}

void InitializeCore(const boost::intrusive_ptr<Tracking::CoreTracker>& coreTracker,
    const std::shared_ptr<App::IProductSettingsManager>& productSettings,
    const std::shared_ptr<App::IApplicationSettingsManager>& applicationSettings, const ioPath& fontsFolder)
{
    // Both managers are checked before the core is touched, so a null one throws while there is
    // nothing to undo.
    const NotNull<App::IProductSettingsManager*> product(productSettings.get());
    const NotNull<App::IApplicationSettingsManager*> application(applicationSettings.get());

    LOG(INFO) << "Initializing the core...";
    Core::CoreManager& core = Core::CoreManager::Instance();
    core.Initialize(std::function<void()>(), CoreModuleOptions(*product), coreTracker, false);
    // The steps below hand policies to the core and ask about hardware acceleration, so they wait
    // until it is ready.
    core.WaitUntilInitialized();

    // Joined by UninitializeCore, so it never runs on while the application goes away.
    StartFontsSetup(fontsFolder);

    const auto encoderPolicy = Proc::PolicyDefault::CreateEncoderPolicy();
    const auto decoderPolicy = Proc::PolicyDefault::CreateDecoderPolicy();
    ApplyWmaEncoderImplementations(encoderPolicy);
    core.SetEncoderPolicy(encoderPolicy);
    core.SetDecoderPolicy(decoderPolicy);
    core.SetMuxerPolicy(Proc::PolicyDefault::CreateMuxerPolicy());
    core.SetParserPolicy(Proc::PolicyDefault::CreateParserPolicy());

    // Read before the saved choices are loaded, as they could change the flag; it must tell the
    // default state.
    const bool vorbisDisabledByDefault
        = decoderPolicy->IsImplementationDisabled(Conf::IFormatCodecAudio::CODEC_ID_VORBIS, Proc::ImplNames::FFMPEG);

    App::CodecPolicyController::LoadFromSettings(
        core.GetDecoderPolicy(), App::CodecPolicyController::PREFIX_DECODER, applicationSettings);
    App::CodecPolicyController::LoadFromSettings(
        core.GetEncoderPolicy(), App::CodecPolicyController::PREFIX_ENCODER, applicationSettings);

    // The operating system's H.265 encoders serve only where no other hardware encodes H.265.
    const bool acceleration = OstrelCore::IsExistAcceleration(Conf::IFormatCodecVideo::CODEC_ID_H265);
    // The flag is set in both directions: true disables these encoders, false enables them,
    // whatever the settings had loaded for them. This has to come after the loading to have the
    // last word.
    for (const std::string& implName : OstrelCore::GetMediaFoundationImpls()) {
        encoderPolicy->SetImplementationDisabled(Conf::IFormatCodecVideo::CODEC_ID_H265, implName, acceleration);
    }

    // When the decoder defaults leave FFmpeg's Vorbis enabled, a saved choice can't keep it
    // disabled, for decoding or for encoding. The decoder's default decides for both policies.
    if (!vorbisDisabledByDefault) {
        decoderPolicy->SetImplementationDisabled(
            Conf::IFormatCodecAudio::CODEC_ID_VORBIS, Proc::ImplNames::FFMPEG, false);
        encoderPolicy->SetImplementationDisabled(
            Conf::IFormatCodecAudio::CODEC_ID_VORBIS, Proc::ImplNames::FFMPEG, false);
    }

    // Saved last, so the settings also hold the states forced above and not just what was loaded.
    App::CodecPolicyController::SaveToSettings(
        decoderPolicy, App::CodecPolicyController::PREFIX_DECODER, applicationSettings);
    App::CodecPolicyController::SaveToSettings(
        encoderPolicy, App::CodecPolicyController::PREFIX_ENCODER, applicationSettings);
}

void UninitializeCore()
{
    // The reverse of the start order: the fonts were started after the core, so they end before
    // it.
    StopFontsSetup();
    Core::CoreManager::Instance().Uninitialize();
}
