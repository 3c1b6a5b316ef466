#pragma once

#include "media/ProcessingSettings/Settings.h"

#include <memory>

namespace Zelmar {
namespace Proc {

// A settings object held inside another one: copying the holder copies the object, and two holders
// compare equal when their objects do, so nested parameters stay as independent as flat ones.
class ClonedSettings {
public:
    ClonedSettings() = default;
    explicit ClonedSettings(std::shared_ptr<Settings> settings) : m_settings(std::move(settings)) {}
    ClonedSettings(const ClonedSettings& other) : m_settings(other.m_settings ? other.m_settings->Clone() : nullptr) {}
    ClonedSettings& operator=(const ClonedSettings& other)
    {
        if (this != &other) {
            m_settings = other.m_settings ? other.m_settings->Clone() : nullptr;
        }
        return *this;
    }

    const std::shared_ptr<Settings>& Get() const { return m_settings; }
    void Reset(std::shared_ptr<Settings> settings) { m_settings = std::move(settings); }

    friend bool operator==(const ClonedSettings& a, const ClonedSettings& b)
    {
        if (!a.m_settings || !b.m_settings) {
            return !a.m_settings && !b.m_settings;
        }
        return a.m_settings->IsEqual(*b.m_settings);
    }

private:
    std::shared_ptr<Settings> m_settings;
};

} // namespace Proc
} // namespace Zelmar
