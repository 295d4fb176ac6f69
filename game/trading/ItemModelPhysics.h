#pragma once

#include <cstdint>

namespace Game {

// How a toy's collider is built when the toy is set up on the table.
enum class ItemModelPhysics : int32_t {
    Other = 0,
    Squish = 1,
    Popit = 2,
};

}  // namespace Game
