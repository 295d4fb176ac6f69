#pragma once

#include "game/ui/UIRootBuilder.h"
#include "platform/engine/Engine.h"

namespace Game {

// Lays out the gameplay panel family in a UI tree made by BuildUIRoot (whose gameplay panel
// carries a UIGamePlayPanel, its bad-trade panel a UIBadTradePanel, and whose inventory strip
// is already built):
// - GAMEPLAY_PANEL/Root: TradeInfo (the countdown "Timer" at the top and the "ProfitBar" along
//   the right edge), the two emojis "AddEmoji" and "AcceptEmoji", the time-out cover
//   "TimeOutDilame", the "TryToysButton" and an (unused, hidden) "LevelProgress" strip;
// - GAMEPLAY_PANEL/TutorialRoot (outside Root, so that it keeps listening while the panel is
//   hidden) with the overlays "TradingGameTutorial" (hint finger "FingerRoot") and
//   "ToysTryGameTutorial";
// - BAD_TRADE_PANEL/Root/Window: the profit and the "ContinueButton".
// The strip is initialised by the panel from now on, not by itself.
void BuildGameplayPanels(Engine::World& world, const UIRootObjects& ui);

}  // namespace Game
