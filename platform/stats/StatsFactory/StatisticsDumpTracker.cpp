/*
 * Appends events and exceptions to a file, one JSON object per line. The two Track methods only
 * build the object; WriteLine decides whether it is written, which takes a prior Initialize, a
 * non-empty path and a consent callback that answers yes at that moment. The mutex guards the
 * settings and the file write but is released while consent is asked. The file is opened anew for
 * each line, so none stays open between events.
 */
#include "stats/StatsFactory/StatisticsDumpTracker.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <glog/logging.h>

namespace Zelmar { namespace Tracking {

StatisticsDumpTracker::StatisticsDumpTracker(Consent consent)
    : m_consent(std::move(consent))
{
}

StatisticsDumpTracker::~StatisticsDumpTracker() = default;

// An empty function counts as a refusal in WriteLine, so SetConsent(nullptr) stops the recording.
void StatisticsDumpTracker::SetConsent(Consent consent)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_consent = std::move(consent);
}

bool StatisticsDumpTracker::Initialize(const Initializer& initializer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Without a path the tracker still counts as initialised, but WriteLine returns false for each
    // line.
    m_dumpPath = initializer.statisticsDumpPath.value_or(std::string());
    m_initialized = true;
    return true;
}

bool StatisticsDumpTracker::Deinitialize()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_initialized = false;
    m_dumpPath.clear();
    return true;
}

bool StatisticsDumpTracker::IsInitialized() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_initialized;
}

bool StatisticsDumpTracker::TrackEvent(const std::string& name, const std::map<std::string, std::string>& properties)
{
    QJsonObject values;
    // Values stay strings even when they look like numbers: event "APP_EXIT" with SID "7" becomes
    // {"event":"APP_EXIT","properties":{"SID":"7"}}.
    for (const auto& property : properties) {
        values.insert(QString::fromStdString(property.first), QString::fromStdString(property.second));
    }
    QJsonObject line;
    line.insert(QStringLiteral("event"), QString::fromStdString(name));
    line.insert(QStringLiteral("properties"), values);
    return WriteLine(QJsonDocument(line).toJson(QJsonDocument::Compact).toStdString());
}

bool StatisticsDumpTracker::TrackException(const std::string& type, const std::string& message, const std::string& stackTrace)
{
    QJsonObject line;
    line.insert(QStringLiteral("exception"), QString::fromStdString(type));
    // An exception's text and call stack may quote file paths and what the user typed: only
    // their lengths are recorded.
    line.insert(QStringLiteral("messageLength"), QString::fromStdString(message).size());
    // size() counts UTF-16 units, not bytes: "né", three bytes in UTF-8, gives 2.
    line.insert(QStringLiteral("stackTraceLength"), QString::fromStdString(stackTrace).size());
    return WriteLine(QJsonDocument(line).toJson(QJsonDocument::Compact).toStdString());
}

bool StatisticsDumpTracker::WriteLine(const std::string& line)
{
    Consent consent;
    std::string path;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_initialized || m_dumpPath.empty()) {
            return false;
        }
        consent = m_consent;
        path = m_dumpPath;
    }
    // Asked outside the lock: the answer comes from the settings, which may notify observers.
    if (!consent || !consent()) {
        return false;
    }
    // Taken again so that lines from several threads do not mix in the file.
    std::lock_guard<std::mutex> lock(m_mutex);
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        LOG(WARNING) << "Statistics dump file cannot be written: " << path;
        return false;
    }
    // Compact JSON escapes line breaks inside strings, so this one alone ends the record.
    const QByteArray bytes = QByteArray::fromStdString(line) + '\n';
    return file.write(bytes) == bytes.size();
}

}} // namespace Zelmar::Tracking
