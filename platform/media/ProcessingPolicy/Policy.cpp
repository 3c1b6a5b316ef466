/*
 * Keeps two kinds of rule per codec, explicit flags and lists of allowed implementations, and
 * combines them when asked whether an implementation is disabled. Each method locks the mutex for
 * its whole body and returns copies.
 */
#include "media/ProcessingPolicy/Policy.h"

#include <algorithm>

namespace Zelmar {
namespace Proc {

bool Policy::IsImplementationDisabled(const std::string& codecId, const std::string& implName) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto flag = m_disabled.find({ codecId, implName });
    if (flag != m_disabled.end() && flag->second) {
        return true;
    }
    // A flag of false does not override the list: with the list {"a"}, "b" is disabled whatever
    // its flag says.
    const auto list = m_implementations.find(codecId);
    return list != m_implementations.end() && !list->second.empty()
        && std::find(list->second.begin(), list->second.end(), implName) == list->second.end();
}

void Policy::SetImplementationDisabled(const std::string& codecId, const std::string& implName, bool disabled)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_disabled[{ codecId, implName }] = disabled;
}

std::vector<std::string> Policy::GetImplementations(const std::string& codecId) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto list = m_implementations.find(codecId);
    return list == m_implementations.end() ? std::vector<std::string>() : list->second;
}

void Policy::SetImplementations(const std::string& codecId, const std::vector<std::string>& implNames)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // No entry means no restriction, so an empty list lifts the limit.
    if (implNames.empty()) {
        m_implementations.erase(codecId);
    } else {
        m_implementations[codecId] = implNames;
    }
}

// Holds only flags that were set, including false ones, not exclusions by list.
std::map<IPolicyEx::ImplementationKey, bool> Policy::GetImplementationStates() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_disabled;
}

} // namespace Proc
} // namespace Zelmar
