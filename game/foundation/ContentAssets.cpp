#include "game/foundation/ContentAssets.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/engine/Statics.h"

namespace Game {

namespace {
Engine::Static<std::string> s_root{"content/assets"};
}  // namespace

const std::string& ContentAssets::RootDirectory() {
    return s_root.Get();
}

void ContentAssets::SetRootDirectory(std::string directory) {
    s_root = std::move(directory);
}

bool ContentAssets::IsValidAssetName(std::string_view name) {
    if (name.empty() || name.size() > 128 || name.front() == '.') return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '_' || c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

ContentAssets::ReadResult ContentAssets::ReadText(std::string_view assetName, std::string& out,
                                                  std::string* error) {
    if (!IsValidAssetName(assetName)) {
        if (error) *error = "invalid asset name '" + std::string(assetName) + "'";
        return ReadResult::Invalid;
    }
    const std::filesystem::path path =
        std::filesystem::path(RootDirectory()) / (std::string(assetName) + ".json");
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        if (error) *error = "asset file " + path.string() + " not found";
        return ReadResult::Missing;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open " + path.string();
        return ReadResult::Invalid;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        if (error) *error = "cannot read " + path.string();
        return ReadResult::Invalid;
    }
    out = std::move(text).str();
    return ReadResult::Loaded;
}

}  // namespace Game
