#pragma once

#include <string>

#include "platform/engine/Event.h"
#include "platform/engine/Statics.h"
#include "sdk/core/AdvertisingTypes.h"

namespace Game {

// What the boot sequence relies on from the app-open ads manager: its load flags, its open and
// close events, the permission flag, and the show call. The manager registers itself as the
// instance when it wakes; with none registered, boot runs without an app-open ad.
class IAppOpenAdsManager {
public:
    using AdEvent = Engine::Event<const OrvixSDK::IAdActionParams&>;

    virtual ~IAppOpenAdsManager() = default;
    virtual bool IsOpenAdLoaded() const = 0;
    virtual bool IsOpenAdFailed() const = 0;
    virtual bool IsAllowed() const = 0;
    virtual void SetIsAllowed(bool allowed) = 0;
    virtual AdEvent& OnAdClosed() = 0;
    virtual AdEvent& OnAdOpened() = 0;
    virtual void ShowAppOpenAd(const std::string& placement) = 0;

    static IAppOpenAdsManager* Instance() { return _instance.Get(); }
    // The manager sets itself when it wakes and clears itself when it goes.
    static void SetInstance(IAppOpenAdsManager* manager) { _instance = manager; }

private:
    inline static Engine::Static<IAppOpenAdsManager*> _instance{nullptr};
};

}  // namespace Game
