#pragma once

#include <glog/logging.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace Zelmar { namespace CrashHandler {

// Keeps the most recent log lines of the chosen glog severities (0 info, 1 warning, 2 error,
// 3 fatal) for crash reports, in the bounded BreadCrumbRing. It receives log lines from the moment
// it is made until it is destroyed.
class SentryBreadCrumbsLogSink : public google::LogSink {
public:
    explicit SentryBreadCrumbsLogSink(std::set<int> glogSeverities);
    ~SentryBreadCrumbsLogSink() override;
    SentryBreadCrumbsLogSink(const SentryBreadCrumbsLogSink&) = delete;
    SentryBreadCrumbsLogSink& operator=(const SentryBreadCrumbsLogSink&) = delete;

    using google::LogSink::send;
    void send(google::LogSeverity severity, const char* fullFilename, const char* baseFilename, int line,
        const google::LogMessageTime& time, const char* message, size_t messageLength) override;

    // The lines kept since this sink was made, oldest first.
    std::vector<std::string> GetBreadCrumbs() const;

private:
    const std::set<int> m_severities;
    const uint64_t m_firstLine;
};

}} // namespace Zelmar::CrashHandler
