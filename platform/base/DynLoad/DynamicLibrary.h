#pragma once

#include <string>

namespace Zelmar::Core {

// A shared library loaded with dlopen() for the object's lifetime. Loading and symbol look-up
// failures throw Core::IOException with dlerror()'s text.
class DynamicLibrary {
public:
    // name: a file name searched the usual way ("libnvidia-ml.so.1") or a path.
    explicit DynamicLibrary(const std::string& name);
    ~DynamicLibrary();

    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    void* GetSymbol(const std::string& symbol) const;

    template <class Function> Function* GetFunction(const std::string& symbol) const
    {
        return reinterpret_cast<Function*>(GetSymbol(symbol));
    }

    const std::string& Name() const noexcept { return m_name; }

private:
    std::string m_name;
    void* m_handle = nullptr;
};

} // namespace Zelmar::Core
