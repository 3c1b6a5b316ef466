/*
 * Keeps the list of used preset ids in memory and mirrors it to the settings as a JSON array.
 * AddPreset and RemovePreset change the copy in memory and then overwrite the stored text with it,
 * so LoadHistory has to run first if stored entries are to survive. Without settings the history
 * lives in memory only.
 */
#include "Presets/PresetsHistoryManager.h"

#include "app/SettingsStore/ISettingsManager.h"
#include "app/SettingsStore/SettingsRange.h"
#include "media/OstrelCore/Settings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <limits>

#include <glog/logging.h>

#include <algorithm>

namespace Zelmar {

PresetsHistoryManager::PresetsHistoryManager(std::shared_ptr<App::ISettingsManager> settings)
    : m_settings(std::move(settings))
{
}

void PresetsHistoryManager::LoadHistory()
{
    if (!m_settings) {
        return;
    }
    const std::string text = m_settings->GetString(Gui::Settings::lastUsedPresetsHistory, std::string());
    if (text.empty()) {
        return;
    }
    // The clearing waits until the text is known to be non-empty, but comes before parsing, so an
    // unreadable text ends in an empty history.
    m_history.clear();
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()) {
        LOG(WARNING) << "Can not parse last used presets history";
        return;
    }
    for (const QJsonValue& value : document.array()) {
        // Anything but an identifier is skipped: the next change writes a clean list.
        if (value.isString()) {
            m_history.push_back(value.toString().toStdString());
        }
    }
}

void PresetsHistoryManager::AddPreset(const std::string& id)
{
    // Erasing first keeps the id single and moves it to the end. With a limit of 3, a, b, c plus b
    // gives a, c, b, and a, b, c plus d gives b, c, d. A limit of 0 empties the list.
    m_history.erase(std::remove(m_history.begin(), m_history.end(), id), m_history.end());
    m_history.push_back(id);
    const int limit = m_settings ? App::GetIntInRange(*m_settings, Settings::featuredPresetsHistoryLength,
                          Settings::featuredPresetsHistoryLengthDefault, 0, std::numeric_limits<int>::max())
                                 : Settings::featuredPresetsHistoryLengthDefault;
    while (!m_history.empty() && static_cast<int>(m_history.size()) > limit) {
        m_history.pop_front();
    }
    SaveHistory();
}

void PresetsHistoryManager::RemovePreset(const std::string& id)
{
    const auto found = std::find(m_history.begin(), m_history.end(), id);
    if (found == m_history.end()) {
        return;
    }
    m_history.erase(found);
    SaveHistory();
}

std::string PresetsHistoryManager::GetLastUsedPresetId() const
{
    return m_settings ? m_settings->GetString(Gui::Settings::lastUsedPresetId, std::string()) : std::string();
}

void PresetsHistoryManager::SetLastUsedPresetId(const std::string& id)
{
    if (m_settings) {
        m_settings->SetString(Gui::Settings::lastUsedPresetId, id);
    }
}

void PresetsHistoryManager::SaveHistory()
{
    if (!m_settings) {
        return;
    }
    QJsonArray array;
    for (const std::string& id : m_history) {
        array.append(QString::fromStdString(id));
    }
    // An empty history is written as "[]", not as an empty text, so the next LoadHistory does
    // clear the list.
    m_settings->SetString(
        Gui::Settings::lastUsedPresetsHistory, QJsonDocument(array).toJson(QJsonDocument::Compact).toStdString());
}

} // namespace Zelmar
