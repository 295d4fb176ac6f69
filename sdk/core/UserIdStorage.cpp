/*
 * Strips whitespace from both ends of an id, so UserIdStorage compares and keeps trimmed text,
 * with blank ids as empty.
 */
#include "sdk/core/UserIdStorage.h"

namespace OrvixSDK {

std::string UserIdStorage::Trimmed(const std::string& text) {
    constexpr const char* kSpace = " \t\n\r\f\v";
    const size_t first = text.find_first_not_of(kSpace);
    if (first == std::string::npos) return {};
    const size_t last = text.find_last_not_of(kSpace);
    return text.substr(first, last - first + 1);
}

}  // namespace OrvixSDK
