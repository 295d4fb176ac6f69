#pragma once

#include <functional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/engine/Trace.h"

namespace Game::ToyPlay {

// One line of trace kind "toys" with `event` and the given fields (nothing while tracing is off).
void Trace(const char* event, nlohmann::ordered_json fields = nlohmann::ordered_json::object());

// An interstitial through the ads manager; without one the close action runs at once, so the
// game goes on exactly once either way.
void ShowInterstitial(std::string_view placement, std::function<void()> onClosed = {});

// A light haptic pulse through the game manager's vibration controller (none without one).
void LightHaptic();

}  // namespace Game::ToyPlay
