/*
 * Moves the rig and the scene camera beneath it separately: MoveCamera shifts the rig, while
 * DoFocus and ResetFocus tween the camera away and back. _isBusy is set from one to the other and
 * holds the rig still meanwhile. Initialize must run first, with the scene camera already set,
 * because ResetFocus returns to the rotation recorded there.
 */
#include "game/meta/HouseUpgradeCamera.h"

#include "platform/tween/Tweens.h"

namespace Game {

void HouseUpgradeCamera::Initialize(Engine::Transform* defaultUpgradeView) {
    _defaultUpgradeView = defaultUpgradeView;
    if (defaultUpgradeView) {
        GetTransform()->SetPosition(defaultUpgradeView->Position());
        GetTransform()->SetRotation(defaultUpgradeView->Rotation());
    }
    _isBusy = false;
    if (Engine::Camera* camera = _sceneCamera.Get()) _initialLocalRotation = camera->GetTransform()->LocalRotation();
}

void HouseUpgradeCamera::DoFocus(Engine::Transform* focus, std::function<void()> onComplete) {
    _isBusy = true;
    Engine::Camera* camera = _sceneCamera.Get();
    if (camera && focus) {
        Engine::Transform* t = camera->GetTransform();
        // Otherwise an earlier focus or return flight would pull on the same transform.
        Engine::Tweens::KillTweensOf(t);
        Engine::Tweens::Rotate(t, focus->Rotation(), kFocusDuration);
        Engine::Tweens::Move(t, focus->Position(), kFocusDuration).OnComplete(std::move(onComplete));
    } else if (onComplete) {
        // Without a camera or target the callback runs at once; the busy state and the delayed
        // reset still follow.
        onComplete();
    }
    // Focusing at 0 s and again at 1.5 s drops the return due at 2 s, and the camera leaves at 3.5
    // s.
    _pendingReset.Kill();
    Engine::Ref<HouseUpgradeCamera> self(this);
    _pendingReset = Engine::Tweens::DelayedCall(kResetDelay, [self] {
        if (HouseUpgradeCamera* c = self.Get()) c->ResetFocus();
    });
    _pendingReset.SetTarget(this);
}

void HouseUpgradeCamera::ResetFocus() {
    if (Engine::Camera* camera = _sceneCamera.Get()) {
        Engine::Transform* t = camera->GetTransform();
        Engine::Tweens::LocalRotate(t, _initialLocalRotation, kFocusDuration);
        Engine::Tweens::LocalMove(t, {0, 0, 0}, kFocusDuration);
    }
    // Cleared as the return flight starts; its tweens are local, so the rig may already move.
    _isBusy = false;
}

void HouseUpgradeCamera::MoveCamera(Engine::Vector3 delta) {
    if (_isBusy) return;
    // A delta of 3 with a 0.02 s frame and sensitivity 2 moves the rig by 0.12.
    GetTransform()->SetPosition(GetTransform()->Position() + delta * Engine::Time::DeltaTime() * _sensevity);
}

}  // namespace Game
