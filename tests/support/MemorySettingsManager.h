/*
 * Implements both settings interfaces over one sorted map from full key to a typed value, so
 * application and product settings set on one object share their keys. The typed setters and
 * getters forward to the Set and Get templates, whose type argument follows from the parameter and
 * selects the variant's alternative. Group queries have no structure of their own: they scan the
 * map and cut keys with Below. One mutex guards the map.
 */
#pragma once

#include "app/SettingsStore/ISettingsManager.h"

#include <boost/variant.hpp>

#include <map>
#include <mutex>

namespace Zelmar {
namespace TestSupport {

// Settings kept in memory for tests: every setter stores at once, every getter gives the stored
// value of the same type or the default. Groups are the parts of a key before a "/".
class MemorySettingsManager : public App::IApplicationSettingsManager, public App::IProductSettingsManager {
public:
    // Observers are not stored, so code under test gets no notification when a value changes.
    void RegisterObserver(App::ISettingsManagerObserver*) override { }
    void UnregisterObserver(App::ISettingsManagerObserver*) override { }
    void SetBool(const std::string& key, bool value) override { Set(key, value); }
    void SetInt(const std::string& key, int value) override { Set(key, value); }
    void SetString(const std::string& key, const std::string& value) override { Set(key, value); }
    void SetByteArray(const std::string& key, const std::vector<unsigned char>& value) override { Set(key, value); }
    void SetInt64(const std::string& key, std::int64_t value) override { Set(key, value); }
    void SetDouble(const std::string& key, double value) override { Set(key, value); }
    bool GetBool(const std::string& key, bool defaultValue) const override { return Get(key, defaultValue); }
    int GetInt(const std::string& key, int defaultValue) const override { return Get(key, defaultValue); }
    std::string GetString(const std::string& key, const std::string& defaultValue) const override
    {
        return Get(key, defaultValue);
    }
    std::vector<unsigned char> GetByteArray(
        const std::string& key, const std::vector<unsigned char>& defaultValue) const override
    {
        return Get(key, defaultValue);
    }
    std::int64_t GetInt64(const std::string& key, std::int64_t defaultValue) const override
    {
        return Get(key, defaultValue);
    }
    double GetDouble(const std::string& key, double defaultValue) const override { return Get(key, defaultValue); }
    bool Contains(const std::string& key) const override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_values.count(key) != 0;
    }
    void Remove(const std::string& key) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_values.erase(key);
    }
    bool ContainsGroup(const std::string& group) const override
    {
        // The mutex is not taken here because both calls lock it themselves, and a std::mutex must
        // not be locked twice by one thread.
        return !GetGroupKeys(group).empty() || !GetSubgroups(group).empty();
    }
    std::vector<std::string> GetGroupKeys(const std::string& group) const override
    {
        std::vector<std::string> keys;
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& entry : m_values) {
            const std::string rest = Below(entry.first, group);
            // Keeps direct members only: for group "ui", the key "ui/size" gives "size", while
            // "ui/a/x" is left to GetSubgroups.
            if (!rest.empty() && rest.find('/') == std::string::npos) {
                keys.push_back(rest);
            }
        }
        return keys;
    }
    std::vector<std::string> GetSubgroups(const std::string& group) const override
    {
        std::vector<std::string> groups;
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& entry : m_values) {
            const std::string rest = Below(entry.first, group);
            const auto slash = rest.find('/');
            // The map is sorted, so keys sharing a subgroup are neighbours and comparing with the
            // last name found is enough to avoid duplicates. "ui/a/x", "ui/a/y" and "ui/b/z" give
            // "a" and "b".
            if (slash != std::string::npos && (groups.empty() || groups.back() != rest.substr(0, slash))) {
                groups.push_back(rest.substr(0, slash));
            }
        }
        return groups;
    }

private:
    using Value = boost::variant<bool, int, std::string, std::vector<unsigned char>, std::int64_t, double>;

    // Returns the part of the key after "group/", or an empty string when the key lies outside the
    // group. The slash in the prefix keeps "uix/a" out of "ui".
    static std::string Below(const std::string& key, const std::string& group)
    {
        const std::string prefix = group + "/";
        return key.compare(0, prefix.size(), prefix) == 0 ? key.substr(prefix.size()) : std::string();
    }

    template <class T> void Set(const std::string& key, const T& value)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_values[key] = value;
    }

    // The stored type must match exactly, with no conversion: a value written by SetInt reads as
    // the default through GetInt64. The pointer form of boost::get returns null on a mismatch
    // instead of throwing.
    template <class T> T Get(const std::string& key, const T& defaultValue) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_values.find(key);
        if (found == m_values.end()) {
            return defaultValue;
        }
        const T* value = boost::get<T>(&found->second);
        return value ? *value : defaultValue;
    }

    // Mutable so that the const getters can lock it.
    mutable std::mutex m_mutex;
    std::map<std::string, Value> m_values;
};

} // namespace TestSupport
} // namespace Zelmar
