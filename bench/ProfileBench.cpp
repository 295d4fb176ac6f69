// Saving and loading the player profile: a PlayerData with 50 toys owned and 50 unlocked,
// through FileUtils into the file-backed preference store (atomic write with fsync), and
// the serialization alone.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "game/foundation/FileUtils.h"
#include "game/foundation/PlayerData.h"
#include "platform/prefs/FilePrefsStore.h"
#include "platform/prefs/MemoryPrefsStore.h"
#include "platform/prefs/PlayerPrefs.h"

namespace {

constexpr const char* kProfileKey = "profile.data";

// Fills a profile with fixed content, so the file, memory and JSON benchmarks all work on the same
// data.
void FillProfile(Game::PlayerData& p) {
    p.PlayerName = "Bench Player";
    p.IsAppInstanceSended = true;
    p.GameInfo.CurrentLevelID = 42;
    for (int i = 0; i < 50; ++i) {
        const std::string name = "FidgetToy_" + std::to_string(i);
        // The second value cycles from 0 to 6, so items 0, 7 and 14 all get 0.
        p.PlayerInventory.PlayerItems.push_back({name, i % 7});
        p.PlayerInventory.UnlockedItems.push_back(name);
    }
    p.SetSoftCurrencyAmount_Property(123456);
    p.SetHardCurrencyAmount_Property(789);
}

// Owns a fresh directory for the length of a benchmark and deletes it with its contents at the
// end. The benchmarks that use it detach the file store from PlayerPrefs before this object goes
// out of scope.
class TempDataDir {
public:
    TempDataDir() {
        // mkdtemp replaces the X characters in place, hence the mutable string. On failure it
        // returns null and the path stays empty.
        std::string pattern = (std::filesystem::temp_directory_path() / "tb-bench-XXXXXX").string();
        if (char* made = ::mkdtemp(pattern.data())) _path = made;
    }
    ~TempDataDir() {
        // The error_code overload reports a filesystem failure through ec instead of throwing out
        // of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

void BM_ProfileSaveToFile(benchmark::State& state) {
    TempDataDir dir;
    Engine::PlayerPrefs::SetBackend(std::make_unique<Engine::FilePrefsStore>(dir.Path()));
    Game::PlayerData profile;
    FillProfile(profile);
    int32_t coins = 0;
    for (auto _ : state) {
        // A changed value each time, so every save really writes.
        profile.SetSoftCurrencyAmount_Property(++coins);
        if (!Game::FileUtils::SaveFile(kProfileKey, profile.ToJson())) state.SkipWithError("save failed");
    }
    // Must be read while dir is alive, since its destructor removes the file. It is the size of
    // the whole preference file, not just of the profile text.
    state.counters["file_bytes"] =
        static_cast<double>(std::filesystem::file_size(dir.Path() / Engine::FilePrefsStore::kFileName));
    Engine::PlayerPrefs::SetBackend(nullptr);
}
BENCHMARK(BM_ProfileSaveToFile)->Unit(benchmark::kMicrosecond);

// Opening the store (reading and parsing prefs.json) and parsing the profile it holds: what
// a launch does.
void BM_ProfileLoadFromFile(benchmark::State& state) {
    TempDataDir dir;
    {
        // Prepares the file outside the timed loop. The store is then detached, so the loop has to
        // open the saved data through a new one.
        Engine::PlayerPrefs::SetBackend(std::make_unique<Engine::FilePrefsStore>(dir.Path()));
        Game::PlayerData profile;
        FillProfile(profile);
        Game::FileUtils::SaveFile(kProfileKey, profile.ToJson());
        Engine::PlayerPrefs::SetBackend(nullptr);
    }
    Game::PlayerData loaded;
    for (auto _ : state) {
        // Replacing the store in each iteration makes the read go through a newly opened one
        // instead of the copy already in memory.
        Engine::PlayerPrefs::SetBackend(std::make_unique<Engine::FilePrefsStore>(dir.Path()));
        if (!Game::PlayerData::TryParse(Game::FileUtils::ReadFile(kProfileKey), loaded))
            state.SkipWithError("parse failed");
    }
    // The same object receives every parse, so this also catches items piling up: appending 50
    // twice would leave 100.
    if (loaded.PlayerInventory.PlayerItems.size() != 50) state.SkipWithError("wrong profile");
    Engine::PlayerPrefs::SetBackend(nullptr);
}
BENCHMARK(BM_ProfileLoadFromFile)->Unit(benchmark::kMicrosecond);

// Needs no preference store, because it only turns the profile into text.
void BM_ProfileToJson(benchmark::State& state) {
    Game::PlayerData profile;
    FillProfile(profile);
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = profile.ToJson();
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["json_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ProfileToJson)->Unit(benchmark::kMicrosecond);

void BM_ProfileTryParse(benchmark::State& state) {
    Game::PlayerData profile;
    FillProfile(profile);
    // Serialized once up front, so only the parsing is timed.
    const std::string text = profile.ToJson();
    Game::PlayerData loaded;
    for (auto _ : state) {
        if (!Game::PlayerData::TryParse(text, loaded)) state.SkipWithError("parse failed");
        // Makes the compiler treat the writes to loaded as observable, so the parse is not dropped
        // as dead work.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ProfileTryParse)->Unit(benchmark::kMicrosecond);

// Storing into the in-memory store: the save path without the disk.
void BM_ProfileSaveToMemory(benchmark::State& state) {
    Engine::PlayerPrefs::SetBackend(std::make_unique<Engine::MemoryPrefsStore>());
    Game::PlayerData profile;
    FillProfile(profile);
    int32_t coins = 0;
    for (auto _ : state) {
        // A new amount each time keeps the text from repeating, as in the file benchmark, which
        // makes the two comparable.
        profile.SetSoftCurrencyAmount_Property(++coins);
        Game::FileUtils::SaveFile(kProfileKey, profile.ToJson());
    }
    Engine::PlayerPrefs::SetBackend(nullptr);
}
BENCHMARK(BM_ProfileSaveToMemory)->Unit(benchmark::kMicrosecond);

}  // namespace
