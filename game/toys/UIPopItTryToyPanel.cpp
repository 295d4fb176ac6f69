/*
 * Runs the hint finger of the try-toys tutorial. OnEnable closes the panel at once when no
 * tutorial is needed; otherwise it subscribes to the events that end the hint and to item
 * selection, then aims. Aim converts the toy's world position to the canvas and moves the finger
 * there, and its completion starts Pulse. Selecting another item aims again, and either end event
 * leads to OnDisableTutorial, which hides the panel.
 */
#include "game/toys/UIPopItTryToyPanel.h"

#include "game/foundation/CanvasPositioningExtensions.h"
#include "game/toys/PopItBoard.h"
#include "game/toys/PopItBubble.h"
#include "game/toys/PopitTryGame.h"
#include "game/toys/SquishToy.h"
#include "game/toys/ToyPlay.h"
#include "platform/engine/Random.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace Game {

void UIPopItTryToyPanel::OnEnable() {
    if (PopitTryGame::IsTutorialNeeded() <= 0) {
        OnDisableTutorial();
        return;
    }
    Engine::Ref<UIPopItTryToyPanel> self(this);
    auto end = [self] {
        if (UIPopItTryToyPanel* panel = self.Get()) panel->OnDisableTutorial();
    };
    _boardSubscription = PopItBoard::OnCanDisableTutorial().Subscribe(end);
    _squishSubscription = SquishToy::OnSquishClicked().Subscribe(end);
    PopitTryGame* game = PopitTryGame::Instance();
    // The panel can be enabled before the game has registered its instance, so the world is
    // searched as a fallback.
    if (!game) game = GetWorld().FindObjectOfType<PopitTryGame>(true);
    _tryGame = game;
    if (game)
        _itemSelectSubscription = game->OnItemSelect().Subscribe([self] {
            if (UIPopItTryToyPanel* panel = self.Get()) panel->Aim();
        });
    ToyPlay::Trace("hint_shown");
    Aim();
}

void UIPopItTryToyPanel::OnDisable() {
    _boardSubscription.Reset();
    _squishSubscription.Reset();
    _pulse.Kill();
}

void UIPopItTryToyPanel::OnDisableTutorial() {
    _itemSelectSubscription.Reset();
    _pulse.Kill();
    // Both end events lead here, so the check keeps an already hidden panel from tracing a second
    // close.
    if (GetGameObject()->ActiveSelf()) {
        ToyPlay::Trace("hint_closed");
        GetGameObject()->SetActive(false);
    }
}

Engine::Vector3 UIPopItTryToyPanel::TargetWorldPosition() const {
    PopitTryGame* game = _tryGame.Get();
    Engine::GameObject* toy = game ? game->Playerable() : nullptr;
    // A toy being destroyed counts as no toy, so the finger is not aimed at something about to
    // vanish.
    if (!toy || toy->IsDestroying()) return {};
    if (toy->GetComponent<PopItBoard>()) {
        std::vector<PopItBubble*> bubbles = toy->GetComponentsInChildren<PopItBubble>(true);
        if (!bubbles.empty()) {
            // The upper bound is exclusive: 5 bubbles give an index from 0 to 4. The draw is
            // repeated on each call, so aiming twice at one board may pick different bubbles.
            const int i = Engine::Random::Range(0, static_cast<int>(bubbles.size()));
            return bubbles[static_cast<size_t>(i)]->GetTransform()->Position();
        }
        return toy->GetTransform()->Position();
    }
    if (auto* squish = toy->GetComponentInChildren<SquishToy>()) return squish->GetTransform()->Position();
    return {};
}

void UIPopItTryToyPanel::Aim() {
    Engine::RectTransform* finger = _finger.Get();
    if (!finger) return;
    Engine::Canvas* canvas = GetGameObject()->GetComponentInParent<Engine::Canvas>();
    const Engine::Vector3 onCanvas =
        CanvasPositioningExtensions::WorldToCanvasPosition(canvas, TargetWorldPosition(), _gameCamera.Get());
    // Both the pulse and any move still under way are stopped first, so they do not compete with
    // the new move for the finger.
    _pulse.Kill();
    Engine::Tweens::KillTweensOf(finger);
    Engine::Ref<UIPopItTryToyPanel> self(this);
    Engine::Tweens::AnchorPos(finger, Engine::Vector2(onCanvas), _moveFingerDuration).OnComplete([self] {
        if (UIPopItTryToyPanel* panel = self.Get()) panel->Pulse();
    });
}

void UIPopItTryToyPanel::Pulse() {
    Engine::RectTransform* finger = _finger.Get();
    if (!finger) return;
    // One cycle grows to 1.1 and shrinks to 0.85 at 0.1 s each, so it takes 0.2 s by default. It
    // loops until _pulse is killed by a new aim, the end of the tutorial or the panel's disabling.
    _pulse = Engine::Tweens::NewSequence()
                 .Append(Engine::Tweens::Scale(finger, _scaleMaxMul, _scaleDuration))
                 .Append(Engine::Tweens::Scale(finger, _scaleMinMul, _scaleDuration));
    _pulse.SetTarget(finger);
    _pulse.SetLoops(-1);
}

}  // namespace Game
