// The "LocalizationConfig" asset: the text table of every language.

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "FuzzSupport.h"
#include "game/foundation/ContentAssets.h"
#include "game/ui/Localization.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::SilenceLog();
    // Load takes no text, so the input reaches it through a file: the asset root is pointed at the
    // scratch folder once, before the first input.
    Game::ContentAssets::SetRootDirectory(FuzzSupport::ScratchDirectory().string());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto file =
        FuzzSupport::ScratchDirectory() / (std::string(Game::LocalizationConfig::AssetName) + ".json");
    // Each input replaces the whole file, so nothing of a longer earlier one remains.
    FuzzSupport::WriteFile(file, FuzzSupport::AsText(data, size));
    const Game::LocalizationConfig config = Game::LocalizationConfig::Load();
    (void)config;
    return 0;
}
