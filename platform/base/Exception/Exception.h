#pragma once

#include <boost/exception/all.hpp>
#include <boost/throw_exception.hpp>

#include <exception>
#include <stdexcept>
#include <string>

namespace Zelmar {

// The call stack of the calling thread as text, one frame a line.
std::string GetCallStack();

using TagDescription = boost::error_info<struct TagDescriptionTag, std::string>;
using TagCallStack = boost::error_info<struct TagCallStackTag, std::string>;

// Base of the program's exceptions: a std::exception that also carries Boost error information,
// among it the description, the call stack taken where it was made, and (through ZELMAR_THROW)
// the throw location.
class Exception : public virtual std::exception, public virtual boost::exception {
public:
    Exception();
    explicit Exception(std::string description);
    Exception(const Exception&) = default;
    ~Exception() noexcept override = default;

    const char* what() const noexcept override;
    const std::string& Description() const noexcept { return m_description; }
    std::string CallStack() const;
    // Everything Boost knows of this exception: type, location, description and call stack.
    std::string Diagnostic() const;

private:
    std::string m_description;
};

namespace Core {

class IOException : public Exception {
public:
    using Exception::Exception;
};

} // namespace Core

// A standard exception type with the call stack appended to its message, and the description
// and call stack attached as Boost error information.
template <class StdException>
class WithCallStack : public StdException, public virtual boost::exception {
public:
    explicit WithCallStack(const std::string& text)
        : StdException(text + "\n" + GetCallStack())
    {
        *this << TagDescription(text);
    }
};

template <class StdException>
WithCallStack<StdException> AddCallStack(const std::string& text)
{
    return WithCallStack<StdException>(text);
}

// Text for any caught exception, with Boost's diagnostic information where there is some.
std::string DiagnosticText(const std::exception& e);

} // namespace Zelmar

// Throws with the file, line and function of the throw recorded.
#define ZELMAR_THROW(exception) BOOST_THROW_EXCEPTION(exception)
