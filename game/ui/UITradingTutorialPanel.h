#pragma once

#include "platform/engine/Engine.h"

namespace Game {

// The trading tutorial overlay: its hint finger shows while the overlay is on, until the
// player has moved a toy out of the inventory strip onto the table.
class UITradingTutorialPanel : public Engine::Component {
public:
    Engine::GameObject* FingerRoot() const { return _fingerRoot.Get(); }
    void SetFingerRoot(Engine::GameObject* go) { _fingerRoot = go; }

    // The player moved a toy onto the table: the finger goes.
    void OnSwipeDone();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Ref<Engine::GameObject> _fingerRoot;
    Engine::Subscription _swipeSubscription;
};

}  // namespace Game
