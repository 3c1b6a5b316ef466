#pragma once

#include "app/AppRegistry/IApplicationRegistry.h"

#include <memory>
#include <string>

namespace Zelmar { namespace App {

struct ParsingOptions {
    // Leaves out entries whose executable no longer exists.
    bool skipMissingExecutables = false;
};

class IApplicationRegistryProvider {
public:
    virtual ~IApplicationRegistryProvider() = default;
    // Read afresh on every call, so programs installed meanwhile are seen.
    virtual std::shared_ptr<IApplicationRegistry> GetApplicationRegistry() const = 0;
};

// The registry is the INI file "MediaOstrel/ApplicationRegistry.ini" in the user's XDG
// configuration folder: one group per program id with the keys "Name", "Executable" and
// "Version". A missing file is an empty registry.
std::unique_ptr<IApplicationRegistryProvider> CreateApplicationRegistryProvider(const ParsingOptions& options);
// The same over a given file.
std::unique_ptr<IApplicationRegistryProvider> CreateApplicationRegistryProvider(
    const ParsingOptions& options, const std::string& registryFile);

}} // namespace Zelmar::App
