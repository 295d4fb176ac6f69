#pragma once

#include <functional>
#include <vector>

#include "game/flow/Level.h"
#include "game/flow/LevelTimer.h"
#include "game/meta/UIPlayerInventory.h"
#include "game/trading/ButtonType.h"
#include "game/ui/IReviewPopup.h"
#include "game/ui/UIPanel.h"
#include "game/ui/UiTimer.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Graphic.h"

namespace Game {

// The overlay of a running trading level or of the try-toys mode: the inventory strip, the
// countdown, the cover shown when time is up, the bot's emoji reactions to its Plus and Accept
// presses, the try-toys button and the objects hidden while the trading tutorial runs. A
// trading level asks it, as the level starts, whether to show the rate-us popup.
class UIGamePlayPanel : public UIPanel {
public:
    static constexpr float kDefaultEmojiDuration = 1.0f;
    // Stored preference keys of the rate-us popup.
    static constexpr const char* kRateUsVotedKey = "RateUsVotedState";
    static constexpr const char* kDisplayTargetLevelKey = "DisplayTargetLevel";
    static constexpr const char* kRateUsCountDownKey = "RateUsDisplayCountDown";

    // ---- scene wiring ----
    UIPlayerInventory* Inventory() const { return _inventory.Get(); }
    void SetInventory(UIPlayerInventory* inventory) { _inventory = inventory; }
    UiTimer* Timer() const { return _timer.Get(); }
    void SetTimer(UiTimer* timer) { _timer = timer; }
    float EmojiDuration() const { return _emojiDuration; }
    void SetEmojiDuration(float seconds) { _emojiDuration = seconds; }
    Engine::Image* AddEmojiImage() const { return _addEmojiImage.Get(); }
    void SetAddEmojiImage(Engine::Image* image) { _addEmojiImage = image; }
    Engine::Image* AcceptEmojiImage() const { return _acceptEmojiImage.Get(); }
    void SetAcceptEmojiImage(Engine::Image* image) { _acceptEmojiImage = image; }
    const std::vector<Engine::Ref<Engine::GameObject>>& DisabledInToysMode() const {
        return _disabledInToysMode;
    }
    void SetDisabledInToysMode(std::vector<Engine::GameObject*> objects);
    Engine::GameObject* TryToysButton() const { return _tryToysButton.Get(); }
    void SetTryToysButton(Engine::GameObject* go) { _tryToysButton = go; }
    // Shown only in the try-toys mode.
    Engine::GameObject* HomeButton() const { return _homeButton.Get(); }
    void SetHomeButton(Engine::GameObject* go) { _homeButton = go; }
    IReviewPopup* ReviewPopup() const { return _reviewPopup.Get(); }
    void SetReviewPopup(IReviewPopup* popup) { _reviewPopup = popup; }
    Engine::GameObject* TimeOutDilame() const { return _timeOutDilame.Get(); }
    void SetTimeOutDilame(Engine::GameObject* go) { _timeOutDilame = go; }
    const std::vector<Engine::Ref<Engine::GameObject>>& DisableonTutorial() const {
        return _disableonTutorial;
    }
    void SetDisableonTutorial(std::vector<Engine::GameObject*> objects);

    // The level and its countdown taken when the panel last showed (null outside a trading level).
    Game::Level* CurrentLevel() const { return _level.Get(); }
    Game::LevelTimer* CurrentLevelTimer() const { return _leveltimer.Get(); }
    // An emoji is up.
    bool IsEmojiRunning() const { return static_cast<bool>(_emojiRoutine); }

    // ---- panel ----
    void OnShow() override;
    void OnHide() override;
    // Also run every frame: a running countdown of a timed level shows its remaining time.
    void UpdateView() override;

    // ---- handlers ----
    void OnPreparetoFinal();
    void HideInventory();
    // The countdown ran out with both sides on the table: the time-out cover shows.
    void OnTimeOut();
    // DisableonTutorial is on exactly when the trading tutorial is not needed.
    void UpdateTutorialObjects();
    // Plus shows the add emoji, Accept the accept emoji; Cancel and None nothing.
    void OnBotPressButton(ButtonType type);
    // Cuts a running emoji short, hides both and shows `image` for EmojiDuration seconds.
    void ShowEmoji(Engine::Image* image);
    // At the start of a trading level: shows the rate-us popup when it is due, calling
    // beforeStart first and afterComplete once the popup has been hidden again.
    void TryShowRateUs(std::function<void()> beforeStart, std::function<void()> afterComplete);
    // A button handler that does nothing.
    void G_Skip() {}

protected:
    void Update() override { UpdateView(); }
    void OnDestroy() override;

private:
    // The handler put into Level::OnGameFinished; it keeps the callback it replaced and calls it
    // first, so that removing it restores the earlier one.
    struct GameFinishedHandler {
        Engine::Ref<UIGamePlayPanel> panel;
        std::function<void()> previous;
        void operator()() const;
    };

    Engine::Routine EmojiRoutine(Engine::Ref<Engine::Image> image);
    void AddGameFinishedHandler();
    void RemoveGameFinishedHandler();
    // The try-toys button stays off while the try-toys mode is not in the game (GameFeatures).
    void HideUnbuiltButtons();
    static void SetAllActive(const std::vector<Engine::Ref<Engine::GameObject>>& objects, bool active);

    Engine::Ref<UIPlayerInventory> _inventory;
    Engine::Ref<UiTimer> _timer;
    float _emojiDuration = kDefaultEmojiDuration;
    Engine::Ref<Engine::Image> _addEmojiImage;
    Engine::Ref<Engine::Image> _acceptEmojiImage;
    Engine::RoutineHandle _emojiRoutine;
    std::vector<Engine::Ref<Engine::GameObject>> _disabledInToysMode;
    Engine::Ref<Engine::GameObject> _tryToysButton;
    Engine::Ref<Engine::GameObject> _homeButton;
    Engine::Ref<IReviewPopup> _reviewPopup;
    Engine::Ref<Engine::GameObject> _timeOutDilame;
    Engine::Ref<Game::LevelTimer> _leveltimer;
    Engine::Ref<Game::Level> _level;
    std::vector<Engine::Ref<Engine::GameObject>> _disableonTutorial;

    Engine::Subscription _prepareToFinalSubscription;
    Engine::Subscription _tryToysTutorialSubscription;
    Engine::Subscription _timerDilemaSubscription;
    Engine::Subscription _botPressSubscription;
    Engine::Subscription _levelWinSubscription;
};

}  // namespace Game
