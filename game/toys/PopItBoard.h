#pragma once

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "game/toys/PopItBubble.h"
#include "platform/render/AudioSource.h"

namespace Game {



// A playable pop-it or simple-dimple toy: every bubble can be pressed once per pass; when all
// are down the toy turns over about its forward axis and the next pass presses them back from
// the other side. Every few presses (a draw from the game configuration's try-toys settings)
// the player earns a coin reward, paid through the floating text and the coin burst.
class PopItBoard : public Engine::Component {
public:
    static constexpr const char* kInterstitialPlacement = "POPIT_SIMPLEDIMPLE_TRYTOYMODE";
    static constexpr float kTurnDuration = 1.0f;
    static constexpr float kEffectLifetime = 2.0f;
    static constexpr float kEffectLift = 0.05f;

    // Raised on the first press while the try-toys tutorial is needed.
    static Engine::Event<>& OnCanDisableTutorial() { return _onCanDisableTutorial.Get(); }

    const std::vector<std::string>& Sounds() const { return _sounds; }
    void SetSounds(std::vector<std::string> sounds) { _sounds = std::move(sounds); }
    const std::vector<Engine::Ref<PopItBubble>>& PopItBubbles() const { return _popItBubbles; }
    const std::vector<Engine::Ref<PopItBubble>>& DoneBubbles() const { return _doneBubbles; }
    int32_t CurrentPopsToReward() const { return _currentPopsToReward; }
    void SetCurrentPopsToReward(int32_t v) { _currentPopsToReward = v; }
    bool IsInverse() const { return _isInverse; }
    bool IsTurning() const { return _isTurning; }
    Engine::AudioSource* AudioSource() const { return _aSource.Get(); }

    // Draws the reward count when none is pending, collects the toy's bubbles and binds them;
    // doReset also lifts every bubble back to its starting height and clears the turned flag.
    void Init(bool doReset);
    // A random click sound when sound is on; the position is not used.
    void PlayRandomSound(Engine::Vector3 position);
    // Turns the toy 180 degrees about its z axis over a second, then runs onComplete.
    void DoRotatePopitBoard(std::function<void()> onComplete);
    // Plays the hint particles of every unpressed bubble, when each of them has some.
    void CheckBubblesParticles();

protected:
    void Start() override;

private:
    void OnBubblePoped(PopItBubble& bubble);
    void PayReward(PopItBubble& bubble);
    void DrawPopsToReward();

    Engine::Ref<Engine::AudioSource> _aSource;
    std::vector<std::string> _sounds;
    std::vector<Engine::Ref<PopItBubble>> _popItBubbles;
    std::vector<Engine::Ref<PopItBubble>> _doneBubbles;
    int32_t _currentPopsToReward = 0;
    bool _isInverse = false;
    bool _isTurning = false;
    int32_t _passes = 0;

    inline static Engine::Static<Engine::Event<>> _onCanDisableTutorial{};
};

}  // namespace Game
