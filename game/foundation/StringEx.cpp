#include "game/foundation/StringEx.h"

#include <algorithm>

namespace Game {
namespace {

// "#,0": digits grouped by three with ",".
std::string Grouped(int64_t num) {
    // The magnitude in unsigned arithmetic, so INT64_MIN does not overflow.
    uint64_t magnitude = num < 0 ? ~static_cast<uint64_t>(num) + 1 : static_cast<uint64_t>(num);
    std::string out;
    int digits = 0;
    do {
        if (digits > 0 && digits % 3 == 0) out.push_back(',');
        out.push_back(static_cast<char>('0' + magnitude % 10));
        magnitude /= 10;
        ++digits;
    } while (magnitude > 0);
    if (num < 0) out.push_back('-');
    std::reverse(out.begin(), out.end());
    return out;
}

}  // namespace

std::string StringEx::KiloFormat(int32_t num) {
    return KiloFormat(static_cast<int64_t>(num));
}

std::string StringEx::KiloFormat(int64_t num) {
    if (num > 99999) return KiloFormat(num / 1000) + "K";
    // num / 1000.0 has the exact decimal value num/1000 (three decimals), which is what the
    // patterns round; integer arithmetic does that without binary-double surprises.
    if (num > 9999) {
        // "0.#": tenths, half away from zero; a zero tenth is left out.
        const int64_t tenths = (num + 50) / 100;
        std::string out = std::to_string(tenths / 10);
        if (tenths % 10 != 0) {
            out.push_back('.');
            out.push_back(static_cast<char>('0' + tenths % 10));
        }
        out.push_back('K');
        return out;
    }
    if (num < 1000) return Grouped(num);
    // "0.00": hundredths, half away from zero.
    const int64_t hundredths = (num + 5) / 10;
    std::string out = std::to_string(hundredths / 100);
    out.push_back('.');
    out.push_back(static_cast<char>('0' + hundredths / 10 % 10));
    out.push_back(static_cast<char>('0' + hundredths % 10));
    out.push_back('K');
    return out;
}

}  // namespace Game
