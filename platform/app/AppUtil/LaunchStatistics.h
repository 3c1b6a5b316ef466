#pragma once

#include "base/Profiler/Results.h"

#include <map>
#include <string>

namespace Zelmar { namespace App { namespace Util { namespace Statistics {

// Names of the start-up phases in the launch profile.
inline const std::string PROFILER_PROCESS_SYSTEM_INIT = "ProcessSystemInit";
inline const std::string PROFILER_MAIN_START = "MainStart";
inline const std::string PROFILER_APPLICATION_CREATE = "ApplicationCreate";
inline const std::string PROFILER_APPLICATION_INIT = "ApplicationInit";
inline const std::string PROFILER_OTHER_INSTANCE_WAIT = "OtherInstanceWait";
inline const std::string PROFILER_IPC_WAIT_INIT = "IpcWaitInit";
inline const std::string PROFILER_CORE_WAIT_INIT = "CoreWaitInit";
inline const std::string PROFILER_OPEGL_INIT = "OpenGLInit";
inline const std::string PROFILER_MAIN_WINDOW_CREATE = "MainWindowCreate";

// The launch event's properties: each profiled phase of the GUI thread in milliseconds.
std::map<std::string, std::string> getAppLaunchedCommonParams(const Profiler::Results& results);
std::string boolToString(bool value);

}}}} // namespace Zelmar::App::Util::Statistics
