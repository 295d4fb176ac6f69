// The "GameConfig" asset's text: every tuning number of the game.

#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "game/foundation/GameConfig.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::SilenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Game::GameConfig config = Game::GameConfig::FromJson(FuzzSupport::AsText(data, size));
    (void)config.GetDebugLevel();
    return 0;
}
