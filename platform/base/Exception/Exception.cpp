/*
 * Builds exceptions that carry their description and call stack as Boost error information, and
 * turns caught exceptions into text. The stack is captured on construction, not at the throw, so
 * it shows where the object was made.
 */
#include "base/Exception/Exception.h"

#define BOOST_STACKTRACE_GNU_SOURCE_NOT_REQUIRED
#include <boost/stacktrace.hpp>

#include <sstream>

namespace Zelmar {

std::string GetCallStack()
{
    std::ostringstream out;
    // Skip this function itself.
    out << boost::stacktrace::stacktrace(1, 64);
    return out.str();
}

Exception::Exception()
    : Exception(std::string())
{
}

Exception::Exception(std::string description)
    : m_description(std::move(description))
{
    *this << TagDescription(m_description) << TagCallStack(GetCallStack());
}

const char* Exception::what() const noexcept
{
    return m_description.c_str();
}

std::string Exception::CallStack() const
{
    const std::string* stack = boost::get_error_info<TagCallStack>(*this);
    return stack ? *stack : std::string();
}

std::string Exception::Diagnostic() const
{
    return boost::diagnostic_information(*this);
}

std::string DiagnosticText(const std::exception& e)
{
    // The cast works across unrelated bases, so standard exceptions that Boost has wrapped also
    // give full diagnostics; others give just what().
    if (dynamic_cast<const boost::exception*>(&e)) {
        return boost::diagnostic_information(e);
    }
    return e.what();
}

} // namespace Zelmar
