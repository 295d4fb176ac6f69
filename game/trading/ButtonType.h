/*
 * Lists the buttons a trader can press and gives each a fixed text.
 */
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

constexpr const char* ToString(ButtonType type) {
    switch (type) {
        case ButtonType::Cancel:
            return "Cancel";
        case ButtonType::Plus:
            return "Plus";
        case ButtonType::Accept:
            return "Accept";
        case ButtonType::None:
            return "None";
    }
    // Reached only by a value outside the enumerators, such as a cast 7.
    return "Unknown";
}

}  // namespace Game
