/*
 * Decides for each ad type whether a request may reach its ad source, and answers the caller when
 * it may not. The base provider checks that the type is enabled, not locked and has an ad ready,
 * then hands the request to the source, which reports the rest. The banner provider also remembers
 * whether a banner is wanted, so that a lock can hide it and the unlock can bring it back.
 * Initialize has to come first, since it supplies the events and the blocker.
 */
#include "sdk/advertising/AdvertisingProviders.h"

#include "sdk/advertising/AdActionParams.h"
#include "sdk/advertising/AdvertisingBlockerManager.h"

namespace OrvixSDK::Module::Advertising {

AdvertisingProvider::AdvertisingProvider(AdType type, std::shared_ptr<IAdSource> source,
                                         std::shared_ptr<AdvertisingSettings> settings)
    : _type(type), _source(std::move(source)), _settings(std::move(settings)) {}

// Only the addresses are kept, so both objects must outlive the provider. A disabled type never
// gets its first load from here.
void AdvertisingProvider::Initialize(AdvertisingEvents& events, AdvertisingBlockerManager& blocker) {
    _events = &events;
    _blocker = &blocker;
    if (_source && IsAdTypeEnabled()) _source->LoadAd();
}

bool AdvertisingProvider::IsAdTypeEnabled() const { return !_settings || _settings->IsAdTypeEnabled(_type); }

// The placement plays no part in the answer. An ad that is being shown counts as unavailable,
// which keeps a second show from starting over the first.
bool AdvertisingProvider::IsAdAvailable(const std::string& placement, bool ignoreAdvertisingBlocker) const {
    (void)placement;
    if (!_source || !IsAdTypeEnabled()) return false;
    if (!ignoreAdvertisingBlocker && _blocker && !_blocker->IsAdAvailable(_type)) return false;
    return _source->IsAdAvailable() && !_source->IsShowing();
}

bool AdvertisingProvider::TryGetAvailableAdSource(const std::string& placement, IAdSource*& source) const {
    source = nullptr;
    // Locks are ignored here: the caller learns whether an ad is ready, not whether it may show
    // now. The returned pointer is not owned and is valid only while the provider holds the
    // source.
    if (!IsAdAvailable(placement, true)) return false;
    source = _source.get();
    return true;
}

void AdvertisingProvider::ShowAd(AdShowParameters parameters) {
    _placement = parameters.Placement;
    // A request with replacement data passes over the lock on this type. With interstitials
    // locked, a plain request ends as NotAvailable, while one standing in for another type can
    // still show.
    if (IsAdAvailable(parameters.Placement, parameters.AdReplacementData != nullptr)) {
        _source->Show(std::move(parameters));
        return;
    }
    auto p = std::make_shared<AbstractMediationAdActionParams>();
    p->Type = _type;
    p->Result = AdActionResultType::NotAvailable;
    p->Mediation = "AppLovin";
    p->PlacementName = parameters.Placement;
    p->TypeName = AdTypeNameOf(_type);
    p->Message = "no ad available";
    p->Replacement = parameters.AdReplacementData;
    if (_events) _events->Opened.Invoke(*p);
    if (parameters.ResultCallback) parameters.ResultCallback(AdActionResultType::NotAvailable);
}

void AdvertisingProvider::HideAd(AdResultCallback callback) {
    if (_source)
        _source->Hide(std::move(callback));
    else if (callback)
        callback(AdActionResultType::NotAvailable);
}

// ---------------------------------------------------------------- banner

void BannerProvider::Initialize(AdvertisingEvents& events, AdvertisingBlockerManager& blocker) {
    AdvertisingProvider::Initialize(events, blocker);
    _blocked = blocker.AdTypeBlocked().Subscribe([this](AdType type) {
        // Hides through the source and not through HideAd, which would clear the wanted mark and
        // leave the unlock nothing to restore.
        if (type == AdType::Banner && _source && _source->IsShowing()) _source->Hide({});
    });
    _unblocked = blocker.AdTypeUnblocked().Subscribe([this](AdType type) {
        // Uses the placement of the last request. No callback is passed, since a request made
        // during the lock was already answered with Skip.
        if (type != AdType::Banner || !_isWanted || !_source) return;
        AdShowParameters p;
        p.Placement = _placement;
        _source->Show(std::move(p));
    });
}

bool BannerProvider::IsAdAvailable(const std::string& placement, bool ignoreAdvertisingBlocker) const {
    (void)placement;
    if (!_source || !IsAdTypeEnabled()) return false;
    if (!ignoreAdvertisingBlocker && _blocker && !_blocker->IsAdAvailable(_type)) return false;
    // Unlike the base class, a banner already on screen still counts as available.
    return _source->IsAdAvailable();
}

void BannerProvider::ShowAd(AdShowParameters parameters) {
    // Recorded before the checks, so a request made under a lock is remembered.
    _isWanted = true;
    _placement = parameters.Placement;
    if (!_source || !IsAdTypeEnabled()) {
        if (parameters.ResultCallback) parameters.ResultCallback(AdActionResultType::NotAvailable);
        return;
    }
    // Locked: shown once the lock goes.
    if (_blocker && !_blocker->IsAdAvailable(_type)) {
        if (parameters.ResultCallback) parameters.ResultCallback(AdActionResultType::Skip);
        return;
    }
    _source->Show(std::move(parameters));
}

void BannerProvider::HideAd(AdResultCallback callback) {
    // Cleared even when no banner is showing, so hiding during a lock also cancels the return at
    // unlock.
    _isWanted = false;
    AdvertisingProvider::HideAd(std::move(callback));
}

}  // namespace OrvixSDK::Module::Advertising
