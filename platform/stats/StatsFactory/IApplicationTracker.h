#pragma once

#include <boost/optional.hpp>

#include <map>
#include <memory>
#include <string>

namespace Zelmar { namespace App {
class ICustomizationManager;
}} // namespace Zelmar::App

namespace Zelmar { namespace Tracking {

// What a tracker starts with.
struct Initializer {
    std::string initializerString;
    boost::optional<std::string> moduleName;
    // UTF-8: the file the events are written to; none or empty writes nothing.
    boost::optional<std::string> statisticsDumpPath;
    std::shared_ptr<App::ICustomizationManager> customization;
};

// Receives the program's usage events. Results are advisory: callers never act on them.
class IApplicationTracker {
public:
    virtual ~IApplicationTracker() = default;
    virtual bool Initialize(const Initializer& initializer) = 0;
    virtual bool Deinitialize() = 0;
    virtual bool IsInitialized() const = 0;
    virtual bool TrackEvent(const std::string& name, const std::map<std::string, std::string>& properties) = 0;
    virtual bool TrackException(const std::string& type, const std::string& message, const std::string& stackTrace) = 0;
};

}} // namespace Zelmar::Tracking
