#pragma once

#include <cstdint>

namespace Game {

// The negotiation buttons at the table.
enum class ButtonType : int32_t {
    Cancel = 0,
    Plus = 1,
    Accept = 2,
    None = 3,
};

}  // namespace Game
