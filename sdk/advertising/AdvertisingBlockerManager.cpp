/*
 * Keeps a set of lock reasons per ad type, so independent callers can lock the same type without
 * undoing each other. The events fire only when a type's first reason arrives or its last one
 * leaves. A separate list records which types count as full-screen; it has no effect on the locks
 * here.
 */
#include "sdk/advertising/AdvertisingBlockerManager.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/engine/Trace.h"

namespace OrvixSDK::Module::Advertising {
namespace {
constexpr AdType kLockable[] = {AdType::RewardedVideo, AdType::Interstitial, AdType::Banner};

void TraceLock(const char* event, AdType type, std::string_view reason) {
    if (Engine::Trace::Enabled())
        Engine::Trace::Write("ad", {{"event", event}, {"type", AdTypeToString(type)}, {"reason", reason}});
}
}  // namespace

void AdvertisingBlockerManager::LockAd(AdType type, std::string_view reason) {
    auto& reasons = _locks[type];
    // Read before the insert, as only the first reason raises the event. Locking for A, then B,
    // then unlocking A gives one blocked event; the unblocked one comes when B goes too.
    const bool wasEmpty = reasons.empty();
    // Reasons aren't counted: a repeated lock is ignored, and a single unlock removes it.
    if (!reasons.emplace(reason).second) return;
    if (wasEmpty) {
        TraceLock("blocked", type, reason);
        _blocked.Invoke(type);
    }
}

void AdvertisingBlockerManager::UnlockAd(AdType type, std::string_view reason) {
    auto it = _locks.find(type);
    if (it == _locks.end()) return;
    auto r = it->second.find(reason);
    if (r == it->second.end()) return;
    it->second.erase(r);
    if (it->second.empty()) {
        TraceLock("unblocked", type, reason);
        _unblocked.Invoke(type);
    }
}

void AdvertisingBlockerManager::LockAllAdTypes(std::string_view reason) {
    for (AdType t : kLockable) LockAd(t, reason);
}

void AdvertisingBlockerManager::UnlockAllAdTypes(std::string_view reason) {
    for (AdType t : kLockable) UnlockAd(t, reason);
}

bool AdvertisingBlockerManager::IsAdAvailable(AdType type) const {
    auto it = _locks.find(type);
    // A type whose last reason was released keeps an empty set in the map, so that case counts as
    // free as well.
    return it == _locks.end() || it->second.empty();
}

std::vector<std::string> AdvertisingBlockerManager::Reasons(AdType type) const {
    auto it = _locks.find(type);
    if (it == _locks.end()) return {};
    return {it->second.begin(), it->second.end()};
}

void AdvertisingBlockerManager::AddFullScreenAdType(AdType type) {
    if (!IsFullScreenAdType(type)) _fullScreen.push_back(type);
}

bool AdvertisingBlockerManager::IsFullScreenAdType(AdType type) const {
    return std::find(_fullScreen.begin(), _fullScreen.end(), type) != _fullScreen.end();
}

}  // namespace OrvixSDK::Module::Advertising
