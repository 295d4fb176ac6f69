#include "game/foundation/GameConfig.h"

#include "game/foundation/ContentAssets.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/json/JsonUtility.h"

namespace Game {

int32_t TryToysSettings::GetRandomClickNum() const {
    return Engine::Random::Range(MinNumClicksBeforeReward, MaxNumClicksBeforeReward);
}

GameConfig GameConfig::FromJson(std::string_view text) {
    GameConfig config;
    std::string error;
    if (!Engine::JsonUtility::TryFromJson(text, config, &error))
        Engine::Debug::LogError("GameConfig: " + error + "; using the default configuration");
    return config;
}

GameConfig GameConfig::Load(std::string_view assetName) {
    std::string text, error;
    if (ContentAssets::ReadText(assetName, text, &error) != ContentAssets::ReadResult::Loaded) {
        Engine::Debug::LogError("GameConfig: " + error + "; using the default configuration");
        return GameConfig{};
    }
    GameConfig config;
    if (!Engine::JsonUtility::TryFromJson(text, config, &error)) {
        Engine::Debug::LogError("GameConfig: asset '" + std::string(assetName) + "': " + error +
                                "; using the default configuration");
        return GameConfig{};
    }
    return config;
}

}  // namespace Game
