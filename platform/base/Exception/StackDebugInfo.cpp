#include "base/Exception/StackDebugInfo.h"

#include <algorithm>

namespace Zelmar::Core {

namespace {

thread_local std::vector<const StackDebugInfo::Descr*> t_scopes;

} // namespace

StackDebugInfo::Descr::Descr(std::string unit, std::string function)
    : m_unit(std::move(unit))
    , m_function(std::move(function))
{
    t_scopes.push_back(this);
}

StackDebugInfo::Descr::~Descr()
{
    // Scopes normally end in reverse order; search anyway so an out-of-order end cannot leave a
    // dangling entry behind.
    const auto found = std::find(t_scopes.rbegin(), t_scopes.rend(), this);
    if (found != t_scopes.rend()) {
        t_scopes.erase(std::next(found).base());
    }
}

std::vector<std::string> StackDebugInfo::GetStack()
{
    std::vector<std::string> result;
    result.reserve(t_scopes.size());
    for (const Descr* scope : t_scopes) {
        result.push_back(scope->Unit() + ": " + scope->Function());
    }
    return result;
}

} // namespace Zelmar::Core
