/*
 * Small helpers shared by the toys for tracing, interstitials and haptics. Each one copes with its
 * service being absent: tracing and haptics do nothing, while an interstitial goes straight to its
 * close action.
 */
#include "game/toys/ToyPlay.h"

#include <nlohmann/json.hpp>

#include "game/ads/IAdsManager.h"
#include "game/flow/GameManager.h"
#include "game/trading/VibrationController.h"

namespace Game::ToyPlay {

void Trace(const char* event, nlohmann::ordered_json fields) {
    if (!Engine::Trace::Enabled()) return;
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    line["event"] = event;
    // The ordered object keeps insertion order, so the event name leads the line and the fields
    // follow in the caller's order.
    for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
    Engine::Trace::Write("toys", line);
}

void ShowInterstitial(std::string_view placement, std::function<void()> onClosed) {
    Trace("interstitial", {{"placement", placement}});
    if (IAdsManager* ads = IAdsManager::Instance()) {
        ads->ShowInterstitial(placement, std::move(onClosed));
        // The close action now belongs to the ads manager, so it must not also run below.
        return;
    }
    if (onClosed) onClosed();
}

void LightHaptic() {
    GameManager* manager = GameManager::Instance();
    if (Game::VibrationController* vibration = manager ? manager->VibrationController() : nullptr)
        vibration->Vibrate(Platform::ImpactFeedbackStyle::Light);
}

}  // namespace Game::ToyPlay
