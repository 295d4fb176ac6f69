#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/services/IAdMediation.h"
#include "sdk/core/AdvertisingTypes.h"

namespace OrvixSDK::Module::Advertising {

// "banner", "interstitial", "video" or "appopen"; "none" for anything else.
const char* AdTypeNameOf(AdType type);

// The record of one ad action as the mediation reports it.
class AbstractMediationAdActionParams final : public IMediationAdActionParams {
public:
    AdType GetAdType() const override { return Type; }
    AdActionResultType ActionResultType() const override { return Result; }
    int ErrorCode() const override { return Error; }
    const std::string& ErrorMessage() const override { return Message; }
    const std::string& MediationName() const override { return Mediation; }
    const std::string& AdNetworkName() const override { return Network; }
    const std::string& Placement() const override { return PlacementName; }
    const std::string& CreativeId() const override { return Creative; }
    const std::string& AdTypeName() const override { return TypeName; }
    int RetryCount() const override { return Retries; }
    int ShowInSessionCount() const override { return SessionShows; }
    int ShowInLifetimeCount() const override { return LifetimeShows; }
    const AdReplacementData* GetAdReplacementData() const override { return Replacement.get(); }
    const std::string& AdUnitId() const override { return Unit; }
    const std::string& AdFormatName() const override { return Format; }
    const std::string& CountryCode() const override { return Country; }
    double Revenue() const override { return RevenueUsd; }
    const std::map<std::string, std::string>& GetImpressionParameters() const override { return Impression; }

    AdType Type = AdType::None;
    AdActionResultType Result = AdActionResultType::Unknown;
    int Error = 0;
    std::string Message;
    std::string Mediation;
    std::string Network;
    std::string PlacementName;
    std::string Creative;
    std::string TypeName;
    int Retries = 0;
    int SessionShows = 0;
    int LifetimeShows = 0;
    std::shared_ptr<const AdReplacementData> Replacement;
    std::string Unit;
    std::string Format;
    std::string Country;
    double RevenueUsd = 0;
    std::map<std::string, std::string> Impression;
};

// Builds the action records of one ad source: the mediation name, the ad type and the last
// placement asked for are its own; the rest comes from the network's ad information.
class AdvertisingSourceEventsDispatcher {
public:
    AdvertisingSourceEventsDispatcher(std::string mediationName, AdType type)
        : _mediation(std::move(mediationName)), _type(type) {}

    void SetCachedPlacement(std::string placement) { _placement = std::move(placement); }
    const std::string& CachedPlacement() const { return _placement; }
    AdType Type() const { return _type; }
    const std::string& MediationName() const { return _mediation; }

    // A record of result Unknown with the dispatcher's values, filled from `info` when given.
    std::shared_ptr<AbstractMediationAdActionParams> Create(const Platform::MediationAdInfo* info = nullptr) const;

private:
    std::string _mediation;
    AdType _type;
    std::string _placement;
};

}  // namespace OrvixSDK::Module::Advertising
