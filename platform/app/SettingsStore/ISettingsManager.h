/*
 * Sets the contract between code that keeps typed settings under string keys and code that follows
 * their changes. In SettingsManager a setter stores the value first and then calls the observer
 * method of the same type, while a getter falls back to the caller's default. The empty interfaces
 * at the end give each store its own type.
 */
#pragma once

#include <boost/optional.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace Zelmar { namespace App {

// Told of every change of a stored value: the key, the new value and the value before (empty when
// the key had none).
class ISettingsManagerObserver {
public:
    virtual ~ISettingsManagerObserver() = default;
    // The empty bodies let an observer override only the types it follows. SettingsManager calls
    // even when the written value equals the old one, so compare with the previous value to find a
    // real change.
    virtual void OnBoolChanged(const std::string&, bool, const boost::optional<bool>&) {}
    virtual void OnIntChanged(const std::string&, int, const boost::optional<int>&) {}
    virtual void OnStringChanged(const std::string&, const std::string&, const boost::optional<std::string>&) {}
    virtual void OnByteArrayChanged(const std::string&, const std::vector<unsigned char>&,
        const boost::optional<std::vector<unsigned char>>&)
    {
    }
    virtual void OnInt64Changed(const std::string&, std::int64_t, const boost::optional<std::int64_t>&) {}
    virtual void OnDoubleChanged(const std::string&, double, const boost::optional<double>&) {}
};

// A persistent store of named values. A getter gives the stored value or the default when the key
// is absent; a setter stores at once.
class ISettingsManager {
public:
    // The pointer is not owned: unregister the observer before it is destroyed.
    virtual void RegisterObserver(ISettingsManagerObserver* observer) = 0;
    virtual void UnregisterObserver(ISettingsManagerObserver* observer) = 0;
    virtual void SetBool(const std::string& key, bool value) = 0;
    virtual void SetInt(const std::string& key, int value) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual void SetByteArray(const std::string& key, const std::vector<unsigned char>& value) = 0;
    virtual void SetInt64(const std::string& key, std::int64_t value) = 0;
    virtual void SetDouble(const std::string& key, double value) = 0;
    virtual bool GetBool(const std::string& key, bool defaultValue) const = 0;
    // SettingsManager also gives the default when the text does not fit the type: a stored
    // 3000000000 is past int, yet GetInt64 returns it.
    virtual int GetInt(const std::string& key, int defaultValue) const = 0;
    virtual std::string GetString(const std::string& key, const std::string& defaultValue) const = 0;
    virtual std::vector<unsigned char> GetByteArray(const std::string& key,
        const std::vector<unsigned char>& defaultValue) const = 0;
    virtual std::int64_t GetInt64(const std::string& key, std::int64_t defaultValue) const = 0;
    virtual double GetDouble(const std::string& key, double defaultValue) const = 0;
    virtual bool Contains(const std::string& key) const = 0;
    // SettingsManager tells no observer of a removal.
    virtual void Remove(const std::string& key) = 0;
    // Nested keys count: with only "a/b/c" stored, group "a" exists, has no direct keys and has
    // the subgroup "b".
    virtual bool ContainsGroup(const std::string& group) const = 0;
    virtual std::vector<std::string> GetGroupKeys(const std::string& group) const = 0;
    virtual std::vector<std::string> GetSubgroups(const std::string& group) const = 0;
    virtual ~ISettingsManager() = default;
};

// Virtual inheritance leaves a single ISettingsManager base in a class that also gets it virtually
// by another path.
class IApplicationSettingsManager : public virtual ISettingsManager {
};
class IProductSettingsManager : public virtual ISettingsManager {
};
class IUserSettingsManager : public virtual ISettingsManager {
};
class IMailSettingsManager : public virtual ISettingsManager {
};
class IInstallerSettingsManager : public virtual ISettingsManager {
};

}} // namespace Zelmar::App
