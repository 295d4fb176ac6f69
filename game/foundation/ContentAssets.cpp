/*
 * Reads named JSON assets from a root folder that is either the shared setting or an override held
 * by the current thread. ReadText checks the name before it builds a path, then sorts failures
 * into missing and invalid.
 */
#include "game/foundation/ContentAssets.h"

#include <filesystem>

#include "platform/engine/FileText.h"
#include "platform/engine/Statics.h"

namespace Game {

namespace {
Engine::Static<std::string> s_root{"content/assets"};
thread_local const std::string* t_root = nullptr;
}  // namespace

const std::string& ContentAssets::RootDirectory() {
    // With an override active, the reference points into the ThreadRoot object and must not be
    // kept beyond its life.
    return t_root ? *t_root : s_root.Get();
}

ContentAssets::ThreadRoot::ThreadRoot(std::string directory) : _directory(std::move(directory)), _previous(t_root) {
    t_root = &_directory;
}

ContentAssets::ThreadRoot::~ThreadRoot() {
    // Restoring the previous pointer lets overrides nest, provided they end in reverse order on
    // the thread that made them.
    t_root = _previous;
}

void ContentAssets::SetRootDirectory(std::string directory) {
    s_root = std::move(directory);
}

bool ContentAssets::IsValidAssetName(std::string_view name) {
    // Refusing a leading dot rules out "." and "..", while the character check below rules out
    // path separators.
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
    switch (Engine::FileText::Read(path, out)) {
        case Engine::FileText::Result::Read:
            return ReadResult::Loaded;
        case Engine::FileText::Result::NotOpened: {
            std::error_code ec;
            // Existence is checked only after opening fails. If this check itself errors, it
            // returns false and the result is Missing.
            if (!std::filesystem::exists(path, ec)) {
                if (error) *error = "asset file " + path.string() + " not found";
                return ReadResult::Missing;
            }
            if (error) *error = "cannot open " + path.string();
            return ReadResult::Invalid;
        }
        case Engine::FileText::Result::Unreadable:
            break;
    }
    if (error) *error = "cannot read " + path.string();
    return ReadResult::Invalid;
}

}  // namespace Game
