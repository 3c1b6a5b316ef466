#pragma once

#include "base/RefCount/IRefCountable.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Zelmar {
namespace Proc {

// Which implementations the core may use for a codec (or, for muxer and parser policies, a
// format). Two things decide: an implementation list per codec, which when not empty names the
// only implementations allowed, in order of preference; and a disabled flag per codec and
// implementation, which the user's choices set.
class IPolicyEx : public IRefCountable {
public:
    using ImplementationKey = std::pair<std::string, std::string>; // codec id, implementation name

    // True when the flag disables the pair, or when the codec's list leaves the implementation out.
    virtual bool IsImplementationDisabled(const std::string& codecId, const std::string& implName) const = 0;
    virtual void SetImplementationDisabled(const std::string& codecId, const std::string& implName, bool disabled) = 0;

    // Empty when the codec has no list: every implementation is allowed.
    virtual std::vector<std::string> GetImplementations(const std::string& codecId) const = 0;
    virtual void SetImplementations(const std::string& codecId, const std::vector<std::string>& implNames) = 0;

    // Every pair whose flag was set, enabled or disabled: what the settings keep.
    virtual std::map<ImplementationKey, bool> GetImplementationStates() const = 0;
};

} // namespace Proc
} // namespace Zelmar
