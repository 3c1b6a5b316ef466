#pragma once

#include <map>
#include <string>
#include <vector>

namespace Zelmar {
namespace Proc {

using OptionValues = std::vector<std::string>;
using ModuleOptionMap = std::map<std::string, OptionValues>;
// Module name -> option name -> values.
using ModuleOptions = std::map<std::string, ModuleOptionMap>;

// Sets (replaces) one option of one module.
void SetModuleOption(
    ModuleOptions& options, const std::string& module, const std::string& option, const OptionValues& values);

// Reads a codec black list: libavcodec codec names separated by "," or ";", blanks around a
// name ignored. Gives the codec factory's options; empty when the text names no codec.
ModuleOptionMap BlackListCodecsToModuleOptions(const std::string& blackList);

} // namespace Proc
} // namespace Zelmar
