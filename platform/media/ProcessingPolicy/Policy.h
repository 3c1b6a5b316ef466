#pragma once

#include "base/RefCount/RefCountImpl.h"
#include "media/ProcessingApi/IPolicyEx.h"

#include <mutex>

namespace Zelmar {
namespace Proc {

// The policy the core uses for decoders, encoders, muxers and parsers alike. The core's threads
// read it while the preferences change it, hence the lock.
class Policy : public RefCountImpl<IPolicyEx> {
public:
    bool IsImplementationDisabled(const std::string& codecId, const std::string& implName) const override;
    void SetImplementationDisabled(const std::string& codecId, const std::string& implName, bool disabled) override;
    std::vector<std::string> GetImplementations(const std::string& codecId) const override;
    void SetImplementations(const std::string& codecId, const std::vector<std::string>& implNames) override;
    std::map<ImplementationKey, bool> GetImplementationStates() const override;

private:
    mutable std::mutex m_mutex;
    std::map<ImplementationKey, bool> m_disabled;
    std::map<std::string, std::vector<std::string>> m_implementations;
};

} // namespace Proc
} // namespace Zelmar
