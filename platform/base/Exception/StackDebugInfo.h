#pragma once

#include <string>
#include <vector>

namespace Zelmar::Core {

// Named scopes of the current thread, outermost first. A Descr placed at the top of a function
// marks the scope while it lives, so crash and error reports can say which unit and function
// were running even when the binary carries no symbols.
class StackDebugInfo {
public:
    class Descr {
    public:
        Descr(std::string unit, std::string function);
        ~Descr();

        Descr(const Descr&) = delete;
        Descr& operator=(const Descr&) = delete;

        const std::string& Unit() const noexcept { return m_unit; }
        const std::string& Function() const noexcept { return m_function; }

    private:
        std::string m_unit;
        std::string m_function;
    };

    // "unit: function" for every live Descr of the calling thread, outermost first.
    static std::vector<std::string> GetStack();
};

} // namespace Zelmar::Core
