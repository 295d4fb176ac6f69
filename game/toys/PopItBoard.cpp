/*
 * Runs the press, reward and turn cycle of a toy board. Init binds each bubble's press handler to
 * OnBubblePoped, which plays the feedback, counts down to the next coin reward and records the
 * pressed bubble. When as many bubbles are recorded as were collected, the board turns, and the
 * end of the turn calls Init again for the next pass. The reward countdown runs on across passes,
 * while the list of pressed bubbles starts afresh.
 */
#include "game/toys/PopItBoard.h"

#include <cmath>

#include "game/flow/BaseGameManager.h"
#include "game/flow/GameSettingsManager.h"
#include "game/foundation/GameConfig.h"
#include "game/meta/PlayerProfileSystem.h"
#include "game/toys/PopItBubble.h"
#include "game/toys/PopitTryGame.h"
#include "game/toys/ToyPlay.h"
#include "game/ui/UIEffectController.h"
#include "platform/engine/Random.h"
#include "platform/render/AudioSource.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tweens.h"

namespace Game {

namespace {

const TryToysSettings& Settings() {
    // Stands in when there is no game configuration. Being static, it outlives the call, so the
    // returned reference stays valid.
    static const TryToysSettings kDefaults{};
    const GameConfig* config = BaseGameManager::Config();
    return config ? config->TryToysSettings : kDefaults;
}

float PositiveAngle(float degrees) {
    // fmod keeps the sign of its input, so a negative remainder is moved up by a turn: -90 becomes
    // 270, and 450 becomes 90.
    float a = std::fmod(degrees, 360.0f);
    return a < 0 ? a + 360.0f : a;
}

}  // namespace

void PopItBoard::Start() {
    Engine::AudioSource* source = GetComponent<Engine::AudioSource>();
    if (!source) source = GetGameObject()->AddComponent<Engine::AudioSource>();
    _aSource = source;
    Init(true);
    // With a configuration present, this replaces a list given earlier through SetSounds.
    if (const GameConfig* config = BaseGameManager::Config()) _sounds = config->PopitSounds;
}

void PopItBoard::DrawPopsToReward() {
    _currentPopsToReward = Settings().GetRandomClickNum();
}

void PopItBoard::Init(bool doReset) {
    // A countdown still in progress is kept: with 3 presses left when the board turns, the third
    // press of the next pass pays.
    if (_currentPopsToReward <= 0) DrawPopsToReward();
    std::vector<PopItBubble*> found = GetGameObject()->GetComponentsInChildren<PopItBubble>(true);
    _popItBubbles.clear();
    _popItBubbles.reserve(found.size());
    for (PopItBubble* b : found) _popItBubbles.emplace_back(b);
    _doneBubbles.clear();
    _doneBubbles.reserve(found.size());
    Engine::Ref<PopItBoard> self(this);
    if (doReset) _isInverse = false;
    for (PopItBubble* b : found) {
        // After a turn only the pressed flag is cleared. The scale stays mirrored, so the bubbles
        // stand out on the side now facing the player, and the next press mirrors them back.
        if (doReset)
            b->ResetBubble();
        else
            b->ResetPopState();
        b->SetOnBubblePoped([self](PopItBubble& bubble) {
            if (PopItBoard* board = self.Get()) board->OnBubblePoped(bubble);
        });
    }
}

void PopItBoard::PlayRandomSound(Engine::Vector3 position) {
    (void)position;
    // An empty list must leave here, as there would be no index to draw below.
    if (!GameSettingsManager::IsSoundEnabled() || _sounds.empty()) return;
    Engine::AudioSource* source = _aSource.Get();
    if (!source) return;
    const int index = Engine::Random::Range(0, static_cast<int>(_sounds.size()));
    source->PlayOneShot(_sounds[static_cast<size_t>(index)]);
}

void PopItBoard::DoRotatePopitBoard(std::function<void()> onComplete) {
    Engine::Transform* t = GetTransform();
    const Engine::Vector3 e = t->LocalEulerAngles();
    const Engine::Vector3 from{PositiveAngle(e.x), PositiveAngle(e.y), PositiveAngle(e.z)};
    _isTurning = true;
    Engine::Ref<PopItBoard> self(this);
    // Tweened as Euler angles, so the half turn goes the long way round the z axis every time.
    Engine::Tweens::FloatTo(
        [] { return 0.0f; },
        [self, from](float k) {
            // Each step is computed from the starting angles, not added to the current ones, so
            // rounding does not build up. From z = 180, the halfway point is 270 and the end is
            // 360.
            if (PopItBoard* board = self.Get())
                board->GetTransform()->SetLocalEulerAngles({from.x, from.y, from.z + 180.0f * k});
        },
        1.0f, kTurnDuration)
        .SetTarget(GetGameObject())
        .OnComplete([self, onComplete = std::move(onComplete)] {
            // The flag drops before onComplete runs, so the callback sees a board that is no
            // longer turning. The callback runs even if the board reference is empty and must
            // check that itself.
            if (PopItBoard* board = self.Get()) board->_isTurning = false;
            if (onComplete) onComplete();
        });
}

void PopItBoard::CheckBubblesParticles() {
    bool any = false;
    for (const auto& ref : _popItBubbles) {
        PopItBubble* b = ref.Get();
        if (!b || b->IsPooped()) continue;
        // One unpressed bubble without particles cancels the hint for the whole board. Playing
        // waits for a second loop so that no bubble has started by then.
        if (!b->HasParticles()) return;
        any = true;
    }
    if (!any) return;
    for (const auto& ref : _popItBubbles)
        if (PopItBubble* b = ref.Get(); b && !b->IsPooped()) b->EnableParticles();
}

void PopItBoard::OnBubblePoped(PopItBubble& bubble) {
    ToyPlay::Trace("bubble_pressed", {{"bubble", bubble.GetGameObject()->Name()}, {"inverse", _isInverse}});
    if (PopitTryGame::IsTutorialNeeded() > 0) {
        // Cleared before the event is raised, so listeners already read the tutorial as done and
        // later presses do not raise it again.
        PopitTryGame::SetIsTutorialNeeded(0);
        OnCanDisableTutorial().Invoke();
    }
    const Engine::Vector3 at = bubble.GetTransform()->Position();
    PlayRandomSound(at);

    const GameConfig* config = BaseGameManager::Config();
    if (config && !config->FXSettings.PushBubbleFX.empty()) {
        // The half turn about z also flips the board's up axis. Negating the lift cancels that,
        // and the effect appears on the same side in both passes.
        const float lift = _isInverse ? -kEffectLift : kEffectLift;
        Engine::World& world = GetWorld();
        if (Engine::GameObject* fx = world.Instantiate(config->FXSettings.PushBubbleFX, GetTransform())) {
            fx->GetTransform()->SetPosition(at + GetTransform()->Up() * lift);
            world.Destroy(fx, kEffectLifetime);
        }
    }

    // A drawn count of 3 goes to 2, 1, 0 and pays on the third press. PayReward then draws the
    // next count.
    if (_currentPopsToReward >= 1) {
        --_currentPopsToReward;
        if (_currentPopsToReward == 0) PayReward(bubble);
    }

    if (bubble.IsPooped()) {
        bool known = false;
        // A bubble may be listed only once, because the test for a finished pass compares list
        // sizes.
        for (const auto& ref : _doneBubbles) known = known || ref.Get() == &bubble;
        if (!known) _doneBubbles.emplace_back(&bubble);
    }

    if (_doneBubbles.size() == _popItBubbles.size()) {
        ToyPlay::Trace("board_turning", {{"pass", _passes}});
        Engine::Ref<PopItBoard> self(this);
        DoRotatePopitBoard([self] {
            PopItBoard* board = self.Get();
            if (!board) return;
            // Bubbles refuse presses until this clears their flags, so the next pass cannot begin
            // during the turn. Init(false) leaves _isInverse alone, and the next line flips it.
            board->Init(false);
            board->_isInverse = !board->_isInverse;
            ++board->_passes;
            ToyPlay::Trace("board_turned", {{"pass", board->_passes}, {"inverse", board->_isInverse}});
            ToyPlay::ShowInterstitial(kInterstitialPlacement);
        });
    }
    CheckBubblesParticles();
}

void PopItBoard::PayReward(PopItBubble& bubble) {
    DrawPopsToReward();
    const int32_t reward = Settings().Reward;
    ToyPlay::Trace("reward", {{"coins", reward}, {"next_after", _currentPopsToReward}});
    Engine::Camera* camera = Engine::Camera::Main();
    const Engine::Vector3 screen =
        camera ? camera->WorldToScreenPoint(bubble.GetTransform()->Position()) : Engine::Vector3{};
    // Overlay canvases are laid out in pixels: the screen point is the burst's start.
    const Engine::Vector3 start{screen.x, screen.y, 0};
    // Captures only the amount and looks up the profile when it runs, so a delayed payment does
    // not depend on this board or bubble. Without a profile no coins are added.
    auto pay = [reward] {
        BaseGameManager* manager = BaseGameManager::Instance();
        if (PlayerProfileSystem* profile = manager ? manager->ProfileSystem() : nullptr)
            profile->AddSoftCurrency(reward);
        ToyPlay::Trace("reward_paid", {{"coins", reward}});
    };
    UIEffectController* effects = UIEffectController::Instance();
    if (!effects) {
        // Nothing to fly the coins: they are paid at once.
        pay();
        return;
    }
    effects->SpawnText("+" + std::to_string(reward), start);
    effects->SpawnCoins(start, pay, {}, {});
}

}  // namespace Game
