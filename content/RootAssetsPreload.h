#pragma once

#include "game/foundation/GameConfig.h"
#include "game/meta/GameShopConfig.h"
#include "game/meta/HomeCustomizationSystemConfig.h"
#include "game/ui/Localization.h"

namespace Content {

// The designers' assets the game's root object is built from.
struct RootAssets {
    Game::GameShopConfig shop;
    Game::LocalizationConfig texts;
    Game::GameConfig game;
    Game::HomeCustomizationSystemConfig home;

    // Reads and parses them now, from the assets folder this thread reads.
    static RootAssets Load();
};

// Reads the root's assets on a worker thread while the SDK starts up, so the frame that builds
// the root only takes them: reading and parsing them is most of that frame's work. The worker
// reads what Load reads and logs the same errors; only the moment differs.
class RootAssetsPreload {
public:
    // Starts reading from the current assets folder, unless a read of that folder is already
    // under way. When no thread can be started, the root reads its assets itself later.
    static void Start();
    // The preloaded assets when they come from the current assets folder, waiting for the
    // worker if it is still reading; otherwise they are read now. A preload is taken once.
    static RootAssets Take();
};

}  // namespace Content
