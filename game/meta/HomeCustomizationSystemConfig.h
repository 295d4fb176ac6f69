#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/json/JsonField.h"

namespace Game {

// One level of a house unit: what it costs to build and the template of its model.
struct HouseUnitItem {
    int32_t UpgradePrice = 0;
    std::string ItemTemplate;  // registered template name; empty builds nothing

    static constexpr auto JsonFields() {
        return std::tuple{Engine::JsonField("UpgradePrice", &HouseUnitItem::UpgradePrice),
                          Engine::JsonField("ItemTemplate", &HouseUnitItem::ItemTemplate)};
    }
};

// A room or piece of furniture of the home, upgradable level by level (level 0 first).
struct HouseUnit {
    std::string UnitName;  // indicator name; "loc_" + lower case is its text key
    std::string Icon;      // sprite name
    std::string UniqueId;  // the unit's key: the name of its container in the scene
    bool IsAddative = false;  // each level adds its model to the earlier ones
    std::vector<HouseUnitItem> Levels;

    static constexpr auto JsonFields() {
        return std::tuple{Engine::JsonField("UnitName", &HouseUnit::UnitName),
                          Engine::JsonField("Icon", &HouseUnit::Icon),
                          Engine::JsonField("UniqueId", &HouseUnit::UniqueId),
                          Engine::JsonField("IsAddative", &HouseUnit::IsAddative),
                          Engine::JsonField("Levels", &HouseUnit::Levels)};
    }
};

// The home's units.
struct HomeCustomizationSystemConfig {
    static constexpr std::string_view AssetName = "HomeCustomizationSystemConfig";

    std::vector<HouseUnit> HouseUnits;

    // A missing or malformed asset logs an error and gives a home without units. Negative
    // prices are read as free (logged), so a broken asset cannot hand out coins.
    static HomeCustomizationSystemConfig Load(std::string_view assetName = AssetName);
    // The same from text; false with the reason when the text is not a valid asset.
    static bool TryParse(std::string_view text, HomeCustomizationSystemConfig& out, std::string* error);

    static constexpr auto JsonFields() {
        return std::tuple{Engine::JsonField("HouseUnits", &HomeCustomizationSystemConfig::HouseUnits)};
    }
};

}  // namespace Game
