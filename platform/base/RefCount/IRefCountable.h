#pragma once

namespace Zelmar {

// Processing objects are shared through boost::intrusive_ptr; this is the counting they all
// offer. The operations are const so that pointers to const objects (such as
// intrusive_ptr<const IPreset>) can be copied and released too.
class IRefCountable {
public:
    virtual ~IRefCountable() = default;

    virtual void AddRef() const = 0;
    virtual long GetRefCount() const = 0;
    // Drops one reference; the object deletes itself when the last one goes.
    virtual void Release() const = 0;
};

// The glue boost::intrusive_ptr finds by argument-dependent lookup.
inline void intrusive_ptr_add_ref(const IRefCountable* object)
{
    object->AddRef();
}

inline void intrusive_ptr_release(const IRefCountable* object)
{
    object->Release();
}

} // namespace Zelmar
