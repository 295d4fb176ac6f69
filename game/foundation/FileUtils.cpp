/*
 * Keeps each text as a string preference under its own name.
 */
#include "game/foundation/FileUtils.h"

#include "platform/prefs/PlayerPrefs.h"

namespace Game {

bool FileUtils::SaveFile(const std::string& fileName, const std::string& text) {
    Engine::PlayerPrefs::SetString(fileName, text);
    return Engine::PlayerPrefs::Save();
}

std::string FileUtils::ReadFile(const std::string& fileName) {
    return Engine::PlayerPrefs::GetString(fileName);
}

bool FileUtils::DeleteFile(const std::string& fileName) {
    Engine::PlayerPrefs::DeleteKey(fileName);
    // The result reports the flush, not whether the key existed.
    return Engine::PlayerPrefs::Save();
}

}  // namespace Game
