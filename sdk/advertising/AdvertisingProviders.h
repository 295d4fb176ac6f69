#pragma once

#include <memory>
#include <string>

#include "platform/engine/Event.h"
#include "sdk/advertising/AdvertisingInterfaces.h"
#include "sdk/core/AdvertisingSettings.h"

namespace OrvixSDK::Module::Advertising {

// The provider of one ad type over one ad source.
class AdvertisingProvider : public IAdvertisingProvider {
public:
    AdvertisingProvider(AdType type, std::shared_ptr<IAdSource> source, std::shared_ptr<AdvertisingSettings> settings);

    bool IsAdShowing() const override { return _source && _source->IsShowing(); }
    AdType GetAdType() const override { return _type; }
    const std::string& Placement() const override { return _placement; }
    void Initialize(AdvertisingEvents& events, AdvertisingBlockerManager& blocker) override;
    bool IsAdAvailable(const std::string& placement, bool ignoreAdvertisingBlocker) const override;
    bool TryGetAvailableAdSource(const std::string& placement, IAdSource*& source) const override;
    bool IsAdTypeEnabled() const override;
    // A request that cannot be served reports a failed open (result NotAvailable) to the
    // module's events and to the callback, so every request ends in exactly one result.
    void ShowAd(AdShowParameters parameters) override;
    void HideAd(AdResultCallback callback) override;

    IAdSource* Source() const { return _source.get(); }

protected:
    AdType _type;
    std::shared_ptr<IAdSource> _source;
    std::shared_ptr<AdvertisingSettings> _settings;
    AdvertisingEvents* _events = nullptr;
    AdvertisingBlockerManager* _blocker = nullptr;
    std::string _placement;
};

// The interstitial provider.
class InterstitialProvider final : public AdvertisingProvider {
public:
    InterstitialProvider(std::shared_ptr<IAdSource> source, std::shared_ptr<AdvertisingSettings> settings)
        : AdvertisingProvider(AdType::Interstitial, std::move(source), std::move(settings)) {}
};

// The rewarded-video provider.
class RewardedProvider final : public AdvertisingProvider {
public:
    RewardedProvider(std::shared_ptr<IAdSource> source, std::shared_ptr<AdvertisingSettings> settings)
        : AdvertisingProvider(AdType::RewardedVideo, std::move(source), std::move(settings)) {}
};

// Hides the banner while its type is locked and shows it again when it is unlocked and a
// banner was wanted.
class BannerProvider final : public AdvertisingProvider {
public:
    BannerProvider(std::shared_ptr<IAdSource> source, std::shared_ptr<AdvertisingSettings> settings)
        : AdvertisingProvider(AdType::Banner, std::move(source), std::move(settings)) {}

    void Initialize(AdvertisingEvents& events, AdvertisingBlockerManager& blocker) override;
    bool IsAdAvailable(const std::string& placement, bool ignoreAdvertisingBlocker) const override;
    void ShowAd(AdShowParameters parameters) override;
    void HideAd(AdResultCallback callback) override;
    bool IsWanted() const { return _isWanted; }

private:
    bool _isWanted = false;
    Engine::Subscription _blocked, _unblocked;
};

}  // namespace OrvixSDK::Module::Advertising
