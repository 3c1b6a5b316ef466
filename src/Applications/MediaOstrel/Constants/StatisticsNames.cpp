/*
 * Turns filter keys and help opening sources into statistics texts through one shared lookup,
 * reading the header's tables without changing them.
 */
#include "Constants/StatisticsNames.h"

namespace Zelmar {
namespace Ostrel {
namespace StatisticsNames {

namespace {

// Returns a copy, so callers hold no reference into the table.
template <typename Key> std::string FindOrEmpty(const std::map<Key, std::string>& table, const Key& key)
{
    const auto found = table.find(key);
    return found == table.end() ? std::string() : found->second;
}

} // namespace

std::string FindFilterStatisticsName(const std::string& filterKey)
{
    return FindOrEmpty(FilterStatisticsNames, filterKey);
}

std::string FindHelpButtonName(int openingSource)
{
    return FindOrEmpty(HelpButtonNames, openingSource);
}

} // namespace StatisticsNames
} // namespace Ostrel
} // namespace Zelmar
