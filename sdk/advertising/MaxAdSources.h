#pragma once

#include <memory>
#include <string>

#include "platform/services/IAdMediation.h"
#include "sdk/advertising/AdActionParams.h"
#include "sdk/advertising/AdvertisingInterfaces.h"
#include "sdk/core/AdvertisingSettings.h"

namespace OrvixSDK::Module::Advertising {

// The load-retry rule of the mediation's full-screen sources: the seconds to wait before the
// next load after `failures` failures in a row with `unitCount` ad units in rotation (0: load
// again at once, the next unit may fill).
double LoadRetryDelaySeconds(int failures, int unitCount);

// Bounds on the network's answers: a load or a show the network never answers is given up as
// failed after these many seconds of real time, so no caller waits behind it for ever.
inline constexpr double kLoadTimeoutSeconds = 30;
inline constexpr double kShowTimeoutSeconds = 5;

// Common part of the mediation sources: the waiting load request and the record builder.
class MaxAdSourceBase : public IAdSource {
public:
    MaxAdSourceBase(Platform::IAdMediation& mediation, AdType type, std::string adUnitId,
                    AdvertisingEvents& events, std::shared_ptr<AdvertisingSettings> settings);

    AdType Type() const override { return _dispatcher.Type(); }
    std::shared_ptr<const IMediationAdActionParams> LastLoadedAdParams() const override { return _lastLoaded; }
    // A request while one still waits is ignored; the request waits (checked every frame) until
    // the type may load, then goes to the mediation.
    void LoadAd() override;
    void Tick(double now) override;
    const std::string& AdUnitId() const { return _adUnitId; }
    bool IsLoadRequested() const { return _loadRequested; }

protected:
    // The type may load now: it lies in the active loading mask, or auto-loading is on.
    bool MayLoad() const;
    virtual void RequestFromMediation() = 0;
    std::shared_ptr<AbstractMediationAdActionParams> Record(const Platform::MediationAdInfo* info) const;

    Platform::IAdMediation& _mediation;
    std::string _adUnitId;
    AdvertisingEvents& _events;
    std::shared_ptr<AdvertisingSettings> _settings;
    AdvertisingSourceEventsDispatcher _dispatcher;
    std::shared_ptr<const IMediationAdActionParams> _lastLoaded;
    bool _loadRequested = false;
    int _retryCount = 0;
};

// Interstitial or rewarded video of the mediation, with the load-retry back-off.
class MaxFullScreenAdSource final : public MaxAdSourceBase {
public:
    MaxFullScreenAdSource(Platform::IAdMediation& mediation, AdType type, std::string adUnitId,
                          AdvertisingEvents& events, std::shared_ptr<AdvertisingSettings> settings);

    bool IsAdAvailable() const override { return _isAdAvailable; }
    bool IsShowing() const override { return _showRequested || _isShowing; }
    void Show(AdShowParameters parameters) override;
    void Hide(AdResultCallback callback) override;
    bool CanBeDestroyed() const override { return _isAdAvailable && !IsShowing(); }
    void Destroy() override;
    void Tick(double now) override;

    int RetryCount() const { return _retryCount; }
    // Seconds of real time at which the delayed load is due; negative when none is pending.
    double RetryAt() const { return _retryAt; }

private:
    void RequestFromMediation() override;
    void OnLoaded(const Platform::MediationAdInfo& info);
    void OnLoadFailed(const std::string& unit, const Platform::MediationError& error);
    void OnDisplayed(const Platform::MediationAdInfo& info);
    void OnDisplayFailed(const Platform::MediationError& error);
    void OnHidden();
    void OnRewarded();
    void OnRevenue(const Platform::MediationAdInfo& info);
    void Finish(AdActionResultType result);

    Platform::AdFormat _format;
    bool _isAdAvailable = false;
    bool _isLoading = false;
    bool _showRequested = false;
    bool _isShowing = false;
    bool _fullyWatched = false;
    double _retryAt = -1;
    double _loadDeadline = -1;
    double _showDeadline = -1;
    double _now = 0;
    Platform::MediationAdInfo _loadedInfo;
    std::shared_ptr<AbstractMediationAdActionParams> _showParams;
    AdResultCallback _showCallback;
};

// The mediation's banner: shown and hidden on request, reported when displayed and paid.
class MaxBannerSource final : public MaxAdSourceBase {
public:
    MaxBannerSource(Platform::IAdMediation& mediation, std::string adUnitId, AdvertisingEvents& events,
                    std::shared_ptr<AdvertisingSettings> settings);

    bool IsAdAvailable() const override { return _mediation.IsInitializationSuccessful() && !_adUnitId.empty(); }
    bool IsShowing() const override { return _isShowing; }
    void Show(AdShowParameters parameters) override;
    void Hide(AdResultCallback callback) override;
    bool CanBeDestroyed() const override { return false; }
    void Destroy() override {}

private:
    void RequestFromMediation() override {}
    bool _isShowing = false;
};

}  // namespace OrvixSDK::Module::Advertising
