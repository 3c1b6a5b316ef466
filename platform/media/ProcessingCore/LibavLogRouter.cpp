/*
 * Replaces libav's log callback with one that gathers message pieces into whole lines and passes
 * them to glog by severity. Install and Uninstall switch the callback for the whole process.
 */
#include "media/ProcessingCore/LibavLogRouter.h"

extern "C" {
#include <libavutil/log.h>
}

#include <glog/logging.h>

#include <cstdarg>
#include <string>

namespace Zelmar {
namespace Proc {

namespace {

// libav prints a line in pieces; they are joined per thread until the newline comes.
constexpr std::size_t MaxPendingLength = 4096;

void RouteToGlog(void* context, int level, const char* format, va_list arguments)
{
    // In libav a higher number is less severe. A custom callback has to apply the level limit
    // itself.
    if (level > av_log_get_level()) {
        return;
    }
    thread_local std::string pending;
    // av_log_format_line2 keeps in it whether the next piece starts a line and needs a prefix.
    thread_local int printPrefix = 1;
    char piece[1024];
    av_log_format_line2(context, level, format, arguments, piece, sizeof piece, &printPrefix);
    pending += piece;
    const bool complete = !pending.empty() && pending.back() == '\n';
    // Without a newline, four pieces of 1023 characters (4092) still wait, and a fifth (5115)
    // forces the output.
    if (!complete && pending.size() < MaxPendingLength) {
        return;
    }
    while (!pending.empty() && (pending.back() == '\n' || pending.back() == '\r')) {
        pending.pop_back();
    }
    if (!pending.empty()) {
        if (level <= AV_LOG_ERROR) {
            LOG(ERROR) << "libav: " << pending;
        } else if (level <= AV_LOG_WARNING) {
            LOG(WARNING) << "libav: " << pending;
        } else if (level <= AV_LOG_INFO) {
            VLOG(1) << "libav: " << pending;
        } else {
            VLOG(2) << "libav: " << pending;
        }
    }
    pending.clear();
}

} // namespace

void LibavLogRouter::Install()
{
    av_log_set_callback(&RouteToGlog);
}

void LibavLogRouter::Uninstall()
{
    av_log_set_callback(&av_log_default_callback);
}

} // namespace Proc
} // namespace Zelmar
