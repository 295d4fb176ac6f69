#pragma once

#include <cstdint>

namespace Game {

// The kind of a toy: chooses its tab in the inventory strip and its frame in the slot.
enum class ItemSortType : int32_t {
    UNKNOWN = 0,
    SQUSH = 1,
    POPIT = 2,
    SIMPLEDIMPLE = 3,
    TECH = 4,
};

}  // namespace Game
