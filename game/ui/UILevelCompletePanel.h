#pragma once

#include <cstdint>
#include <string>

#include "game/meta/UICashView.h"
#include "game/ui/UIMultiplyerMinigame.h"
#include "game/ui/UIPanel.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace Game {

class Level;

// The panel of a won level: the headline and picture of the trade, the prize, and the two
// ways on. Continue lets the coins fly to the counter and credits the prize when the first one
// lands; multiply asks for a rewarded video and, when it pays, credits the prize times the
// arrow's multiplier at once and the prize again when the first coin lands. Either way the
// burst's end creates and starts the next level. The decline button appears NoThanksDelay
// seconds after the panel shows, unless the multiply button was pressed first.
//
// The panel pays once per show: after continue (or a paid video) every further continue or
// multiply request is ignored until the panel is shown again.
class UILevelCompletePanel : public UIPanel {
public:
    static constexpr const char* kGoodTradeHeadline = "AMAZING!";
    // The decline button's label while a video can multiply the prize.
    static constexpr const char* kDeclineLabel = "NO, THANKS";
    static constexpr const char* kOtherTradeHeadline = "GOOD\nTRADE!";
    static constexpr const char* kMultiplyPlacement = "MULTIPLY_BUTTON";
    static constexpr const char* kContinuePlacement = "CONTINUE_BUTTON";

    // ---- scene wiring ----
    UICashView* ProfitView() const { return _profitView.Get(); }
    void SetProfitView(UICashView* view) { _profitView = view; }
    UICashView* MultiplierResultView() const { return _multiplierResultView.Get(); }
    void SetMultiplierResultView(UICashView* view) { _multiplierResultView = view; }
    Engine::Button* MultiplyButton() const { return _multiplyButton.Get(); }
    void SetMultiplyButton(Engine::Button* button) { _multiplyButton = button; }
    UIMultiplyerMinigame* MultiplierGame() const { return _multiplierGame.Get(); }
    void SetMultiplierGame(UIMultiplyerMinigame* game) { _multiplierGame = game; }
    // The decline button, revealed after a delay.
    Engine::GameObject* LooseButton() const { return _looseButton.Get(); }
    void SetLooseButton(Engine::GameObject* go) { _looseButton = go; }
    Engine::Text* Header() const { return _header.Get(); }
    void SetHeader(Engine::Text* text) { _header = text; }
    Engine::Color ExelentTradeColor() const { return _exelentTradeColor; }
    void SetExelentTradeColor(Engine::Color c) { _exelentTradeColor = c; }
    Engine::Color BadTradeColor() const { return _badTradeColor; }
    void SetBadTradeColor(Engine::Color c) { _badTradeColor = c; }
    Engine::Image* EmodjiImage() const { return _emodjiImage.Get(); }
    void SetEmodjiImage(Engine::Image* image) { _emodjiImage = image; }
    // Sprite names of the reaction picture: a good trade, any other win.
    const std::string& ExelentEmodji() const { return _exelentEmodji; }
    void SetExelentEmodji(std::string sprite) { _exelentEmodji = std::move(sprite); }
    const std::string& BadTradeEmoji() const { return _badTradeEmoji; }
    void SetBadTradeEmoji(std::string sprite) { _badTradeEmoji = std::move(sprite); }
    Engine::GameObject* TryToysButton() const { return _tryToysButton.Get(); }
    void SetTryToysButton(Engine::GameObject* go) { _tryToysButton = go; }

    // ---- state ----
    bool IsVisible() const { return _isVisible; }
    // The multiply button was used since the panel was shown.
    bool IsRewardedClicked() const { return _isRewardedClicked; }
    // The rewarded video paid out since the panel was shown.
    bool IsRewardedViewed() const { return _isRewardedViewed; }
    // Continue or a paid video started the payout of this show.
    bool IsPayoutStarted() const { return _isPayoutStarted; }
    // The level taken at the last show or refresh.
    Level* GetLevel() const;

    // MinLevelReward, plus the level's profit when its trade was good.
    int32_t CurrentPrize() const;

    // ---- panel ----
    void OnShow() override;
    void OnHide() override;
    // While visible: the multiply button's interactable state follows the rewarded video's
    // availability (when an ads manager exists), and the result view shows prize x multiplier.
    void UpdateView() override;

    // ---- buttons ----
    void G_Multiply();
    void G_continue();
    // Credits the prize with no effect and no level change.
    void G_SilentGetMoney();
    // The game manager creates the next level and starts it.
    void StartNextLevel();
    void ShowLooseButton();

protected:
    // After every Update, so the result view shows this frame's arrow.
    void LateUpdate() override { UpdateView(); }
    void OnApplicationFocus(bool hasFocus) override;

private:
    void TakeCurrentLevel();
    void OnRewardedPaid();
    void CancelLooseButtonReveal();
    // Switching on leaves the try-toys and multiply buttons off while the try-toys mode and
    // rewarded videos are not in the game (GameFeatures).
    void SetTryToysButtonActive(bool active);
    void SetMultiplyButtonActive(bool active);
    static void AddCoins(int64_t amount);
    static void LightHaptic();

    Engine::Ref<UICashView> _profitView;
    Engine::Ref<UICashView> _multiplierResultView;
    Engine::Ref<Engine::Button> _multiplyButton;
    Engine::Ref<UIMultiplyerMinigame> _multiplierGame;
    Engine::Ref<Engine::GameObject> _looseButton;
    Engine::Ref<Engine::Text> _header;
    Engine::Color _exelentTradeColor{1, 1, 1, 1};
    Engine::Color _badTradeColor{1, 1, 1, 1};
    Engine::Ref<Engine::Image> _emodjiImage;
    std::string _exelentEmodji;
    std::string _badTradeEmoji;
    Engine::Ref<Engine::GameObject> _tryToysButton;
    Engine::Ref<Level> _level;

    bool _isVisible = false;
    bool _isRewardedClicked = false;
    bool _isRewardedViewed = false;
    bool _isPayoutStarted = false;
    Engine::RoutineHandle _looseButtonReveal;
};

}  // namespace Game
