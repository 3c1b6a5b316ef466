/*
 * Answers yes-or-no and three-level questions about hardware codec implementations by name. Codec
 * questions fetch the core's factory and pass it to the functions in Details, which work on
 * whatever factory they are given. Driver questions go to the AMD or NVIDIA manager instead and
 * answer false until that manager is initialised. Nothing is cached here, so each call asks the
 * factory or manager again.
 */
#include "Zelmar/App/AccelerationHelper/AccelerationHelper.h"

#include "media/FormatConfig/ImplNames.h"
#include "media/HardwareAccel/AMFManager.h"
#include "media/HardwareAccel/NvidiaManager.h"
#include "media/ProcessingCore/CoreManager.h"
#include "media/ProcessingPolicy/PolicyDefault.h"

#include <glog/logging.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Zelmar {
namespace App {
namespace AccelerationHelper {

namespace {

const std::int64_t NoCapabilities = 0;

// The preferences ask about video hardware that works here.
const Proc::ICodecFactory::ImplementationFilter WorkingVideo { Proc::ICodecFactory::VIDEO, true };

bool Contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Without an initialised core there is nothing to answer about; the answers are then "none".
boost::intrusive_ptr<Proc::ICodecFactory> CodecFactory()
{
    auto factory = Core::CoreManager::Instance().GetCodecFactory();
    if (!factory) {
        LOG(WARNING) << "The processing core is not initialised: no codec implementations";
    }
    return factory;
}

// Counts the codecs that the policy leaves enabled for this one implementation; the same codec may
// be judged differently under another.
int CountEnabled(const std::vector<std::string>& codecs, const std::string& implName, const Proc::IPolicyEx& policy)
{
    return static_cast<int>(std::count_if(codecs.begin(), codecs.end(),
        [&](const std::string& codecId) { return !policy.IsImplementationDisabled(codecId, implName); }));
}

} // namespace

namespace Details {

// Looks for the name among the working video implementations, and being listed for either decoding
// or encoding is enough.
bool HasImplementation(const Proc::ICodecFactory& factory, const std::string& implName)
{
    return Contains(factory.GetDecoderImplementations(WorkingVideo, NoCapabilities), implName)
        || Contains(factory.GetEncoderImplementations(WorkingVideo, NoCapabilities), implName);
}

// Asks for the implementation's own codec lists, without the working-video filter, so its answer
// can differ from that of HasImplementation.
bool HasCodecsForImplementation(const Proc::ICodecFactory& factory, const std::string& implName)
{
    return !factory.GetDecoders(implName, NoCapabilities).empty()
        || !factory.GetEncoders(implName, NoCapabilities).empty();
}

int GetImplementationState(const Proc::ICodecFactory& factory, const std::string& implName,
    const Proc::IPolicyEx& encoderPolicy, const Proc::IPolicyEx& decoderPolicy)
{
    const std::vector<std::string> encoders = factory.GetEncoders(implName, NoCapabilities);
    const std::vector<std::string> decoders = factory.GetDecoders(implName, NoCapabilities);
    // Without this check, an implementation with no codecs would have 0 of 0 enabled and be
    // reported as fully enabled.
    if (encoders.empty() && decoders.empty()) {
        return 0;
    }
    // Encoders and decoders are judged by their own policies and then added, so a codec in both
    // lists counts twice. With two encoders and one decoder, disabling one encoder leaves 2 of 3
    // and gives 1; disabling nothing gives 2, and disabling all three gives 0.
    const int enabled
        = CountEnabled(encoders, implName, encoderPolicy) + CountEnabled(decoders, implName, decoderPolicy);
    if (enabled == static_cast<int>(encoders.size() + decoders.size())) {
        return 2;
    }
    return enabled > 0 ? 1 : 0;
}

} // namespace Details

bool HasImplementation(const std::string& implName)
{
    const auto factory = CodecFactory();
    // The null check comes first, so a missing factory answers false and is never dereferenced.
    return factory && Details::HasImplementation(*factory, implName);
}

bool HasCodecsForImplementation(const std::string& implName)
{
    const auto factory = CodecFactory();
    return factory && Details::HasCodecsForImplementation(*factory, implName);
}

int GetImplementationState(const std::string& implName, boost::intrusive_ptr<Proc::IPolicyEx> encoderPolicy,
    boost::intrusive_ptr<Proc::IPolicyEx> decoderPolicy)
{
    const auto factory = CodecFactory();
    if (!factory) {
        return 0;
    }
    // A missing policy is taken as the default one, which disables nothing.
    const boost::intrusive_ptr<Proc::IPolicyEx> none = Proc::PolicyDefault::CreateEncoderPolicy();
    // The default encoder policy stands in for either missing policy. The local pointer keeps it
    // alive while Details uses it by reference.
    return Details::GetImplementationState(
        *factory, implName, encoderPolicy ? *encoderPolicy : *none, decoderPolicy ? *decoderPolicy : *none);
}

// Each vendor's manager is consulted only for its own implementation name; any other name answers
// false. Initialized is tested first, so an uninitialised manager is not asked about updates.
bool NeedToUpdateDriver(const std::string& implName)
{
    if (implName == Proc::ImplNames::AMF) {
        const Proc::AMFManager& amd = Proc::AMFManager::Instance();
        return amd.Initialized() && amd.NeedsToUpdate();
    }
    if (implName == Proc::ImplNames::NVENC) {
        const Proc::NvidiaManager& nvidia = Proc::NvidiaManager::Instance();
        return nvidia.Initialized() && nvidia.NeedToUpdate();
    }
    return false;
}

bool SupportCanBeImproved(const std::string& implName)
{
    const Proc::NvidiaManager& nvidia = Proc::NvidiaManager::Instance();
    if (!nvidia.Initialized()) {
        LOG(ERROR) << "NvidiaManager is not initialized.";
        return false;
    }
    if (implName != Proc::ImplNames::NVENC) {
        return false;
    }
    // Improvement is reported only while the manager lists no supported encoder codecs; a single
    // listed codec makes the answer false.
    return nvidia.GetEncoderSupportedCodecs().empty() && nvidia.SupportCanBeImproved();
}

bool IsDisabledByDriver(const std::string& implName)
{
    const Proc::NvidiaManager& nvidia = Proc::NvidiaManager::Instance();
    if (!nvidia.Initialized()) {
        LOG(ERROR) << "NvidiaManager is not initialized.";
        return false;
    }
    // The driver's disabled state counts only when the manager also reports acceleration as
    // available, so absent acceleration is not reported as disabled.
    return implName == Proc::ImplNames::NVENC && nvidia.AccelerationAvailable()
        && nvidia.AccelerationDisabledByDriver();
}

} // namespace AccelerationHelper
} // namespace App
} // namespace Zelmar
