/*
 * Fills a new entry from a toy's JSON text; a failed parse returns null instead of a half-filled
 * entry, and the name is set last.
 */
#include "game/meta/ShopItemConfig.h"
#include "platform/json/JsonUtility.h"

namespace Game {

std::shared_ptr<ShopItemConfig> ShopItemConfig::FromJson(std::string_view name, std::string_view text,
                                                         std::string* error) {
    auto item = std::make_shared<ShopItemConfig>();
    if (!Engine::JsonUtility::TryFromJson(text, *item, error)) return nullptr;
    item->Name = std::string(name);
    return item;
}

}  // namespace Game
