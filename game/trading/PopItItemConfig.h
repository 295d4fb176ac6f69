#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>

#include "game/trading/ItemSortType.h"
#include "platform/json/JsonField.h"

namespace Game {

// Base of the item configurations a shop entry can point at. Name is the configuration's asset
// name (the key of the shop's second pool); it is not part of the asset's JSON.
struct ItemConfigAsset {
    std::string Name;

    virtual ~ItemConfigAsset() = default;
};

// One toy's configuration: its kind, the templates that build it and its trading value.
// Templates are referenced by the name under which their builder is registered.
struct PopItItemConfig : ItemConfigAsset {
    ItemSortType ItemType = ItemSortType::UNKNOWN;
    // The toy as used at the trading table (carries the item component). JSON "template".
    std::string TemplateName;
    // The toy as used in the try-toys mode. JSON "playableTemplate".
    std::string PlayableTemplateName;
    // The toy's value in a trade; 0 means not priced (the bot gives it a price of its own).
    int32_t InGamePrice = 0;

    // The configuration described by `text`, named `name`; null (with `error` set) when the
    // text is not a JSON object. Missing fields keep their defaults.
    static std::shared_ptr<PopItItemConfig> FromJson(std::string_view name, std::string_view text,
                                                     std::string* error = nullptr);
    // The asset of that name; null, with an error naming the asset logged, when it is missing
    // or malformed.
    static std::shared_ptr<PopItItemConfig> Load(std::string_view assetName);

    static constexpr auto JsonFields() {
        return std::tuple{Engine::JsonField("ItemType", &PopItItemConfig::ItemType),
                          Engine::JsonField("template", &PopItItemConfig::TemplateName),
                          Engine::JsonField("playableTemplate", &PopItItemConfig::PlayableTemplateName),
                          Engine::JsonField("InGamePrice", &PopItItemConfig::InGamePrice)};
    }
};

}  // namespace Game
