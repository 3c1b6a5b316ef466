#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Zelmar::App {

class ISettingsManagerObserver;

// Named values that survive restarts. Keys are UTF-8, with "/" between group names; a getter
// gives the stored value, or the default when the key is absent or its value is not of the
// type asked for; a setter stores at once, so the next getter sees the new value.
class ISettingsManager {
public:
    virtual void RegisterObserver(ISettingsManagerObserver* observer) = 0;
    virtual void UnregisterObserver(ISettingsManagerObserver* observer) = 0;

    virtual void SetBool(const std::string& key, bool value) = 0;
    virtual void SetInt(const std::string& key, int value) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual void SetByteArray(const std::string& key, const std::vector<unsigned char>& value) = 0;
    virtual void SetInt64(const std::string& key, std::int64_t value) = 0;
    virtual void SetDouble(const std::string& key, double value) = 0;

    virtual bool GetBool(const std::string& key, bool defaultValue) const = 0;
    virtual int GetInt(const std::string& key, int defaultValue) const = 0;
    virtual std::string GetString(const std::string& key, const std::string& defaultValue) const = 0;
    virtual std::vector<unsigned char> GetByteArray(
        const std::string& key, const std::vector<unsigned char>& defaultValue) const = 0;
    virtual std::int64_t GetInt64(const std::string& key, std::int64_t defaultValue) const = 0;
    virtual double GetDouble(const std::string& key, double defaultValue) const = 0;

    virtual bool Contains(const std::string& key) const = 0;
    virtual void Remove(const std::string& key) = 0;
    // Whether any key lies below group ("" is the top).
    virtual bool ContainsGroup(const std::string& group) const = 0;
    // The names of the keys directly in group, and of the groups directly below it.
    virtual std::vector<std::string> GetGroupKeys(const std::string& group) const = 0;
    virtual std::vector<std::string> GetSubgroups(const std::string& group) const = 0;

    virtual ~ISettingsManager() = default;
};

} // namespace Zelmar::App
