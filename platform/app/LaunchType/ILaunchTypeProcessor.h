#pragma once

#include <cstdint>
#include <string>

namespace Zelmar { namespace App {

enum LaunchType : int {
    LaunchTypeNormal = 0,
    LaunchTypeFirstStart = 1,
    LaunchTypeUpdate = 2,
};

// What kind of launch this is, decided once when the program starts.
class ILaunchTypeProcessor {
public:
    virtual ~ILaunchTypeProcessor() = default;
    // A LaunchType value: 1 on the very first launch, 2 on the first launch of a new version.
    virtual int getApplicationLaunchType() const = 0;
    // The version of the previous launch; empty on the first.
    virtual std::string getPreviousVersion() const = 0;
    // Microseconds since 1970 of the first launch ever recorded.
    virtual std::int64_t getFirstLaunchTime() const = 0;
};

}} // namespace Zelmar::App
