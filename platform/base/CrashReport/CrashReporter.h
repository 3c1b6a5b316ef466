#pragma once

#include "base/FilePath/ioPath.h"

namespace Zelmar { namespace CrashHandler {

// Writes a crash report when the process dies of a fatal signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGABRT) or of a failed CHECK / LOG(FATAL): one file "crash-<UTC time>-<pid>.txt" in the report
// folder, holding the reason, the call stack and the recent log lines of BreadCrumbRing. The
// process then ends by the same signal, so exit statuses and core dumps stay as they were.
//
// Everything the crash path needs is prepared when installing; the path itself only uses
// async-signal-safe calls, and runs on its own stack so a stack overflow of the installing thread
// is reported too.
class CrashReporter {
public:
    // Creates the folder and installs the handlers, replacing an earlier installation. Answers
    // false, after logging why, when the folder cannot be used: reports then go to stderr.
    static bool Install(const ioPath& reportFolder, int appType);
    // Puts back the signal handlers that were there before; later crashes write no report.
    static void Uninstall();
};

}} // namespace Zelmar::CrashHandler
