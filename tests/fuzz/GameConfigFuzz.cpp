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
    // There is no early return for malformed text: FromJson must hand back a config for that too,
    // and the range checks below apply to it as well.
    const Game::GameConfig config = Game::GameConfig::FromJson(FuzzSupport::AsText(data, size));
    (void)config.GetDebugLevel();
    // Whatever the text, the checked tuning values come out inside their ranges.
    const Game::BotSettings& bot = config.BotSettings;
    // Written as what must hold, so a NaN fails its comparison and counts as out of range. The
    // price bounds are also checked against each other: a minimum of 5 with a maximum of 3 fails,
    // though both lie within 1 to 1000000.
    const bool botInRange = bot.DelayBeforePlaceItem >= 0 && bot.DelayBeforePlaceItem <= 2 &&
                            bot.MinOpeningDelay >= 0 && bot.MinOpeningDelay <= 2 && bot.MaxAnswerDelay >= 0 &&
                            bot.MaxAnswerDelay <= 10 && bot.HandCarryDuration >= 0.01f &&
                            bot.HandCarryDuration <= 5 && bot.MinRandomPrice >= 1 &&
                            bot.MinRandomPrice <= bot.MaxRandomPrice && bot.MaxRandomPrice <= 1000000;
    const Game::HandSettings& hands = config.HandSettings;
    const bool handsInRange = hands.PressJumpDuration >= 0 && hands.PressJumpDuration <= 5 &&
                              hands.CarryOffsetRange >= 0 && hands.CarryOffsetRange <= 2;
    if (!botInRange || !handsInRange) __builtin_trap();
    return 0;
}
