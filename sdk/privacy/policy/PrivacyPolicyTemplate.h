#pragma once

namespace Engine {
class GameObject;
class World;
}  // namespace Engine

namespace OrvixSDK::Module::PrivacyPolicy {

// The built-in popup template "PrivacyPolicyPopup": a canvas above the game's with a dimmed
// backdrop, the safe area and a portrait and a landscape window, each with the icon, header,
// description, the two links and the Continue button (the button's path is
// "PrivacyPolicy/SafeArea/Window/Popup/AcceptButton" for whichever window is shown).
Engine::GameObject* BuildPrivacyPolicyPopup(Engine::World& world);

}  // namespace OrvixSDK::Module::PrivacyPolicy
