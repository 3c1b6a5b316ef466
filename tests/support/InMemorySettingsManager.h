/*
 * Keeps every stored value as a QVariant in one map, which serves all five interfaces: a key
 * written through one is read back through another. Setters overwrite, getters go through Get and
 * then convert, and a missing key yields the caller's default. Byte arrays, groups and observers
 * are accepted but have no effect.
 */
#pragma once

#include "app/SettingsStore/SettingsManagers.h"

#include <QVariant>

#include <map>

// A settings manager kept in memory; sharing one object between two "runs" stands for the values
// surviving a restart.
class InMemorySettingsManager : public Zelmar::App::IApplicationSettingsManager,
                                public Zelmar::App::IProductSettingsManager,
                                public Zelmar::App::IUserSettingsManager,
                                public Zelmar::App::IMailSettingsManager,
                                public Zelmar::App::IInstallerSettingsManager {
public:
    // Observers are never told of a change, so a test can't wait for a notification from this
    // object.
    void RegisterObserver(Zelmar::App::ISettingsManagerObserver*) override {}
    void UnregisterObserver(Zelmar::App::ISettingsManagerObserver*) override {}
    void SetBool(const std::string& key, bool value) override { m_values[key] = value; }
    void SetInt(const std::string& key, int value) override { m_values[key] = value; }
    void SetString(const std::string& key, const std::string& value) override
    {
        m_values[key] = QString::fromStdString(value);
    }
    // The value is dropped: Contains stays false for the key, and GetByteArray returns the default
    // it is given.
    void SetByteArray(const std::string&, const std::vector<unsigned char>&) override {}
    // The cast picks a type QVariant has a constructor for, as std::int64_t is a plain long on
    // some platforms.
    void SetInt64(const std::string& key, std::int64_t value) override { m_values[key] = qint64(value); }
    void SetDouble(const std::string& key, double value) override { m_values[key] = value; }
    bool GetBool(const std::string& key, bool defaultValue) const override { return Get(key, defaultValue).toBool(); }
    int GetInt(const std::string& key, int defaultValue) const override { return Get(key, defaultValue).toInt(); }
    std::string GetString(const std::string& key, const std::string& defaultValue) const override
    {
        return Get(key, QString::fromStdString(defaultValue)).toString().toStdString();
    }
    std::vector<unsigned char> GetByteArray(const std::string&, const std::vector<unsigned char>& defaultValue) const override
    {
        return defaultValue;
    }
    std::int64_t GetInt64(const std::string& key, std::int64_t defaultValue) const override
    {
        return Get(key, qint64(defaultValue)).toLongLong();
    }
    double GetDouble(const std::string& key, double defaultValue) const override { return Get(key, defaultValue).toDouble(); }
    bool Contains(const std::string& key) const override { return m_values.count(key) != 0; }
    void Remove(const std::string& key) override { m_values.erase(key); }
    // Groups are not derived from the keys, so these three report nothing even when stored keys
    // share a prefix.
    bool ContainsGroup(const std::string&) const override { return false; }
    std::vector<std::string> GetGroupKeys(const std::string&) const override { return {}; }
    std::vector<std::string> GetSubgroups(const std::string&) const override { return {}; }

private:
    // The default applies only to a missing key. A stored value of another type is converted by
    // QVariant instead: after SetInt with 5, GetString gives "5", and text that is no number reads
    // as 0 through GetInt.
    QVariant Get(const std::string& key, const QVariant& defaultValue) const
    {
        const auto found = m_values.find(key);
        return found != m_values.end() ? found->second : defaultValue;
    }

    std::map<std::string, QVariant> m_values;
};
