#include "game/foundation/StringEx.h"

#include <locale.h>
#include <algorithm>
#include <array>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <optional>

#include "platform/engine/Log.h"
#include "platform/engine/Statics.h"

namespace Game {
namespace {

// Read once: coin counters format every frame while they count up.
Engine::Static<std::optional<StringEx::NumberFormat>> g_format{std::nullopt};

std::string Grouped(int64_t num, const StringEx::NumberFormat& format) {
    // Fixed buffers (a 64-bit number has at most 20 digits): coin counters format every frame
    // while they count, and a short result stays in the string's own storage.
    std::array<char, 20> digits{};
    std::array<bool, 20> breakBefore{};
    size_t count = 0;
    // The magnitude in unsigned arithmetic, so INT64_MIN does not overflow.
    uint64_t magnitude = num < 0 ? ~static_cast<uint64_t>(num) + 1 : static_cast<uint64_t>(num);
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);  // least significant first
    std::string out;
    if (num < 0) out.push_back('-');
    // Group boundaries counted from the right: sizes in order, the last one repeating.
    if (!format.GroupSeparator.empty() && !format.GroupSizes.empty()) {
        size_t at = 0;
        for (size_t g = 0;; ++g) {
            const int size = format.GroupSizes[std::min(g, format.GroupSizes.size() - 1)];
            if (size <= 0) break;
            at += static_cast<size_t>(size);
            if (at >= count) break;
            breakBefore[at] = true;
        }
    }
    for (size_t i = count; i-- > 0;) {
        out.push_back(digits[i]);
        if (i > 0 && breakBefore[i]) out += format.GroupSeparator;
    }
    return out;
}

bool IsCLocale(const std::string& name) {
    return name.empty() || name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0;
}

}  // namespace

std::string StringEx::KiloFormat(int32_t num) {
    return KiloFormat(static_cast<int64_t>(num));
}

std::string StringEx::KiloFormat(int64_t num) {
    return KiloFormat(num, CurrentNumberFormat());
}

std::string StringEx::KiloFormat(int64_t num, const NumberFormat& format) {
    if (num > 99999) return KiloFormat(num / 1000, format) + "K";
    // num / 1000.0 has the exact decimal value num/1000 (three decimals), which is what the
    // patterns round; integer arithmetic does that without binary-double surprises.
    if (num > 9999) {
        // "0.#": tenths, half away from zero; a zero tenth is left out.
        const int64_t tenths = (num + 50) / 100;
        std::string out = std::to_string(tenths / 10);
        if (tenths % 10 != 0) {
            out += format.DecimalSeparator;
            out.push_back(static_cast<char>('0' + tenths % 10));
        }
        out.push_back('K');
        return out;
    }
    if (num < 1000) return Grouped(num, format);
    // "0.00": hundredths, half away from zero.
    const int64_t hundredths = (num + 5) / 10;
    std::string out = std::to_string(hundredths / 100);
    out += format.DecimalSeparator;
    out.push_back(static_cast<char>('0' + hundredths / 10 % 10));
    out.push_back(static_cast<char>('0' + hundredths % 10));
    out.push_back('K');
    return out;
}

const StringEx::NumberFormat& StringEx::CurrentNumberFormat() {
    if (!g_format.Get()) g_format = NumberFormatOf(ProcessNumericLocale());
    return *g_format.Get();
}

void StringEx::SetNumberFormat(NumberFormat format) {
    g_format = std::move(format);
}

void StringEx::ResetNumberFormat() {
    g_format = std::nullopt;
}

std::string StringEx::ProcessNumericLocale() {
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"})
        if (const char* value = std::getenv(variable); value && *value) return value;
    return "C";
}

StringEx::NumberFormat StringEx::NumberFormatOf(const std::string& localeName) {
    if (IsCLocale(localeName)) return {};
    // Loaded on the side: the process's global locale (which printf and the JSON writer see)
    // stays as it is.
    locale_t locale = newlocale(LC_NUMERIC_MASK, localeName.c_str(), static_cast<locale_t>(0));
    if (locale == static_cast<locale_t>(0)) {
        Engine::Debug::LogWarning("[StringEx] Locale '" + localeName +
                                  "' cannot be loaded; numbers use the C locale's separators.");
        return {};
    }
    const locale_t previous = uselocale(locale);
    const lconv* conv = std::localeconv();
    NumberFormat format;
    format.GroupSeparator = conv->thousands_sep ? conv->thousands_sep : "";
    format.DecimalSeparator = conv->decimal_point && *conv->decimal_point ? conv->decimal_point : ".";
    format.GroupSizes.clear();
    // lconv grouping: sizes from the right, the last repeating; CHAR_MAX ends grouping.
    for (const char* g = conv->grouping; g && *g; ++g) {
        if (*g == CHAR_MAX) {
            format.GroupSizes.push_back(0);
            break;
        }
        format.GroupSizes.push_back(static_cast<int>(*g));
    }
    uselocale(previous);
    freelocale(locale);
    return format;
}

}  // namespace Game
