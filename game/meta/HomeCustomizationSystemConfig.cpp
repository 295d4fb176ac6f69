/*
 * Reads the house units from JSON, with Load fetching the asset's text and TryParse doing the
 * parsing and price check, so that text passed in directly obeys the same rules as the asset.
 */
#include "game/meta/HomeCustomizationSystemConfig.h"

#include "game/foundation/ContentAssets.h"
#include "platform/engine/Log.h"
#include "platform/json/JsonUtility.h"

namespace Game {

// Works on a local record and moves it out at the end, so a failed parse leaves `out` untouched. A
// price of -5 is logged with that value and then set to 0; the unit and its other levels stay in
// use.
bool HomeCustomizationSystemConfig::TryParse(std::string_view text, HomeCustomizationSystemConfig& out,
                                             std::string* error) {
    HomeCustomizationSystemConfig parsed;
    if (!Engine::JsonUtility::TryFromJson(std::string(text), parsed, error)) return false;
    for (HouseUnit& unit : parsed.HouseUnits) {
        for (HouseUnitItem& level : unit.Levels) {
            if (level.UpgradePrice >= 0) continue;
            Engine::Debug::LogWarning("Home: unit '" + unit.UniqueId + "' has a negative price " +
                                      std::to_string(level.UpgradePrice) + "; read as free");
            level.UpgradePrice = 0;
        }
    }
    out = std::move(parsed);
    return true;
}

HomeCustomizationSystemConfig HomeCustomizationSystemConfig::Load(std::string_view assetName) {
    std::string text, error;
    HomeCustomizationSystemConfig config;
    if (ContentAssets::ReadText(assetName, text, &error) != ContentAssets::ReadResult::Loaded ||
        !TryParse(text, config, &error)) {
        Engine::Debug::LogError("Home: asset '" + std::string(assetName) + "': " + error + "; no house units");
        return HomeCustomizationSystemConfig{};
    }
    return config;
}

}  // namespace Game
