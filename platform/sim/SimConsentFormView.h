#pragma once

#include <functional>
#include <string_view>

namespace Engine {
class GameObject;
class World;
}  // namespace Engine

namespace Platform {

// The player's answers on the simulated consent form.
enum class SimConsentChoice { AcceptAll, RejectAll, Custom };

std::string_view SimConsentChoiceName(SimConsentChoice choice);

// Builds the simulated vendor's consent form: a canvas sorted above every game canvas and the
// loading screen, a full-screen blocker that takes every touch, and a card with one button per
// choice. Its root is named "ConsentForm", its buttons "ConsentForm/Card/AcceptAll",
// "ConsentForm/Card/RejectAll" and "ConsentForm/Card/Custom". The form survives scene loads;
// the caller destroys it. onChoice runs once per press.
Engine::GameObject* BuildSimConsentFormView(Engine::World& world, bool privacyOptions,
                                            std::function<void(SimConsentChoice)> onChoice);

}  // namespace Platform
