#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/ui/RectTransform.h"

namespace Game {

// Reward effects on the interface overlay: a burst of pooled coin images that springs out
// from where a reward happened, hovers for an instant and streams to the coin counter, and a
// floating "+N" text that rises from a point. One burst runs at a time: starting another,
// ResetCoins or disabling the component cancels the running one, whose remaining actions then
// never run.
//
// The burst is driven frame by frame by this component (no routine, no tween per coin), so a
// frame with coins in flight allocates nothing once the pool holds enough coins.
class UIEffectController : public Engine::Component {
public:
    using Action = std::function<void()>;

    // Set when the component wakes; null before and after it is gone.
    static UIEffectController* Instance() { return _instance.Get().Get(); }

    // ---- scene wiring and tuning ----
    // Template of one coin image (a registered world template).
    const std::string& CoinTemplate() const { return _coinTemplate; }
    void SetCoinTemplate(std::string name) { _coinTemplate = std::move(name); }
    // Parent of the pooled coins.
    Engine::Transform* Container() const { return _container.Get(); }
    void SetContainer(Engine::Transform* container) { _container = container; }
    // The coin counter the coins stream to.
    Engine::RectTransform* TargetCoinsPosition() const { return _targetCoinsPosition.Get(); }
    void SetTargetCoinsPosition(Engine::RectTransform* target) { _targetCoinsPosition = target; }
    // Template of the floating text (a registered world template carrying a Text).
    const std::string& FloatingTextTemplate() const { return _floatingTextTemplate; }
    void SetFloatingTextTemplate(std::string name) { _floatingTextTemplate = std::move(name); }
    float FloatUpTime() const { return _floatUpTime; }
    void SetFloatUpTime(float v) { _floatUpTime = v; }
    float HeightOffset() const { return _heightOffset; }
    void SetHeightOffset(float v) { _heightOffset = v; }
    float MoveToCircleDuration() const { return _moveToCircleDuration; }
    void SetMoveToCircleDuration(float v) { _moveToCircleDuration = v; }
    float WaitInCircleDuration() const { return _waitInCircleDuration; }
    void SetWaitInCircleDuration(float v) { _waitInCircleDuration = v; }
    float TravelDuration() const { return _travelDuration; }
    void SetTravelDuration(float v) { _travelDuration = v; }
    float SpawnMaxRadius() const { return _spawnMaxRadius; }
    void SetSpawnMaxRadius(float v) { _spawnMaxRadius = v; }
    int32_t SpawnCount() const { return _spawnCount; }
    void SetSpawnCount(int32_t v) { _spawnCount = v; }
    float SpawnDelay() const { return _spawnDelay; }
    void SetSpawnDelay(float v) { _spawnDelay = v; }
    float DoneEventDelay() const { return _doneEventDelay; }
    void SetDoneEventDelay(float v) { _doneEventDelay = v; }

    // ---- operations ----
    // A burst of SpawnCount coins from startPosition (overlay world space) to the coin counter
    // over TravelDuration, spread over SpawnMaxRadius. firstComplete runs when coin number 0
    // lands, coinReachedTarget every time a coin lands, complete once after the whole burst
    // (the pool is reset just before).
    void SpawnCoins(Engine::Vector3 startPosition, Action firstComplete = {}, Action coinReachedTarget = {},
                    Action complete = {});
    // The general form: cancels the running burst, resets the pool and starts a burst of
    // `count` coins from start to end; onFuncFinished runs DoneEventDelay seconds after the
    // last coin landed.
    void SpawnCoinsEffect(Engine::Vector3 start, Engine::Vector3 end, float travelDuration, float maxR,
                          int32_t count, Action firstComplete, Action onComplete, Action onFuncFinished);
    // Cancels the running burst and switches every pooled coin off.
    void ResetCoins();
    // A copy of the floating text at startPos showing `signature`, rising HeightOffset over
    // FloatUpTime while its alpha goes to 1, destroyed FloatUpTime + 0.05 s later. Returns it
    // (null without a template).
    Engine::GameObject* SpawnText(const std::string& signature, Engine::Vector3 startPos);
    // Grows the pool to at least `count` coins (copies of CoinTemplate under Container,
    // identity rotation, switched off). The pool never shrinks.
    void PrepareCoins(int32_t count);

    // ---- state ----
    const std::vector<Engine::Ref<Engine::GameObject>>& Coins() const { return _coinsList; }
    bool IsBurstRunning() const { return _phase != Phase::Idle; }
    int32_t LandedCount() const { return _landed; }

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    enum class Phase : uint8_t { Idle, Flying, Finishing };
    struct Actions {
        Action firstComplete, coinReached, finished;
        bool resetBeforeFinish = false;
    };
    struct Flight {
        Engine::Vector3 from, spread, to;
        float travel = 0, elapsed = 0;
        bool flying = false;
    };

    void StartBurst(Engine::Vector3 start, Engine::Vector3 end, float travelDuration, float maxR,
                    int32_t count, std::shared_ptr<Actions> actions);
    void LaunchCoin(int32_t index);
    // Moves one coin; returns true when it landed this frame.
    bool Advance(int32_t index, float dt);
    void Land(int32_t index, const Actions& actions);
    void Finish();
    void TraceEffect(const char* event) const;

    std::string _coinTemplate;
    Engine::Ref<Engine::Transform> _container;
    Engine::Ref<Engine::RectTransform> _targetCoinsPosition;
    std::string _floatingTextTemplate;
    float _floatUpTime = 2;
    float _heightOffset = 40;
    float _moveToCircleDuration = 0.1f;
    float _waitInCircleDuration = 0.06f;
    float _travelDuration = 0.33f;
    float _spawnMaxRadius = 145;
    int32_t _spawnCount = 20;
    float _spawnDelay = 0.02f;
    float _doneEventDelay = 0.02f;

    // The pool; created on first use.
    std::vector<Engine::Ref<Engine::GameObject>> _coinsList;
    std::vector<Flight> _flights;  // one per coin of the running burst (capacity kept)

    // The running burst.
    Phase _phase = Phase::Idle;
    std::shared_ptr<Actions> _actions;
    uint32_t _burstSerial = 0;  // changes whenever a burst starts or is cancelled
    Engine::Vector3 _start, _end;
    float _travel = 0, _maxR = 0;
    int32_t _count = 0, _launched = 0, _landed = 0;
    float _spawnWait = 0, _doneWait = 0;

    inline static Engine::Static<Engine::Ref<UIEffectController>> _instance{};
};

}  // namespace Game
