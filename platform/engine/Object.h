#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

// Base of everything a Ref<T> can point to (game objects and components). Each live object
// holds a slot in the registry; the slot's generation changes when the object dies, so every
// handle taken earlier reads as null from then on.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint32_t SlotIndex() const { return _slot; }
    uint32_t Generation() const { return _generation; }
    // True from Destroy() until the end of the frame, when the object really goes.
    bool IsDestroying() const { return _destroying; }

protected:
    bool _destroying = false;
    friend class World;
    friend class GameObject;

private:
    uint32_t _slot;
    uint32_t _generation;
};

class ObjectRegistry {
public:
    // Inline, since every handle read comes here: it reads a view of the slots that the
    // object constructor refreshes whenever the table grows.
    static Object* Resolve(uint32_t slot, uint32_t generation) {
        if (slot >= _viewSize) return nullptr;
        const Slot& s = _view[slot];
        return s.generation == generation ? s.object : nullptr;
    }

private:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    inline static const Slot* _view = nullptr;
    inline static size_t _viewSize = 0;
    static std::vector<Slot>& Slots();
    static std::vector<uint32_t>& FreeSlots();
    friend class Object;
};

}  // namespace Engine
