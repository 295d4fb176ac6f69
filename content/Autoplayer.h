#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Random.h"

namespace Game {
class Level;
class ButtonForPress;
class UIPlayerInventory;
}  // namespace Game

namespace Content {

// A simple built-in player. It looks at what the screen shows (the current panel, the toys and
// values on the table, which of its buttons are lit, the toys left in its inventory strip) and
// acts only through the pointer, as a person does: it taps the start button, flicks toys from
// the strip onto the table, presses Plus, Accept or Cancel, and taps through the result panels,
// level after level.
class Autoplayer final : public Engine::Component {
public:
    struct Summary {
        int32_t levelsWon = 0;
        int32_t levelsFailed = 0;
        int32_t coins = 0;
        int32_t toysOwned = 0;
        int32_t toysGiven = 0;     // toys the player handed over in won trades
        int32_t toysReceived = 0;  // toys the bot handed over in won trades
        int32_t toyVisits = 0;     // visits of the try-toys mode
        int32_t toyCoins = 0;      // coins earned there
    };

    // Plays until this many levels have ended (won or failed); 0 plays on until the run stops.
    void SetLevelsToPlay(int32_t levels) { _levelsToPlay = levels; }
    bool Finished() const { return _finished; }
    // What has happened so far; coins and toys are read from the profile when asked.
    Summary GetSummary() const;
    static std::string FormatSummary(const Summary& summary);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    enum class Move { Wait, AddToy, Plus, Accept, Cancel };

    Engine::Routine Play();
    Engine::Routine PlayTrade(Game::Level& level);
    Engine::Routine TapObject(const Engine::GameObject& object);
    bool AdOnScreen();
    // A visit of the try-toys mode: a whole pop-it board, a squeeze of a squish, then home.
    Engine::Routine PlayToys(const Engine::GameObject& button);
    Engine::Routine PopWholeBoard();
    Move Decide(Game::Level& level) const;
    // The first slot of the strip with a toy left, on any tab; switches tabs by tapping them.
    Engine::GameObject* SlotWithToy(Game::UIPlayerInventory& inventory, Engine::GameObject*& tabToTap) const;
    Engine::GameObject* ResultPanelButton() const;
    // The home: whether the coins pay for any unit's next level, and the coin button of the
    // cheapest affordable one in the room-upgrade view.
    bool CanAffordAnUpgrade() const;
    Engine::GameObject* AffordableUpgradeButton() const;
    // The rate-us popup's next press, while it is up.
    Engine::GameObject* RateUsButton() const;

    int32_t _levelsToPlay = 0;
    int32_t _levelsAtLastVisit = 0;
    bool _finished = false;
    Summary _counts;
    Engine::Subscription _won;
    Engine::Subscription _failed;
    // Per trade.
    int32_t _toysToOffer = 0;
    int32_t _plusPresses = 0;
    int32_t _acceptPresses = 0;
};

}  // namespace Content
