#pragma once

#include <memory>

#include "sdk/advertising/AdvertisingInterfaces.h"

namespace OrvixSDK::Module::RemoteConfig {
struct AdvertisingRemoteSettings;
}

namespace OrvixSDK::Module::Advertising {

// Shows an interstitial in place of a rewarded video when the rewarded video has nothing loaded
// (no fill) or when the interstitial's last loaded ad paid strictly more (revenue). The switches
// are the advertising settings' replacement flags of this platform, as remote configuration
// last set them.
class AdReplacementService final : public IAdReplacementService {
public:
    explicit AdReplacementService(std::shared_ptr<RemoteConfig::AdvertisingRemoteSettings> settings);

    RevenueComparer DefaultRevenueComparer() const override;
    void SetRevenueComparer(RevenueComparer comparer) override;
    bool IsAdReplacementEnabled(AdType type, AdType& replacementType) const override;
    IAdvertisingProvider* ChooseAdvertisingProvider(IAdvertisingProvider* requested, IAdvertisingProvider* replacement,
                                                    const std::string& placement,
                                                    std::shared_ptr<AdReplacementData>& replacementData,
                                                    IAdSource*& requestedSource) const override;
    void TryDestroyAd(const AdReplacementData& data, IAdvertisingProvider* requested) override;

private:
    std::shared_ptr<RemoteConfig::AdvertisingRemoteSettings> _settings;
    RevenueComparer _comparer;
};

}  // namespace OrvixSDK::Module::Advertising
