#pragma once

#include <boost/optional.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace Zelmar::App {

// Told of every value written through a settings manager, on the writer's thread, after the
// value is stored. previous is empty when the key had no value of that type before.
class ISettingsManagerObserver {
public:
    virtual void OnBoolChanged(const std::string& key, bool value, const boost::optional<bool>& previous) = 0;
    virtual void OnIntChanged(const std::string& key, int value, const boost::optional<int>& previous) = 0;
    virtual void OnStringChanged(
        const std::string& key, const std::string& value, const boost::optional<std::string>& previous)
        = 0;
    virtual void OnByteArrayChanged(const std::string& key, const std::vector<unsigned char>& value,
        const boost::optional<std::vector<unsigned char>>& previous)
        = 0;
    virtual void OnInt64Changed(
        const std::string& key, std::int64_t value, const boost::optional<std::int64_t>& previous)
        = 0;
    virtual void OnDoubleChanged(const std::string& key, double value, const boost::optional<double>& previous) = 0;
    virtual ~ISettingsManagerObserver() = default;
};

} // namespace Zelmar::App
