// The preference file as found on disk: the bytes become prefs.json, the store opens it and
// saves. What it saves must load back as the same values: the saved text, loaded and saved
// again, is unchanged.

#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "platform/prefs/FilePrefsStore.h"

namespace {
constexpr const char* kProbeKey = "fuzz.probe";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::SilenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto& dir = FuzzSupport::ScratchDirectory();
    FuzzSupport::ClearDirectory(dir);
    const auto file = dir / Engine::FilePrefsStore::kFileName;
    FuzzSupport::WriteFile(file, FuzzSupport::AsText(data, size));

    std::string saved;
    {
        Engine::FilePrefsStore store(dir);
        // A change, so that the save writes whatever the store loaded.
        store.Set(kProbeKey, int32_t{1});
        FuzzSupport::Require(store.Save(), "the store could not save in a writable folder");
        saved = FuzzSupport::ReadFile(file);
    }
    {
        Engine::FilePrefsStore store(dir);
        FuzzSupport::Require(store.KeptAsidePath().empty(), "the store's own file was unreadable", saved);
        const Engine::PrefsValue* probe = store.Find(kProbeKey);
        FuzzSupport::Require(probe && *probe == Engine::PrefsValue{int32_t{1}}, "a saved value was lost", saved);
        // Saving again (forced by a change and its undo) must write the same text.
        store.Set(kProbeKey, int32_t{2});
        store.Set(kProbeKey, int32_t{1});
        FuzzSupport::Require(store.Save(), "the store could not save its own file");
        FuzzSupport::Require(FuzzSupport::ReadFile(file) == saved, "loading and saving changed the file", saved);
    }
    return 0;
}
