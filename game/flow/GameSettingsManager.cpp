/*
 * Stores the player's on/off choices in PlayerPrefs without a cached copy: each getter reads the
 * store and each setter saves at once. Sound alone also has an effect to apply, the listener
 * volume.
 */
#include "game/flow/GameSettingsManager.h"

#include <string_view>

#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/AudioSource.h"

namespace Game {

namespace {
bool ReadFlag(std::string_view key, bool defaultValue) {
    // A missing key yields the default, so sound and vibration begin on and the EULA unsigned.
    return Engine::PlayerPrefs::GetInt(key, defaultValue ? 1 : 0) > 0;
}
void WriteFlag(std::string_view key, bool value) {
    Engine::PlayerPrefs::SetInt(key, value ? 1 : 0);
    Engine::PlayerPrefs::Save();
}
}  // namespace

bool GameSettingsManager::IsEulaSigned() {
    return ReadFlag("IsEulaSigned", false);
}
void GameSettingsManager::SetIsEulaSigned(bool value) {
    WriteFlag("IsEulaSigned", value);
}
bool GameSettingsManager::IsVibroEnabled() {
    return ReadFlag("IsVibroEnabled", true);
}
void GameSettingsManager::SetIsVibroEnabled(bool value) {
    WriteFlag("IsVibroEnabled", value);
}
bool GameSettingsManager::IsSoundEnabled() {
    return ReadFlag("IsSoundEnabled", true);
}
void GameSettingsManager::SetIsSoundEnabled(bool value) {
    WriteFlag("IsSoundEnabled", value);
    // Must follow the write, because it reads the stored flag back.
    ApplySoundSetting();
}
void GameSettingsManager::ApplySoundSetting() {
    Engine::AudioListener::SetVolume(IsSoundEnabled() ? 1.0f : 0.0f);
}

}  // namespace Game
