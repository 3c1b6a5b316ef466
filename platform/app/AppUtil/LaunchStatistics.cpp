/*
 * Turns the calling thread's profiler samples into launch event properties, with upper-case keys
 * and whole milliseconds as text. It must run on the thread whose phases are wanted; a thread
 * without an entry yields an empty map.
 */
#include "app/AppUtil/LaunchStatistics.h"

#include <cctype>
#include <thread>

namespace Zelmar { namespace App { namespace Util { namespace Statistics {

std::map<std::string, std::string> getAppLaunchedCommonParams(const Profiler::Results& results)
{
    std::map<std::string, std::string> params;
    if (const Profiler::Results::ThreadEntry* entry = results.find(std::this_thread::get_id())) {
        for (const Profiler::Results::Sample& sample : entry->samples) {
            // A phase measured twice (opened again after a restart of the splash) reports its sum.
            const auto milliseconds = sample.duration.count() / 1000;
            std::string key = "PROFILE_";
            for (char c : sample.name) {
                // The cast matters because toupper is undefined for negative char values.
                // "MainStart" becomes "PROFILE_MAINSTART".
                key += c == ' ' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            }
            auto& value = params[key];
            // Each sample is cut to whole milliseconds before adding: counts of 1900 and 1900 give
            // 2.
            value = std::to_string((value.empty() ? 0 : std::stoll(value)) + milliseconds);
        }
    }
    return params;
}

std::string boolToString(bool value)
{
    return value ? "YES" : "NO";
}

}}}} // namespace Zelmar::App::Util::Statistics
