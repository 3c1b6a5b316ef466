#pragma once

#include "base/Exception/Exception.h"

#include <cstddef>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace Zelmar {

namespace Details {

// Throws the logic error that a null pointer given to NotNull raises, with the call stack and the
// place of the throw attached as Boost error information; what() is the bare message.
[[noreturn]] void ThrowNotNullError(const char* function, const char* file, int line);

} // namespace Details

// A pointer (raw or smart) that is known not to be null: the check is made once, when it is
// built, so every later use can skip it.
template <class Pointer> class NotNull {
public:
    static_assert(!std::is_same_v<Pointer, std::nullptr_t>, "NotNull of nullptr_t makes no sense");

    NotNull(Pointer pointer)
        : m_pointer(std::move(pointer))
    {
        if (m_pointer == nullptr) {
            Details::ThrowNotNullError(__func__, __FILE__, __LINE__);
        }
    }

    // From a NotNull of a convertible pointer type (derived to base, raw to smart).
    template <class Other, class = std::enable_if_t<std::is_convertible_v<const Other&, Pointer>>>
    NotNull(const NotNull<Other>& other)
        : m_pointer(other.get())
    {
    }

    NotNull(std::nullptr_t) = delete;
    NotNull& operator=(std::nullptr_t) = delete;

    NotNull(const NotNull&) = default;
    NotNull& operator=(const NotNull&) = default;

    const Pointer& get() const noexcept { return m_pointer; }
    operator const Pointer&() const noexcept { return m_pointer; }
    decltype(auto) operator->() const noexcept { return m_pointer.operator->(); }
    decltype(auto) operator*() const noexcept { return *m_pointer; }

private:
    Pointer m_pointer;
};

// Raw pointers have no operator->() of their own.
template <class T> class NotNull<T*> {
public:
    NotNull(T* pointer)
        : m_pointer(pointer)
    {
        if (m_pointer == nullptr) {
            Details::ThrowNotNullError(__func__, __FILE__, __LINE__);
        }
    }

    template <class Other, class = std::enable_if_t<std::is_convertible_v<Other*, T*>>>
    NotNull(const NotNull<Other*>& other)
        : m_pointer(other.get())
    {
    }

    NotNull(std::nullptr_t) = delete;
    NotNull& operator=(std::nullptr_t) = delete;

    NotNull(const NotNull&) = default;
    NotNull& operator=(const NotNull&) = default;

    T* get() const noexcept { return m_pointer; }
    operator T*() const noexcept { return m_pointer; }
    T* operator->() const noexcept { return m_pointer; }
    T& operator*() const noexcept { return *m_pointer; }

private:
    T* m_pointer;
};

template <class A, class B> bool operator==(const NotNull<A>& a, const NotNull<B>& b)
{
    return a.get() == b.get();
}

template <class A, class B> bool operator!=(const NotNull<A>& a, const NotNull<B>& b)
{
    return !(a == b);
}

} // namespace Zelmar
