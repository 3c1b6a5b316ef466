#pragma once

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace Hypodermic {

// Thrown when a type cannot be resolved: it was never registered, or making it failed.
class DependencyActivationException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace Details {

// The readable name of a type ("Zelmar::Ostrel::UseCases::IUseCasesFactory").
inline std::string DemangledName(const std::type_info& type)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

template <class T> std::string TypeName()
{
    return DemangledName(typeid(T));
}

} // namespace Details

} // namespace Hypodermic
