// A toy's two assets: its shop entry ("<Toy>.json") and its item configuration
// ("<Toy>_Item.json"). Both readers see every input.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "game/meta/ShopItemConfig.h"
#include "game/trading/PopItItemConfig.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::SilenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto text = FuzzSupport::AsText(data, size);
    std::string error;
    auto item = Game::PopItItemConfig::FromJson("FuzzToy_Item", text, &error);
    FuzzSupport::Require(item || !error.empty(), "an item configuration refused without a reason", text);
    error.clear();
    auto entry = Game::ShopItemConfig::FromJson("FuzzToy", text, &error);
    FuzzSupport::Require(entry || !error.empty(), "a shop entry refused without a reason", text);
    return 0;
}
