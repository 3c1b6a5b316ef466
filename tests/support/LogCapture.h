/*
 * Registers itself with glog on construction and unregisters on destruction, storing each message
 * in between. Messages can come from any thread that logs, so one mutex guards the list for both
 * writing and reading.
 */
#pragma once

#include <glog/logging.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace Zelmar {
namespace TestSupport {

// Collects the glog messages written while it lives.
class LogCapture : public google::LogSink {
public:
    struct Line {
        google::LogSeverity severity;
        std::string text;
    };

    LogCapture() { google::AddLogSink(this); }
    ~LogCapture() override { google::RemoveLogSink(this); }

    void send(google::LogSeverity severity, const char*, const char*, int, const struct ::tm*, const char* message,
        size_t length) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The text is built from the given length, as glog doesn't promise a terminating zero.
        m_lines.push_back({ severity, std::string(message, length) });
    }

    // Returns a copy, so the caller can go through it while other threads keep logging.
    std::vector<Line> Lines() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }

    // How many messages of the severity contain the text.
    int Count(google::LogSeverity severity, const std::string& text) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Matching is by exact severity and case-sensitive substring; an empty text counts every
        // message of that severity.
        return static_cast<int>(std::count_if(m_lines.begin(), m_lines.end(),
            [&](const Line& line) { return line.severity == severity && line.text.find(text) != std::string::npos; }));
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Line> m_lines;
};

} // namespace TestSupport
} // namespace Zelmar
