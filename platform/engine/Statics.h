#pragma once

#include <type_traits>
#include <utility>

namespace Engine {

// Process-wide state that must start fresh with every world (static events, static Instance
// pointers, one-shot flags). Each such value registers itself here; the world resets them all
// when it is torn down, so one test cannot leak state into the next.
class Statics {
public:
    using ResetFn = void (*)(void*);
    static void Register(void* value, ResetFn reset);
    static void ResetAll();
};

template <class T>
class Static {
public:
    template <class... Args>
    explicit Static(Args&&... args) : _value(args...), _initial(std::forward<Args>(args)...) {
        Statics::Register(this, [](void* p) { static_cast<Static*>(p)->Reset(); });
    }
    Static(const Static&) = delete;
    Static& operator=(const Static&) = delete;

    template <class U>
    Static& operator=(U&& v) {
        _value = std::forward<U>(v);
        return *this;
    }
    T& Get() { return _value; }
    const T& Get() const { return _value; }
    operator T&() { return _value; }
    operator const T&() const { return _value; }
    T* operator->() { return &_value; }
    const T* operator->() const { return &_value; }

    void Reset() {
        if constexpr (requires(T & t) { t.Clear(); }) {
            _value.Clear();
        } else {
            _value = _initial;
        }
    }

private:
    T _value;
    // Events keep no initial copy: clearing them is their reset.
    struct NoInitial {
        template <class... A>
        explicit NoInitial(A&&...) {}
    };
    std::conditional_t<std::is_copy_assignable_v<T>, T, NoInitial> _initial;
};

}  // namespace Engine
