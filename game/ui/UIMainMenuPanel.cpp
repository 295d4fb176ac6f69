/*
 * Keeps the main menu in step with the player's progress and starts the game from it. OnShow
 * refreshes everything and subscribes to language changes until OnHide. Room indicators register
 * through AddUnit, and UpdateAllItems decides which of them are visible and what each one offers.
 * The play and room-upgrade buttons pass control to the menu scene and the UI controller.
 */
#include "game/ui/UIMainMenuPanel.h"

#include <string>

#include "game/flow/GameFeatures.h"
#include "game/flow/GameManager.h"
#include "game/flow/Level.h"
#include "game/flow/MainMenuSceneController.h"
#include "game/meta/PlayerProfileSystem.h"
#include "game/meta/UIHomeUnitHud.h"
#include "game/ui/Localization.h"
#include "platform/engine/Random.h"
#include "game/ui/UIController.h"

namespace Game {

void UIMainMenuPanel::OnShow() {
    UpdateView();
    _isVisible = true;
    Engine::Ref<UIMainMenuPanel> self(this);
    // The subscription lives in a member so that OnHide can end it; a language change while the
    // menu is hidden is picked up by the next OnShow.
    _languageSubscription = Localization::OnLanguageChange().Subscribe([self](SystemLanguage) {
        if (UIMainMenuPanel* menu = self.Get()) menu->UpdateLevelText();
    });
}

void UIMainMenuPanel::OnHide() {
    _isVisible = false;
    _languageSubscription.Reset();
}

void UIMainMenuPanel::UpdateLevelText() {
    Engine::Text* text = _levelText.Get();
    if (!text) return;
    BaseGameManager* manager = BaseGameManager::Instance();
    PlayerProfileSystem* profile = manager ? manager->ProfileSystem() : nullptr;
    const PlayerData* data = profile ? profile->PlayerProfile() : nullptr;
    // A stored index of 4 is shown as level 5, and without a profile the line shows level 1.
    const int64_t number = (data ? data->GameInfo.CurrentLevelID : 0) + 1;
    std::string line = Localization::Get("menu_level");
    // Replaces the first placeholder only; a translation without one is shown unchanged.
    if (const size_t at = line.find("{0}"); at != std::string::npos) line.replace(at, 3, std::to_string(number));
    text->SetText(std::move(line));
}

void UIMainMenuPanel::AddUnit(UIHomeUnitHud* item) {
    if (!item) return;
    // An indicator that registers twice must count once, or the total would be reached before all
    // have arrived.
    for (const auto& known : _unitItems)
        if (known.Get() == item) return;
    _unitItems.emplace_back(item);
    // The test is for equality, so the config has to be set before the last indicator registers.
    // With 6 units, the sixth registration triggers the refresh.
    if (_unitItems.size() == _config.HouseUnits.size()) UpdateView();
}

void UIMainMenuPanel::UpdateView() {
    UpdateLevelText();
    if (Engine::GameObject* upgrade = _roomUpgradeButton.Get()) upgrade->SetActive(GameFeatures::HomeCustomization());
    UpdateAllItems();
}

// Each call draws the video offer anew, so the offer may move to another indicator.
void UIMainMenuPanel::UpdateAllItems() {
    Engine::GameObject* toys = _toysButton.Get();
    // Indicators that no longer exist are left out here, though they still count in _unitItems.
    std::vector<UIHomeUnitHud*> items;
    for (const auto& ref : _unitItems)
        if (UIHomeUnitHud* hud = ref.Get()) items.push_back(hud);
    if (Level::IsTutorialNeeded() > 0) {
        if (toys) toys->SetActive(false);
        // Completed indicators are not touched, so they keep whatever state they had.
        for (UIHomeUnitHud* hud : items)
            if (!hud->IsCompleted()) hud->GetGameObject()->SetActive(false);
        return;
    }
    BaseGameManager* manager = BaseGameManager::Instance();
    // Loaded before the loop below sorts the indicators by completion and by what the player can
    // afford.
    if (PlayerProfileSystem* profile = manager ? manager->ProfileSystem() : nullptr) profile->LoadProgress();
    std::vector<UIHomeUnitHud*> unaffordable;
    for (UIHomeUnitHud* hud : items) {
        if (hud->IsCompleted()) {
            hud->SetInavtive();
        } else if (hud->IsPlayerHasMoneyForUpdate()) {
            hud->Refresh();
        } else {
            // Every unaffordable indicator is made passive first; the one drawn below is then
            // given the video offer on top.
            hud->SetInavtive();
            unaffordable.push_back(hud);
        }
    }
    // One indicator the player cannot pay for offers its upgrade for a video instead.
    if (!unaffordable.empty())
        unaffordable[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(unaffordable.size())))]
            ->TryEnableVideoUnlock();
    if (toys) toys->SetActive(GameFeatures::TryToysMode());
    for (UIHomeUnitHud* hud : items)
        if (!hud->IsCompleted()) hud->GetGameObject()->SetActive(true);
}

void UIMainMenuPanel::G_Start() {
    GameManager* manager = GameManager::Instance();
    MainMenuSceneController* scene = manager ? manager->MainMenuSceneController() : nullptr;
    if (!scene) return;  // no menu scene wired: nothing to fly to
    // The game starts in the callback, once the scene reports the flight done, not at the press.
    scene->GoTo_TradingGame([] {
        if (BaseGameManager* current = BaseGameManager::Instance()) current->StartGame();
    });
}

void UIMainMenuPanel::G_RoomUpgrade() {
    if (UIController* controller = UIController::Instance())
        controller->ShowPanelByType(UIPanelType::ROOM_UPGRADE_PANEL);
    // The indicators live in the room-upgrade view: bring them up to date for it.
    UpdateAllItems();
}

}  // namespace Game
