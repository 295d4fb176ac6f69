#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "game/meta/ShopItemConfig.h"
#include "platform/engine/Math.h"
#include "platform/json/JsonField.h"

namespace Game {

// A colour as written in the assets: {"r":1,"g":0.5,"b":0,"a":1}.
struct ColorValue {
    float r = 1, g = 1, b = 1, a = 1;

    Engine::Color ToColor() const { return {r, g, b, a}; }

    static constexpr auto JsonFields() {
        return std::tuple{Engine::JsonField("r", &ColorValue::r), Engine::JsonField("g", &ColorValue::g),
                          Engine::JsonField("b", &ColorValue::b), Engine::JsonField("a", &ColorValue::a)};
    }
};

// A number of one toy. The asset names the toy (JSON "Item"); Item is the resolved entry, null
// when the toy could not be loaded.
struct PlayerCollection {
    std::string ItemName;
    int32_t Amount = 0;
    ShopItemPtr Item;

    static constexpr auto JsonFields() {
        return std::tuple{Engine::JsonField("Item", &PlayerCollection::ItemName),
                          Engine::JsonField("Amount", &PlayerCollection::Amount)};
    }
};

// One page of the shop. Only ShopItems drives the game; the rest is the page's look.
struct ShopPageSettings {
    std::string Name;  // JSON "name"
    ColorValue HeaderColor;
    ColorValue HeaderShadowColor;
    std::string HeaderIcon;
    int32_t PageVideoReward = 0;
    int32_t PageUnlockPrice = 0;
    // The toys' names (JSON "ShopItems") and the resolved entries, index for index; an entry
    // is null when its toy could not be loaded.
    std::vector<std::string> ShopItemNames;
    std::vector<ShopItemPtr> ShopItems;

    static constexpr auto JsonFields() {
        return std::tuple{Engine::JsonField("name", &ShopPageSettings::Name),
                          Engine::JsonField("HeaderColor", &ShopPageSettings::HeaderColor),
                          Engine::JsonField("HeaderShadowColor", &ShopPageSettings::HeaderShadowColor),
                          Engine::JsonField("HeaderIcon", &ShopPageSettings::HeaderIcon),
                          Engine::JsonField("PageVideoReward", &ShopPageSettings::PageVideoReward),
                          Engine::JsonField("PageUnlockPrice", &ShopPageSettings::PageUnlockPrice),
                          Engine::JsonField("ShopItems", &ShopPageSettings::ShopItemNames)};
    }
};

// The shop's catalogue and the starting collections, read from the "GameShopConfig" asset. Each
// toy named there is its own asset (a ShopItemConfig), which names its item configuration asset
// (a PopItItemConfig). A toy named several times is loaded once and shared.
struct GameShopConfig {
    static constexpr std::string_view AssetName = "GameShopConfig";

    std::vector<PlayerCollection> DefaultPlayerCollection;
    std::vector<PlayerCollection> DefaultBotCollection;
    std::vector<ShopPageSettings> ShopPages;

    // Loads the asset and every toy it names. A missing or malformed shop asset logs an error
    // naming it and gives an empty shop; a toy or item configuration that cannot be loaded logs
    // an error naming it and leaves its entry null. Never throws.
    static GameShopConfig Load(std::string_view assetName = AssetName);

    static constexpr auto JsonFields() {
        return std::tuple{
            Engine::JsonField("DefaultPlayerCollection", &GameShopConfig::DefaultPlayerCollection),
            Engine::JsonField("DefaultBotCollection", &GameShopConfig::DefaultBotCollection),
            Engine::JsonField("ShopPages", &GameShopConfig::ShopPages)};
    }
};

}  // namespace Game
