// The home's two readers: the "HomeCustomizationSystemConfig" asset and the saved levels under
// "houseupgrade.data" (the player's store, which may be damaged).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "game/meta/HomeCustomizationController.h"
#include "game/meta/HomeCustomizationSystemConfig.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::SilenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(FuzzSupport::AsText(data, size));
    Game::HomeCustomizationSystemConfig config;
    std::string error;
    if (Game::HomeCustomizationSystemConfig::TryParse(text, config, &error))
        for (const Game::HouseUnit& unit : config.HouseUnits)
            for (const Game::HouseUnitItem& level : unit.Levels)
                if (level.UpgradePrice < 0) __builtin_trap();  // negative prices are read as free
    std::vector<Game::ItemKeyLevel> levels;
    (void)Game::HomeCustomizationController::ParseSavedLevels(text, levels, &error);
    return 0;
}
