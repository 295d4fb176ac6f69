// The try-toys mode drawn in a real window: a half-popped board shows its pressed bubbles sunk
// into the board and the others standing out, and a squeezed squish is visibly flatter than a
// relaxed one.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "content/GameSession.h"
#include "desktop/WindowRun.h"
#include "game/toys/PopItBubble.h"
#include "game/toys/SquishToy.h"
#include "platform/backends/ScriptPlayer.h"
#include "platform/backends/desktop/PngFile.h"
#include "platform/engine/GameObject.h"
#include "platform/prefs/FilePrefsStore.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "support/TempDir.h"

namespace {

using Engine::Vector2;
using Engine::Vector3;
using Platform::RgbaImage;
using TestSupport::PixelAt;
using TestSupport::Rgb;

constexpr int kWidth = 405, kHeight = 720;
const std::string kUI = "Boot/GameRoot/UI Canvas/UIController/UIRoot/";
const std::string kSpawn = "Boot/GameRoot/MainMenuScene/ShelfCamPos/SpawnPoint/";

float Distance(Rgb a, Engine::Color b) {
    return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b));
}

Engine::Color MaterialColor(const Engine::GameObject& go) {
    const auto* renderer = go.GetComponentInChildren<Engine::Renderer>();
    return renderer && renderer->SharedMaterial() ? renderer->SharedMaterial()->Color() : Engine::Color{};
}

std::optional<Vector2> OnScreen(Vector3 world) {
    Engine::Camera* camera = Engine::Camera::Main();
    if (!camera) return std::nullopt;
    const Vector3 s = camera->WorldToScreenPoint(world);
    if (s.z <= 0) return std::nullopt;
    return Vector2(s);
}

// A windowed run past the trading tutorial, with its screenshot at `at`; afterFrame measures the
// frame that is photographed.
struct ToysRun : TestSupport::WindowRun {
    bool written = false;

    ToysRun(std::vector<nlohmann::json> script, double at)
        : TestSupport::WindowRun(kWidth, kHeight, {"privacy.pre_accepted=true"}, 60 * 30) {
        Engine::FilePrefsStore stored(options.dataDir);
        stored.Set("IsNeedTutorial_TRADING_GAME", int32_t{0});
        // Past the try-toys hint too: its finger would cover the toy.
        stored.Set("IsNeedTutorial_POPITTRYGAME", int32_t{0});
        EXPECT_TRUE(stored.Save());
        Screenshot(at);
        options.script = std::move(script);
    }
    void Run(std::function<void()> measure) {
        options.window.afterFrame = [measure = std::move(measure)](int64_t) { measure(); };
        TestSupport::WindowRun::Run();
        ASSERT_TRUE(result.windowed) << result.windowError;
        ASSERT_TRUE(result.screenshotWritten);
        written = !shot.pixels.empty();
    }
};

std::vector<nlohmann::json> IntoTheToys() {
    return {{{"wait", 1.0}}, {{"tap", kUI + "MAIN_MENU_PANEL/Root/TryToysButton"}}, {{"wait", 2.5}}};
}

}  // namespace

// Half the bubbles of the rainbow board pressed: where a pressed bubble stood the board's own
// colour shows, an unpressed one of the same colour still stands out in its colour.
TEST(ToysWindow, AHalfPoppedBoardShowsItsPressedBubblesSunk) {
    SKIP_WITHOUT_DISPLAY();
    std::vector<nlohmann::json> script = IntoTheToys();
    script.push_back({{"tap", kUI + "GAMEPLAY_PANEL/Root/InventoryStrip/TabBar/PopItsTab"}});
    script.push_back({{"wait", 0.5}});
    // Bubbles (r + c) even wear the accent colour; press the even ones of rows 0 to 2.
    std::vector<std::string> pressed;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 5; ++c)
            if ((r + c) % 2 == 0) pressed.push_back("Bubble_" + std::to_string(r) + "_" + std::to_string(c));
    for (const std::string& b : pressed) script.push_back({{"tap", kSpawn + "RainbowPopIt/Bubbles/" + b}});
    script.push_back({{"wait", 3.0}});
    ToysRun run(script, 6.0);
    std::optional<Vector2> sunk, standing;
    Engine::Color accent, board;
    bool downPressed = false, upPressed = true;
    run.Run([&] {
        Engine::GameObject* toy = Platform::ScriptPlayer::FindByPath(kSpawn + "RainbowPopIt");
        if (!toy) return;
        Engine::Transform* bubbles = toy->GetTransform()->Find("Bubbles");
        Engine::GameObject* down = bubbles->Find("Bubble_1_1")->GetGameObject();
        Engine::GameObject* up = bubbles->Find("Bubble_3_3")->GetGameObject();
        const Vector3 lift = toy->GetTransform()->Up() * 0.03f;
        sunk = OnScreen(down->GetTransform()->Position() + lift);
        standing = OnScreen(up->GetTransform()->Position() + lift);
        accent = MaterialColor(*up);
        board = MaterialColor(*toy->GetTransform()->Find("Board")->GetGameObject());
        // Read in every frame; the last one is the screenshot's.
        downPressed = down->GetComponent<Game::PopItBubble>()->IsPooped();
        upPressed = up->GetComponent<Game::PopItBubble>()->IsPooped();
    });
    ASSERT_TRUE(run.written);
    ASSERT_TRUE(sunk && standing) << "the board is on screen";
    EXPECT_TRUE(downPressed);
    EXPECT_FALSE(upPressed);
    const Rgb atSunk = PixelAt(run.shot, *sunk), atStanding = PixelAt(run.shot, *standing);
    EXPECT_LT(Distance(atSunk, board), Distance(atSunk, accent))
        << "pressed: the board shows " << atSunk.r << "," << atSunk.g << "," << atSunk.b;
    EXPECT_LT(Distance(atStanding, accent), Distance(atStanding, board))
        << "unpressed: the bubble shows " << atStanding.r << "," << atStanding.g << "," << atStanding.b;
}

// The same squish relaxed and squeezed: near its top the relaxed blob's colour shows, the
// squeezed blob no longer reaches there; its middle is the blob either way.
TEST(ToysWindow, ASqueezedSquishIsFlatterThanARelaxedOne) {
    SKIP_WITHOUT_DISPLAY();
    struct Shot {
        const char* name;
        double at;
        bool squeezed;
    };
    for (Shot c : {Shot{"relaxed", 3.4, false}, Shot{"squeezed", 5.5, true}}) {
        SCOPED_TRACE(c.name);
        std::vector<nlohmann::json> script = IntoTheToys();
        script.push_back({{"hold", kSpawn + "PeachSquish"}, {"seconds", 3.0}});
        script.push_back({{"wait", 1.0}});
        ToysRun run(script, c.at);
        std::optional<Vector2> top, middle;
        Engine::Color blob;
        float weight = -1;
        run.Run([&] {
            Engine::GameObject* toy = Platform::ScriptPlayer::FindByPath(kSpawn + "PeachSquish");
            auto* squish = toy ? toy->GetComponentInChildren<Game::SquishToy>() : nullptr;
            if (!squish) return;
            Engine::Transform* body = squish->GetTransform();
            top = OnScreen(body->TransformPoint({0, 0.16f, 0}));
            middle = OnScreen(body->TransformPoint({0, 0, 0}));
            blob = MaterialColor(*squish->MeshRenderer()->GetGameObject());
            weight = squish->Weight();
        });
        ASSERT_TRUE(run.written);
        ASSERT_TRUE(top && middle) << "the squish is on screen";
        EXPECT_EQ(weight, c.squeezed ? 100.0f : 0.0f);
        const Rgb atTop = PixelAt(run.shot, *top), atMiddle = PixelAt(run.shot, *middle);
        EXPECT_LT(Distance(atMiddle, blob), 0.25f) << atMiddle.r << "," << atMiddle.g << "," << atMiddle.b;
        if (c.squeezed)
            EXPECT_GT(Distance(atTop, blob), 0.25f) << atTop.r << "," << atTop.g << "," << atTop.b;
        else
            EXPECT_LT(Distance(atTop, blob), 0.25f) << atTop.r << "," << atTop.g << "," << atTop.b;
    }
}
