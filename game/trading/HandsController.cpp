/*
 * Turns requests to press, carry and sweep into tween sequences that move the hands in world space
 * and run callbacks at set times. Start records the rest positions to which the sequences return
 * the hands, so the hands must be wired before it runs. Both carries share CarryTo, which releases
 * the toy through Hand, while the sweep calls the toys directly. Callbacks look up hands, buttons
 * and toys again through weak references, since these may be destroyed while a sequence runs.
 */
#include "game/trading/HandsController.h"

#include "game/flow/BaseGameManager.h"
#include "game/trading/ButtonForPress.h"
#include "platform/tween/Tweens.h"

namespace Game {

namespace {

Engine::Transform* TransformOf(const Engine::Ref<Hand>& hand) {
    Hand* h = hand.Get();
    return h ? h->GetTransform() : nullptr;
}

}  // namespace

void HandsController::Start() {
    if (Engine::Transform* t = TransformOf(_rightHand)) _initialRightHandPos = t->Position();
    if (Engine::Transform* t = TransformOf(_leftHand)) _initialLeftHandPos = t->Position();
}

void HandsController::MoveHandToButton(ButtonForPress& button, std::function<void()> onComplete) {
    if (_isHandInMove) return;
    Engine::Transform* right = TransformOf(_rightHand);
    Engine::Transform* pressPoint = button.HandPosOnPress();
    // Checked before the flag is raised: returning after that would leave it set with no sequence
    // to clear it, and later presses would be ignored.
    if (!right || !pressPoint) return;
    _isHandInMove = true;

    const HandSettings& timing = BaseGameManager::ConfigOrDefaults().HandSettings;
    Engine::Ref<Hand> rightHand = _rightHand;
    Engine::Ref<ButtonForPress> pressed(&button);
    // The sequence belongs to this controller: it dies silently with it, so its callbacks never
    // see a destroyed controller.
    Engine::Tweens::NewSequence()
        .SetTarget(this)
        .Insert(0.0f, Engine::Tweens::Jump(right, pressPoint->Position(), 1.0f, 1, timing.PressJumpDuration)
                          .OnComplete([rightHand, onComplete = std::move(onComplete)] {
                              if (Hand* h = rightHand.Get()) h->PressButton();
                              if (onComplete) onComplete();
                          }))
        .InsertCallback(timing.ButtonPressTime,
                        [pressed] {
                            if (ButtonForPress* b = pressed.Get()) b->PressButton();
                        })
        .AppendInterval(timing.PressHoldDuration)
        .Append(Engine::Tweens::Move(right, _initialRightHandPos, timing.ReturnDuration))
        .OnComplete([this, rightHand] {
            // Cleared after the return move, so a press asked for while the hand is still on its
            // way back is dropped as well.
            _isHandInMove = false;
            if (Hand* h = rightHand.Get()) h->Idle();
        });
}

void HandsController::PickItemByHand(IHandHeldItem& item, Engine::Transform* moveItemTarget, float duration,
                                     std::function<void()> onDrop) {
    Hand* hand = _rightHand.Get();
    if (!hand || !moveItemTarget) return;
    Engine::Transform* right = hand->GetTransform();
    hand->PickUpItemInHand(item);

    const float offsetRange = BaseGameManager::ConfigOrDefaults().HandSettings.CarryOffsetRange;
    const float offsetX = Engine::Random::Range(-offsetRange, offsetRange);
    const float offsetZ = Engine::Random::Range(-offsetRange, offsetRange);
    // The hand itself is sent here; unlike in PickItemByHandTo, the toy's offset from the hand is
    // not subtracted. With a range of 0.5 and a target at x 2, the hand lands between x 1.5 and
    // 2.5.
    const Engine::Vector3 target = moveItemTarget->Position() + Engine::Vector3{offsetX, 0.0f, offsetZ};
    CarryTo(*right, target, duration, std::move(onDrop));
}

void HandsController::PickItemByHandTo(IHandHeldItem& item, Engine::Vector3 itemTarget, float duration,
                                       std::function<void()> onDrop) {
    Hand* hand = _rightHand.Get();
    if (!hand) return;
    Engine::Transform* right = hand->GetTransform();
    hand->PickUpItemInHand(item);
    // The toy hangs where the hand holds it: the hand goes to the target moved by that offset.
    Engine::Vector3 target = itemTarget;
    if (auto* component = dynamic_cast<Engine::Component*>(&item)) {
        // Measured after the pick-up, which has moved the toy to the spawn point. A toy held 0.2
        // to the right of the hand, with a target at x 1.0, sends the hand to x 0.8.
        const Engine::Vector3 held = component->GetTransform()->Position() - right->Position();
        target.x -= held.x;
        target.z -= held.z;
    }
    CarryTo(*right, target, duration, std::move(onDrop));
}

// The drop is timed to the landing and the return follows it: with 0.25 s the toy is released at
// 0.25 s and the hand is back at 0.5 s. onDrop goes through the hand, so it does not run if the
// hand is gone. A toy that onDrop leaves parented to the hand travels back with it.
void HandsController::CarryTo(Engine::Transform& right, Engine::Vector3 target, float duration,
                              std::function<void()> onDrop) {
    Engine::Ref<Hand> rightHand = _rightHand;
    Engine::Tweens::NewSequence()
        .SetTarget(this)
        .Insert(0.0f, Engine::Tweens::Jump(&right, target, 1.0f, 1, duration))
        .InsertCallback(duration,
                        [rightHand, onDrop = std::move(onDrop)] {
                            if (Hand* h = rightHand.Get()) h->DropItemFromHand(onDrop);
                        })
        .Append(Engine::Tweens::Jump(&right, _initialRightHandPos, 1.0f, 1, duration)
                    .SetEase(Engine::Ease::Linear));
}

void HandsController::DropItem(const std::function<void()>& onDone) {
    if (Hand* hand = _rightHand.Get()) hand->DropItemFromHand(onDone);
}

void HandsController::CollectItems(const ItemList& items) {
    // The sweep aims at the first toy still alive.
    Engine::Transform* first = nullptr;
    for (const auto& ref : items) {
        Engine::Component* c = ref.Get();
        if (c && dynamic_cast<IHandHeldItem*>(c)) {
            first = c->GetTransform();
            break;
        }
    }
    if (!first) return;
    Engine::Transform* right = TransformOf(_rightHand);
    Engine::Transform* left = TransformOf(_leftHand);
    if (!right || !left) return;

    _rightHand->CollectItems();
    _leftHand->CollectItems();

    const Engine::Vector3 p = first->Position();
    // With a multiplier of 1 and the toy at x 2, the left hand goes to 1.5 and the right to 2.5.
    const Engine::Vector3 side = Engine::Vector3::Right() * (static_cast<float>(_multiplier) * 0.5f);
    const float d = _handJumpDuration;
    Engine::Ref<Hand> leftHand = _leftHand;
    Engine::Tweens::NewSequence()
        .SetTarget(this)
        .Insert(0.0f, Engine::Tweens::Jump(left, p - side, _handJumpPower, 1, d))
        .Insert(0.0f, Engine::Tweens::Jump(right, p + side, _handJumpPower, 1, d))
        .InsertCallback(d,
                        [items, leftHand] {
                            Engine::Transform* hand = TransformOf(leftHand);
                            // The callback has its own copy of the list, and a toy destroyed
                            // during the jump casts to null and is skipped. Parenting comes before
                            // collecting, so the toy shrinks while it rides back with the left
                            // hand.
                            for (const auto& ref : items) {
                                auto* item = dynamic_cast<IHandHeldItem*>(ref.Get());
                                if (!item) continue;
                                item->SetIsDraggedByHand(hand);
                                item->CollectItem();
                            }
                        })
        .Insert(d, Engine::Tweens::Jump(left, _initialLeftHandPos, _handJumpPower, 1, d))
        .Insert(d, Engine::Tweens::Jump(right, _initialRightHandPos, _handJumpPower, 1, d));
}

}  // namespace Game
