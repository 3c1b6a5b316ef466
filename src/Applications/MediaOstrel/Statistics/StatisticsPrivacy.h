#pragma once

#include <string>
#include <utility>

namespace Zelmar {
class DataItem;
}

namespace Zelmar::Ostrel {

// The usage statistics never carry a file's path or name, text the user typed, or a library's
// own error text, which may quote a path: these turn such values into what may be recorded.

// "dvd title" for a DVD item; the source's extension in lower case with its dot (".mp4") when it
// is a plain extension of up to five letters and digits; "OTHER" otherwise (part of a name).
std::string StatisticsFileExtension(const DataItem& item);
std::string StatisticsFileExtension(const std::string& extension);
// The length, in characters, of an error description.
std::string StatisticsErrorDescription(const std::string& description);
// An export module's parameter as recorded: a short word or number is kept; anything longer or
// with a folder separator (a folder, an account, a title) becomes "LENGTH=" and its length.
std::pair<std::string, std::string> StatisticsExportParameter(const std::string& key, const std::string& value);

} // namespace Zelmar::Ostrel
