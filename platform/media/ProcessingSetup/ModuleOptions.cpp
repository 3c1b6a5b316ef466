/*
 * Builds the nested option maps: one function stores a value list under module and option, the
 * other parses a text list into one module's options.
 */
#include "media/ProcessingSetup/ModuleOptions.h"

#include "media/ProcessingSetup/CoreManagerOptions.h"

namespace Zelmar {
namespace Proc {

void SetModuleOption(
    ModuleOptions& options, const std::string& module, const std::string& option, const OptionValues& values)
{
    // Indexing creates missing entries; the module's other options stay.
    options[module][option] = values;
}

ModuleOptionMap BlackListCodecsToModuleOptions(const std::string& blackList)
{
    OptionValues names;
    std::string current;
    const auto flush = [&] {
        // Blank pieces add nothing, so "a, ;b" gives "a" and "b".
        const auto first = current.find_first_not_of(" \t\r\n");
        if (first != std::string::npos) {
            const auto last = current.find_last_not_of(" \t\r\n");
            names.push_back(current.substr(first, last - first + 1));
        }
        current.clear();
    };
    for (const char c : blackList) {
        if (c == ',' || c == ';') {
            flush();
        } else {
            current += c;
        }
    }
    // The last name has no separator after it.
    flush();
    if (names.empty()) {
        return {};
    }
    return { { CoreManagerOptions::OPT_BLACK_LISTED_CODECS, names } };
}

} // namespace Proc
} // namespace Zelmar
