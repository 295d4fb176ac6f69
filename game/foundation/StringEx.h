#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Game {

class StringEx {
public:
    // The separators of the culture numbers are written in.
    struct NumberFormat {
        std::string GroupSeparator = ",";
        std::string DecimalSeparator = ".";
        // Digits per group from the right; the last size repeats. Empty: no grouping.
        std::vector<int> GroupSizes = {3};

        friend bool operator==(const NumberFormat&, const NumberFormat&) = default;
    };

    // Short display form of a count: below 1000 as is with group separators ("-1,234"),
    // 1000..9999 as "1.23K", 10000..99999 as "12.3K", above that the thousands formatted
    // again with a "K" appended (1000000 -> "1.00KK"). Decimals round half away from zero
    // on the exact decimal value. Separators are the current culture's (CurrentNumberFormat).
    static std::string KiloFormat(int32_t num);
    static std::string KiloFormat(int64_t num);
    static std::string KiloFormat(int64_t num, const NumberFormat& format);

    // The culture of the process locale (LC_ALL, else LC_NUMERIC, else LANG), read once and
    // kept; SetNumberFormat overrides it and ResetNumberFormat reads the locale again.
    static const NumberFormat& CurrentNumberFormat();
    static void SetNumberFormat(NumberFormat format);
    static void ResetNumberFormat();

    // The locale name numbers follow: LC_ALL, else LC_NUMERIC, else LANG, else "C".
    static std::string ProcessNumericLocale();
    // The separators of a named locale. The C and POSIX locales (and an empty name) write
    // "1,234.5"; a locale that cannot be loaded falls back to them with a warning.
    static NumberFormat NumberFormatOf(const std::string& localeName);
};

}  // namespace Game
