#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/json/JsonField.h"

namespace Game {

// Vibration lengths of the three impact strengths, in milliseconds.
struct VibrationConfig {
    int64_t LightImpactFeedbackVibrationTimeMiliseconds = 0;
    int64_t MediumImpactFeedbackVibrationTimeMiliseconds = 0;
    int64_t HeavyImpactFeedbackVibrationTimeMiliseconds = 0;

    static constexpr auto JsonFields() {
        return std::tuple{Engine::JsonField("LightImpactFeedbackVibrationTimeMiliseconds",
                                            &VibrationConfig::LightImpactFeedbackVibrationTimeMiliseconds),
                          Engine::JsonField("MediumImpactFeedbackVibrationTimeMiliseconds",
                                            &VibrationConfig::MediumImpactFeedbackVibrationTimeMiliseconds),
                          Engine::JsonField("HeavyImpactFeedbackVibrationTimeMiliseconds",
                                            &VibrationConfig::HeavyImpactFeedbackVibrationTimeMiliseconds)};
    }
};

// Timing of the level result panels.
struct AdsConfig {
    // Seconds before the level-complete panel offers its decline button.
    float NoThanksDelay = 1;

    static constexpr auto JsonFields() {
        return std::tuple{Engine::JsonField("NoThanksDelay", &AdsConfig::NoThanksDelay)};
    }
};

// Pacing of the coin rewards for popping bubbles in try-toys mode.
struct TryToysSettings {
    int32_t MinNumClicksBeforeReward = 15;
    int32_t MaxNumClicksBeforeReward = 25;
    int32_t Reward = 50;

    // A uniform draw from MinNumClicksBeforeReward (inclusive) to MaxNumClicksBeforeReward
    // (exclusive); the minimum itself when the two are equal (or the maximum is smaller).
    int32_t GetRandomClickNum() const;

    static constexpr auto JsonFields() {
        return std::tuple{
            Engine::JsonField("MinNumClicksBeforeReward", &TryToysSettings::MinNumClicksBeforeReward),
            Engine::JsonField("MaxNumClicksBeforeReward", &TryToysSettings::MaxNumClicksBeforeReward),
            Engine::JsonField("Reward", &TryToysSettings::Reward)};
    }
};

// Effects of the pop-it board.
struct EffectSetting {
    // Name of the effect template spawned on each popped bubble; empty for none.
    std::string PushBubbleFX;

    static constexpr auto JsonFields() {
        return std::tuple{Engine::JsonField("PushBubbleFX", &EffectSetting::PushBubbleFX)};
    }
};

// How the bot across the table paces and prices its moves. Each value has a range it must keep
// to; a value missing from the asset or outside its range is logged and the default below is
// used instead.
struct BotSettings {
    // Upper end of the delay before the bot's opening toy, in seconds (0 to 2); the levels give
    // it to their bot as its delay before placing.
    float DelayBeforePlaceItem = 1.0f;
    // Lower end of that delay, in seconds (0 to 2).
    float MinOpeningDelay = 0.3f;
    // The bot answers a Plus after a delay drawn from 0 to this, in seconds (0 to 10).
    float MaxAnswerDelay = 1.0f;
    // In the tutorial every toy lands this long after the press, in seconds (0 to 10).
    float TutorialPlaceDelay = 1.0f;
    // The price limit of the toys offered in the tutorial (0 to 1e9).
    float TutorialPriceLimit = 1000.0f;
    // The smallest price limit of a toy added in answer to a Plus (0 to 1e9).
    float MinPlusPriceLimit = 50.0f;
    // A toy without a configured value gets one drawn from this range, both ends included, once
    // per run (1 to 1000000, the minimum not above the maximum).
    int32_t MinRandomPrice = 10;
    int32_t MaxRandomPrice = 199;
    // Seconds the bot's hand takes to carry a toy to the table (0.01 to 5).
    float HandCarryDuration = 0.25f;

    static constexpr auto JsonFields() {
        return std::tuple{Engine::JsonField("DelayBeforePlaceItem", &BotSettings::DelayBeforePlaceItem),
                          Engine::JsonField("MinOpeningDelay", &BotSettings::MinOpeningDelay),
                          Engine::JsonField("MaxAnswerDelay", &BotSettings::MaxAnswerDelay),
                          Engine::JsonField("TutorialPlaceDelay", &BotSettings::TutorialPlaceDelay),
                          Engine::JsonField("TutorialPriceLimit", &BotSettings::TutorialPriceLimit),
                          Engine::JsonField("MinPlusPriceLimit", &BotSettings::MinPlusPriceLimit),
                          Engine::JsonField("MinRandomPrice", &BotSettings::MinRandomPrice),
                          Engine::JsonField("MaxRandomPrice", &BotSettings::MaxRandomPrice),
                          Engine::JsonField("HandCarryDuration", &BotSettings::HandCarryDuration)};
    }
};

// Timing of a trader's hands pressing a button and carrying toys, in seconds (each 0 to 5; the
// offset 0 to 2 units). Checked like BotSettings.
struct HandSettings {
    // The hand's jump to the button's press point.
    float PressJumpDuration = 0.15f;
    // When, from the start of the jump, the button goes down.
    float ButtonPressTime = 0.25f;
    // The pause on the button before the hand goes back.
    float PressHoldDuration = 0.25f;
    // The hand's way back to rest.
    float ReturnDuration = 0.15f;
    // A carried toy lands up to this far (world units, along x and z) from its target.
    float CarryOffsetRange = 0.5f;

    static constexpr auto JsonFields() {
        return std::tuple{Engine::JsonField("PressJumpDuration", &HandSettings::PressJumpDuration),
                          Engine::JsonField("ButtonPressTime", &HandSettings::ButtonPressTime),
                          Engine::JsonField("PressHoldDuration", &HandSettings::PressHoldDuration),
                          Engine::JsonField("ReturnDuration", &HandSettings::ReturnDuration),
                          Engine::JsonField("CarryOffsetRange", &HandSettings::CarryOffsetRange)};
    }
};

// One level: the name of the registered template that builds its scene content (the level
// component with its stages, table, buttons, hands, camera and light).
struct LevelConfig {
    std::string LevelTemplate;

    bool IsSet() const { return !LevelTemplate.empty(); }

    static constexpr auto JsonFields() {
        return std::tuple{Engine::JsonField("LevelTemplate", &LevelConfig::LevelTemplate)};
    }
};

// An ordered list of levels.
struct LevelList {
    std::vector<LevelConfig> Levels;

    size_t Count() const { return Levels.size(); }
    bool Empty() const { return Levels.empty(); }
    const LevelConfig& operator[](size_t index) const { return Levels[index]; }

    static constexpr auto JsonFields() { return std::tuple{Engine::JsonField("Levels", &LevelList::Levels)}; }
};

// A number of one toy: Item is the name of the toy template (the one carrying the item
// component).
struct ItemsInventory {
    std::string Item;
    int32_t NumberOfItems = 0;

    static constexpr auto JsonFields() {
        return std::tuple{Engine::JsonField("Item", &ItemsInventory::Item),
                          Engine::JsonField("NumberOfItems", &ItemsInventory::NumberOfItems)};
    }
};

using ItemsInventories = std::vector<ItemsInventory>;

// Every tuning number of the game, read from the "GameConfig" asset. Read-only at run time.
struct GameConfig {
    static constexpr std::string_view AssetName = "GameConfig";

    Game::VibrationConfig VibrationConfig;
    LevelList BaseLevels;
    LevelList LoopLevels;
    Game::AdsConfig AdsConfig;
    // Names of the pop sounds of the pop-it board.
    std::vector<std::string> PopitSounds;
    // When set, every level created is this one. Unset: an empty template name.
    LevelConfig DebugLevel;
    // Percent of a toy's own price by which the bot's toy may exceed the value it must match.
    float BotDealThreshold = 20;
    // Seconds of the trading countdown.
    int32_t LevelTimer = 60;
    int32_t MinLevelReward = 100;
    // The profit bar runs from -MaxProfitBarValue to +MaxProfitBarValue.
    int32_t MaxProfitBarValue = 200;
    // Bounds of the bot's expected relative profit (the two names differ in the asset).
    float MinReletivelyProfit = -3;
    float MaxRelativelyProfit = 0.5f;
    Game::TryToysSettings TryToysSettings;
    EffectSetting FXSettings;
    Game::BotSettings BotSettings;
    Game::HandSettings HandSettings;

    // The debug level, or null when none is set.
    const LevelConfig* GetDebugLevel() const { return DebugLevel.IsSet() ? &DebugLevel : nullptr; }

    // The record described by `text`: fields missing from it (or of the wrong type) keep their
    // defaults. Text that is not a JSON object logs an error and gives the defaults.
    static GameConfig FromJson(std::string_view text);
    // The "GameConfig" asset (or another asset of this form). A missing, unreadable or malformed
    // asset logs an error and gives the defaults; it never stops the game.
    static GameConfig Load(std::string_view assetName = AssetName);
    // Puts every checked tuning value (BotSettings, HandSettings) that `text` lacks or carries
    // outside its range back to its default, logging each one. FromJson and Load do this.
    void CheckTunables(std::string_view text);

    static constexpr auto JsonFields() {
        return std::tuple{Engine::JsonField("VibrationConfig", &GameConfig::VibrationConfig),
                          Engine::JsonField("BaseLevels", &GameConfig::BaseLevels),
                          Engine::JsonField("LoopLevels", &GameConfig::LoopLevels),
                          Engine::JsonField("AdsConfig", &GameConfig::AdsConfig),
                          Engine::JsonField("PopitSounds", &GameConfig::PopitSounds),
                          Engine::JsonField("DebugLevel", &GameConfig::DebugLevel),
                          Engine::JsonField("BotDealThreshold", &GameConfig::BotDealThreshold),
                          Engine::JsonField("LevelTimer", &GameConfig::LevelTimer),
                          Engine::JsonField("MinLevelReward", &GameConfig::MinLevelReward),
                          Engine::JsonField("MaxProfitBarValue", &GameConfig::MaxProfitBarValue),
                          Engine::JsonField("MinReletivelyProfit", &GameConfig::MinReletivelyProfit),
                          Engine::JsonField("MaxRelativelyProfit", &GameConfig::MaxRelativelyProfit),
                          Engine::JsonField("TryToysSettings", &GameConfig::TryToysSettings),
                          Engine::JsonField("FXSettings", &GameConfig::FXSettings),
                          Engine::JsonField("BotSettings", &GameConfig::BotSettings),
                          Engine::JsonField("HandSettings", &GameConfig::HandSettings)};
    }
};

}  // namespace Game
