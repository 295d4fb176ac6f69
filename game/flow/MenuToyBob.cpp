/*
 * Start records where each child rests, and Update writes every new pose from that record, so the
 * bob never drifts away from it. With no menu set, the toys always show.
 */
#include "game/flow/MenuToyBob.h"

#include <cmath>

#include "game/flow/MainMenuSceneController.h"
#include "platform/engine/Time.h"

namespace Game {

void MenuToyBob::Start() {
    _toys.clear();
    for (Engine::Transform* child : GetTransform()->Children())
        _toys.push_back({Engine::Ref<Engine::Transform>(child), child->LocalPosition(), 0});
}

void MenuToyBob::Update() {
    MainMenuSceneController* menu = _menu.Get();
    const bool show = !menu || menu->IsBreathing();
    constexpr float kTau = 6.2831853f;
    // The clock also runs while the toys are hidden, but the continue below leaves their yaw where
    // it was.
    _seconds += Engine::Time::DeltaTime();
    for (size_t i = 0; i < _toys.size(); ++i) {
        Engine::Transform* t = _toys[i].transform.Get();
        if (!t) continue;
        Engine::GameObject* go = t->GetGameObject();
        if (go->ActiveSelf() != show) go->SetActive(show);
        if (!show) continue;
        // Each toy a third of a bob after the one before it.
        const float phase = kTau * (_seconds / kSeconds + static_cast<float>(i) / 3.0f);
        t->SetLocalPosition(_toys[i].rest + Engine::Vector3{0, kLift * std::sin(phase), 0});
        // The wrap keeps the stored yaw below 360; the 40 degrees per toy are added only on
        // output.
        _toys[i].yaw = std::fmod(_toys[i].yaw + kTurnPerSecond * Engine::Time::DeltaTime(), 360.0f);
        t->SetLocalEulerAngles({0, _toys[i].yaw + 40.0f * static_cast<float>(i), 0});
    }
}

}  // namespace Game
