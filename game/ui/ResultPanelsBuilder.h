#pragma once

#include <map>

#include "game/meta/UICashView.h"
#include "game/ui/UIEffectController.h"
#include "game/ui/UILevelCompletePanel.h"
#include "game/ui/UILevelFailedPanel.h"
#include "game/ui/UIMainMenuPanel.h"
#include "game/ui/UIMultiplyerMinigame.h"
#include "game/ui/UIPanel.h"
#include "game/ui/UIPanelType.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Selectable.h"

namespace Game {

// What BuildResultPanels made.
struct ResultPanelsObjects {
    Engine::Ref<UILevelCompletePanel> LevelComplete;
    Engine::Ref<UIMultiplyerMinigame> Multiplier;
    Engine::Ref<Engine::Button> MultiplyButton;
    Engine::Ref<Engine::Button> NoThanksButton;  // the level-complete panel's decline button: continue
    Engine::Ref<Engine::Button> CompleteTryToysButton;
    Engine::Ref<UILevelFailedPanel> LevelFailed;
    Engine::Ref<Engine::Button> FailedContinueButton;
    Engine::Ref<Engine::Button> FailedMainMenuButton;
    Engine::Ref<Engine::Button> MenuTryToysButton;
    // The coin counter on the top bar (bound to the profile's coins), where coins fly to.
    Engine::Ref<UICashView> CoinCounter;
    Engine::Ref<UIEffectController> Effects;
};

// World templates of one flying coin and of the floating text.
inline constexpr const char* kUICoinTemplate = "UICoin";
inline constexpr const char* kUIFloatingTextTemplate = "UIFloatingText";

// Lays out the contents of the result panels (level complete with the multiplier, level
// failed, the two stage panels), the main menu's try-toys button, the top bar with the coin
// counter and the reward-effect layer. `overlay` is the UI controller's object: the top bar
// and the effect layer go below it, after the panel root, so they draw over the panels.
ResultPanelsObjects BuildResultPanels(Engine::World& world, Engine::Transform* overlay,
                                      const std::map<UIPanelType, Engine::Ref<UIPanel>>& panels);

}  // namespace Game
