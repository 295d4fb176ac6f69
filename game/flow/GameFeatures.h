#pragma once

#include "platform/engine/Statics.h"

namespace Game {

// The systems a button can open that are not part of the game yet. While a system is off, every
// button that would open it stays hidden, so that no press leads to a screen without a way out;
// the buttons stay built and wired, and the work that builds a system switches it on here, in
// its one line.
struct GameFeatures {
    static constexpr bool kTryToysMode = true;         // TOYS (menu, gameplay), PLAY TOYS (level complete)
    static constexpr bool kHomeCustomization = true;   // UPGRADE (main menu)
    static constexpr bool kRewardedVideos = true;      // the multiply button and its arrow (level complete)

    static bool TryToysMode() { return _tryToysMode; }
    static bool HomeCustomization() { return _homeCustomization; }
    static bool RewardedVideos() { return _rewardedVideos; }

    // Tests switch a system on to drive its buttons; every world starts again from the constants.
    static void SetTryToysMode(bool on) { _tryToysMode = on; }
    static void SetHomeCustomization(bool on) { _homeCustomization = on; }
    static void SetRewardedVideos(bool on) { _rewardedVideos = on; }

private:
    inline static Engine::Static<bool> _tryToysMode{kTryToysMode};
    inline static Engine::Static<bool> _homeCustomization{kHomeCustomization};
    inline static Engine::Static<bool> _rewardedVideos{kRewardedVideos};
};

}  // namespace Game
