#pragma once

#include "app/SettingsStore/ISettingsManager.h"
#include "media/ProcessingApi/IPolicyEx.h"

#include <boost/intrusive_ptr.hpp>

#include <memory>
#include <string>

namespace Zelmar {
namespace App {

// Keeps the user's codec choices (which implementations are switched off) in the settings.
// A policy is one text value under its prefix key: entries "codec:implementation=1" (disabled)
// or "=0" (enabled), separated by ";".
class CodecPolicyController {
public:
    static const std::string PREFIX_DECODER;
    static const std::string PREFIX_ENCODER;

    // Applies the stored entries over the policy; pairs without an entry keep their state.
    // Entries that cannot be read are skipped and logged.
    static void LoadFromSettings(const boost::intrusive_ptr<Proc::IPolicyEx>& policy, const std::string& prefix,
        const std::shared_ptr<ISettingsManager>& settings);
    // Stores every pair whose state the policy holds.
    static void SaveToSettings(const boost::intrusive_ptr<Proc::IPolicyEx>& policy, const std::string& prefix,
        const std::shared_ptr<ISettingsManager>& settings);
};

} // namespace App
} // namespace Zelmar
