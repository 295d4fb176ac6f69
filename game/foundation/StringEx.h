#pragma once

#include <cstdint>
#include <string>

namespace Game {

class StringEx {
public:
    // Short display form of a count: below 1000 as is with group separators ("-1,234"),
    // 1000..9999 as "1.23K", 10000..99999 as "12.3K", above that the thousands formatted
    // again with a "K" appended (1000000 -> "1.00KK"). Decimals round half away from zero
    // on the exact decimal value.
    static std::string KiloFormat(int32_t num);
    static std::string KiloFormat(int64_t num);
};

}  // namespace Game
