/*
 * Measures a world step in which currency amounts and translated labels are refreshed. The profile
 * and the localization table are filled first, then one canvas receives a coin view with its two
 * text targets and twelve labels that localize in update. Twenty steps run uncounted, and the
 * timed loop then relates the allocations made since that point to the frames stepped.
 */
#include <benchmark/benchmark.h>

#include <memory>

#include "support/alloc/AllocationCounter.h"
#include "game/meta/PlayerProfileSystem.h"
#include "game/meta/UIProfileSystemCoinView.h"
#include "game/ui/Localization.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/MemoryPrefsStore.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/UI.h"

// The coin and text views that refresh every frame: a coin view formatting both currencies
// and a dozen texts localized in every frame. Reports allocations per frame (the goal is 0).
static void BM_CoinAndLocalizedTextsFrame(benchmark::State& state) {
    using namespace Engine;
    World world;
    // The memory store goes in before the profile component is created, so preferences used from
    // here on stay off the disk.
    PlayerPrefs::SetBackend(std::make_unique<MemoryPrefsStore>());
    auto* profile = world.CreateGameObject("profile")->AddComponent<Game::PlayerProfileSystem>();
    // Both amounts are set once and the loop leaves them alone, so the frames measure refreshing
    // unchanged values.
    profile->SetSoftCurrency(1234567);
    profile->SetHardCurrency(98765);
    Game::LocalizationConfig table;
    table.SupportedLanguages = {Game::SystemLanguage::English};
    table.LocalizationStrings = {
        {"shop", {{Game::SystemLanguage::English, "SHOP FOR THE COOLEST FIDGET TOYS"}}, true}};
    auto* localization = world.CreateGameObject("localization")->AddComponent<Game::Localization>();
    localization->SetConfig(std::move(table));
    localization->Init();
    GameObject* canvas = UI::CreateCanvas("canvas");
    {
        World::BuildScope scope(world);
        GameObject* coins = UI::CreateObject("coins", canvas->GetTransform());
        auto* view = coins->AddComponent<Game::UIProfileSystemCoinView>();
        view->SetSoftCurrencyAmountValue(
            UI::CreateObject("soft", coins->GetTransform())->AddComponent<Text>());
        view->SetHardCurrencyAmountValue(
            UI::CreateObject("hard", coins->GetTransform())->AddComponent<Text>());
        for (int i = 0; i < 12; ++i) {
            GameObject* label = UI::CreateObject("label", canvas->GetTransform());
            label->AddComponent<Text>();
            auto* localized = label->AddComponent<Game::UILocalizedText>();
            // Odd indices use the key in the table and even ones a key that is absent from it, so
            // six labels take the found path and six the missing one.
            localized->SetKey(i % 2 ? "shop" : "a_key_without_any_translation");
            localized->SetLocalizeInUpdate(true);
        }
    }
    for (int i = 0; i < 20; ++i) world.Step(1.0f / 60.0f);  // warm up
    // Read after the warm-up so that the first frames' allocations stay out of the average.
    const uint64_t before = AllocationCounter::Count();
    int frames = 0;
    for (auto _ : state) {
        world.Step(1.0f / 60.0f);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(AllocationCounter::Count() - before) / static_cast<double>(frames ? frames : 1);
}
BENCHMARK(BM_CoinAndLocalizedTextsFrame);
