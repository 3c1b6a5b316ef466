#include "base/DynLoad/DynamicLibrary.h"

#include "base/Exception/Exception.h"

#include <dlfcn.h>

namespace Zelmar::Core {

namespace {

std::string LastError()
{
    const char* text = ::dlerror();
    return text ? text : "unknown error";
}

} // namespace

DynamicLibrary::DynamicLibrary(const std::string& name)
    : m_name(name)
{
    // RTLD_LOCAL: the library's symbols must not satisfy those of libraries loaded later.
    // RTLD_NODELETE: the libraries loaded on first use are held by function-local statics, closed
    // at exit while threads they started (sound, filter graphs) may still run their code.
    m_handle = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!m_handle) {
        ZELMAR_THROW(IOException("Cannot load \"" + name + "\": " + LastError()));
    }
}

DynamicLibrary::~DynamicLibrary()
{
    ::dlclose(m_handle);
}

void* DynamicLibrary::GetSymbol(const std::string& symbol) const
{
    ::dlerror();
    void* address = ::dlsym(m_handle, symbol.c_str());
    if (!address) {
        ZELMAR_THROW(IOException("No symbol \"" + symbol + "\" in \"" + m_name + "\": " + LastError()));
    }
    return address;
}

} // namespace Zelmar::Core
