/*
 * Converts between a codec policy object and one line of text in the settings. Loading splits the
 * text at the entry separator, parses each piece and applies it to the policy straight away, so a
 * bad entry does not undo those before it. Saving walks the states the policy holds and writes the
 * same syntax, leaving out names that would break the parser.
 */
#include "media/CodecPolicy/CodecPolicyController.h"

#include "base/Exception/NotNull.h"

#include <glog/logging.h>

namespace Zelmar {
namespace App {

namespace {

constexpr char EntrySeparator = ';';
constexpr char PairSeparator = ':';
constexpr char StateSeparator = '=';

// Writes the output arguments only when the whole entry is valid; on false they are untouched.
bool ReadEntry(const std::string& entry, std::string& codecId, std::string& implName, bool& disabled)
{
    const auto pair = entry.find(PairSeparator);
    const auto state = entry.find(StateSeparator);
    // In "h264:x=1" the colon is at 4 and the equals sign at 6, so the name is the one character
    // between them. A state at or before pair + 1 means an empty name or the signs in the wrong
    // order. A second equals sign is caught below, because the value is then neither "0" nor "1".
    if (pair == std::string::npos || state == std::string::npos || pair == 0 || state <= pair + 1
        || entry.find(PairSeparator, pair + 1) != std::string::npos) {
        return false;
    }
    const std::string value = entry.substr(state + 1);
    if (value != "0" && value != "1") {
        return false;
    }
    codecId = entry.substr(0, pair);
    implName = entry.substr(pair + 1, state - pair - 1);
    disabled = value == "1";
    return true;
}

} // namespace

const std::string CodecPolicyController::PREFIX_DECODER = "decoderPolicy";
const std::string CodecPolicyController::PREFIX_ENCODER = "encoderPolicy";

void CodecPolicyController::LoadFromSettings(const boost::intrusive_ptr<Proc::IPolicyEx>& policy,
    const std::string& prefix, const std::shared_ptr<ISettingsManager>& settings)
{
    const NotNull<Proc::IPolicyEx*> target(policy.get());
    const NotNull<ISettingsManager*> store(settings.get());
    const std::string text = store->GetString(prefix, std::string());
    std::size_t begin = 0;
    // The comparison includes text.size() so that the piece after a last separator is visited too.
    // Empty text or a trailing ";" yields an empty entry, which is skipped without a warning;
    // begin then becomes size + 1 and the loop ends.
    while (begin <= text.size()) {
        auto end = text.find(EntrySeparator, begin);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string entry = text.substr(begin, end - begin);
        std::string codecId;
        std::string implName;
        bool disabled = false;
        if (ReadEntry(entry, codecId, implName, disabled)) {
            target->SetImplementationDisabled(codecId, implName, disabled);
        } else if (!entry.empty()) {
            LOG(WARNING) << "Skipping unreadable codec policy entry \"" << entry << "\" of " << prefix;
        }
        begin = end + 1;
    }
}

void CodecPolicyController::SaveToSettings(const boost::intrusive_ptr<Proc::IPolicyEx>& policy,
    const std::string& prefix, const std::shared_ptr<ISettingsManager>& settings)
{
    const NotNull<Proc::IPolicyEx*> source(policy.get());
    const NotNull<ISettingsManager*> store(settings.get());
    std::string text;
    for (const auto& [key, disabled] : source->GetImplementationStates()) {
        // Names with a separator in them could not be read back; libavcodec has none.
        if (key.first.find_first_of(";:=") != std::string::npos
            || key.second.find_first_of(";:=") != std::string::npos) {
            LOG(WARNING) << "Not storing codec policy entry with a separator: " << key.first << " " << key.second;
            continue;
        }
        if (!text.empty()) {
            text += EntrySeparator;
        }
        text += key.first + PairSeparator + key.second + StateSeparator + (disabled ? "1" : "0");
    }
    // Stored even when empty, so that a policy without any states does not leave the previous
    // entries in place.
    store->SetString(prefix, text);
}

} // namespace App
} // namespace Zelmar
