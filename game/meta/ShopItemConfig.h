#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>

#include "game/trading/PopItItemConfig.h"
#include "platform/json/JsonField.h"

namespace Game {

// One toy of the shop. Name (the asset name, not part of the JSON) is the toy's key
// everywhere: in the owned counts, the saved profile and the video counters.
struct ShopItemConfig {
    std::string Name;
    // Key of the display name in the text table.
    std::string LocalizedName;
    // Asset name of the toy's item configuration (JSON "ItemConfig"); resolved into ItemConfig.
    std::string ItemConfigName;
    // Name of the slot icon picture.
    std::string Icon;
    // Coins for one purchase.
    int32_t Price = 0;
    // Rewarded videos needed for one free purchase of a video toy.
    int32_t RewardsCountPrice = 1;
    // Given to a new player; counts as unlocked.
    bool IsFree = false;
    // Bought with rewarded videos instead of coins.
    bool IsRewarded = false;
    // Units one purchase gives.
    int32_t AmountPerPurchase = 1;

    // The item configuration named by ItemConfigName; null when it could not be loaded. Shared
    // and writable: the bot prices unpriced toys once per run.
    std::shared_ptr<ItemConfigAsset> ItemConfig;

    // The item configuration when it is a pop-it style one (every toy with an inventory slot).
    PopItItemConfig* PopItConfig() const { return dynamic_cast<PopItItemConfig*>(ItemConfig.get()); }

    // The entry described by `text`, named `name`, with ItemConfig unresolved; null (with
    // `error` set) when the text is not a JSON object.
    static std::shared_ptr<ShopItemConfig> FromJson(std::string_view name, std::string_view text,
                                                    std::string* error = nullptr);

    static constexpr auto JsonFields() {
        return std::tuple{Engine::JsonField("LocalizedName", &ShopItemConfig::LocalizedName),
                          Engine::JsonField("ItemConfig", &ShopItemConfig::ItemConfigName),
                          Engine::JsonField("Icon", &ShopItemConfig::Icon),
                          Engine::JsonField("Price", &ShopItemConfig::Price),
                          Engine::JsonField("RewardsCountPrice", &ShopItemConfig::RewardsCountPrice),
                          Engine::JsonField("IsFree", &ShopItemConfig::IsFree),
                          Engine::JsonField("IsRewarded", &ShopItemConfig::IsRewarded),
                          Engine::JsonField("AmountPerPurchase", &ShopItemConfig::AmountPerPurchase)};
    }
};

using ShopItemPtr = std::shared_ptr<const ShopItemConfig>;

}  // namespace Game
