#pragma once

#include <functional>
#include <string>

namespace Zelmar { namespace ExternalStimulus {

// A named action offered by the framework, with the code that performs it.
struct Action {
    std::string name;
    std::function<void()> perform;
};

class IGateway {
public:
    virtual ~IGateway() = default;
    virtual void Stimulate(const Action& action) = 0;
    virtual void Reset() = 0;
    virtual bool IsBlocked(const std::string& name) = 0;
};

}} // namespace Zelmar::ExternalStimulus
