#pragma once

#include "base/RefCount/IRefCountable.h"

#include <atomic>
#include <type_traits>
#include <utility>

namespace Zelmar {

// Thread-safe implementation of IRefCountable for one or more interfaces that derive from it.
// A new object starts with no reference: the first intrusive_ptr that takes it adds one.
// Declaring the operations here overrides them in every interface at once, so a class may
// implement several counted interfaces; it then converts to IRefCountable only through one of
// them (or derive the interfaces virtually from IRefCountable).
template <class... Interfaces> class RefCountImpl : public Interfaces... {
public:
    RefCountImpl() = default;

    // Constructor arguments go to the interface when there is exactly one.
    template <class First, class... Rest,
        class = std::enable_if_t<sizeof...(Interfaces) == 1 && !std::is_same_v<std::decay_t<First>, RefCountImpl>>>
    explicit RefCountImpl(First&& first, Rest&&... rest)
        : Interfaces(std::forward<First>(first), std::forward<Rest>(rest)...)...
    {
    }

    // A copy is a new object: it has its own count and no reference yet.
    RefCountImpl(const RefCountImpl& other)
        : Interfaces(static_cast<const Interfaces&>(other))...
    {
    }

    RefCountImpl& operator=(const RefCountImpl& other)
    {
        (static_cast<Interfaces&>(*this).operator=(static_cast<const Interfaces&>(other)), ...);
        return *this;
    }

    void AddRef() const override { m_refCount.fetch_add(1, std::memory_order_relaxed); }

    long GetRefCount() const override { return m_refCount.load(std::memory_order_acquire); }

    void Release() const override
    {
        // acq_rel: writes made through other references must be visible to the destructor.
        if (m_refCount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            delete this;
        }
    }

protected:
    ~RefCountImpl() override = default;

private:
    mutable std::atomic<long> m_refCount { 0 };
};

} // namespace Zelmar
