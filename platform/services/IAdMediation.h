#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace Platform {

// The ad formats of the mediation network.
enum class AdFormat : int32_t { Interstitial = 0, Rewarded = 1, Banner = 2, AppOpen = 3 };
// "INTER", "REWARDED", "BANNER", "APPOPEN" (the network's own format names).
const char* AdFormatName(AdFormat format);

// What the network tells about one ad: who filled it and what it paid.
struct MediationAdInfo {
    std::string AdUnitId;
    AdFormat Format = AdFormat::Interstitial;
    std::string NetworkName;
    std::string Placement;
    std::string CreativeId;
    std::string CountryCode;
    double Revenue = 0;  // US dollars for this impression
};

struct MediationError {
    int Code = 0;
    std::string Message;
};

// What the mediation network reports about ads, all on the main thread on later frames.
struct MediationListener {
    std::function<void(const MediationAdInfo&)> Loaded;
    std::function<void(const std::string& adUnitId, const MediationError&)> LoadFailed;
    std::function<void(const MediationAdInfo&)> Displayed;
    std::function<void(const MediationAdInfo&, const MediationError&)> DisplayFailed;
    std::function<void(const MediationAdInfo&)> Clicked;
    // The ad left the screen.
    std::function<void(const MediationAdInfo&)> Hidden;
    // A rewarded ad was watched to the end.
    std::function<void(const MediationAdInfo&)> Rewarded;
    std::function<void(const MediationAdInfo&)> RevenuePaid;
};

// The ad mediation SDK (AppLovin MAX's calls): initialization, then per ad unit: load, ready,
// show; banners are shown and hidden. Every answer arrives on a later frame.
class IAdMediation {
public:
    virtual ~IAdMediation() = default;
    virtual bool IsInitialized() const = 0;
    // Whether the last initialization succeeded (false before it ends).
    virtual bool IsInitializationSuccessful() const = 0;
    // Starts initialization; `done` runs once it ended (at once when it already has).
    virtual void Initialize(std::function<void(bool success)> done) = 0;
    // The listener of one format (a later call replaces it).
    virtual void SetListener(AdFormat format, MediationListener listener) = 0;
    virtual void LoadAd(AdFormat format, const std::string& adUnitId) = 0;
    virtual bool IsAdReady(const std::string& adUnitId) const = 0;
    // Shows the loaded ad of the unit; a unit with nothing loaded reports a display failure.
    virtual void ShowAd(const std::string& adUnitId, const std::string& placement) = 0;
    // Forgets the loaded ad of the unit.
    virtual void DestroyAd(const std::string& adUnitId) = 0;
    virtual void ShowBanner(const std::string& adUnitId, const std::string& placement) = 0;
    virtual void HideBanner(const std::string& adUnitId) = 0;
};

// The current world's mediation network (the simulation in this build).
IAdMediation& CurrentAdMediation();

}  // namespace Platform
