#pragma once

#include "app/SettingsStore/ISettingsManager.h"

#include <cstdint>
#include <string>

namespace Zelmar::App {

// Stored values the program cannot use give way to one it can, and the log says so: the key, the
// file, what it held and what is used instead, once per key and value in a run.

// The stored number held to lowest..highest (the default where nothing is stored).
std::int64_t GetInt64InRange(const ISettingsManager& settings, const std::string& key, std::int64_t defaultValue,
    std::int64_t lowest, std::int64_t highest);
int GetIntInRange(const ISettingsManager& settings, const std::string& key, int defaultValue, int lowest, int highest);

// For a value that gave way for another reason: "Setting <key> in <file> holds "<stored>", <why>:
// "<used>" is used instead".
void LogReplacedSetting(const ISettingsManager& settings, const std::string& key, const std::string& stored,
    const std::string& used, const std::string& why);

} // namespace Zelmar::App
