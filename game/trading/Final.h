#pragma once

#include "platform/engine/Engine.h"
#include "platform/tween/Tween.h"

namespace Game {

class Level;

// The closing show of a closed deal, on the level root. The camera moves to its final pose and
// the win particles come on; the toys on the table are attached to a pivot that lifts them,
// turns them half around (so each side's toys end in front of the other trader) and sets them
// down; at 1 s each trader's hands sweep up the toys now in front of them; at 2 s the level is
// won (behind an interstitial outside the tutorial). Runs once per level.
class Final : public Engine::Component {
public:
    static constexpr float kLiftHeight = 0.3f;
    static constexpr float kLiftDuration = 0.3f;
    static constexpr float kTurnStart = 0.2f;
    static constexpr float kTurnDuration = 0.8f;
    static constexpr float kLowerStart = 1.0f;
    static constexpr float kLowerDuration = 0.3f;
    static constexpr float kCollectTime = 1.0f;
    static constexpr float kWinTime = 2.0f;
    static constexpr const char* kWinPlacement = "WIN_LEVEL";

    // Raised when the sequence starts.
    static Engine::Event<>& OnPrepareToFinal() { return _onPrepareToFinal.Get(); }

    float TimeToMoveCameraOnFinal() const { return _timeToMoveCameraOnFinal; }
    void SetTimeToMoveCameraOnFinal(float seconds) { _timeToMoveCameraOnFinal = seconds; }
    // The pivot the table's toys are attached to for the turn.
    Engine::Transform* ItemRotationPoint() const { return _itemRotationPoint.Get(); }
    void SetItemRotationPoint(Engine::Transform* pivot) { _itemRotationPoint = pivot; }
    Level* GetLevel() const;
    bool IsStarted() const { return _isStarted; }

    // Remembers the level.
    void Init(Level* level);
    // Runs the sequence; a second call does nothing.
    void ActivateFinalLogic();

protected:
    void OnDestroy() override;

private:
    void AttachItemsToPivot();
    void CollectItems();
    void Win();

    float _timeToMoveCameraOnFinal = 1;
    Engine::Ref<Engine::Transform> _itemRotationPoint;
    Engine::Ref<Level> _level;
    Engine::Sequence _sequence;
    bool _isStarted = false;

    inline static Engine::Static<Engine::Event<>> _onPrepareToFinal{};
};

}  // namespace Game
