// The "GameShopConfig" asset, loaded from a folder that also holds the real toys' assets, so
// that the names it lists resolve as they do in the game.

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "FuzzSupport.h"
#include "game/foundation/ContentAssets.h"
#include "game/meta/GameShopConfig.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::SilenceLog();
    const fs::path& dir = FuzzSupport::ScratchDirectory();
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(fs::path(TB_CONTENT_DIR) / "assets", ec)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            fs::copy_file(entry.path(), dir / entry.path().filename(), fs::copy_options::overwrite_existing, ec);
    }
    Game::ContentAssets::SetRootDirectory(dir.string());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path file = FuzzSupport::ScratchDirectory() / (std::string(Game::GameShopConfig::AssetName) + ".json");
    FuzzSupport::WriteFile(file, FuzzSupport::AsText(data, size));
    const Game::GameShopConfig shop = Game::GameShopConfig::Load();
    (void)shop;
    return 0;
}
