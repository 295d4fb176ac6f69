#pragma once

#include <cstdint>

namespace DesktopTests {
// Calls of the global operator new so far in this program.
uint64_t AllocationCount();
}  // namespace DesktopTests
