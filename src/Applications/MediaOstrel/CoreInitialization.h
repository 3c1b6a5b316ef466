#pragma once

#include "app/SettingsStore/SettingsManagers.h"
#include "base/FilePath/ioPath.h"
#include "media/ProcessingApi/IPolicyEx.h"
#include "media/ProcessingSetup/ModuleOptions.h"
#include "stats/CoreStats/CoreTracker.h"

#include <boost/intrusive_ptr.hpp>

#include <memory>
#include <string>
#include <vector>

// Start-up of the processing core: the modules and codecs the settings rule out, the fonts,
// the default policies and the user's codec choices.

// The "BrokenPlugins" text split at every ",": an empty piece between two commas stays, a
// trailing comma adds nothing.
std::vector<std::string> SplitBrokenPlugins(const std::string& brokenPlugins);

// The core's module options from the product settings ("BrokenPlugins", "BrokenCodecs"). The
// OpenVINO modules are always disabled.
Zelmar::Proc::ModuleOptions CoreModuleOptions(const Zelmar::App::ISettingsManager& productSettings);

// WMA is encoded by FFmpeg here: its encoders (wmav1, wmav2) are the only WMA encoders Linux has.
void ApplyWmaEncoderImplementations(const boost::intrusive_ptr<Zelmar::Proc::IPolicyEx>& encoderPolicy);

// Initialises the core with the application's settings and fonts folder and waits until it is
// ready. Throws what the core or the settings throw.
void InitializeCore(const boost::intrusive_ptr<Zelmar::Tracking::CoreTracker>& coreTracker);
void InitializeCore(const boost::intrusive_ptr<Zelmar::Tracking::CoreTracker>& coreTracker,
    const std::shared_ptr<Zelmar::App::IProductSettingsManager>& productSettings,
    const std::shared_ptr<Zelmar::App::IApplicationSettingsManager>& applicationSettings,
    const Zelmar::ioPath& fontsFolder);
// Stops the font set-up, then uninitialises the core: the exit of the core's start-up step.
void UninitializeCore();
