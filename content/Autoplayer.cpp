/*
 * Plays the game through pointer input, as a person would: a routine looks at what is on screen,
 * takes one action, waits for the game to answer and looks again. Play is the outer loop; it hands
 * an open trade to PlayTrade, which asks Decide for one move at a time, and a visit to the toys to
 * PlayToys. Buttons are found by object name, component or panel type, so renaming an interface
 * object can stop the run from advancing. Results gather in _counts, to which GetSummary adds what
 * the profile holds.
 */
#include "content/Autoplayer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/flow/BaseGameManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/Level.h"
#include "game/meta/HomeCustomizationController.h"
#include "game/toys/PopItBoard.h"
#include "game/toys/PopItBubble.h"
#include "game/toys/PopitTryGame.h"
#include "game/toys/SquishToy.h"
#include "game/meta/PlayerProfileSystem.h"
#include "game/meta/ShopItemConfig.h"
#include "game/meta/UIPlayerInventory.h"
#include "game/meta/UIHomeUnitHud.h"
#include "game/meta/UIPlayerInventoryListItem.h"
#include "game/trading/ButtonForPress.h"
#include "game/trading/ExchangeController.h"
#include "game/trading/HandsController.h"
#include "game/trading/Player.h"
#include "game/trading/RaycastObjectManager.h"
#include "game/trading/PopItItemConfig.h"
#include "game/ui/UIController.h"
#include "game/ui/UIPanel.h"
#include "game/ui/Review.h"
#include "game/ui/UIReviewPopup.h"
#include "platform/backends/ScriptPlayer.h"
#include "platform/engine/Time.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Trace.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/UI.h"

namespace Content {

namespace {

using Game::ButtonType;
using Game::UIPanelType;

// Time a person takes to look before the next touch.
constexpr double kThinkSeconds = 0.6;
// Time to let a flicked toy land and the bot answer.
constexpr double kSettleSeconds = 2.0;
// Levels ended between two visits of the try-toys mode.
constexpr int32_t kLevelsBetweenToyVisits = 2;
// Most toys the autoplayer puts on its side in one trade.
constexpr int32_t kMaxToysOnTable = 4;
// Share of the screen height a flick travels when the table is not in view: straight up, from
// the strip well onto where the table is on a phone.
constexpr float kFlickHeight = 0.45f;
// How far the finger moves a frame while flicking, as a share of the screen height: above the
// 5 % a physics step that lifts a toy out of its slot, whether a step spans one frame or two.
constexpr float kFlickShareAFrame = 0.056f;
// Where the toys go on the player's half of the table, across it from the middle (world units).
constexpr std::array<float, 4> kDropOffsets{0.0f, -0.6f, 0.6f, -1.0f};

// The screen point over the player's half of the table where the next toy goes, or none when
// the table is not in the camera's view.
std::optional<Engine::Vector2> DropPoint(Game::Level& level, size_t toysOnTable) {
    Engine::Transform* side = level.GetTransform()->Find("PlayerSide");
    Engine::Camera* camera = Game::RaycastObjectManager::RayCamera();
    if (!camera) camera = Engine::Camera::Main();
    if (!side || !camera) return std::nullopt;
    // The offset goes along the world's x axis and its index wraps: with one toy down the next
    // goes to -0.6, and with four down it is 0 again.
    const Engine::Vector3 at =
        side->Position() + Engine::Vector3(kDropOffsets[toysOnTable % kDropOffsets.size()], 0, 0);
    const Engine::Vector3 screen = camera->WorldToScreenPoint(at);
    const auto w = static_cast<float>(Engine::Application::ScreenWidth());
    const auto h = static_cast<float>(Engine::Application::ScreenHeight());
    // A point behind the camera can still project to x and y inside the screen, so depth is tested
    // too.
    if (screen.z <= 0 || screen.x < 0 || screen.x > w || screen.y < 0 || screen.y > h) return std::nullopt;
    return Engine::Vector2(screen.x, screen.y);
}

// A flick as a person does it on any screen shape: the finger rests on the slot, goes up
// briskly (which lifts the toy), then on to the drop point over the table, and lets go there.
Engine::Routine FlickOnto(Engine::Vector2 from, Engine::Vector2 to) {
    // On a screen 1920 high this is about 107.5 pixels a frame.
    const float step = kFlickShareAFrame * static_cast<float>(Engine::Application::ScreenHeight());
    Engine::InputFeed::PointerMove(from);
    Engine::InputFeed::PointerDown(from);
    co_await Engine::NextFrame{};
    co_await Engine::NextFrame{};
    Engine::Vector2 at{from.x, from.y + step};
    Engine::InputFeed::PointerMove(at);
    co_await Engine::NextFrame{};
    const Engine::Vector2 rest = to - at;
    const float length = std::sqrt(rest.x * rest.x + rest.y * rest.y);
    // Rounding up keeps each move within one step: 500 pixels at 107.5 a step give 5 frames of
    // 100. The minimum of 1 leaves one move even when the finger is already at the target.
    const int frames = std::max(1, static_cast<int>(std::ceil(length / step)));
    const Engine::Vector2 start = at;
    for (int i = 1; i <= frames; ++i) {
        const float f = static_cast<float>(i) / static_cast<float>(frames);
        at = {start.x + rest.x * f, start.y + rest.y * f};
        Engine::InputFeed::PointerMove(at);
        co_await Engine::NextFrame{};
    }
    // The release gets a frame of its own before the caller goes on, so the next touch cannot fall
    // into the same frame.
    Engine::InputFeed::PointerUp(at);
    co_await Engine::NextFrame{};
}

// Buttons of the result panels, in the order a player who just wants to go on would take them.
constexpr std::array<std::string_view, 6> kResultButtons{"ContinueButton", "NoThanksButton", "GetButton",
                                                         "RestartButton",  "TryAgainButton", "HomeButton"};

Game::UIPanel* CurrentPanel() {
    Game::UIController* ui = Game::UIController::Instance();
    return ui ? ui->CurrentPanel() : nullptr;
}

// The current panel may be inactive, itself or through a parent; it does not count then, so
// nothing is tapped on a panel that is not shown.
bool PanelIs(UIPanelType type) {
    Game::UIPanel* panel = CurrentPanel();
    return panel && panel->PanelType() == type && panel->GetGameObject()->ActiveInHierarchy();
}

// Null without a manager, and also when the current level is of another type than Game::Level.
Game::Level* CurrentLevel() {
    Game::BaseGameManager* manager = Game::BaseGameManager::Instance();
    return manager ? dynamic_cast<Game::Level*>(manager->CurrentLevel()) : nullptr;
}

bool Lit(const Game::ButtonForPress* button) {
    return button && button->IsActive() && button->GetGameObject()->ActiveInHierarchy();
}

bool HandBusy(const Game::Player& player) {
    const Game::HandsController* hands = player.HandController();
    return hands && hands->IsHandInMove();
}

// The trade at this level is open: started, not closed, not ended.
bool Trading(const Game::Level& level) {
    // The panel test matters to PlayTrade: as soon as another panel becomes current its loop ends
    // and control returns to Play, even if the exchange is not done.
    const Game::ExchangeController* exchange = level.GetExchangeController();
    return exchange && !exchange->IsExchangeDone() && !level.IsLevelWinHandled() &&
           !level.IsLevelFailHandled() && PanelIs(UIPanelType::GAMEPLAY_PANEL);
}

}  // namespace

void Autoplayer::Start() {
    StartRoutine(Play());
}

// Both handlers capture this, so their subscriptions are given up before the component goes away.
void Autoplayer::OnDestroy() {
    _won = {};
    _failed = {};
}

// Works on a copy of the counters. Coins and toys come from the profile at the moment of the call;
// without a profile they keep the values in _counts. Toys are summed by amount, so three of one
// kind count as three.
Autoplayer::Summary Autoplayer::GetSummary() const {
    Summary summary = _counts;
    if (Game::BaseGameManager* manager = Game::BaseGameManager::Instance())
        if (Game::PlayerProfileSystem* profile = manager->ProfileSystem())
            if (Game::PlayerData* data = profile->PlayerProfile()) {
                summary.coins = data->SoftCurrencyAmount_Property();
                summary.toysOwned = 0;
                for (const auto& item : data->PlayerInventory.PlayerItems) summary.toysOwned += item.Amount;
            }
    return summary;
}

std::string Autoplayer::FormatSummary(const Summary& s) {
    char text[256];
    // The buffer size bounds the write: a longer text would be cut, not overrun.
    std::snprintf(text, sizeof text,
                  "autoplay: %d levels won, %d failed; toys given %d, received %d; %d coins, %d toys owned; "
                  "%d toy visits earned %d coins",
                  s.levelsWon, s.levelsFailed, s.toysGiven, s.toysReceived, s.coins, s.toysOwned, s.toyVisits,
                  s.toyCoins);
    return text;
}

// The parameter is a reference, which does not keep the object alive across a wait. The Ref is
// therefore made before the first wait and tested after it; if the object was destroyed meanwhile,
// nothing is tapped.
Engine::Routine Autoplayer::TapObject(const Engine::GameObject& object) {
    // A full-screen ad covers the game and takes every tap: the player waits for it to close
    // (headless it closes by itself), as long as an ad may run and a little more.
    Engine::Ref<Engine::GameObject> target(const_cast<Engine::GameObject*>(&object));
    // After 30 seconds the tap is made even if the ad card is still there, so a stuck ad cannot
    // hold the routine forever.
    for (double waited = 0; waited < 30.0 && AdOnScreen(); waited += Engine::Time::UnscaledDeltaTime())
        co_await Engine::NextFrame{};
    if (!target) co_return;
    // An object without a screen point is skipped silently. Callers are not told, so they look at
    // the game's state again instead of relying on the tap.
    if (auto at = Platform::ScriptPlayer::ScreenPointOf(*target))
        co_await Platform::ScriptPlayer::Press(*at, 0);
}

bool Autoplayer::AdOnScreen() {
    Engine::GameObject* card = GetWorld().Find("AdCard");
    return card && card->ActiveInHierarchy();
}

// Asked from the main menu, so it works from the home's configuration and not from buttons on
// screen. A price equal to the coins is affordable. Play relies on it: opening the home with
// nothing to buy would only close it again, and the menu would offer the upgrade once more before
// the start button.
bool Autoplayer::CanAffordAnUpgrade() const {
    auto* manager = dynamic_cast<Game::GameManager*>(Game::BaseGameManager::Instance());
    const Game::HomeCustomizationController* home = manager ? manager->HomeCustomizationController() : nullptr;
    const Game::PlayerProfileSystem* profile = manager ? manager->ProfileSystem() : nullptr;
    if (!home || !profile) return false;
    for (const Game::HouseUnit& unit : home->Config().HouseUnits) {
        const Game::HouseUnitItem* next = home->GetUpgradeDescrition(home->GetNextLevel(unit.UniqueId), unit.UniqueId);
        if (next && next->UpgradePrice <= profile->SoftCurrency()) return true;
    }
    return false;
}

// Looks at the live buttons of the home, unlike CanAffordAnUpgrade, and leaves out those that are
// hidden or not interactable. The cheapest wins; at equal prices the first one found stays. Null
// tells Play to close the home.
Engine::GameObject* Autoplayer::AffordableUpgradeButton() const {
    Engine::GameObject* best = nullptr;
    int32_t bestPrice = 0;
    for (Game::UIHomeUnitHud* hud : GetWorld().FindObjectsOfType<Game::UIHomeUnitHud>()) {
        Engine::Button* coins = hud->CoinsUpdateButton();
        const Game::HouseUnitItem* next = hud->GetNextUpgradeInfo();
        if (!coins || !next || !coins->IsInteractable() || !coins->GetGameObject()->ActiveInHierarchy() ||
            !hud->IsPlayerHasMoneyForUpdate())
            continue;
        if (!best || next->UpgradePrice < bestPrice) best = coins->GetGameObject(), bestPrice = next->UpgradePrice;
    }
    return best;
}

// The rate-us popup's next press: the fifth star, or the thank-you panel's button.
Engine::GameObject* Autoplayer::RateUsButton() const {
    for (Game::RateUs::UIReviewPopup* p : GetWorld().FindObjectsOfType<Game::RateUs::UIReviewPopup>()) {
        if (!p->IsVisible()) continue;
        // The thank-you panel is tested before the stars, so once it is up its button is the one
        // answer. While that button is not active yet the result is null, and the trade goes on.
        if (Engine::RectTransform* thanks = p->ThanksRoot(); thanks && thanks->GetGameObject()->ActiveInHierarchy()) {
            Engine::Transform* ok = thanks->Find("ThanksButton");
            return ok && ok->GetGameObject()->ActiveInHierarchy() ? ok->GetGameObject() : nullptr;
        }
        // A vote already given rules the star out, so it is not pressed again while the popup
        // changes over.
        if (Engine::RectTransform* vote = p->VoteRoot(); vote && vote->GetGameObject()->ActiveInHierarchy() &&
                                                          !Game::RateUs::Review::IsVoted()) {
            Engine::Transform* star = vote->Find("Stars/Star5");
            return star ? star->GetGameObject() : nullptr;
        }
    }
    return nullptr;
}

// The gameplay panel and the main menu are left out because Play and PlayTrade handle them with
// their own rules; a button there may share a name with the list without meaning that a result is
// to be dismissed.
Engine::GameObject* Autoplayer::ResultPanelButton() const {
    Game::UIPanel* panel = CurrentPanel();
    if (!panel || panel->PanelType() == UIPanelType::GAMEPLAY_PANEL ||
        panel->PanelType() == UIPanelType::MAIN_MENU_PANEL || !panel->GetGameObject()->ActiveInHierarchy())
        return nullptr;
    std::vector<Engine::Button*> buttons;
    panel->GetGameObject()->GetComponentsInChildren(buttons);
    // Names are the outer loop, so their order decides and not the order in the panel: an active
    // ContinueButton wins over a HomeButton that comes earlier in the hierarchy.
    for (std::string_view name : kResultButtons)
        for (Engine::Button* button : buttons)
            if (button->GetGameObject()->Name() == name && button->IsInteractable() &&
                button->GetGameObject()->ActiveInHierarchy())
                return button->GetGameObject();
    return nullptr;
}

// Gives at most one of two answers: the returned object can be flicked now, or tabToTap must be
// tapped first and the search repeated. Both null means that there is no toy to be had, owned or
// for coins.
Engine::GameObject* Autoplayer::SlotWithToy(Game::UIPlayerInventory& inventory,
                                            Engine::GameObject*& tabToTap) const {
    // What a finger can reach: the object itself, or the tab that shows it.
    auto reach = [&](Engine::GameObject* target) -> Engine::GameObject* {
        // A target hidden for some other reason than its tab, with no active tab section to show
        // it, gets null and drops out of the choice.
        if (target->ActiveInHierarchy()) return target;
        for (const auto& tab : inventory.Tabs()) {
            Engine::GameObject* root = tab.Root.Get();
            Engine::GameObject* section = tab.TabSection.Get();
            if (root && section && section->ActiveInHierarchy() &&
                target->GetTransform()->IsChildOf(root->GetTransform()))
                return section;
        }
        return nullptr;
    };
    // The cheapest toy it owns goes first; with none left, the cheapest toy the coins buy.
    Engine::GameObject* best = nullptr;
    Engine::GameObject* bestReach = nullptr;
    bool bestOwned = false;
    int32_t bestPrice = 0;
    const int32_t coins = GetSummary().coins;
    auto consider = [&](Engine::GameObject* target, bool owned, int32_t price) {
        // Owned comes before price: an owned toy worth 50 replaces a purchase at 10, and a
        // purchase never replaces an owned toy. Price decides only within the same group.
        if (best && (bestOwned && !owned)) return;
        if (best && bestOwned == owned && price >= bestPrice) return;
        Engine::GameObject* r = reach(target);
        // Reach is tested before the best is replaced, so a cheaper toy that no finger can get to
        // does not push out one that can be used.
        if (!r) return;
        best = target;
        bestReach = r;
        bestOwned = owned;
        bestPrice = price;
    };
    for (const auto& ref : inventory.ListItems()) {
        Game::UIPlayerInventoryListItem* slot = ref.Get();
        const Game::ShopItemConfig* item = slot ? slot->ShopItem() : nullptr;
        const Game::PopItItemConfig* config = item ? item->PopItConfig() : nullptr;
        if (!config) continue;
        // Owned toys are ranked by InGamePrice and purchases by the shop item's Price. The two are
        // never compared with each other, because consider settles ownership first.
        if (slot->PlayerHasItem()) {
            consider(slot->GetGameObject(), true, config->InGamePrice);
            continue;
        }
        for (const Game::PurchaseButton& buy : slot->PurchaseButtons()) {
            Engine::Button* button = buy.Button.Get();
            // Purchase buttons of other kinds than coins are passed over, so the player does not
            // start those purchases.
            if (buy.bType == Game::BUTTONTYPE::COINS && button && button->Interactable() &&
                item->Price <= coins)
                consider(button->GetGameObject(), false, item->Price);
        }
    }
    // When the reachable object is the target itself there is no tab to tap; when it is a tab
    // section, the target is still hidden and is not returned.
    tabToTap = best && bestReach != best ? bestReach : nullptr;
    return best && bestReach == best ? best : nullptr;
}

// Chooses a move without acting or changing any state: the press counters and the number of toys
// to offer are kept by PlayTrade. The tests are ordered, and an earlier one wins, so moving one
// changes how trades go.
Autoplayer::Move Autoplayer::Decide(Game::Level& level) const {
    const Game::Player* player = level.GetPlayer();
    const Game::ExchangeController* exchange = level.GetExchangeController();
    if (!player || !exchange) return Move::Wait;
    const bool plus = Lit(player->PlusButton());
    const bool accept = Lit(player->AcceptButton());
    const bool cancel = Lit(player->CancelButton());
    const int32_t mine = exchange->CurrentPlayerValue();
    const int32_t theirs = exchange->CurrentBotValue();
    const auto onTable = static_cast<int32_t>(exchange->PlayerItemsOnTable().size());

    if (Game::Level::IsTutorialRunning()) {
        // The bot guides: put a toy down, then press whatever it lights up.
        if (mine == 0) return Move::AddToy;
        if (plus) return Move::Plus;
        if (accept) return Move::Accept;
        return Move::Wait;
    }
    // In this mode no toys are added. The deal is taken when the bot's side has some value, and
    // otherwise called off if the cancel button is lit.
    if (level.IsLevelInDelemaMode())
        return accept && theirs > 0 ? Move::Accept : (cancel ? Move::Cancel : Move::Wait);
    if (onTable < _toysToOffer) return Move::AddToy;
    // Ask for more while the bot's side is worth less, twice at most; then take the deal.
    const bool askMore = theirs < mine && plus && _plusPresses < 2;
    if (exchange->LastBotPressButton() == ButtonType::Accept && accept && !askMore) return Move::Accept;
    if (askMore) return Move::Plus;
    if (exchange->LastBotPressButton() == ButtonType::Plus && onTable < kMaxToysOnTable) return Move::AddToy;
    // Two accepts in one trade are the limit on this path. After that the player cancels, so a bot
    // that does not agree cannot keep the trade going by this rule.
    if (accept && _acceptPresses < 2) return Move::Accept;
    return cancel ? Move::Cancel : Move::Wait;
}

// Runs one trade: each round looks at the state anew, makes at most one move and waits. The limits
// of Decide hold per trade because the counters are reset here.
Engine::Routine Autoplayer::PlayTrade(Game::Level& levelAtStart) {
    // The level may be destroyed during a wait; the loop and the final count test this Ref instead
    // of using the parameter.
    Engine::Ref<Game::Level> level(&levelAtStart);
    // The level's own outcome events: a win comes after the closing show, so after this routine.
    _won = levelAtStart.OnLevelWin().Subscribe([this] { ++_counts.levelsWon; });
    // Play can enter this routine again for the same level. Assigning to the member replaces the
    // earlier subscription, so one outcome is not counted twice.
    _failed = levelAtStart.OnLevelFail().Subscribe([this] { ++_counts.levelsFailed; });
    _toysToOffer = Engine::Random::Range(1, 3);  // one or two
    _plusPresses = 0;
    _acceptPresses = 0;
    bool outOfToys = false;
    while (level && Trading(*level)) {
        // The popup comes before any trade move, and the round starts over after it, because the
        // trade may have changed in the meantime.
        if (Engine::GameObject* star = RateUsButton()) {
            co_await TapObject(*star);
            co_await Engine::RealSeconds{kSettleSeconds};
            continue;
        }
        Game::Player* player = level->GetPlayer();
        if (!player || HandBusy(*player)) {
            co_await Engine::RealSeconds{0.25};
            continue;
        }
        Move move = Decide(*level);
        // Decide does not know that the toys ran out and may still ask for one, in the tutorial or
        // after the bot's plus. Without this replacement the loop would search the inventory again
        // and again.
        if (move == Move::AddToy && outOfToys) move = Lit(player->AcceptButton()) ? Move::Accept : Move::Wait;
        switch (move) {
            case Move::AddToy: {
                auto* inventory = GetWorld().FindObjectOfType<Game::UIPlayerInventory>();
                Engine::GameObject* tab = nullptr;
                Engine::GameObject* slot = inventory ? SlotWithToy(*inventory, tab) : nullptr;
                if (slot) {
                    const Game::ExchangeController* exchange = level->GetExchangeController();
                    // The number of toys already down picks the next drop offset, so the first
                    // four are aimed at different places.
                    const size_t onTable = exchange ? exchange->PlayerItemsOnTable().size() : 0;
                    if (auto at =
                            Platform::ScriptPlayer::ScreenPointOf(*slot, Platform::ScriptPlayer::kFlickPivot)) {
                        // Above the slot's top edge, the drop point can be reached with a flick.
                        if (auto to = DropPoint(*level, onTable); to && to->y > at->y)
                            co_await FlickOnto(*at, *to);
                        else
                            co_await Platform::ScriptPlayer::Flick(*at, kFlickHeight);
                    }
                    co_await Engine::RealSeconds{kSettleSeconds};
                } else if (tab) {
                    // This only opens the tab. The toy itself is flicked in a later round, when
                    // the slot can be reached.
                    co_await TapObject(*tab);
                    co_await Engine::RealSeconds{kThinkSeconds};
                } else {
                    outOfToys = true;
                    // With nothing left to offer, the threshold drops to 0 so that Decide goes
                    // past its first request for a toy to the buttons.
                    _toysToOffer = 0;
                }
                break;
            }
            case Move::Plus:
                // Counted before the tap, so a tap that misses also uses up a try and the number
                // of presses stays bounded.
                ++_plusPresses;
                co_await TapObject(*player->PlusButton()->GetGameObject());
                co_await Engine::RealSeconds{kSettleSeconds};
                break;
            case Move::Accept:
                ++_acceptPresses;
                co_await TapObject(*player->AcceptButton()->GetGameObject());
                co_await Engine::RealSeconds{kSettleSeconds};
                break;
            case Move::Cancel:
                co_await TapObject(*player->CancelButton()->GetGameObject());
                co_await Engine::RealSeconds{kSettleSeconds};
                break;
            case Move::Wait:
                co_await Engine::RealSeconds{0.25};
                break;
        }
    }
    // Toys change hands only in a finished exchange, so a trade that ended otherwise adds nothing
    // here. The level may also be gone by now.
    if (Game::Level* l = level.Get())
        if (Game::ExchangeController* exchange = l->GetExchangeController();
            exchange && exchange->IsExchangeDone()) {
            _counts.toysGiven += static_cast<int32_t>(exchange->PlayerItemsOnTable().size());
            _counts.toysReceived += static_cast<int32_t>(exchange->BotItemsOnTable().size());
        }
}

Engine::Routine Autoplayer::PopWholeBoard() {
    Game::PopitTryGame* play = Game::PopitTryGame::Instance();
    Engine::GameObject* toy = play ? play->Playerable() : nullptr;
    auto* board = toy ? toy->GetComponent<Game::PopItBoard>() : nullptr;
    if (!board) co_return;
    Engine::Ref<Game::PopItBoard> boardRef(board);
    std::vector<Engine::Ref<Game::PopItBubble>> bubbles;
    // The list is taken before the first tap and holds Refs, since bubbles may be destroyed while
    // the taps run. Each bubble gets at most one tap, and those already pressed are skipped.
    for (Game::PopItBubble* b : toy->GetComponentsInChildren<Game::PopItBubble>()) bubbles.emplace_back(b);
    for (const auto& ref : bubbles) {
        Game::PopItBubble* b = ref.Get();
        if (!b || b->IsPooped()) continue;
        co_await TapObject(*b->GetGameObject());
    }
    // The board turns over for the next pass.
    while (boardRef && boardRef->IsTurning()) co_await Engine::NextFrame{};
}

// One visit: pop a board, squeeze a toy, go home. A toy kind whose tab is not found is skipped,
// and the visit goes on.
Engine::Routine Autoplayer::PlayToys(const Engine::GameObject& button) {
    const int32_t coinsBefore = GetSummary().coins;
    co_await TapObject(button);
    co_await Engine::RealSeconds{kSettleSeconds};
    Game::GameManager* manager = Game::GameManager::Instance();
    // The tap may have missed. If the mode did not change, this is not counted as a visit and Play
    // carries on from the panel on screen.
    if (!manager || manager->CurrentGameMode() != Game::GameModeType::TRYTOYS) co_return;
    ++_counts.toyVisits;

    Game::UIPlayerInventory* inventory = GetWorld().FindObjectOfType<Game::UIPlayerInventory>();
    auto showTab = [&](Game::ItemSortType kind) -> Engine::GameObject* {
        if (!inventory) return nullptr;
        for (const auto& tab : inventory->Tabs()) {
            Engine::GameObject* section = tab.TabSection.Get();
            Engine::GameObject* root = tab.Root.Get();
            if (!section || !root || !section->ActiveInHierarchy()) continue;
            // A tab belongs to the kind if its Content is the root the inventory uses for that
            // kind. The first test keeps a missing Content from matching a missing root.
            if (root->GetTransform()->Find("Content") &&
                root->GetTransform()->Find("Content") == inventory->RootFor(kind))
                return section;
        }
        return nullptr;
    };
    if (Engine::GameObject* tab = showTab(Game::ItemSortType::POPIT)) {
        co_await TapObject(*tab);
        co_await Engine::RealSeconds{kThinkSeconds};
        co_await PopWholeBoard();
    }
    if (Engine::GameObject* tab = showTab(Game::ItemSortType::SQUSH)) {
        co_await TapObject(*tab);
        co_await Engine::RealSeconds{kThinkSeconds};
        Game::PopitTryGame* play = Game::PopitTryGame::Instance();
        // The toy on the play spot may still be the board from before if the tab tap had no
        // effect, so it is pressed only when it has a SquishToy.
        if (Engine::GameObject* toy = play ? play->Playerable() : nullptr; toy && toy->GetComponentInChildren<Game::SquishToy>()) {
            if (auto at = Platform::ScriptPlayer::ScreenPointOf(*toy))
                co_await Platform::ScriptPlayer::Press(*at, 1.5);
            co_await Engine::RealSeconds{6.0};  // it relaxes slowly
        }
    }
    // The coin burst lands before it leaves.
    co_await Engine::RealSeconds{kSettleSeconds};
    if (Game::UIPanel* panel = CurrentPanel())
        if (Engine::Transform* home = panel->GetTransform()->Find("Root/HomeButton");
            home && home->GetGameObject()->ActiveInHierarchy())
            co_await TapObject(*home->GetGameObject());
    co_await Engine::RealSeconds{kSettleSeconds};
    // The difference between the profile's coins now and at the start, taken after the waits so
    // that rewards still on their way are included.
    _counts.toyCoins += GetSummary().coins - coinsBefore;
}

// The checks run from what blocks the screen to what is optional, and most handled cases start the
// loop again so that the next choice is made on fresh state.
Engine::Routine Autoplayer::Play() {
    // Zero levels to play means no end. The count rises in the outcome handlers set by PlayTrade,
    // so a win that comes after that routine still ends the run.
    while (_levelsToPlay == 0 || _counts.levelsWon + _counts.levelsFailed < _levelsToPlay) {
        // Standing at the top, this wait makes every pass give up control at least once; without
        // it a pass that finds nothing to do would spin within one frame.
        co_await Engine::RealSeconds{kThinkSeconds};
        // The SDK's privacy popup at the first launch: the player reads it and presses Continue.
        if (Engine::GameObject* privacy = GetWorld().Find("PrivacyPolicy")) {
            if (Engine::Transform* accept = privacy->GetTransform()->Find("SafeArea/Window/Popup/AcceptButton");
                accept && accept->GetGameObject()->ActiveInHierarchy())
                co_await TapObject(*accept->GetGameObject());
            // Nothing else is tried while the popup exists, even before its button is active.
            continue;
        }
        if (Game::Level* level = CurrentLevel(); level && Trading(*level)) {
            co_await PlayTrade(*level);
            continue;
        }
        if (PanelIs(UIPanelType::ROOM_UPGRADE_PANEL)) {
            // In the home: build what the coins pay for, the cheapest first, then back.
            Game::UIPanel* home = CurrentPanel();
            // One purchase a pass: the prices and coins are read again before the next, and the
            // home is closed only when no button qualifies.
            Engine::GameObject* buy = AffordableUpgradeButton();
            Engine::Transform* close = home->GetTransform()->Find("Root/CloseButton");
            if (buy)
                co_await TapObject(*buy);
            else if (close && close->GetGameObject()->ActiveInHierarchy())
                co_await TapObject(*close->GetGameObject());
            co_await Engine::RealSeconds{kSettleSeconds};
            continue;
        }
        if (PanelIs(UIPanelType::MAIN_MENU_PANEL)) {
            Game::UIPanel* menu = CurrentPanel();
            // The upgrade comes before the start button, so coins are spent before the next level
            // begins.
            if (Engine::Transform* upgrade = menu->GetTransform()->Find("Root/RoomUpgradeButton");
                upgrade && upgrade->GetGameObject()->ActiveInHierarchy() && CanAffordAnUpgrade()) {
                co_await TapObject(*upgrade->GetGameObject());
                co_await Engine::RealSeconds{kSettleSeconds};
                continue;
            }
            if (Engine::Transform* start = menu->GetTransform()->Find("Root/StartButton");
                start && start->GetGameObject()->ActiveInHierarchy())
                co_await TapObject(*start->GetGameObject());
            co_await Engine::RealSeconds{kSettleSeconds};
            continue;
        }
        // Now and then, between levels, it plays with the toys (the won level's PLAY TOYS).
        if (const int32_t ended = _counts.levelsWon + _counts.levelsFailed;
            PanelIs(UIPanelType::LEVEL_COMPLETE_PANEL) && ended - _levelsAtLastVisit >= kLevelsBetweenToyVisits) {
            Engine::Transform* toys = CurrentPanel()->GetTransform()->Find("Root/TryToysButton");
            if (toys && toys->GetGameObject()->ActiveInHierarchy()) {
                // Set before the visit, so a visit that fails to open is not retried at once:
                // after one at 2 ended levels, the next comes at 4 or later.
                _levelsAtLastVisit = ended;
                co_await PlayToys(*toys->GetGameObject());
                continue;
            }
        }
        // Must stay below the toy visit: on the level-complete panel it would press a button that
        // leaves the panel, and the visit would not come about.
        if (Engine::GameObject* button = ResultPanelButton()) {
            co_await TapObject(*button);
            co_await Engine::RealSeconds{kSettleSeconds};
            continue;
        }
        // Still among the toys (a tap that went astray): home, and on with the trades.
        if (Game::GameManager* manager = Game::GameManager::Instance();
            manager && manager->CurrentGameMode() == Game::GameModeType::TRYTOYS)
            if (Game::UIPanel* panel = CurrentPanel())
                if (Engine::Transform* home = panel->GetTransform()->Find("Root/HomeButton");
                    home && home->GetGameObject()->ActiveInHierarchy()) {
                    co_await TapObject(*home->GetGameObject());
                    co_await Engine::RealSeconds{kSettleSeconds};
                }
    }
    if (Engine::Trace::Enabled()) {
        const Summary s = GetSummary();
        Engine::Trace::Write(
            "autoplay",
            {{"won", s.levelsWon}, {"failed", s.levelsFailed}, {"coins", s.coins}, {"toys", s.toysOwned},
             {"toy_visits", s.toyVisits}, {"toy_coins", s.toyCoins}});
    }
    // Set last, after the closing trace is written; with no level limit the loop does not end and
    // this stays unset.
    _finished = true;
}

}  // namespace Content
