#pragma once

#include <functional>
#include <string_view>

#include "platform/engine/Statics.h"

namespace Game {

// What the interface relies on from the game's ads manager for rewarded videos: whether one
// can be shown for a placement, and the show call with its success and failure actions. The
// manager registers itself as the instance when it wakes; with none registered no rewarded
// video is available and nothing is shown (neither action runs).
// Interstitials: the show call runs its close action exactly once, whether or not an ad was
// shown, so the game goes on after it; with no manager registered callers go on at once.
class IAdsManager {
public:
    virtual ~IAdsManager() = default;
    virtual bool IsCanShowRewarded(std::string_view placement) const = 0;
    virtual void ShowRewarded(std::string_view placement, std::function<void()> onSuccess,
                              std::function<void()> onFailure) = 0;
    virtual void ShowInterstitial(std::string_view placement, std::function<void()> onClosed) = 0;

    static IAdsManager* Instance() { return _instance.Get(); }
    // The manager sets itself when it wakes and clears itself when it goes.
    static void SetInstance(IAdsManager* manager) { _instance = manager; }

private:
    inline static Engine::Static<IAdsManager*> _instance{nullptr};
};

}  // namespace Game
