/*
 * Maps an impact strength to a configured length and passes it to the platform's haptics, which
 * Awake initializes first. Both the player's setting and the configuration can stop a vibration.
 */
#include "game/trading/VibrationController.h"

#include "game/flow/BaseGameManager.h"
#include "game/flow/GameSettingsManager.h"

namespace Game {

void VibrationController::Awake() {
    Platform::CurrentHaptics().Initialize();
}

int64_t VibrationController::VibrationMilliseconds(Platform::ImpactFeedbackStyle impactFeedback) {
    const GameConfig* config = BaseGameManager::Config();
    if (!config) return 0;
    const Game::VibrationConfig& v = config->VibrationConfig;
    switch (impactFeedback) {
        case Platform::ImpactFeedbackStyle::Light:
            return v.LightImpactFeedbackVibrationTimeMiliseconds;
        case Platform::ImpactFeedbackStyle::Medium:
            return v.MediumImpactFeedbackVibrationTimeMiliseconds;
        case Platform::ImpactFeedbackStyle::Heavy:
            return v.HeavyImpactFeedbackVibrationTimeMiliseconds;
    }
    // A value outside the three named strengths ends up here and gives 0.
    return 0;
}

void VibrationController::Vibrate(Platform::ImpactFeedbackStyle impactFeedback) {
    if (!GameSettingsManager::IsVibroEnabled()) return;
    // VibrationMilliseconds would return 0 without a configuration; leaving here keeps that 0 from
    // reaching the haptics as a request.
    if (!BaseGameManager::Config()) return;
    Platform::CurrentHaptics().Vibrate(VibrationMilliseconds(impactFeedback));
}

}  // namespace Game
