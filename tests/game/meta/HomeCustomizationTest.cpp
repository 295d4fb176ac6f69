/*
 * Runs the home upgrade feature end to end: units are built level by level, paid for with coins or
 * a rewarded video, saved as text and rebuilt at the next start. HomeScene wires the profile,
 * menu, camera rig and controller without loading the home; Start then loads the profile, sets the
 * coins and initialises the home, so a test can plant a save first. Upgrades arrive through the
 * indicators, which charge coins, or directly through the controller, which does not. The results
 * are read from the unit containers, the saved text, the profile and the trace. Level -1 means
 * nothing built, and levels count from 0.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "content/scenes/HomeTemplates.h"
#include "game/ads/IAdsManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/Level.h"
#include "game/meta/HomeCustomizationController.h"
#include "game/meta/HouseUpgradeCamera.h"
#include "game/meta/HouseUpgradeItem.h"
#include "game/meta/PlayerProfileSystem.h"
#include "game/meta/UIHomeUnitHud.h"
#include "game/ui/Localization.h"
#include "game/ui/UIMainMenuPanel.h"
#include "platform/engine/Trace.h"
#include "platform/prefs/MemoryPrefsStore.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UI.h"
#include "support/TestWorld.h"
#include "support/TraceLines.h"

using namespace Game;

namespace {

// Stands in for the ad service and leaves the outcome of a video to the test. A shown video does
// nothing until the test calls the stored callback.
struct FakeAds final : IAdsManager {
    bool available = false;
    int requests = 0;
    // Holds the success callback of the latest request. The callback for a failed video is
    // dropped, so a video closed early is played by never calling this.
    std::function<void()> pay;
    bool IsCanShowRewarded(std::string_view placement) const override {
        // Answers for one placement name, so a request under another name finds no video even
        // while one is available.
        return available && placement == "ROOM_UPGRADE";
    }
    void ShowRewarded(std::string_view, std::function<void()> onSuccess, std::function<void()>) override {
        ++requests;
        pay = std::move(onSuccess);
    }
    void ShowInterstitial(std::string_view, std::function<void()> onClosed) override {
        // Closes at once, so a flow waiting for the interstitial goes on within the same call.
        if (onClosed) onClosed();
    }
};

// Tests plant and read saves under this key, so it must be the one the controller uses.
constexpr const char* kSaveKey = "houseupgrade.data";

// Two units of three levels: "Single" replaces its model, "Additive" adds one per level. Each
// model is one part of scale (1, 2, 1) under a HouseUpgradeItem.
HomeCustomizationSystemConfig TwoUnits() {
    HomeCustomizationSystemConfig config;
    for (auto [id, additive] : {std::pair{"Single", false}, std::pair{"Additive", true}}) {
        HouseUnit unit;
        // The same text serves as name, id, save key and container name, so one string finds a
        // unit everywhere.
        unit.UnitName = id;
        unit.UniqueId = id;
        unit.IsAddative = additive;
        // Prices are 100, 200 and 300 for levels 0, 1 and 2, and the template of level 1 of
        // "Single" is "T_Single_1". The tests compare model names and coin balances against this
        // scheme.
        for (int level = 0; level < 3; ++level)
            unit.Levels.push_back({100 * (level + 1), std::string("T_") + id + "_" + std::to_string(level)});
        config.HouseUnits.push_back(unit);
    }
    return config;
}

struct HomeScene {
    // Declared first, so it is built before the other members and destroyed after them. The
    // pointers below refer to objects living in it.
    TestSupport::TestWorld world;
    TestSupport::LogCapture logs;
    Engine::MemoryPrefsStore* prefs = nullptr;
    PlayerProfileSystem* profile = nullptr;
    UIMainMenuPanel* menu = nullptr;
    HomeCustomizationController* home = nullptr;
    HouseUpgradeCamera* rig = nullptr;
    Engine::Camera* camera = nullptr;

    // Builds and wires the scene but does not initialise the home. Without a saved text the key
    // stays absent, which is a first launch.
    explicit HomeScene(std::optional<std::string> saved = std::nullopt, int coins = 0) {
        // Switches the preferences to memory before anything below writes to them.
        prefs = world.UseMemoryPrefs();
        Level::SetIsTutorialNeeded(0);  // past the first trade: the menu offers upgrades
        if (saved) Engine::PlayerPrefs::SetString(kSaveKey, *saved);
        for (const HouseUnit& unit : TwoUnits().HouseUnits)
            for (const HouseUnitItem& level : unit.Levels)
                world.RegisterTemplate(level.ItemTemplate, [name = level.ItemTemplate](Engine::World& w) {
                    Engine::GameObject* go = w.CreateGameObject(name);
                    Engine::GameObject* part = w.CreateGameObject("Part", go->GetTransform());
                    // The y scale of 2 differs from the default of 1, so a test can tell a model
                    // restored to its own scale from one merely set to one.
                    part->GetTransform()->SetLocalScale({1, 2, 1});
                    go->AddComponent<HouseUpgradeItem>();
                    return go;
                });
        Content::RegisterHomeTemplates(world);  // the indicator

        // Stays open to the end of the constructor, so no component wakes before its references
        // are set.
        Engine::World::BuildScope scope(world);
        Engine::GameObject* root = world.CreateGameObject("GameRoot");
        profile = root->AddComponent<PlayerProfileSystem>();
        LocalizationConfig texts;
        texts.SupportedLanguages = {SystemLanguage::English};
        // Only "Single" has a display name here; "LVL {0}" receives the level number shown to the
        // player.
        texts.LocalizationStrings = {{"lvl_format", {{SystemLanguage::English, "LVL {0}"}}},
                                     {"loc_single", {{SystemLanguage::English, "SINGLE"}}}};
        auto* localization = root->AddComponent<Localization>();
        localization->SetConfig(texts);
        localization->Init();
        Engine::GameObject* canvas = Engine::UI::CreateCanvas("Canvas");
        Engine::GameObject* menuGo = Engine::UI::CreateObject("Menu", canvas->GetTransform());
        menu = menuGo->AddComponent<UIMainMenuPanel>();
        menu->SetItemsContainer(Engine::UI::Rect(Engine::UI::CreateObject("Items", menuGo->GetTransform())));
        auto* manager = root->AddComponent<GameManager>();
        manager->SetProfileSystem(profile);

        Engine::GameObject* units = world.CreateGameObject("HouseUnits");
        // The containers carry the unit ids as names and stand apart, at x = -2 and x = 2.
        world.CreateGameObject("Single", units->GetTransform())->GetTransform()->SetLocalPosition({-2, 0, 5});
        world.CreateGameObject("Additive", units->GetTransform())->GetTransform()->SetLocalPosition({2, 0, 5});
        Engine::Transform* pose = world.CreateGameObject("HomePose")->GetTransform();
        pose->SetPosition({0, 6, -12});
        Engine::GameObject* rigGo = world.CreateGameObject("Rig");
        rig = rigGo->AddComponent<HouseUpgradeCamera>();
        Engine::GameObject* camGo = world.CreateGameObject("Camera", rigGo->GetTransform());
        // Tagged so that lookups of the main camera find it as well as the rig.
        camGo->SetTag("MainCamera");
        camera = camGo->AddComponent<Engine::Camera>();
        rig->SetSceneCamera(camera);

        home = root->AddComponent<HomeCustomizationController>();
        // Keeps the home from loading as the scope closes; Start does it once the coins are known.
        home->SetInitializeOnAwake(false);
        home->SetConfig(TwoUnits());
        home->SetHUDTemplate(Content::kHomeUnitHudTemplate);
        home->SetRoot(units->GetTransform());
        home->SetCameraTarget(pose);
        home->SetUpgradeCamera(rig);
        (void)coins;
    }

    // Initialises the home as the game manager does, and lets the indicators appear.
    void Start(int coins = 0) {
        // The profile must be loaded before the coins are set, since a setter call before that is
        // refused. The home comes last and so starts with the final balance.
        profile->LoadProgress();
        profile->SetSoftCurrency(coins);
        home->Initialize();
        world.RunFrames(2);
    }

    UIHomeUnitHud* Hud(const std::string& id) const {
        // Inactive indicators are searched too, so a hidden one is still found. The result is null
        // when no indicator has this id.
        for (UIHomeUnitHud* hud : menu->ItemsContainer()->GetGameObject()->GetComponentsInChildren<UIHomeUnitHud>(true))
            if (hud->UnitId() == id) return hud;
        return nullptr;
    }
    // The names of the live models in a unit's container.
    std::vector<std::string> Models(const std::string& id) const {
        std::vector<std::string> out;
        for (Engine::Transform* child : home->ItemContainer(id)->Children())
            if (!child->GetGameObject()->IsDestroying()) out.push_back(child->GetGameObject()->Name());
        return out;
    }
    // Gives an empty string when nothing has been saved.
    std::string Saved() const { return Engine::PlayerPrefs::GetString(kSaveKey, ""); }
};

TEST(HomeCustomization, FirstLaunchSavesEveryContainerUnbuiltAndTheIndicatorsOfferLevelOne) {
    HomeScene s;
    s.Start();
    // Both containers are written as -1 in the order of the scene, although nothing was bought.
    EXPECT_EQ(s.Saved(), R"({"Items":[{"Key":"Single","Level":-1},{"Key":"Additive","Level":-1}]})");
    EXPECT_EQ(s.menu->UnitItemCount(), 2u);
    UIHomeUnitHud* hud = s.Hud("Single");
    ASSERT_NE(hud, nullptr);
    // Nothing is built, so the next level is 0, shown to the player as 1 with the price of level
    // 0.
    EXPECT_EQ(hud->UpdateProgressInfo()->GetText(), "LVL 1");
    EXPECT_EQ(hud->UpgradePriceText()->GetText(), "100");
    // The label comes from the "loc_single" text, not from the unit name as written.
    EXPECT_EQ(hud->UnitNameText()->GetText(), "SINGLE");
    EXPECT_EQ(hud->GetGameObject()->Name(), "Single");
    EXPECT_TRUE(s.Models("Single").empty());
}

// The price and level table of one unit, from nothing built to complete.
TEST(HomeCustomization, LevelsPricesAndCompletionFollowTheSavedLevel) {
    struct Case {
        int saved;
        int next;
        int nextPrice;  // -1: no next level
        bool completed;
    } cases[] = {{-1, 0, 100, false}, {0, 1, 200, false}, {1, 2, 300, false}, {2, 3, -1, true}, {7, 8, -1, true}};
    for (const Case& c : cases) {
        // The save names one unit of the two, which also shows that a partial save is filled up.
        HomeScene s(R"({"Items":[{"Key":"Single","Level":)" + std::to_string(c.saved) + R"(}]})");
        s.Start();
        EXPECT_EQ(s.home->UnitLevel("Single"), c.saved);
        EXPECT_EQ(s.home->GetNextLevel("Single"), c.next) << c.saved;
        EXPECT_EQ(s.home->IsCompleted("Single"), c.completed) << c.saved;
        // Null past the last level, which the table writes as a price of -1.
        const HouseUnitItem* next = s.home->GetUpgradeDescrition(c.next, "Single");
        EXPECT_EQ(next ? next->UpgradePrice : -1, c.nextPrice) << c.saved;
        // The container that was missing from the save is added unbuilt.
        EXPECT_EQ(s.home->UnitLevel("Additive"), -1);
    }
    HomeScene s;
    s.Start();
    EXPECT_EQ(s.home->GetUnit("Nowhere"), nullptr);
    EXPECT_EQ(s.home->GetFollowTarget("nowhere"), nullptr);
    // An unknown unit counts as complete, so nothing is left to buy for it.
    EXPECT_TRUE(s.home->IsCompleted("Nowhere"));
}

TEST(HomeCustomization, CoinUpgradesBuildTheNextModelPayAndSave) {
    // Opened before the scene so that it records the upgrade events from the first one on.
    TestSupport::TraceLines trace;
    HomeScene s;
    s.Start(250);
    UIHomeUnitHud* hud = s.Hud("Single");
    ASSERT_NE(hud, nullptr);
    // 250 - 100 = 150 coins remain.
    hud->G_Update();  // level 0: 100 coins, built at once, no camera move
    EXPECT_EQ(s.profile->SoftCurrency(), 150);
    EXPECT_EQ(s.Models("Single"), std::vector<std::string>{"T_Single_0"});
    EXPECT_FALSE(s.rig->IsBusy());
    EXPECT_EQ(s.home->UnitLevel("Single"), 0);
    EXPECT_NE(s.Saved().find(R"({"Key":"Single","Level":0})"), std::string::npos) << s.Saved();

    hud->G_Update();  // level 1: 200 coins, too many: nothing changes
    EXPECT_EQ(s.profile->SoftCurrency(), 150);
    EXPECT_EQ(s.home->UnitLevel("Single"), 0);

    s.profile->SetSoftCurrency(200);
    hud->G_Update();  // level 1 swaps the model while the camera looks at the old one
    EXPECT_EQ(s.profile->SoftCurrency(), 0);
    EXPECT_EQ(s.Models("Single"), std::vector<std::string>{"T_Single_1"});
    EXPECT_TRUE(s.rig->IsBusy());
    // The camera is still away just under 2 s after the upgrade; the extra 0.5 s covers the delay
    // and some frames.
    s.world.RunSeconds(1.9);
    EXPECT_TRUE(s.rig->IsBusy());
    s.world.RunSeconds(0.5);
    EXPECT_FALSE(s.rig->IsBusy()) << "the camera goes back 2 s after the focus";
    // Two events for three presses: the refused one in the middle leaves no trace.
    EXPECT_EQ(trace.All({{"kind", "home"}, {"event", "upgraded"}}).size(), 2u);
    // Find answers with a position, so zero or more means that the event exists.
    EXPECT_GE(trace.Find({{"kind", "home"}, {"unit", "Single"}, {"level", 1}, {"price", 200}}), 0);
}

TEST(HomeCustomization, AnAdditiveLevelPopsInBesideTheEarlierOnes) {
    HomeScene s;
    s.Start();
    // Called on the controller with a balance of 0: the coins are charged by the indicator's path,
    // not here.
    s.home->Upgrade("Additive");
    s.home->Upgrade("Additive");
    EXPECT_EQ(s.Models("Additive"), (std::vector<std::string>{"T_Additive_0", "T_Additive_1"}));
    // Child 1 is the second model, and its child 0 is the scaled part. No frame has run since the
    // upgrade, so the tween is still at its start.
    Engine::Transform* part = s.home->ItemContainer("Additive")->GetChild(1)->GetChild(0);
    EXPECT_LT(part->LocalScale().y, 0.01f) << "the new model starts from nothing";
    s.world.RunSeconds(1.5);
    EXPECT_NEAR(part->LocalScale().y, 2.0f, 1e-4f) << "and ends at its own scale";
    s.home->Upgrade("Additive");
    s.home->Upgrade("Additive");  // past the last level: nothing
    // All three models stay side by side, and the fourth call neither adds one nor raises the
    // level above 2.
    EXPECT_EQ(s.Models("Additive").size(), 3u);
    EXPECT_EQ(s.home->UnitLevel("Additive"), 2);
}

TEST(HomeCustomization, ARestartRebuildsWhatWasSaved) {
    struct Case {
        int level;
        std::vector<std::string> single, additive;
    } cases[] = {
        {-1, {}, {}},
        // A level-0 model was bought: a restart shows it too.
        {0, {"T_Single_0"}, {"T_Additive_0"}},
        {2, {"T_Single_2"}, {"T_Additive_0", "T_Additive_1", "T_Additive_2"}},
    };
    for (const Case& c : cases) {
        const std::string l = std::to_string(c.level);
        HomeScene s(R"({"Items":[{"Key":"Single","Level":)" + l + R"(},{"Key":"Additive","Level":)" + l + "}]}");
        s.Start();
        EXPECT_EQ(s.Models("Single"), c.single) << c.level;
        EXPECT_EQ(s.Models("Additive"), c.additive) << c.level;
        // At level -1 the container is empty and has no child to read.
        if (c.level >= 0) {
            Engine::Transform* part = s.home->ItemContainer("Single")->GetChild(0)->GetChild(0);
            // Only the two frames of Start have passed, too few for the pop-in of a new purchase.
            EXPECT_NEAR(part->LocalScale().y, 2.0f, 1e-4f) << "restored models show at once";
        }
    }
}

TEST(HomeCustomization, AnUnreadableSaveStartsUnbuiltAndStaysUntilTheNextUpgrade) {
    // A save cut off in the middle of an entry, so parsing has to fail.
    HomeScene s("{\"Items\": [ {\"Key\": ");
    s.Start(500);
    EXPECT_TRUE(s.logs.Contains("unreadable"));
    EXPECT_EQ(s.home->UnitLevel("Single"), -1);
    EXPECT_EQ(s.Saved(), "{\"Items\": [ {\"Key\": ") << "kept for a look, not overwritten at start";
    // The first purchase replaces the broken text with a full record: the bought unit at 0 and the
    // other still at -1.
    s.Hud("Single")->G_Update();
    EXPECT_EQ(s.Saved(), R"({"Items":[{"Key":"Single","Level":0},{"Key":"Additive","Level":-1}]})");
}

TEST(HomeCustomization, TheMenuOffersCoinsWhenAffordableAndAVideoForOneUnitOtherwise) {
    FakeAds ads;
    // Set before the scene so that the indicators find it. The fake is declared ahead of the scene
    // and therefore outlives it.
    IAdsManager::SetInstance(&ads);
    HomeScene s;
    s.Start(100);  // Single's and Additive's level 0 cost 100: both affordable
    // The menu decides the offers when it is refreshed, so each change of balance is followed by
    // this call.
    s.menu->UpdateView();
    for (const char* id : {"Single", "Additive"}) {
        UIHomeUnitHud* hud = s.Hud(id);
        EXPECT_TRUE(hud->CoinsUpdateButton()->IsInteractable()) << id;
        EXPECT_FALSE(hud->VideoUpgradeButton()->GetGameObject()->ActiveSelf()) << id;
    }
    s.profile->SetSoftCurrency(0);
    s.menu->UpdateView();
    int offered = 0;
    UIHomeUnitHud* video = nullptr;
    for (const char* id : {"Single", "Additive"}) {
        UIHomeUnitHud* hud = s.Hud(id);
        EXPECT_FALSE(hud->CoinsUpdateButton()->IsInteractable()) << id;
        if (hud->VideoUpgradeButton()->GetGameObject()->ActiveSelf()) ++offered, video = hud;
    }
    // No video yet: the offer stays passive and asks again every half second.
    EXPECT_EQ(offered, 0);
    ads.available = true;
    // Longer than the half-second retry, so the waiting offer has asked again and found the video.
    s.world.RunSeconds(0.6);
    // The counter is still 0 from the check above, so this counts just the offers that appeared
    // after the retry.
    for (const char* id : {"Single", "Additive"})
        if (s.Hud(id)->VideoUpgradeButton()->GetGameObject()->ActiveSelf()) ++offered, video = s.Hud(id);
    ASSERT_EQ(offered, 1) << "one unaffordable unit offers its upgrade for a video";
    EXPECT_TRUE(video->VideoUpgradeButton()->IsInteractable());

    // The video pays out: the upgrade comes a second later, for free.
    video->G_VideoUpgrade();
    ASSERT_EQ(ads.requests, 1);
    // Plays the end of a fully watched video; until now nothing has been granted.
    ads.pay();
    // At 0.9 s the upgrade is still pending, and at 1.1 s in total it has been made. The balance
    // of 0 shows that no coins were needed.
    s.world.RunSeconds(0.9);
    EXPECT_EQ(s.home->UnitLevel(video->UnitId()), -1);
    s.world.RunSeconds(0.2);
    EXPECT_EQ(s.home->UnitLevel(video->UnitId()), 0);
    EXPECT_EQ(s.profile->SoftCurrency(), 0);

    // A video closed early pays nothing.
    UIHomeUnitHud* other = s.Hud(video->UnitId() == "Single" ? "Additive" : "Single");
    // Drops the callback already used, so the second video starts without one.
    ads.pay = nullptr;
    // The menu offers a video for one unit at a time, so the other one is switched on by hand.
    other->TryEnableVideoUnlock();
    other->G_VideoUpgrade();
    // Twice the one-second delay, so an upgrade granted by mistake would have appeared.
    s.world.RunSeconds(2);
    EXPECT_EQ(s.home->UnitLevel(other->UnitId()), -1);
    // The manager holds a plain pointer to a local object, so it is cleared before that object
    // goes away.
    IAdsManager::SetInstance(nullptr);
}

}  // namespace
