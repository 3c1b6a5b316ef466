#pragma once

#include "media/ProcessingApi/IPolicyEx.h"
#include "media/ProcessingCore/ICodecFactory.h"

#include <boost/intrusive_ptr.hpp>

#include <string>

namespace Zelmar {
namespace App {
namespace AccelerationHelper {

// Answers about hardware codec implementations for the preferences, from the processing core's
// codec factory and the vendors' managers. Implementation names are ImplNames values.

bool HasImplementation(const std::string& implName);
bool HasCodecsForImplementation(const std::string& implName);
// 2: every codec of the implementation is enabled by the policies; 1: some are; 0: none are, or
// the implementation has no codecs.
int GetImplementationState(const std::string& implName, boost::intrusive_ptr<Proc::IPolicyEx> encoderPolicy,
    boost::intrusive_ptr<Proc::IPolicyEx> decoderPolicy);
bool NeedToUpdateDriver(const std::string& implName);
bool SupportCanBeImproved(const std::string& implName);
bool IsDisabledByDriver(const std::string& implName);

// The same answers from a given codec factory, for the core's own factory or another.
namespace Details {
bool HasImplementation(const Proc::ICodecFactory& factory, const std::string& implName);
bool HasCodecsForImplementation(const Proc::ICodecFactory& factory, const std::string& implName);
int GetImplementationState(const Proc::ICodecFactory& factory, const std::string& implName,
    const Proc::IPolicyEx& encoderPolicy, const Proc::IPolicyEx& decoderPolicy);
} // namespace Details

} // namespace AccelerationHelper
} // namespace App
} // namespace Zelmar
