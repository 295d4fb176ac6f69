#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "game/trading/Hand.h"
#include "game/trading/IHandHeldItem.h"
#include "platform/engine/Engine.h"

namespace Game {

class ButtonForPress;

// A trader's pair of hands. The right hand presses the trader's buttons and carries toys to the
// table; at the end of a deal both hands sweep up toys. Every movement is one tween sequence of
// world positions; the rest positions are the hands' positions when the controller starts.
//
// One button press at a time: while a press runs, further presses are dropped entirely (their
// completion never runs).
class HandsController : public Engine::Component {
public:
    // Toys as their components (the same form the exchange lists them in); components that are
    // not hand-held toys are skipped.
    using ItemList = std::vector<Engine::Ref<Engine::Component>>;

    // The press timings and the carry offset are tuning values: GameConfig's HandSettings
    // ("HandSettings" in GameConfig.json).
    static constexpr float kDefaultDurationOfHandMovement = 0.25f;

    // ---- scene wiring ----
    Hand* RightHand() const { return _rightHand.Get(); }
    void SetRightHand(Hand* hand) { _rightHand = hand; }
    Hand* LeftHand() const { return _leftHand.Get(); }
    void SetLeftHand(Hand* hand) { _leftHand = hand; }
    float HandJumpPower() const { return _handJumpPower; }
    void SetHandJumpPower(float power) { _handJumpPower = power; }
    float HandJumpDuration() const { return _handJumpDuration; }
    void SetHandJumpDuration(float seconds) { _handJumpDuration = seconds; }
    int32_t Multiplier() const { return _multiplier; }
    void SetMultiplier(int32_t multiplier) { _multiplier = multiplier; }

    Engine::Vector3 InitialRightHandPos() const { return _initialRightHandPos; }
    Engine::Vector3 InitialLeftHandPos() const { return _initialLeftHandPos; }
    bool IsHandInMove() const { return _isHandInMove; }

    // The right hand jumps to the button's press point (0.15 s by default), plays "PressButton"
    // and calls onComplete on arrival; the button is pressed at 0.25 s; after a 0.25 s pause the
    // hand moves back to rest (0.15 s) and plays "Idle". Ignored while a press runs.
    void MoveHandToButton(ButtonForPress& button, std::function<void()> onComplete);
    // The right hand takes the toy, jumps to the target moved by a random offset of up to half a
    // unit (by default) along world x and z, drops it there after `duration` (onDrop runs as the drop's
    // completion step), then jumps back to rest with linear easing.
    void PickItemByHand(IHandHeldItem& item, Engine::Transform* moveItemTarget,
                        float duration = kDefaultDurationOfHandMovement, std::function<void()> onDrop = {});
    // The same carry to a chosen spot: the right hand takes the toy and jumps so that the toy
    // comes over `itemTarget` (world x and z; the hand ends at the target's height), drops it
    // there after `duration` and jumps back to rest.
    void PickItemByHandTo(IHandHeldItem& item, Engine::Vector3 itemTarget,
                          float duration = kDefaultDurationOfHandMovement, std::function<void()> onDrop = {});
    // The right hand drops the toy it holds.
    void DropItem(const std::function<void()>& onDone);
    // The closing sweep: both hands jump to either side of the first toy (half the multiplier
    // to the left and to the right along world x), every toy of the list is taken by the left
    // hand and collected, and both hands jump back. An empty list does nothing.
    void CollectItems(const ItemList& items);

protected:
    void Start() override;

private:
    // The carry's sequence: the right hand jumps to `target`, drops its toy, jumps back to rest.
    void CarryTo(Engine::Transform& right, Engine::Vector3 target, float duration, std::function<void()> onDrop);

    Engine::Ref<Hand> _rightHand;
    Engine::Ref<Hand> _leftHand;
    float _handJumpPower = 5.0f;
    float _handJumpDuration = 0.6f;
    int32_t _multiplier = 1;
    Engine::Vector3 _initialRightHandPos{};
    Engine::Vector3 _initialLeftHandPos{};
    bool _isHandInMove = false;
};

}  // namespace Game
