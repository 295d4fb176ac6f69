/*
 * Checks what a press on a table button sets off, how the button's look follows its active state,
 * and how long the device vibrates for each impact style. Tests build a fresh Scene, which wires
 * the parts, counts press events and forgets the haptic calls made during setup. They then switch
 * the button or the vibration setting, act, and read the outcome from the recorded triggers, the
 * haptics log, the particles and the materials. Table-driven tests build a new Scene per row, so
 * counts and trigger histories start empty.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/flow/GameManager.h"
#include "game/flow/GameSettingsManager.h"
#include "game/trading/ButtonForPress.h"
#include "game/trading/ButtonHintText.h"
#include "game/trading/VibrationController.h"
#include "platform/render/Animator.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TextMesh.h"
#include "platform/sim/SimHaptics.h"
#include "support/TestWorld.h"

using namespace Game;
using Platform::ImpactFeedbackStyle;
using Platform::SimHaptics;

namespace {

// Three different lengths, so a mix-up between the styles shows up as a wrong number in the
// recorded vibrations.
constexpr int64_t kLightMs = 40, kMediumMs = 70, kHeavyMs = 120;

// The game root with its vibration controller and one table button with every part wired.
struct Scene {
    TestSupport::TestWorld world;
    TestSupport::LogCapture log;  // the manager has no level to create here
    GameManager* manager = nullptr;
    ButtonForPress* button = nullptr;
    Engine::MeshRenderer* renderer = nullptr;
    Engine::ParticleSystem* particles = nullptr;
    Engine::TextMesh* text = nullptr;
    std::shared_ptr<Engine::Material> active = std::make_shared<Engine::Material>("Active");
    std::shared_ptr<Engine::Material> inactive = std::make_shared<Engine::Material>("Inactive");
    int pressEvents = 0;
    Engine::Subscription sub;

    explicit Scene(bool isPlayerButton = true) {
        world.UseMemoryPrefs();
        GameConfig config;
        config.VibrationConfig = {kLightMs, kMediumMs, kHeavyMs};
        {
            // The scope closes before the subscription and Init below, so both work on a button
            // whose references are already set.
            Engine::World::BuildScope scope(world);
            Engine::GameObject* root = world.CreateGameObject("GameRoot");
            root->AddComponent<VibrationController>();
            manager = root->AddComponent<GameManager>();
            manager->SetGameConfig(config);

            Engine::GameObject* b = world.CreateGameObject("Button");
            button = b->AddComponent<ButtonForPress>();
            renderer = b->AddComponent<Engine::MeshRenderer>();
            Engine::GameObject* model = world.CreateGameObject("Model", b->GetTransform());
            model->AddComponent<Engine::Animator>();
            particles =
                world.CreateGameObject("Fx", b->GetTransform())->AddComponent<Engine::ParticleSystem>();
            // With play-on-awake or looping left on, IsPlaying could be true without a press, and
            // the checks on inactive buttons would mean nothing.
            particles->SetPlayOnAwake(false);
            particles->SetLoop(false);
            Engine::GameObject* label = world.CreateGameObject("Label", b->GetTransform());
            text = label->AddComponent<Engine::TextMesh>();
            // Three different channel values, so a change that touches more than the alpha can be
            // told apart, channel by channel.
            text->SetColor(Engine::Color{0.2f, 0.4f, 0.6f, 1.0f});
            auto* hint = label->AddComponent<ButtonHintText>();
            hint->SetText(text);
            button->SetHintText(hint);
            button->SetMainRender(renderer);
            button->SetActiveMaterial(active);
            button->SetNotActiveMaterial(inactive);
            button->SetParticles(particles);
            button->SetIsPlayerButton(isPlayerButton);
        }
        // The handler captures this, so a Scene has to stay at the address where it was built.
        sub = button->OnButtonPress().Subscribe([this] { ++pressEvents; });
        button->Init();
        // Drops whatever creation and Init recorded, so Vibrations() reports only what the test
        // itself causes.
        Haptics().ClearCalls();
    }

    SimHaptics& Haptics() { return world.Module<SimHaptics>(); }
    const std::vector<std::string>& ButtonTriggers() const {
        return button->ButtonAnimator()->TriggerHistory();
    }
    // Filters the haptics log down to Vibrate calls and keeps their lengths in call order. Other
    // kinds of call are skipped, so they cannot disturb a comparison with an expected list.
    std::vector<int64_t> Vibrations() {
        std::vector<int64_t> out;
        for (const auto& c : Haptics().Calls())
            if (c.Kind == SimHaptics::CallKind::Vibrate) out.push_back(c.Milliseconds);
        return out;
    }
};

}  // namespace

// The active flag alone decides the trigger and the particles, while the event and the vibration
// also need a player button. The active bot row shows the split: one "PressButton" trigger and
// playing particles, but 0 events and no vibration.
TEST(ButtonForPress, OnlyAnActiveButtonReactsAndOnlyAPlayerButtonRaisesAndVibrates) {
    struct Case {
        const char* name;
        bool player;
        bool active;
        bool vibroEnabled;
        int events;
        std::vector<int64_t> vibrations;
    };
    const Case cases[] = {
        {"active player button", true, true, true, 1, {kLightMs}},
        {"inactive player button", true, false, true, 0, {}},
        {"active bot button", false, true, true, 0, {}},
        {"inactive bot button", false, false, true, 0, {}},
        {"vibration off in the settings", true, true, false, 1, {}},
    };
    for (const Case& c : cases) {
        Scene s(c.player);
        // The setting is changed through a static call rather than on the scene, so each row sets
        // it explicitly instead of relying on what the previous row left.
        GameSettingsManager::SetIsVibroEnabled(c.vibroEnabled);
        s.button->SetIsActive(c.active);
        s.button->PressButton();
        const bool reacts = c.active;
        EXPECT_EQ(s.ButtonTriggers(),
                  reacts ? std::vector<std::string>{"PressButton"} : std::vector<std::string>{})
            << c.name;
        EXPECT_EQ(s.particles->IsPlaying(), reacts) << c.name;
        EXPECT_EQ(s.pressEvents, c.events) << c.name;
        EXPECT_EQ(s.Vibrations(), c.vibrations) << c.name;
    }
}

TEST(ButtonForPress, EachPressRestartsTheParticles) {
    Scene s;
    s.particles->SetDuration(1.0f);
    s.button->PressButton();
    // Half of the one-second effect has run here, so it is still playing at the second press. Only
    // a restart takes the playback time from about 0.5 to below 0.05; a press that let the effect
    // run on would leave it above 0.4.
    s.world.RunSeconds(0.5);
    EXPECT_GT(s.particles->PlaybackTime(), 0.4f);
    s.button->PressButton();
    EXPECT_LT(s.particles->PlaybackTime(), 0.05f);
    EXPECT_TRUE(s.particles->IsPlaying());
}

TEST(ButtonForPress, MaterialAndHintAlphaFollowTheActiveState) {
    struct Case {
        bool active;
        float activeAlpha, inactiveAlpha;
        float expectedAlpha;
    };
    const Case cases[] = {
        {true, 1.0f, 0.5f, 1.0f},
        {false, 1.0f, 0.5f, 0.5f},
        {true, 0.8f, 0.1f, 0.8f},
        {false, 0.8f, 0.1f, 0.1f},
    };
    for (const Case& c : cases) {
        Scene s;
        s.button->HintText()->SetActiveAlpha(c.activeAlpha);
        s.button->HintText()->SetInactiveAlpha(c.inactiveAlpha);
        // Goes through the opposite state first, so the second call is a real change. Init leaves
        // the button active, so without this step the active rows would not show that switching on
        // updates the material and the alpha.
        s.button->SetIsActive(!c.active);
        s.button->SetIsActive(c.active);
        EXPECT_EQ(s.button->IsActive(), c.active);
        EXPECT_EQ(s.renderer->SharedMaterial(), c.active ? s.active : s.inactive);
        const Engine::Color color = s.text->Color();
        EXPECT_FLOAT_EQ(color.a, c.expectedAlpha);
        EXPECT_FLOAT_EQ(color.r, 0.2f);  // the colour itself is kept
        EXPECT_FLOAT_EQ(color.g, 0.4f);
        EXPECT_FLOAT_EQ(color.b, 0.6f);
    }
}

TEST(ButtonForPress, InitActivatesAndDisableFollowsOnlyAPulsedButton) {
    Scene s;
    EXPECT_TRUE(s.button->IsActive());
    EXPECT_EQ(s.renderer->SharedMaterial(), s.active);
    ASSERT_NE(s.button->ButtonAnimator(), nullptr);  // found on a child

    // While scaling is off, deactivating the button must leave the trigger history empty.
    s.button->ActivateScalingAnimation(false);
    s.button->SetIsActive(false);
    EXPECT_TRUE(s.ButtonTriggers().empty());
    EXPECT_FALSE(s.button->IsScaling());

    // Three calls, three triggers: switching scaling on gives "TutorialScaling", and the two
    // SetIsActive calls, the one with true included, account for the two "Disable" entries. The
    // scaling flag itself survives both changes.
    s.button->ActivateScalingAnimation(true);
    s.button->SetIsActive(true);
    s.button->SetIsActive(false);
    EXPECT_TRUE(s.button->IsScaling());
    EXPECT_EQ(s.ButtonTriggers(), (std::vector<std::string>{"TutorialScaling", "Disable", "Disable"}));
}

TEST(VibrationController, VibratesForTheConfiguredLengthUnlessSwitchedOff) {
    struct Case {
        ImpactFeedbackStyle style;
        bool enabled;
        std::vector<int64_t> expected;
    };
    // The last two rows share the Heavy style and differ only in the setting, so the missing 120
    // ms vibration can come only from the switch.
    const Case cases[] = {
        {ImpactFeedbackStyle::Light, true, {kLightMs}},
        {ImpactFeedbackStyle::Medium, true, {kMediumMs}},
        {ImpactFeedbackStyle::Heavy, true, {kHeavyMs}},
        {ImpactFeedbackStyle::Heavy, false, {}},
    };
    for (const Case& c : cases) {
        Scene s;
        EXPECT_TRUE(s.Haptics().IsInitialized());  // set up when the controller was created
        GameSettingsManager::SetIsVibroEnabled(c.enabled);
        // Calls the controller through the manager without a button press, so neither the active
        // state nor the owner of a button plays a part.
        s.manager->VibrationController()->Vibrate(c.style);
        EXPECT_EQ(s.Vibrations(), c.expected) << static_cast<int>(c.style);
    }
}
