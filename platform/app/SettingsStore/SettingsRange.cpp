/*
 * Holds stored numbers to a range the caller gives and logs each replacement. GetIntInRange goes
 * through GetInt64InRange, which reports through LogReplacedSetting. The record of what was
 * already logged is shared by all settings objects and threads.
 */
#include "app/SettingsStore/SettingsRange.h"

#include "app/SettingsStore/SettingsManager.h"

#include <glog/logging.h>

#include <algorithm>
#include <mutex>
#include <set>

namespace Zelmar::App {

namespace {

std::string FileOf(const ISettingsManager& settings)
{
    const auto* file = dynamic_cast<const SettingsManager*>(&settings);
    return file ? " in " + file->FilePath().toStdString() : std::string();
}

} // namespace

void LogReplacedSetting(const ISettingsManager& settings, const std::string& key, const std::string& stored,
    const std::string& used, const std::string& why)
{
    static std::mutex mutex;
    static std::set<std::string> told;
    const std::string file = FileOf(settings);
    {
        std::lock_guard<std::mutex> lock(mutex);
        // The stored value is part of the entry, so going from 500 to 600, both too large, logs
        // twice.
        if (!told.insert(file + "\n" + key + "\n" + stored).second) {
            return;
        }
    }
    LOG(WARNING) << "Setting " << key << file << " holds \"" << stored.substr(0, 80) << "\", " << why << ": \"" << used
                 << "\" is used instead";
}

std::int64_t GetInt64InRange(const ISettingsManager& settings, const std::string& key, std::int64_t defaultValue,
    std::int64_t lowest, std::int64_t highest)
{
    const std::int64_t stored = settings.GetInt64(key, defaultValue);
    // std::clamp needs lowest <= highest. With 1 to 10, a stored 50 gives 10; a default outside
    // the range is clamped and logged too.
    const std::int64_t held = std::clamp(stored, lowest, highest);
    if (held != stored) {
        LogReplacedSetting(settings, key, std::to_string(stored), std::to_string(held),
            "outside " + std::to_string(lowest) + " to " + std::to_string(highest));
    }
    return held;
}

int GetIntInRange(const ISettingsManager& settings, const std::string& key, int defaultValue, int lowest, int highest)
{
    // The cast loses nothing, as the result lies between two int bounds.
    return int(GetInt64InRange(settings, key, defaultValue, lowest, highest));
}

} // namespace Zelmar::App
