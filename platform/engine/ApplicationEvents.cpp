/*
 * Keeps the low-memory event in a function-local static, constructed on first call.
 */
#include "platform/engine/Application.h"
#include "platform/engine/Statics.h"

namespace Engine {

Event<>& Application::LowMemory() {
    static Static<Event<>> lowMemory;
    return lowMemory.Get();
}

}  // namespace Engine
