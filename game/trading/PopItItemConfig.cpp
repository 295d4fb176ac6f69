/*
 * Builds toy configurations from JSON text or from a named content asset. Load reads the asset and
 * hands its text to FromJson; both steps share one error string, so a single log line reports
 * whichever of them failed.
 */
#include "game/trading/PopItItemConfig.h"

#include "game/foundation/ContentAssets.h"
#include "platform/engine/Log.h"
#include "platform/json/JsonUtility.h"

namespace Game {

std::shared_ptr<PopItItemConfig> PopItItemConfig::FromJson(std::string_view name, std::string_view text,
                                                           std::string* error) {
    auto config = std::make_shared<PopItItemConfig>();
    // A failed parse drops the whole object, so the caller gets null instead of a partly filled
    // configuration.
    if (!Engine::JsonUtility::TryFromJson(text, *config, error)) return nullptr;
    config->Name = std::string(name);
    return config;
}

std::shared_ptr<PopItItemConfig> PopItItemConfig::Load(std::string_view assetName) {
    std::string text, error;
    std::shared_ptr<PopItItemConfig> config;
    if (ContentAssets::ReadText(assetName, text, &error) == ContentAssets::ReadResult::Loaded)
        config = FromJson(assetName, text, &error);
    if (!config) Engine::Debug::LogError("PopItItemConfig: asset '" + std::string(assetName) + "': " + error);
    return config;
}

}  // namespace Game
