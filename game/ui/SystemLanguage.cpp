/*
 * Converts between the engine's language numbers and their English names. One table serves both
 * directions: a number is used as a position in it, and a name is searched for in it, so that the
 * position found is the number. Both functions depend on the table keeping the order of the
 * enumeration in the header.
 */
#include "game/ui/SystemLanguage.h"

#include <array>

namespace Game {

namespace {
// Entry i must name the enumerator with value i: English is 10 and stands at position 10, Unknown
// is 43 and is the last of 44. A name inserted in the middle without renumbering would make the
// numbers after it show the wrong language.
constexpr std::array<std::string_view, 44> kNames = {"Afrikaans",
                                                     "Arabic",
                                                     "Basque",
                                                     "Belarusian",
                                                     "Bulgarian",
                                                     "Catalan",
                                                     "Chinese",
                                                     "Czech",
                                                     "Danish",
                                                     "Dutch",
                                                     "English",
                                                     "Estonian",
                                                     "Faroese",
                                                     "Finnish",
                                                     "French",
                                                     "German",
                                                     "Greek",
                                                     "Hebrew",
                                                     "Hungarian",
                                                     "Icelandic",
                                                     "Indonesian",
                                                     "Italian",
                                                     "Japanese",
                                                     "Korean",
                                                     "Latvian",
                                                     "Lithuanian",
                                                     "Norwegian",
                                                     "Polish",
                                                     "Portuguese",
                                                     "Romanian",
                                                     "Russian",
                                                     "SerboCroatian",
                                                     "Slovak",
                                                     "Slovenian",
                                                     "Spanish",
                                                     "Swedish",
                                                     "Thai",
                                                     "Turkish",
                                                     "Ukrainian",
                                                     "Vietnamese",
                                                     "ChineseSimplified",
                                                     "ChineseTraditional",
                                                     "Hindi",
                                                     "Unknown"};
}  // namespace

// The returned view points at a string literal, so it stays valid for the whole run.
std::string_view SystemLanguageName(SystemLanguage language) {
    const auto index = static_cast<int32_t>(language);
    // Tested while still signed, so that -1 is caught here and does not become a huge index in the
    // cast below. 43 passes and reads the table's own "Unknown"; 44 and above stop here.
    if (index < 0 || index >= static_cast<int32_t>(kNames.size())) return "Unknown";
    return kNames[static_cast<size_t>(index)];
}

std::optional<SystemLanguage> ParseSystemLanguage(std::string_view name) {
    // The match is case-sensitive: "English" gives 10, "english" gives nothing.
    for (size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<SystemLanguage>(i);
    // "Unknown" does not end up here: it is a table entry and parses to SystemLanguage::Unknown.
    return std::nullopt;
}

}  // namespace Game
