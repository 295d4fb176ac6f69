/*
 * Feeds the coin balance of the player record to a cash view. It waits until the record exists,
 * subscribes once to its OnDirty event and pushes the balance on each raise.
 */
#include "game/meta/ProfileCurrencyListner.h"

namespace Game {

Engine::Routine ProfileCurrencyListner::StartUp() {
    co_await Engine::NextFrame{};
    _profileSystem = GetWorld().FindObjectOfType<PlayerProfileSystem>();
    CheckState();
    // Does nothing when the state check already asked for this amount.
    if (auto* view = _softCurrencyCashView.Get(); view && _profileSystem)
        view->UpdateView(_profileSystem->SoftCurrency(), true, true);
}

void ProfileCurrencyListner::FixedUpdate() {
    if (!_isReady) CheckState();
}

void ProfileCurrencyListner::CheckState() {
    if (_isReady) return;
    PlayerProfileSystem* system = _profileSystem.Get();
    if (!system || !system->PlayerProfile()) return;
    // Set before UpdateView, which returns early while this is false. It also stops FixedUpdate
    // from subscribing a second time.
    _isReady = true;
    _dirtySubscription = system->PlayerProfile()->OnDirty.Subscribe([this] { UpdateView(); });
    UpdateView();
}

void ProfileCurrencyListner::UpdateView() {
    if (!_isReady) return;
    PlayerProfileSystem* system = _profileSystem.Get();
    UICashView* view = _softCurrencyCashView.Get();
    if (system && view) view->UpdateView(system->SoftCurrency(), true, false);
}

}  // namespace Game
