/*
 * Stages the end of a trade as one tween sequence owned by this component. ActivateFinalLogic
 * raises the static event, starts the camera and particles, puts the toys under the pivot and
 * schedules the rest. Init has to supply the level first: without it no toys are attached, and
 * CollectItems and Win return at once. The toys come from the ExchangeController's lists, which
 * must still be filled when the show starts.
 */
#include "game/trading/Final.h"

#include "game/flow/CameraManager.h"
#include "game/flow/Level.h"
#include "game/trading/BotController.h"
#include "game/trading/ExchangeController.h"
#include "game/trading/Item.h"
#include "game/trading/Player.h"
#include "platform/tween/Tweens.h"

namespace Game {

namespace {

// Moves the transform to a world height, leaving x and z where they are.
Engine::Tween MoveToHeight(Engine::Transform* transform, float height, float duration) {
    return Engine::Tweens::FloatTo([transform] { return transform->Position().y; },
                                   [transform](float y) {
                                       // The position is read afresh at each step, so changes made
                                       // to x and z during the tween survive.
                                       Engine::Vector3 p = transform->Position();
                                       p.y = y;
                                       transform->SetPosition(p);
                                   },
                                   height, duration)
        .SetTarget(transform);
}

}  // namespace

Level* Final::GetLevel() const {
    return _level.Get();
}

void Final::Init(Level* level) {
    _level = level;
}

void Final::ActivateFinalLogic() {
    if (_isStarted) return;
    // Set before the event, so a listener that calls back in returns at once.
    _isStarted = true;
    OnPrepareToFinal().Invoke();
    Level* level = _level.Get();
    if (level) {
        if (CameraManager* cameras = level->GetCameraManager())
            cameras->MoveCameraToPosition(CameraState::Final, _timeToMoveCameraOnFinal);
        level->SetWinParticles(true);
    }
    AttachItemsToPivot();

    // One timeline from this call: the pivot's lift, turn and descent, the sweep, the win. It
    // belongs to this component, so a level torn down mid-show ends it silently.
    Engine::Ref<Final> self(this);
    _sequence = Engine::Tweens::NewSequence();
    _sequence.SetTarget(this);
    if (Engine::Transform* pivot = _itemRotationPoint.Get()) {
        // The lift runs from 0 to 0.3 s and the turn from 0.2 to 1.0 s, overlapping by 0.1 s; the
        // descent runs from 1.0 to 1.3 s. Heights are world heights, so the pivot ends at y = 0
        // wherever it started.
        _sequence.Insert(0, MoveToHeight(pivot, kLiftHeight, kLiftDuration));
        _sequence.Insert(kTurnStart,
                         Engine::Tweens::Rotate(pivot, Engine::Vector3{0, 180, 0}, kTurnDuration));
        _sequence.Insert(kLowerStart, MoveToHeight(pivot, 0, kLowerDuration));
    }
    // Fires at 1.0 s, when the turn is complete and the descent is just starting.
    _sequence.InsertCallback(kCollectTime, [self] {
        if (Final* final = self.Get()) final->CollectItems();
    });
    _sequence.InsertCallback(kWinTime, [self] {
        if (Final* final = self.Get()) final->Win();
    });
}

void Final::AttachItemsToPivot() {
    Level* level = _level.Get();
    ExchangeController* exchange = level ? level->GetExchangeController() : nullptr;
    Engine::Transform* pivot = _itemRotationPoint.Get();
    if (!exchange || !pivot) return;
    auto attach = [pivot](const ExchangeController::ItemList& items) {
        for (const auto& ref : items) {
            Engine::Component* toy = ref.Get();
            if (!toy) continue;
            // Made kinematic so that physics does not pull the toy away from the moving pivot. A
            // component that is not an Item is still attached.
            if (auto* item = dynamic_cast<Item*>(toy)) item->SetIsKinematic(true);
            toy->GetTransform()->SetParent(pivot, true);
        }
    };
    attach(exchange->PlayerItemsOnTable());
    attach(exchange->BotItemsOnTable());
}

void Final::CollectItems() {
    Level* level = _level.Get();
    if (!level) return;
    if (BotController* bot = level->GetBotController()) bot->CollectItemsFromTable();
    if (Player* player = level->GetPlayer()) player->CollectItems();
}

void Final::Win() {
    Level* level = _level.Get();
    if (!level) return;
    if (Level::IsTutorialRunning()) {
        level->WinLevel();
        return;
    }
    // The callback may run after the level is gone, so it holds a Ref and checks it again before
    // winning.
    Engine::Ref<Level> target(level);
    Level::ShowInterstitial(kWinPlacement, [target] {
        if (Level* l = target.Get()) l->WinLevel();
    });
}

void Final::OnDestroy() {
    _sequence.Kill();
}

}  // namespace Game
