/*
 * Turns the shop asset into a catalogue whose toy names are matched by loaded entries. Load parses
 * the shop record first, then sends the names from the pages and both starting collections through
 * one resolver, whose two maps live just for that call. For a new name the resolver reads the
 * toy's asset and then the item configuration that the toy names. A toy that fails therefore costs
 * its own entries, while a shop asset that fails empties the whole shop.
 */
#include "game/meta/GameShopConfig.h"

#include <map>
#include <memory>

#include "game/foundation/ContentAssets.h"
#include "platform/engine/Log.h"
#include "platform/json/JsonUtility.h"

namespace Game {

namespace {

// Loads each named asset once per shop load: a toy on two pages, or in a page and a starting
// collection, is one shared entry, and a broken asset is reported once.
class ShopAssetResolver {
public:
    ShopItemPtr ShopItem(const std::string& name) {
        auto it = _shopItems.find(name);
        if (it != _shopItems.end()) return it->second;
        ShopItemPtr loaded = LoadShopItem(name);
        // Failures are stored too: the null is found by the next lookup, so a broken toy is
        // neither read nor logged a second time.
        _shopItems.emplace(name, loaded);
        return loaded;
    }

private:
    std::shared_ptr<ShopItemConfig> LoadShopItem(const std::string& name) {
        std::string text, error;
        std::shared_ptr<ShopItemConfig> item;
        if (name.empty())
            error = "a toy without a name";
        else if (ContentAssets::ReadText(name, text, &error) == ContentAssets::ReadResult::Loaded)
            item = ShopItemConfig::FromJson(name, text, &error);
        if (!item) {
            Engine::Debug::LogError("GameShopConfig: toy '" + name + "': " + error + "; left out");
            return nullptr;
        }
        // A toy with an empty configuration name stays in the shop, with a null ItemConfig.
        item->ItemConfig = ItemConfig(item->ItemConfigName, name);
        return item;
    }

    std::shared_ptr<ItemConfigAsset> ItemConfig(const std::string& name, const std::string& toy) {
        auto it = _itemConfigs.find(name);
        if (it != _itemConfigs.end()) return it->second;
        std::shared_ptr<ItemConfigAsset> loaded;
        if (name.empty())
            Engine::Debug::LogError("GameShopConfig: toy '" + toy + "' names no item configuration");
        else
            loaded = PopItItemConfig::Load(name);
        // The key is the configuration's name, so toys that name the same one share a single
        // object.
        _itemConfigs.emplace(name, loaded);
        return loaded;
    }

    std::map<std::string, ShopItemPtr, std::less<>> _shopItems;
    std::map<std::string, std::shared_ptr<ItemConfigAsset>, std::less<>> _itemConfigs;
};

}  // namespace

GameShopConfig GameShopConfig::Load(std::string_view assetName) {
    std::string text, error;
    GameShopConfig config;
    if (ContentAssets::ReadText(assetName, text, &error) != ContentAssets::ReadResult::Loaded ||
        !Engine::JsonUtility::TryFromJson(text, config, &error)) {
        Engine::Debug::LogError("GameShopConfig: asset '" + std::string(assetName) + "': " + error +
                                "; the shop is empty");
        // A fresh object drops whatever the parser may have written to config before it failed.
        return GameShopConfig{};
    }
    ShopAssetResolver resolver;
    for (ShopPageSettings& page : config.ShopPages) {
        page.ShopItems.clear();
        page.ShopItems.reserve(page.ShopItemNames.size());
        // A failed toy still pushes its null, which keeps both lists aligned: names A, B, C with B
        // broken give A, null, C.
        for (const std::string& name : page.ShopItemNames) page.ShopItems.push_back(resolver.ShopItem(name));
    }
    for (PlayerCollection& entry : config.DefaultPlayerCollection)
        entry.Item = resolver.ShopItem(entry.ItemName);
    for (PlayerCollection& entry : config.DefaultBotCollection)
        entry.Item = resolver.ShopItem(entry.ItemName);
    return config;
}

}  // namespace Game
