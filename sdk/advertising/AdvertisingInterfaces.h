#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/engine/Event.h"
#include "sdk/core/AdvertisingTypes.h"

namespace OrvixSDK::Module::Advertising {

class AdvertisingBlockerManager;

// Called once with how a show or a hide ended.
using AdResultCallback = std::function<void(AdActionResultType)>;
// The replacement record of an ad served in place of another type; null when none.
using AdReplacementDataPtr = std::shared_ptr<const AdReplacementData>;

// One show request.
struct AdShowParameters {
    std::string Placement;
    AdResultCallback ResultCallback;
    AdReplacementDataPtr AdReplacementData;
    std::map<std::string, std::string> AdditionalData;
};

// The module's own events, raised by the ad sources with the action's record: the façade turns
// them into its public events, the analytics support reports them, and the lock bookkeeping
// follows the full-screen shows.
struct AdvertisingEvents {
    using E = Engine::Event<const IAdActionParams&>;
    E Requested, Loaded, LoadFailed, TryShow, Opened, Closed, Clicked, FullyWatched, Impression, Destroyed;
};

// One way to get ads of a type: loads through the mediation, shows, reports to the events.
class IAdSource {
public:
    virtual ~IAdSource() = default;
    virtual AdType Type() const = 0;
    virtual bool IsAdAvailable() const = 0;
    virtual bool IsShowing() const = 0;
    // The record of the last loaded ad (mediation form); null before any load.
    virtual std::shared_ptr<const IMediationAdActionParams> LastLoadedAdParams() const = 0;
    virtual void LoadAd() = 0;
    virtual void Show(AdShowParameters parameters) = 0;
    virtual void Hide(AdResultCallback callback) = 0;
    virtual bool CanBeDestroyed() const = 0;
    virtual void Destroy() = 0;
    // Called every frame with the real time since start-up.
    virtual void Tick(double now) = 0;
};

// One ad type's provider: its ad sources, availability by placement, and showing and hiding.
class IAdvertisingProvider {
public:
    virtual ~IAdvertisingProvider() = default;
    virtual bool IsAdShowing() const = 0;
    virtual AdType GetAdType() const = 0;
    virtual const std::string& Placement() const = 0;
    virtual void Initialize(AdvertisingEvents& events, AdvertisingBlockerManager& blocker) = 0;
    virtual bool IsAdAvailable(const std::string& placement, bool ignoreAdvertisingBlocker) const = 0;
    virtual bool TryGetAvailableAdSource(const std::string& placement, IAdSource*& source) const = 0;
    virtual bool IsAdTypeEnabled() const = 0;
    virtual void ShowAd(AdShowParameters parameters) = 0;
    virtual void HideAd(AdResultCallback callback) = 0;
};

// The advertising module's manager: the providers by ad type and whether a full-screen ad shows.
class IAdvertisingManager {
public:
    virtual ~IAdvertisingManager() = default;
    virtual bool IsFullScreenAdShowing() const = 0;
    virtual const std::map<AdType, std::shared_ptr<IAdvertisingProvider>>& AdvertisingProviders() const = 0;
    virtual const std::vector<AdType>& FullScreenAdTypes() const = 0;
    virtual void Initialize() = 0;
    virtual bool IsAdTypeEnabled(AdType type) const = 0;
    virtual IAdvertisingProvider* GetAdsProviderForAdType(AdType type) const = 0;
    virtual bool IsAdTypeAvailable(AdType type, const std::string& placement) const = 0;
    virtual std::string GetPlacementForAdType(AdType type) const = 0;
    virtual bool ValidateIntegration() const = 0;
    virtual void TryShowAdByModule(AdType type, const std::string& placement, AdResultCallback callback) = 0;
    virtual void TryHideAdByModule(AdType type, AdResultCallback callback) = 0;
    virtual void LockAd(AdType type, std::string_view reason) = 0;
    virtual void LockAllAdTypes(std::string_view reason) = 0;
    virtual void UnlockAd(AdType type, std::string_view reason) = 0;
    virtual void UnlockAllAdTypes(std::string_view reason) = 0;
    virtual void AddFullScreenAdType(AdType type) = 0;
    // The module's events, which the façade forwards.
    virtual AdvertisingEvents& Events() = 0;
    virtual AdvertisingBlockerManager& Blocker() = 0;
};

// Decides which of two providers answers a rewarded request.
class IAdReplacementService {
public:
    // True when the replacement's ad should be taken over the requested one's.
    using RevenueComparer =
        std::function<bool(const IMediationAdActionParams& requested, const IMediationAdActionParams& replacement)>;

    virtual ~IAdReplacementService() = default;
    virtual RevenueComparer DefaultRevenueComparer() const = 0;
    virtual void SetRevenueComparer(RevenueComparer comparer) = 0;
    virtual bool IsAdReplacementEnabled(AdType type, AdType& replacementType) const = 0;
    virtual IAdvertisingProvider* ChooseAdvertisingProvider(IAdvertisingProvider* requested,
                                                            IAdvertisingProvider* replacement,
                                                            const std::string& placement,
                                                            std::shared_ptr<AdReplacementData>& replacementData,
                                                            IAdSource*& requestedSource) const = 0;
    virtual void TryDestroyAd(const AdReplacementData& data, IAdvertisingProvider* requested) = 0;
};

}  // namespace OrvixSDK::Module::Advertising
