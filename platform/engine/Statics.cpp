/*
 * Lists registered values with their reset functions and runs them in registration order.
 */
#include "platform/engine/Statics.h"

#include <vector>

namespace Engine {
namespace {
struct Entry {
    void* value;
    Statics::ResetFn reset;
};
std::vector<Entry>& Entries() {
    // Built on first use, so registration works during static initialisation.
    static std::vector<Entry> entries;
    return entries;
}
}  // namespace

void Statics::Register(void* value, ResetFn reset) {
    Entries().push_back({value, reset});
}

void Statics::ResetAll() {
    for (auto& e : Entries()) e.reset(e.value);
}

}  // namespace Engine
