/*
 * Flies bursts of coins from a start point to a target and floats short texts upwards. There is
 * one burst at a time: both spawn methods pack their callbacks and call StartBurst, which cancels
 * a running burst, and Update then takes the new one from Flying through Finishing to Idle.
 * Callbacks may cancel or replace the burst they belong to, so _burstSerial changes at every
 * start, reset and finish, and code that has just run a callback compares it before touching
 * shared state.
 */
#include "game/ui/UIEffectController.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/engine/Trace.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Graphic.h"

namespace Game {

void UIEffectController::Awake() {
    _instance = Engine::Ref<UIEffectController>(this);
}

void UIEffectController::OnDisable() {
    ResetCoins();
}

void UIEffectController::OnDestroy() {
    if (_instance.Get().Get() == this) _instance = Engine::Ref<UIEffectController>();
}

void UIEffectController::TraceEffect(const char* event) const {
    if (Engine::Trace::Enabled()) Engine::Trace::Write("effect", {{"event", event}, {"count", _count}});
}

// Only adds the coins still lacking, so later bursts reuse earlier ones: with 10 in the list, a
// burst of 15 creates 5 and a burst of 8 creates none.
void UIEffectController::PrepareCoins(int32_t count) {
    Engine::World& world = GetWorld();
    while (static_cast<int32_t>(_coinsList.size()) < count) {
        Engine::GameObject* coin = world.Instantiate(_coinTemplate, _container.Get(), false);
        if (!coin) return;  // unknown template, logged by the world: the burst flies without images
        coin->GetTransform()->SetLocalRotation(Engine::Quaternion{});
        coin->SetActive(false);
        _coinsList.emplace_back(coin);
    }
}

void UIEffectController::SpawnCoins(Engine::Vector3 startPosition, Action firstComplete,
                                    Action coinReachedTarget, Action complete) {
    // The target is read once here; coins do not follow it if it moves during the flight.
    const Engine::Vector3 end =
        _targetCoinsPosition ? _targetCoinsPosition->Position() : GetTransform()->Position();
    auto actions = std::make_shared<Actions>();
    actions->firstComplete = std::move(firstComplete);
    actions->coinReached = std::move(coinReachedTarget);
    actions->finished = std::move(complete);
    // Makes Finish hide the coins and drop the actions before the last callback runs.
    actions->resetBeforeFinish = true;
    StartBurst(startPosition, end, _travelDuration, _spawnMaxRadius, _spawnCount, std::move(actions));
}

void UIEffectController::SpawnCoinsEffect(Engine::Vector3 start, Engine::Vector3 end, float travelDuration,
                                          float maxR, int32_t count, Action firstComplete, Action onComplete,
                                          Action onFuncFinished) {
    auto actions = std::make_shared<Actions>();
    actions->firstComplete = std::move(firstComplete);
    actions->coinReached = std::move(onComplete);
    actions->finished = std::move(onFuncFinished);
    StartBurst(start, end, travelDuration, maxR, count, std::move(actions));
}

void UIEffectController::StartBurst(Engine::Vector3 start, Engine::Vector3 end, float travelDuration,
                                    float maxR, int32_t count, std::shared_ptr<Actions> actions) {
    StopAllRoutines();
    // Advance sets the positions itself, so a tween left on a reused coin would pull against it.
    for (auto& ref : _coinsList)
        if (Engine::GameObject* coin = ref.Get()) Engine::Tweens::KillTweensOf(coin->GetTransform());
    // Comes before _count changes, so that a "cancelled" trace carries the old burst's count.
    ResetCoins();

    _count = std::max(count, 0);
    PrepareCoins(_count);
    if (static_cast<int32_t>(_flights.size()) < _count) _flights.resize(static_cast<size_t>(_count));
    for (Flight& f : _flights) f.flying = false;
    _actions = std::move(actions);
    _start = start;
    _end = end;
    _travel = travelDuration;
    _maxR = maxR;
    _launched = 0;
    _landed = 0;
    _spawnWait = 0;
    _doneWait = 0;
    _phase = Phase::Flying;
    ++_burstSerial;
    TraceEffect("coins");
    // The first coin starts at once and Update launches the rest. With a count of 0 nothing flies,
    // but the burst still passes through Finishing and runs its finished action.
    if (_count > 0) LaunchCoin(0);
}

void UIEffectController::ResetCoins() {
    StopAllRoutines();
    if (_phase != Phase::Idle) TraceEffect("cancelled");
    _phase = Phase::Idle;
    ++_burstSerial;
    // Callbacks that are running keep their own reference to the actions (see Update).
    _actions.reset();
    // The burst state is already cleared at this point; during teardown the coin objects are left
    // alone.
    if (GetWorld().IsTearingDown()) return;
    for (auto& ref : _coinsList)
        if (Engine::GameObject* coin = ref.Get()) coin->SetActive(false);
}

void UIEffectController::LaunchCoin(int32_t index) {
    Flight& f = _flights[static_cast<size_t>(index)];
    const Engine::Vector2 r = Engine::Random::InsideUnitCircle();
    f.from = _start;
    f.spread = _start + Engine::Vector3(r.x * _maxR, r.y * _maxR, 0);
    f.to = _end;
    // Each coin gets its own travel time, between half and all of the given one, so coins may land
    // in another order than they were launched.
    f.travel = Engine::Random::Range(0.5f * _travel, _travel);
    f.elapsed = 0;
    f.flying = true;
    ++_launched;
    // There can be fewer coins than flights when the template is unknown; the flight is still
    // timed so that the callbacks come.
    if (static_cast<size_t>(index) < _coinsList.size())
        if (Engine::GameObject* coin = _coinsList[static_cast<size_t>(index)].Get()) {
            coin->GetTransform()->SetPosition(_start);
            coin->SetActive(true);
        }
}

// Moves one coin along its path and returns whether it has arrived. With 0.2 s to spread, 0.1 s of
// waiting and 0.5 s of travel, it spreads until 0.2, rests until 0.3 and lands at 0.8; at 0.55 it
// is halfway through the travel time. A stage of zero length is skipped by the comparisons, so its
// division is not reached.
bool UIEffectController::Advance(int32_t index, float dt) {
    Flight& f = _flights[static_cast<size_t>(index)];
    f.elapsed += dt;
    const float spreadEnd = _moveToCircleDuration;
    const float travelStart = spreadEnd + _waitInCircleDuration;
    const bool landed = f.elapsed >= travelStart + f.travel;
    Engine::Vector3 position;
    if (f.elapsed < spreadEnd) {
        const float k = Engine::EvaluateEase(Engine::Ease::OutCirc, f.elapsed / spreadEnd);
        position = f.from + (f.spread - f.from) * k;
    } else if (f.elapsed < travelStart) {
        position = f.spread;
    } else if (!landed) {
        const float k = Engine::EvaluateEase(Engine::Ease::InCirc, (f.elapsed - travelStart) / f.travel);
        position = f.spread + (f.to - f.spread) * k;
    } else {
        position = f.to;
    }
    if (static_cast<size_t>(index) < _coinsList.size())
        if (Engine::GameObject* coin = _coinsList[static_cast<size_t>(index)].Get())
            coin->GetTransform()->SetPosition(position);
    return landed;
}

void UIEffectController::Land(int32_t index, const Actions& actions) {
    // Remembered before the callbacks: if one of them resets or restarts the burst, the coins and
    // counters no longer belong to this landing and must not be changed.
    const uint32_t serial = _burstSerial;
    _flights[static_cast<size_t>(index)].flying = false;
    // firstComplete belongs to the coin launched first, even if another one lands before it.
    if (index == 0) {
        TraceEffect("first_coin");
        if (actions.firstComplete) actions.firstComplete();
        if (serial != _burstSerial) return;
    }
    if (actions.coinReached) actions.coinReached();
    if (serial != _burstSerial) return;
    if (static_cast<size_t>(index) < _coinsList.size())
        if (Engine::GameObject* coin = _coinsList[static_cast<size_t>(index)].Get()) coin->SetActive(false);
    ++_landed;
}

void UIEffectController::Update() {
    if (_phase == Phase::Idle) return;
    const float dt = Engine::Time::DeltaTime();
    // The actions stay alive while they run, even when one of them cancels this burst.
    const std::shared_ptr<Actions> actions = _actions;
    const uint32_t serial = _burstSerial;

    if (_phase == Phase::Finishing) {
        _doneWait += dt;
        if (_doneWait >= _doneEventDelay) Finish();
        return;
    }

    for (int32_t i = 0; i < _launched; ++i) {
        if (!_flights[static_cast<size_t>(i)].flying) continue;
        if (Advance(i, dt)) {
            Land(i, *actions);
            if (serial != _burstSerial) return;  // an action cancelled or replaced the burst
        }
    }
    if (_launched < _count) {
        // At most one coin starts per frame, and the time beyond the delay is dropped: with a
        // delay of 0.1 s and frames of 0.03 s, a coin starts every fourth frame.
        _spawnWait += dt;
        if (_spawnWait >= _spawnDelay) {
            _spawnWait = 0;
            LaunchCoin(_launched);
        }
    } else if (_landed >= _count) {
        _phase = Phase::Finishing;
        _doneWait = 0;
    }
}

void UIEffectController::Finish() {
    const std::shared_ptr<Actions> actions = _actions;
    TraceEffect("done");
    // Idle before the reset below, so a completed burst is not traced as cancelled, and before the
    // callback, which may start a new burst.
    _phase = Phase::Idle;
    ++_burstSerial;
    if (!actions) return;
    if (actions->resetBeforeFinish) ResetCoins();
    if (actions->finished) actions->finished();
}

Engine::GameObject* UIEffectController::SpawnText(const std::string& signature, Engine::Vector3 startPos) {
    Engine::World& world = GetWorld();
    Engine::GameObject* go = world.Instantiate(_floatingTextTemplate, startPos, Engine::Quaternion{});
    if (!go) return nullptr;  // unknown template, logged by the world
    Engine::Transform* t = go->GetTransform();
    if (auto* rect = dynamic_cast<Engine::RectTransform*>(t))
        rect->SetParent(GetTransform(), true);
    else
        t->SetParent(GetTransform(), true);
    if (auto* text = go->GetComponentInChildren<Engine::Text>()) {
        text->SetText(signature);
        Engine::Tweens::Fade(text, 1.0f, _floatUpTime);
    }
    Engine::Tweens::Move(t, startPos + Engine::Vector3(0, 1, 0) * _heightOffset, _floatUpTime);
    // Slightly longer than the two tweens, so they can end before the text is destroyed.
    world.Destroy(go, _floatUpTime + 0.05f);
    if (Engine::Trace::Enabled()) Engine::Trace::Write("effect", {{"event", "text"}, {"text", signature}});
    return go;
}

}  // namespace Game
