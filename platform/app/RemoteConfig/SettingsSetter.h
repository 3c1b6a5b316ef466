#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace Zelmar { namespace App { namespace WebConfig {

using Values = std::map<std::string, std::string>;

// One section of the web configuration (links, partner or customisation values), handed to every
// receiver at once when it connects and again whenever the configuration is updated.
class SettingsSetter {
public:
    using Receiver = std::function<void(const Values&)>;

    void Connect(const Receiver& receiver);
    void Set(const Values& values);
    Values Get() const;

private:
    mutable std::mutex m_mutex;
    Values m_values;
    std::vector<Receiver> m_receivers;
};

}}} // namespace Zelmar::App::WebConfig
