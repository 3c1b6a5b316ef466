#pragma once

#include "app/AppFramework/IGateway.h"

#include <memory>
#include <string>
#include <vector>

namespace Zelmar { namespace Ostrel {

class ExternalStimulusGateway;

// The program's stimulus groups and the four operations on them. Group 0 (the thank-you action
// after installation) is held back from construction until the main window is up.
class ExternalStimulusController {
public:
    enum Operation { Block = 0, Unblock = 1, Execute = 2, Remove = 3 };
    enum Group { AfterInstallation = 0, AutoUpdateCheck = 1, All = 2 };

    ExternalStimulusController();
    ~ExternalStimulusController();

    std::shared_ptr<ExternalStimulus::IGateway> GetGateway() const;
    static std::vector<std::string> GetActionIds(int group);
    void Apply(int operation, int group);
    // A blocked group is unblocked first, so executing it runs what it held back.
    void Perform(int operation, const std::vector<int>& groups);
    bool IsBlocked(int group) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}} // namespace Zelmar::Ostrel
