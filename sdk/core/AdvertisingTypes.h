#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace OrvixSDK {

// Ad kinds as bits, so masks of them can be kept.
enum class AdType : int32_t { None = 0, RewardedVideo = 1, Interstitial = 2, Banner = 4, AppOpen = 8 };
// "None", "RewardedVideo", "Interstitial", "Banner", "AppOpen".
const char* AdTypeToString(AdType type);

// How an ad request or show ended.
enum class AdActionResultType : int32_t {
    Error = 0,
    Success = 1,
    Skip = 2,
    NoInternet = 3,
    NotAvailable = 4,
    Unknown = -1,
};

// Why an ad of another type was served: none, the wanted type had no fill, or the other paid more.
enum class AdReplacementType : int32_t { None = 0, NoFill = 1, Revenue = 2 };

class IMediationAdActionParams;

// A rewarded request served by another ad type (or the reverse) and why.
struct AdReplacementData {
    AdType OriginalAdType = AdType::None;
    AdType ReplacementAdType = AdType::None;
    std::string Placement;
    AdReplacementType ReplacementType = AdReplacementType::None;
    std::shared_ptr<const IMediationAdActionParams> OriginalAdParams;
    std::shared_ptr<const IMediationAdActionParams> ReplacementAdParams;
};

// The read-only description of one ad action.
class IAdActionParams {
public:
    virtual ~IAdActionParams() = default;
    virtual AdType GetAdType() const = 0;
    virtual AdActionResultType ActionResultType() const = 0;
    virtual int ErrorCode() const = 0;
    virtual const std::string& ErrorMessage() const = 0;
    virtual const std::string& MediationName() const = 0;
    virtual const std::string& AdNetworkName() const = 0;
    virtual const std::string& Placement() const = 0;
    virtual const std::string& CreativeId() const = 0;
    virtual const std::string& AdTypeName() const = 0;
    virtual int RetryCount() const = 0;
    virtual int ShowInSessionCount() const = 0;
    virtual int ShowInLifetimeCount() const = 0;
    // Null when the ad was not a replacement.
    virtual const AdReplacementData* GetAdReplacementData() const = 0;
};

// An ad event's parameters as the mediation reports them: unit, format, country, network,
// revenue and the impression data.
class IMediationAdActionParams : public IAdActionParams {
public:
    virtual const std::string& AdUnitId() const = 0;
    virtual const std::string& AdFormatName() const = 0;
    virtual const std::string& CountryCode() const = 0;
    virtual double Revenue() const = 0;
    // Impression-level revenue data, name to text.
    virtual const std::map<std::string, std::string>& GetImpressionParameters() const = 0;
};

}  // namespace OrvixSDK
