#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/engine/Event.h"
#include "sdk/advertising/AdvertisingBlockerManager.h"
#include "sdk/advertising/AdvertisingInterfaces.h"

namespace OrvixSDK::Module::Advertising {

// Routes show requests to the provider of their ad type (or, for a rewarded video, to the
// interstitial provider when the replacement service says so), keeps the lock reasons, and
// locks every type while a full-screen ad is up.
class AdvertisingManager final : public IAdvertisingManager {
public:
    explicit AdvertisingManager(std::shared_ptr<IAdReplacementService> replacement = nullptr);

    // Adds the provider of a type; a second one for the same type is refused (and logged).
    bool AddProvider(std::shared_ptr<IAdvertisingProvider> provider);

    bool IsFullScreenAdShowing() const override;
    const std::map<AdType, std::shared_ptr<IAdvertisingProvider>>& AdvertisingProviders() const override {
        return _providers;
    }
    const std::vector<AdType>& FullScreenAdTypes() const override { return _blocker.FullScreenAdTypes(); }
    void Initialize() override;
    bool IsAdTypeEnabled(AdType type) const override;
    IAdvertisingProvider* GetAdsProviderForAdType(AdType type) const override;
    bool IsAdTypeAvailable(AdType type, const std::string& placement) const override;
    std::string GetPlacementForAdType(AdType type) const override;
    bool ValidateIntegration() const override;
    void TryShowAdByModule(AdType type, const std::string& placement, AdResultCallback callback) override;
    void TryHideAdByModule(AdType type, AdResultCallback callback) override;
    void LockAd(AdType type, std::string_view reason) override { _blocker.LockAd(type, reason); }
    void LockAllAdTypes(std::string_view reason) override { _blocker.LockAllAdTypes(reason); }
    void UnlockAd(AdType type, std::string_view reason) override { _blocker.UnlockAd(type, reason); }
    void UnlockAllAdTypes(std::string_view reason) override { _blocker.UnlockAllAdTypes(reason); }
    void AddFullScreenAdType(AdType type) override { _blocker.AddFullScreenAdType(type); }
    AdvertisingEvents& Events() override { return _events; }
    AdvertisingBlockerManager& Blocker() override { return _blocker; }
    const AdvertisingBlockerManager& Blocker() const { return _blocker; }

    // Every source ticks (waiting loads, retries, time-outs).
    void Tick(double now);

private:
    IAdvertisingProvider* ReplacementProviderFor(AdType type) const;
    bool TryShowReplacement(IAdvertisingProvider* requested, const std::string& placement, AdResultCallback& callback);

    std::shared_ptr<IAdReplacementService> _replacement;
    std::map<AdType, std::shared_ptr<IAdvertisingProvider>> _providers;
    std::vector<IAdSource*> _sources;
    AdvertisingEvents _events;
    AdvertisingBlockerManager _blocker;
    std::vector<Engine::Subscription> _subscriptions;
    bool _initialized = false;
};

}  // namespace OrvixSDK::Module::Advertising
