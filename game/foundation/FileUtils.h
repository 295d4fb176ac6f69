#pragma once

#include <string>

namespace Game {

// Named texts kept in the preference store (one key per name; a name never becomes a path).
// Saving and deleting flush the store at once.
class FileUtils {
public:
    // Returns false when the store could not be flushed (logged; the text stays in memory).
    static bool SaveFile(const std::string& fileName, const std::string& text);
    // The stored text, or empty when there is none.
    static std::string ReadFile(const std::string& fileName);
    static bool DeleteFile(const std::string& fileName);
};

}  // namespace Game
