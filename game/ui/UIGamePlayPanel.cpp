/*
 * Sets the overlay up anew on each show and takes its event wiring down on hide. OnShow caches the
 * current level and its countdown, subscribes to game events and decides which objects are on;
 * UpdateView then works from that cached pair. Event callbacks hold a Ref to the panel and do
 * nothing once it is gone. The game-finished slot holds a single function, so the panel chains
 * itself into it and has to take itself out again.
 */
#include "game/ui/UIGamePlayPanel.h"

#include <nlohmann/json.hpp>

#include "game/flow/GameFeatures.h"

#include "game/flow/GameManager.h"
#include "game/flow/Level.h"
#include "game/flow/LevelTimer.h"
#include "game/meta/UIPlayerInventory.h"
#include "game/toys/PopItBoard.h"
#include "game/toys/PopitTryGame.h"
#include "game/trading/BotController.h"
#include "game/trading/Final.h"
#include "game/ui/ReviewGate.h"
#include "platform/engine/Trace.h"
#include "platform/prefs/PlayerPrefs.h"

namespace Game {

namespace {

// Null entries are kept as empty refs; SetAllActive skips them.
std::vector<Engine::Ref<Engine::GameObject>> ToRefs(const std::vector<Engine::GameObject*>& objects) {
    std::vector<Engine::Ref<Engine::GameObject>> out;
    out.reserve(objects.size());
    for (Engine::GameObject* go : objects) out.emplace_back(go);
    return out;
}

void SetObjectActive(Engine::Component* c, bool active) {
    if (c) c->GetGameObject()->SetActive(active);
}

void TraceGameplay(const char* event) {
    if (Engine::Trace::Enabled()) Engine::Trace::Write("gameplay", {{"event", event}});
}

}  // namespace

void UIGamePlayPanel::SetDisabledInToysMode(std::vector<Engine::GameObject*> objects) {
    _disabledInToysMode = ToRefs(objects);
}

void UIGamePlayPanel::SetDisableonTutorial(std::vector<Engine::GameObject*> objects) {
    _disableonTutorial = ToRefs(objects);
}

void UIGamePlayPanel::SetAllActive(const std::vector<Engine::Ref<Engine::GameObject>>& objects, bool active) {
    for (const auto& ref : objects)
        if (Engine::GameObject* go = ref.Get()) go->SetActive(active);
}

void UIGamePlayPanel::OnShow() {
    if (Engine::GameObject* button = _tryToysButton.Get()) button->SetActive(true);

    Engine::Ref<UIGamePlayPanel> self(this);
    _prepareToFinalSubscription = Final::OnPrepareToFinal().Subscribe([self] {
        if (UIGamePlayPanel* panel = self.Get()) panel->OnPreparetoFinal();
    });
    // Reset first because the subscription below is conditional: one from an earlier show would
    // otherwise survive when the tutorial is no longer needed.
    _tryToysTutorialSubscription.Reset();
    if (PopitTryGame::IsTutorialNeeded() > 0)
        _tryToysTutorialSubscription = PopItBoard::OnCanDisableTutorial().Subscribe([self] {
            if (UIGamePlayPanel* panel = self.Get()) panel->_tryToysTutorialSubscription.Reset();
        });

    UIPlayerInventory* inventory = _inventory.Get();
    // HideInventory switched this off when the previous game finished.
    SetObjectActive(inventory, true);
    AddGameFinishedHandler();

    if (Engine::GameObject* cover = _timeOutDilame.Get()) cover->SetActive(false);
    _timerDilemaSubscription = Level::OnTimerDilema().Subscribe([self] {
        if (UIGamePlayPanel* panel = self.Get()) panel->OnTimeOut();
    });

    BaseGameManager* manager = BaseGameManager::Instance();
    // Null when the current level is some other BaseLevel; the panel then shows no timer and
    // subscribes to no level events.
    Level* level = manager ? dynamic_cast<Level*>(manager->CurrentLevel()) : nullptr;
    _level = level;
    _botPressSubscription.Reset();
    _levelWinSubscription.Reset();
    if (level) {
        if (BotController* bot = level->GetBotController())
            _botPressSubscription = bot->OnBotPressButton().Subscribe([self](ButtonType type) {
                if (UIGamePlayPanel* panel = self.Get()) panel->OnBotPressButton(type);
            });
        _levelWinSubscription = level->OnLevelWin().Subscribe([self] {
            if (UIGamePlayPanel* panel = self.Get()) panel->UpdateTutorialObjects();
        });
    }

    _leveltimer = level ? level->GetLevelTimer() : nullptr;
    if (UiTimer* timer = _timer.Get()) {
        if (level && level->UseTimer()) {
            // Switched back on here: a level without a countdown before this one switched it off.
            timer->GetGameObject()->SetActive(true);
            const GameConfig* config = BaseGameManager::Config();
            // Seeds the display with the full time, since UpdateView writes nothing until the
            // countdown has started. Without a config the default LevelTimer of GameConfig is
            // used.
            timer->UpdateTime(static_cast<float>(config ? config->LevelTimer : GameConfig{}.LevelTimer));
            timer->StopBlinking();
        } else {
            timer->GetGameObject()->SetActive(false);
        }
    }

    if (inventory) inventory->Initialize();

    // The order of these passes decides for an object in both lists. In the toys mode it goes on
    // here and off in the next pass; in a trade with the tutorial needed it goes on, on again,
    // then off in the last pass.
    SetAllActive(_disableonTutorial, true);
    GameManager* game = GameManager::Instance();
    const bool toysMode = game && game->CurrentGameMode() == GameModeType::TRYTOYS;
    SetAllActive(_disabledInToysMode, !toysMode);
    // The way home from the toys; a trade is left through its own result panels.
    if (Engine::GameObject* home = _homeButton.Get()) home->SetActive(toysMode);
    if (Level::IsTutorialNeeded() > 0) SetAllActive(_disableonTutorial, false);
    // Runs last, so that neither the start of OnShow nor a list containing the try-toys button can
    // leave it on.
    HideUnbuiltButtons();
}

void UIGamePlayPanel::HideUnbuiltButtons() {
    if (GameFeatures::TryToysMode()) return;
    if (Engine::GameObject* button = _tryToysButton.Get()) button->SetActive(false);
}

void UIGamePlayPanel::OnHide() {
    RemoveGameFinishedHandler();
    Level* level = _level.Get();
    if (level && level->UseTimer())
        if (UiTimer* timer = _timer.Get()) timer->StopBlinking();
    _timerDilemaSubscription.Reset();
    _botPressSubscription.Reset();
    _levelWinSubscription.Reset();
    _prepareToFinalSubscription.Reset();
    if (UIPlayerInventory* inventory = _inventory.Get()) inventory->SubscribeEvents(false);
}

// Covers a panel destroyed without being hidden, which would leave its handler in the slot. After
// OnHide this finds nothing of its own and changes nothing.
void UIGamePlayPanel::OnDestroy() {
    RemoveGameFinishedHandler();
}

void UIGamePlayPanel::UpdateView() {
    LevelTimer* levelTimer = _leveltimer.Get();
    if (!levelTimer || !levelTimer->IsTimerStarted()) return;
    Level* level = _level.Get();
    if (!level || !level->UseTimer()) return;
    if (UiTimer* timer = _timer.Get()) timer->UpdateTime(levelTimer->CurrentValuer());
}

void UIGamePlayPanel::OnPreparetoFinal() {
    if (Engine::GameObject* button = _tryToysButton.Get()) button->SetActive(false);
}

void UIGamePlayPanel::HideInventory() {
    SetObjectActive(_inventory.Get(), false);
}

void UIGamePlayPanel::OnTimeOut() {
    if (UiTimer* timer = _timer.Get()) timer->StopBlinking();
    // The cover stays up until the next OnShow switches it off.
    if (Engine::GameObject* cover = _timeOutDilame.Get()) cover->SetActive(true);
    TraceGameplay("time_out");
}

void UIGamePlayPanel::UpdateTutorialObjects() {
    SetAllActive(_disableonTutorial, !(Level::IsTutorialNeeded() > 0));
    // The list may have just switched the try-toys button on.
    HideUnbuiltButtons();
}

void UIGamePlayPanel::OnBotPressButton(ButtonType type) {
    switch (type) {
        case ButtonType::Plus:
            ShowEmoji(_addEmojiImage.Get());
            break;
        case ButtonType::Accept:
            ShowEmoji(_acceptEmojiImage.Get());
            break;
        default:
            break;
    }
}

void UIGamePlayPanel::ShowEmoji(Engine::Image* image) {
    // The old routine must stop first, or its ending would hide the new image early. With a 1 s
    // duration and a second press at 0.7 s, the same image would vanish at 1.0 s instead of 1.7 s.
    if (_emojiRoutine) StopRoutine(_emojiRoutine);
    _emojiRoutine = {};
    SetObjectActive(_addEmojiImage.Get(), false);
    SetObjectActive(_acceptEmojiImage.Get(), false);
    if (Engine::Trace::Enabled()) {
        const char* which = !image                             ? "none"
                            : image == _acceptEmojiImage.Get() ? "accept"
                            : image == _addEmojiImage.Get()    ? "add"
                                                               : "other";
        Engine::Trace::Write("gameplay", {{"event", "emoji"}, {"emoji", which}});
    }
    // A null image still starts the routine, so IsEmojiRunning stays true for the duration with
    // nothing shown.
    _emojiRoutine = StartRoutine(EmojiRoutine(Engine::Ref<Engine::Image>(image)));
}

// The Ref is taken by value so that it lives in the coroutine across the wait, and it is read
// again afterwards because the image may be gone by then.
Engine::Routine UIGamePlayPanel::EmojiRoutine(Engine::Ref<Engine::Image> image) {
    SetObjectActive(image.Get(), true);
    co_await Engine::Seconds{_emojiDuration};
    SetObjectActive(image.Get(), false);
    _emojiRoutine = {};
}

// Every early return leaves both callbacks uncalled, so whatever beforeStart switches off is
// touched only when a popup really shows.
void UIGamePlayPanel::TryShowRateUs(std::function<void()> beforeStart, std::function<void()> afterComplete) {
    BaseGameManager* manager = BaseGameManager::Instance();
    const int32_t levelNumber = (manager ? manager->CurrentLevelID() : 0) + 1;
    // Level numbers are ids plus one: id 4 gives 5, which returns for a stored target of 6 and
    // passes for 5. An unset target reads -1 and passes.
    if (levelNumber < Engine::PlayerPrefs::GetInt(kDisplayTargetLevelKey, -1)) return;
    if (Engine::PlayerPrefs::GetInt(kRateUsVotedKey, 0) > 0) return;
    if (!ReviewGate::IsReviewAvailable()) return;
    // An unset count reads -500 and returns, so a positive value must have been stored.
    if (Engine::PlayerPrefs::GetInt(kRateUsCountDownKey, -500) <= 0) return;
    if (!ReviewGate::IsCanShowReview()) return;
    // Without a popup nothing would ever call afterComplete: the player's buttons would stay off.
    IReviewPopup* popup = _reviewPopup.Get();
    if (!popup) return;

    if (beforeStart) beforeStart();
    TraceGameplay("rate_us");
    popup->Show();
    Engine::Ref<IReviewPopup> popupRef(popup);
    popup->SetVisibilityCallback([popupRef, afterComplete](bool isVisible, bool) {
        if (isVisible) return;
        // Copied to a local because clearing the popup's callback can destroy this lambda together
        // with its captures. Clearing also makes afterComplete run at most once per showing.
        std::function<void()> done = afterComplete;
        if (IReviewPopup* p = popupRef.Get()) p->SetVisibilityCallback({});
        if (done) done();
    });
}

// ---- Level::OnGameFinished ----

void UIGamePlayPanel::GameFinishedHandler::operator()() const {
    if (previous) previous();
    if (UIGamePlayPanel* p = panel.Get()) p->HideInventory();
}

void UIGamePlayPanel::AddGameFinishedHandler() {
    std::function<void()>& slot = Level::OnGameFinished();
    // A second show without a hide must not wrap the handler in itself: HideInventory would run
    // twice, and one removal would leave the inner copy behind.
    if (auto* mine = slot.target<GameFinishedHandler>(); mine && mine->panel == this) return;
    Level::SetOnGameFinished(GameFinishedHandler{Engine::Ref<UIGamePlayPanel>(this), slot});
}

void UIGamePlayPanel::RemoveGameFinishedHandler() {
    std::function<void()>& slot = Level::OnGameFinished();
    auto* mine = slot.target<GameFinishedHandler>();
    if (!mine || mine->panel != this) return;  // not ours (or already removed)
    // Copied out first, since mine points into the slot that the next call replaces.
    std::function<void()> previous = mine->previous;
    Level::SetOnGameFinished(std::move(previous));
}

}  // namespace Game
