// The "LocalizationConfig" asset: the text table of every language. Also checks that the plain
// reader, whenever it takes a text, reads it exactly as the general JSON reader does.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "FuzzSupport.h"
#include "game/foundation/ContentAssets.h"
#include "game/ui/Localization.h"
#include "platform/json/JsonUtility.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::SilenceLog();
    Game::ContentAssets::SetRootDirectory(FuzzSupport::ScratchDirectory().string());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto file =
        FuzzSupport::ScratchDirectory() / (std::string(Game::LocalizationConfig::AssetName) + ".json");
    FuzzSupport::WriteFile(file, FuzzSupport::AsText(data, size));
    const Game::LocalizationConfig config = Game::LocalizationConfig::Load();
    (void)config;

    const std::string text(FuzzSupport::AsText(data, size));
    Game::LocalizationConfig plain;
    if (!Game::LocalizationConfig::TryReadPlain(text, plain)) return 0;
    Game::LocalizationConfig general;
    if (!Engine::JsonUtility::TryFromJson(text, general)) std::abort();
    // Both written back out the same way: equal records give equal texts.
    if (Engine::JsonUtility::ToJson(plain) != Engine::JsonUtility::ToJson(general)) std::abort();
    return 0;
}
