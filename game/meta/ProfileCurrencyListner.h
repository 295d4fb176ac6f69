#pragma once

#include "game/meta/PlayerProfileSystem.h"
#include "game/meta/UICashView.h"
#include "platform/engine/Engine.h"

namespace Game {

// Keeps a cash view on the profile's coins: counts to the new amount after every change.
class ProfileCurrencyListner : public Engine::Component {
public:
    UICashView* SoftCurrencyCashView() const { return _softCurrencyCashView.Get(); }
    void SetSoftCurrencyCashView(UICashView* view) { _softCurrencyCashView = view; }
    bool IsReady() const { return _isReady; }

    // When ready: the cash view counts to the current coins (kilo format).
    void UpdateView();

protected:
    void Start() override { StartRoutine(StartUp()); }
    void FixedUpdate() override;

private:
    Engine::Routine StartUp();
    void CheckState();

    Engine::Ref<UICashView> _softCurrencyCashView;
    Engine::Ref<PlayerProfileSystem> _profileSystem;
    bool _isReady = false;
    Engine::Subscription _dirtySubscription;
};

}  // namespace Game
