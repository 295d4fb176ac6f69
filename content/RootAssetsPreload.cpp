/*
 * Reads the root's four configs on a worker so that the code that needs them later waits less.
 * Start launches the read and Take hands the result over once, blocking if the worker is still
 * busy. Both compare the root directory, so assets read from another folder are dropped and Take
 * loads them on the calling thread.
 */
#include "content/RootAssetsPreload.h"

#include <future>
#include <string>
#include <system_error>

#include "game/foundation/ContentAssets.h"
#include "platform/engine/Log.h"
#include "platform/engine/Statics.h"

namespace Content {

namespace {

struct Pending {
    std::string root;
    std::future<RootAssets> assets;

    // Also the world's reset: a teardown waits for the worker and drops what it read.
    void Clear() {
        // Waiting on a future without a state is undefined, hence the check; wait, unlike get,
        // does not rethrow a failed load.
        if (assets.valid()) assets.wait();
        assets = {};
        root.clear();
    }
};

Engine::Static<Pending> s_pending;

}  // namespace

RootAssets RootAssets::Load() {
    RootAssets assets;
    assets.shop = Game::GameShopConfig::Load();
    assets.texts = Game::LocalizationConfig::Load();
    assets.game = Game::GameConfig::Load();
    assets.home = Game::HomeCustomizationSystemConfig::Load();
    return assets;
}

void RootAssetsPreload::Start() {
    Pending& pending = s_pending.Get();
    std::string root = Game::ContentAssets::RootDirectory();
    if (pending.assets.valid() && pending.root == root) return;
    pending.Clear();
    try {
        // The async policy forces a real thread; the default one could defer the load until get.
        pending.assets = std::async(std::launch::async, [root] {
            Game::ContentAssets::ThreadRoot scope(root);
            return RootAssets::Load();
        });
        pending.root = std::move(root);
    } catch (const std::system_error& e) {
        Engine::Debug::LogWarning(std::string("the game's assets are read when its root is built (no thread: ") +
                                  e.what() + ")");
    }
}

RootAssets RootAssetsPreload::Take() {
    Pending& pending = s_pending.Get();
    if (pending.assets.valid() && pending.root == Game::ContentAssets::RootDirectory()) {
        // get rethrows what the load threw and leaves the future invalid, so a later Take loads
        // afresh.
        RootAssets assets = pending.assets.get();
        pending.Clear();
        return assets;
    }
    pending.Clear();
    return RootAssets::Load();
}

}  // namespace Content
