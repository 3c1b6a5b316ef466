#pragma once

#include "app/AppFramework/IGateway.h"

#include <functional>
#include <memory>

namespace Zelmar { namespace ExternalStimulus {
class ActionStorage;
}} // namespace Zelmar::ExternalStimulus

namespace Zelmar { namespace Ostrel {

// Runs the framework's actions at once unless their name is blocked; held-back actions run when
// a later stimulus or an explicit execute finds them unblocked.
class ExternalStimulusGateway : public ExternalStimulus::IGateway {
public:
    ExternalStimulusGateway();
    ~ExternalStimulusGateway() override;

    void Stimulate(const ExternalStimulus::Action& action) override;
    void Reset() override {}
    bool IsBlocked(const std::string& name) override;

    ExternalStimulus::ActionStorage& Storage();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}} // namespace Zelmar::Ostrel
