/*
 * Feeds log lines of the chosen severities, formatted by glog's ToString(), into the process-wide
 * BreadCrumbRing. The ring's total at construction marks where GetBreadCrumbs() starts reading;
 * lines that other sinks add after that point are returned too.
 */
#include "base/CrashReport/SentryBreadCrumbsLogSink.h"

#include "base/CrashReport/BreadCrumbRing.h"

namespace Zelmar { namespace CrashHandler {

SentryBreadCrumbsLogSink::SentryBreadCrumbsLogSink(std::set<int> glogSeverities)
    : m_severities(std::move(glogSeverities))
    , m_firstLine(BreadCrumbRing::Total())
{
    // Comes after both members are set, since another thread's log line may reach send()
    // immediately.
    google::AddLogSink(this);
}

SentryBreadCrumbsLogSink::~SentryBreadCrumbsLogSink()
{
    google::RemoveLogSink(this);
}

void SentryBreadCrumbsLogSink::send(google::LogSeverity severity, const char* /*fullFilename*/,
    const char* baseFilename, int line, const google::LogMessageTime& time, const char* message,
    size_t messageLength)
{
    if (m_severities.count(severity) == 0) {
        return;
    }
    const std::string text = ToString(severity, baseFilename, line, time, message, messageLength);
    BreadCrumbRing::Add(text.data(), text.size());
}

std::vector<std::string> SentryBreadCrumbsLogSink::GetBreadCrumbs() const
{
    return BreadCrumbRing::Lines(m_firstLine);
}

}} // namespace Zelmar::CrashHandler
