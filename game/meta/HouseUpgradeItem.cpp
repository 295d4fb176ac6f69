/*
 * Shows and hides a model by scaling its direct children, either at once or through a short
 * bounce. Awake records the children's scales, and both visibility methods call it before they
 * touch a scale. Later changes all start from that record, not from the current size.
 */
#include "game/meta/HouseUpgradeItem.h"

#include "game/meta/HomeCustomizationController.h"
#include "platform/engine/Random.h"
#include "platform/tween/Tweens.h"

namespace Game {

void HouseUpgradeItem::Awake() {
    // Recording again after a hide would store zero scales, and the model could not be shown any
    // more.
    if (_recorded) return;
    _recorded = true;
    Engine::Transform* t = GetTransform();
    for (int i = 0; i < t->ChildCount(); ++i) {
        Engine::Transform* child = t->GetChild(i);
        _localChildsLocalScale.emplace_back(child, child->LocalScale());
    }
}

void HouseUpgradeItem::ForceVisible(bool isVisible) {
    Awake();  // a model made inside a build scope may not have woken yet
    for (auto& [ref, scale] : _localChildsLocalScale) {
        Engine::Transform* child = ref.Get();
        if (!child) continue;
        // A bounce still running would overwrite the scale set below.
        Engine::Tweens::KillTweensOf(child);
        child->SetLocalScale(isVisible ? scale : Engine::Vector3(0, 0, 0));
    }
}

void HouseUpgradeItem::SetVisible(bool isVisible, std::function<void()> onComplete) {
    Awake();
    if (isVisible) {
        if (Engine::GameObject* fx = _fx.Get()) {
            // Once detached, the effect no longer shares the model's fate; clearing _fx keeps a
            // later showing from handling it again.
            fx->GetTransform()->SetParent(nullptr, true);
            GetWorld().Destroy(fx, 1.0f);
            _fx = nullptr;
        }
    }
    for (auto& [childRef, scale] : _localChildsLocalScale) {
        Engine::Transform* c = childRef.Get();
        if (!c) continue;
        Engine::Tweens::KillTweensOf(c);
        const Engine::Vector3 recorded = scale;
        if (isVisible) c->SetLocalScale({0, 0, 0});
        Engine::Sequence s = Engine::Tweens::NewSequence();
        // A child recorded at scale 1 goes 0, 0.85, 1.2, 1 when shown, and ends at 0 when hidden.
        // Each child draws its own durations, 0.4 to 1.4 s in total, so they finish at different
        // moments.
        s.Append(Engine::Tweens::Scale(c, recorded * 0.85f, Engine::Random::Range(0.1f, 0.2f)))
            .Append(Engine::Tweens::Scale(c, recorded * 1.2f, Engine::Random::Range(0.1f, 0.2f)))
            .Append(Engine::Tweens::Scale(c, isVisible ? recorded : Engine::Vector3(0, 0, 0),
                                          Engine::Random::Range(0.2f, 1.0f)));
        s.SetTarget(c);
        // The child may be destroyed before its sequence ends, so the callback checks a Ref.
        Engine::Ref<Engine::Transform> ref(c);
        s.OnComplete([ref, isVisible, onComplete] {
            if (!isVisible)
                if (Engine::Transform* t = ref.Get()) t->SetLocalScale({0, 0, 0});
            // Runs once per child, so a caller with three children gets three calls, and none when
            // no child is left.
            if (onComplete) onComplete();
        });
    }
}

}  // namespace Game
