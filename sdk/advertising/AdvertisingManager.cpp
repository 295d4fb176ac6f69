/*
 * Routes show and hide requests to one provider per ad type and serves a replacement type when the
 * service picks it. Providers are added first; Initialize then subscribes the lock bookkeeping and
 * hands them the shared events and blocker. A show tries the replacement path first, then the
 * requested provider, and reports NotAvailable when the type has none. The shared events in turn
 * take and release the full-screen lock.
 */
#include "sdk/advertising/AdvertisingManager.h"

#include <nlohmann/json.hpp>

#include "platform/engine/Trace.h"
#include "sdk/advertising/AdvertisingProviders.h"
#include "sdk/advertising/OrvixAdvertising.h"
#include "sdk/core/Logger.h"
#include "sdk/analytics/AnalyticsManager.h"
#include "sdk/core/Orvix.h"

namespace OrvixSDK::Module::Advertising {

namespace {
const char* ReplacementKind(AdReplacementType type) {
    switch (type) {
        case AdReplacementType::None: return "None";
        case AdReplacementType::NoFill: return "NoFill";
        case AdReplacementType::Revenue: return "Revenue";
    }
    return "Unknown";
}
}  // namespace

AdvertisingManager::AdvertisingManager(std::shared_ptr<IAdReplacementService> replacement)
    : _replacement(std::move(replacement)) {}

bool AdvertisingManager::AddProvider(std::shared_ptr<IAdvertisingProvider> provider) {
    if (!provider) return false;
    const AdType type = provider->GetAdType();
    // The first provider of a type stays. The check comes before the source is stored, so a
    // refused provider's source isn't added to the ticked ones.
    if (_providers.count(type)) {
        SdkLog().LogError("Tried to duplicate ad type provider for AdType: " + std::string(AdTypeToString(type)));
        return false;
    }
    // Only the concrete provider class is asked for a source; other implementations are accepted
    // but get no Tick through this manager. The pointers are plain, so a source has to live as
    // long as the manager ticks it.
    if (auto* concrete = dynamic_cast<AdvertisingProvider*>(provider.get()); concrete && concrete->Source())
        _sources.push_back(concrete->Source());
    _providers.emplace(type, std::move(provider));
    return true;
}

void AdvertisingManager::Initialize() {
    // A second run would subscribe the lock handlers twice and initialize the providers again.
    if (_initialized) return;
    _initialized = true;
    AddFullScreenAdType(AdType::RewardedVideo);
    AddFullScreenAdType(AdType::Interstitial);
    // A full-screen ad locks every type from the moment it is about to show until it closes,
    // or at once when it fails to open.
    _subscriptions.push_back(_events.TryShow.Subscribe([this](const IAdActionParams& p) {
        if (_blocker.IsFullScreenAdType(p.GetAdType())) _blocker.LockAllAdTypes(AdBlockers::FullScreenAd);
    }));
    // After TryShow, a full-screen show must end in a failed Opened or in Closed; until one
    // arrives the shared reason stays and every lockable type remains blocked.
    _subscriptions.push_back(_events.Opened.Subscribe([this](const IAdActionParams& p) {
        if (_blocker.IsFullScreenAdType(p.GetAdType()) && p.ActionResultType() != AdActionResultType::Success)
            _blocker.UnlockAllAdTypes(AdBlockers::FullScreenAd);
    }));
    _subscriptions.push_back(_events.Closed.Subscribe([this](const IAdActionParams& p) {
        if (_blocker.IsFullScreenAdType(p.GetAdType())) _blocker.UnlockAllAdTypes(AdBlockers::FullScreenAd);
    }));
    // Comes last, so the lock handlers are in place before a provider can raise an event through
    // _events. A provider added after this point isn't initialized here.
    for (auto& [type, provider] : _providers) provider->Initialize(_events, _blocker);
}

bool AdvertisingManager::IsFullScreenAdShowing() const {
    // Asks the providers, not the locks, so a lock taken at TryShow doesn't by itself count as
    // showing.
    for (AdType type : _blocker.FullScreenAdTypes())
        if (IAdvertisingProvider* p = GetAdsProviderForAdType(type); p && p->IsAdShowing()) return true;
    return false;
}

bool AdvertisingManager::IsAdTypeEnabled(AdType type) const {
    IAdvertisingProvider* p = GetAdsProviderForAdType(type);
    return p && p->IsAdTypeEnabled();
}

IAdvertisingProvider* AdvertisingManager::GetAdsProviderForAdType(AdType type) const {
    auto it = _providers.find(type);
    return it == _providers.end() ? nullptr : it->second.get();
}

IAdvertisingProvider* AdvertisingManager::ReplacementProviderFor(AdType type) const {
    // A lock on the requested type also rules out its replacement. This test is what lets later
    // calls ignore the replacement type's own locks.
    if (!_replacement || !_blocker.IsAdAvailable(type)) return nullptr;
    AdType replacementType = type;
    if (!_replacement->IsAdReplacementEnabled(type, replacementType) || replacementType == type) return nullptr;
    return GetAdsProviderForAdType(replacementType);
}

bool AdvertisingManager::IsAdTypeAvailable(AdType type, const std::string& placement) const {
    IAdvertisingProvider* provider = GetAdsProviderForAdType(type);
    if (!provider) return false;
    if (provider->IsAdAvailable(placement, false)) return true;
    IAdvertisingProvider* replacement = ReplacementProviderFor(type);
    // A lock on interstitials alone doesn't keep them from standing in: with replacement on,
    // rewarded video unlocked but empty and an interstitial loaded, rewarded video counts as
    // available.
    return replacement && replacement->IsAdAvailable(placement, true);
}

std::string AdvertisingManager::GetPlacementForAdType(AdType type) const {
    IAdvertisingProvider* p = GetAdsProviderForAdType(type);
    return p ? p->Placement() : std::string();
}

bool AdvertisingManager::ValidateIntegration() const {
    bool ok = true;
    for (AdType type : {AdType::RewardedVideo, AdType::Interstitial, AdType::Banner})
        if (!GetAdsProviderForAdType(type)) {
            SdkLog().LogWarning(std::string(AdTypeToString(type)) + " is not implemented!");
            ok = false;
        }
    return ok;
}

void AdvertisingManager::TryShowAdByModule(AdType type, const std::string& placement, AdResultCallback callback) {
    IAdvertisingProvider* provider = GetAdsProviderForAdType(type);
    if (!provider) SdkLog().LogError(std::string(AdTypeToString(type)) + " is not implemented!");
    // The callback goes in by reference and is moved out only when the replacement takes the
    // request, so on false it is still whole for the code below.
    if (TryShowReplacement(provider, placement, callback)) return;
    if (provider) {
        AdShowParameters p;
        p.Placement = placement;
        p.ResultCallback = std::move(callback);
        provider->ShowAd(std::move(p));
        return;
    }
    if (callback) callback(AdActionResultType::NotAvailable);
}

bool AdvertisingManager::TryShowReplacement(IAdvertisingProvider* requested, const std::string& placement,
                                            AdResultCallback& callback) {
    if (!requested) return false;
    IAdvertisingProvider* replacement = ReplacementProviderFor(requested->GetAdType());
    if (!replacement) return false;
    std::shared_ptr<AdReplacementData> data;
    IAdSource* requestedSource = nullptr;
    IAdvertisingProvider* chosen =
        _replacement->ChooseAdvertisingProvider(requested, replacement, placement, data, requestedSource);
    if (chosen == requested || !data || data->ReplacementType == AdReplacementType::None) return false;

    std::shared_ptr<const AdReplacementData> shared = data;
    AdShowParameters p;
    p.Placement = placement;
    p.AdReplacementData = shared;
    // From here the request belongs to the replacement: the caller's callback has been moved away,
    // so the method must go on to return true.
    auto userCallback = std::move(callback);
    // Held weakly, so a pending show doesn't keep the service alive. The requested provider is
    // captured as a plain pointer and must outlive the callback.
    std::weak_ptr<IAdReplacementService> service = _replacement;
    p.ResultCallback = [this, requested, shared, placement, userCallback, service](AdActionResultType result) {
        switch (result) {
            case AdActionResultType::Success:
            case AdActionResultType::Skip:
                SdkLog().LogInfo([&] {
                    return std::string("[AdvertisingManager]: Ad replaced (") + AdTypeToString(shared->OriginalAdType) +
                           " -> " + AdTypeToString(shared->ReplacementAdType) + ", " +
                           ReplacementKind(shared->ReplacementType) + "), placement=" + placement;
                });
                // The losing ad is dropped before the caller hears the result, so a new request
                // made from the callback meets the updated state.
                if (auto s = service.lock()) s->TryDestroyAd(*shared, requested);
                if (userCallback) userCallback(result);
                return;
            case AdActionResultType::Error:
            case AdActionResultType::NoInternet:
            case AdActionResultType::NotAvailable:
            case AdActionResultType::Unknown: {
                SdkLog().LogWarning(std::string("[AdvertisingManager]: Failed to show replaced ad (") +
                                    AdTypeToString(shared->OriginalAdType) + " -> " +
                                    AdTypeToString(shared->ReplacementAdType) + "): " +
                                    std::to_string(static_cast<int32_t>(result)));
                // The requested provider gets its turn with the caller's callback, which then
                // receives that second result. Its ShowAd is called directly, so this path doesn't
                // try the replacement again.
                AdShowParameters fallback;
                fallback.Placement = placement;
                fallback.ResultCallback = userCallback;
                requested->ShowAd(std::move(fallback));
                return;
            }
        }
        SdkLog().LogWarning("[AdvertisingManager]: Unknown result: " + std::to_string(static_cast<int32_t>(result)));
    };
    // Analytics, trace and listeners are told before the show starts, so a replacement that then
    // fails to open has already been announced.
    if (auto manager = Orvix::ServiceLocator().Resolve<Analytics::IAnalyticsManager>())
        if (auto analytics = manager->MediationAnalyticsService()) analytics->AdReplaced(*shared);
    if (Engine::Trace::Enabled())
        Engine::Trace::Write("ad", {{"event", "replaced"},
                                    {"type", AdTypeToString(shared->OriginalAdType)},
                                    {"placement", placement},
                                    {"replacement", AdTypeToString(shared->ReplacementAdType)},
                                    {"kind", ReplacementKind(shared->ReplacementType)}});
    OrvixAdvertising::OnAdReplaced().Invoke(*shared);
    replacement->ShowAd(std::move(p));
    return true;
}

void AdvertisingManager::TryHideAdByModule(AdType type, AdResultCallback callback) {
    if (IAdvertisingProvider* provider = GetAdsProviderForAdType(type)) {
        provider->HideAd(std::move(callback));
        return;
    }
    SdkLog().LogError(std::string(AdTypeToString(type)) + " is not implemented!");
    if (callback) callback(AdActionResultType::NotAvailable);
}

void AdvertisingManager::Tick(double now) {
    // Sources run in the order their providers were added, not in the map's type order.
    for (IAdSource* source : _sources) source->Tick(now);
}

}  // namespace OrvixSDK::Module::Advertising
