#pragma once

#include <concepts>
#include <cstdint>
#include <limits>
#include <typeinfo>

#include "platform/engine/Object.h"

namespace Engine {

namespace Detail {
// Stops a debug build with a message that says what went wrong and what to do; `type` is the
// handle's target type.
[[noreturn]] void DeadRefDereferenced(const std::type_info& type);
}  // namespace Detail

// A weak handle to a game object or component: reads as null once the target is destroyed.
// Every field that points at another object holds one of these; raw pointers live only
// inside one call.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) {
        if (p) {
            _slot = static_cast<const Object*>(p)->SlotIndex();
            _generation = static_cast<const Object*>(p)->Generation();
        }
    }
    template <class U>
    requires std::derived_from<U, T> Ref(const Ref<U>& o)
        : _slot(o.RawSlot()), _generation(o.RawGeneration()) {}

    T* Get() const { return static_cast<T*>(ObjectRegistry::Resolve(_slot, _generation)); }
    // Dereferencing a handle whose object is gone is a programmer error: debug builds stop
    // there with a message; release builds go on as with a null pointer.
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    explicit operator bool() const { return Get() != nullptr; }
    operator T*() const { return Get(); }

    void Reset() { _slot = std::numeric_limits<uint32_t>::max(); }
    // Handles compare by identity: two handles to the same live object are equal, and two
    // handles whose targets are gone are both equal to null.
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(T* p) const { return Get() == p; }

    uint32_t RawSlot() const { return _slot; }
    uint32_t RawGeneration() const { return _generation; }

private:
    T* Checked() const {
        T* p = Get();
#ifndef NDEBUG
        if (!p) Detail::DeadRefDereferenced(typeid(T));
#endif
        return p;
    }

    uint32_t _slot = std::numeric_limits<uint32_t>::max();
    uint32_t _generation = 0;
};

}  // namespace Engine
