/*
 * Gives each Object a slot in one shared table while it lives, so that a handle can be checked by
 * slot and generation. Construction reuses a freed slot before growing the table, and destruction
 * retires the generation before offering the slot again. No lock guards the tables, so creation
 * and destruction must not overlap across threads.
 */
#include "platform/engine/Object.h"

#include <cstdio>
#include <cstdlib>

#include "platform/engine/Ref.h"
#include "platform/engine/TypeName.h"

namespace Engine {

std::vector<ObjectRegistry::Slot>& ObjectRegistry::Slots() {
    static std::vector<Slot> slots;
    return slots;
}

std::vector<uint32_t>& ObjectRegistry::FreeSlots() {
    static std::vector<uint32_t> free;
    return free;
}

Object::Object() {
    auto& slots = ObjectRegistry::Slots();
    auto& free = ObjectRegistry::FreeSlots();
    if (!free.empty()) {
        _slot = free.back();
        free.pop_back();
    } else {
        _slot = static_cast<uint32_t>(slots.size());
        slots.push_back({});
        // Growing may move the storage, and Resolve reads through this cached pointer, so it must
        // be refreshed after each push.
        ObjectRegistry::_view = slots.data();
        ObjectRegistry::_viewSize = slots.size();
    }
    slots[_slot].object = this;
    _generation = slots[_slot].generation;
}

Object::~Object() {
    auto& s = ObjectRegistry::Slots()[_slot];
    s.object = nullptr;
    // Makes earlier handles stale even after reuse: a handle with generation 1 no longer matches a
    // slot now at 2.
    ++s.generation;
    ObjectRegistry::FreeSlots().push_back(_slot);
}

}  // namespace Engine

namespace Engine::Detail {

void DeadRefDereferenced(const std::type_info& type) {
    std::fprintf(stderr,
                 "Engine::Ref<%s>: dereferenced a handle whose object was destroyed (or that was never set). "
                 "Test the handle first (if (ref) ..., or ref.Get() and a null check); a field that may "
                 "outlive its target must be checked at every use.\n",
                 TypeNameOf(type).c_str());
    std::abort();
}

}  // namespace Engine::Detail
