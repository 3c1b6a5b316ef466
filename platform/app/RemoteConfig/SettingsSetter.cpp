/*
 * Keeps the latest values and the receivers under one mutex, and calls receivers with copies taken
 * under it.
 */
#include "app/RemoteConfig/SettingsSetter.h"

namespace Zelmar { namespace App { namespace WebConfig {

void SettingsSetter::Connect(const Receiver& receiver)
{
    if (!receiver) {
        return;
    }
    Values current;
    {
        // Registering and copying share one lock, so no update can slip between them unseen.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_receivers.push_back(receiver);
        current = m_values;
    }
    receiver(current);
}

void SettingsSetter::Set(const Values& values)
{
    std::vector<Receiver> receivers;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Replaces the whole map: keys absent from the new values disappear.
        m_values = values;
        receivers = m_receivers;
    }
    // Called outside the lock so a receiver may read the values back.
    for (const Receiver& receiver : receivers) {
        receiver(values);
    }
}

Values SettingsSetter::Get() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_values;
}

}}} // namespace Zelmar::App::WebConfig
