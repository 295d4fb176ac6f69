#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Event.h"
#include "sdk/core/AdvertisingTypes.h"

namespace OrvixSDK::Module::Advertising {

// The module's own lock reasons.
struct AdBlockers {
    static constexpr std::string_view FullScreenAd = "OXSDK_AdBlocker_FullScreenAd";
    static constexpr std::string_view Cmp = "OXSDK_AdBlocker_CMP";
    static constexpr std::string_view WebView = "OXSDK_AdBlocker_WebView";
};

// Why each ad type is locked: a set of reasons per type. A type is blocked while its set holds
// any reason; the events tell when a set turns non-empty and when it empties again.
class AdvertisingBlockerManager {
public:
    void LockAd(AdType type, std::string_view reason);
    void UnlockAd(AdType type, std::string_view reason);
    // Rewarded video, interstitial and banner, in that order (app-open ads are not covered).
    void LockAllAdTypes(std::string_view reason);
    void UnlockAllAdTypes(std::string_view reason);
    // The type has no lock reason.
    bool IsAdAvailable(AdType type) const;
    // The reasons locking the type (empty when none).
    std::vector<std::string> Reasons(AdType type) const;

    void AddFullScreenAdType(AdType type);
    const std::vector<AdType>& FullScreenAdTypes() const { return _fullScreen; }
    bool IsFullScreenAdType(AdType type) const;

    Engine::Event<AdType>& AdTypeBlocked() { return _blocked; }
    Engine::Event<AdType>& AdTypeUnblocked() { return _unblocked; }

private:
    std::map<AdType, std::set<std::string, std::less<>>> _locks;
    std::vector<AdType> _fullScreen;
    Engine::Event<AdType> _blocked;
    Engine::Event<AdType> _unblocked;
};

}  // namespace OrvixSDK::Module::Advertising
