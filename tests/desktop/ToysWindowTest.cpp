// The try-toys mode drawn in a real window: a half-popped board shows its pressed bubbles sunk
// into the board and the others standing out, and a squeezed squish is visibly flatter than a
// relaxed one.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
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

// Half the bubbles of the rainbow board pressed. A standing bubble is a lit dome: across it the
// shading runs from shade to highlight. A pressed one is the dome turned inside out, a shallow dip
// that shades almost flat. The bubbles of one row share the row's colour band, so only the shape
// tells them apart.
TEST(ToysWindow, AHalfPoppedBoardShowsItsPressedBubblesSunk) {
    SKIP_WITHOUT_DISPLAY();
    std::vector<nlohmann::json> script = IntoTheToys();
    script.push_back({{"tap", kUI + "GAMEPLAY_PANEL/Root/InventoryStrip/TabBar/PopItsTab"}});
    script.push_back({{"wait", 0.5}});
    // Press the bubbles with (r + c) even in rows 0 to 2.
    std::vector<std::string> pressed;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 5; ++c)
            if ((r + c) % 2 == 0) pressed.push_back("Bubble_" + std::to_string(r) + "_" + std::to_string(c));
    for (const std::string& b : pressed) script.push_back({{"tap", kSpawn + "RainbowPopIt/Bubbles/" + b}});
    script.push_back({{"wait", 3.0}});
    ToysRun run(script, 6.0);
    // Row 1: columns 1 and 3 pressed, 0, 2 and 4 standing.
    std::array<std::optional<Vector2>, 5> row;
    std::array<bool, 5> isPressed{};
    run.Run([&] {
        Engine::GameObject* toy = Platform::ScriptPlayer::FindByPath(kSpawn + "RainbowPopIt");
        if (!toy) return;
        Engine::Transform* bubbles = toy->GetTransform()->Find("Bubbles");
        const Vector3 lift = toy->GetTransform()->Up() * 0.03f;
        // Read in every frame; the last one is the screenshot's.
        for (int c = 0; c < 5; ++c) {
            Engine::GameObject* bubble = bubbles->Find("Bubble_1_" + std::to_string(c))->GetGameObject();
            row[c] = OnScreen(bubble->GetTransform()->Position() + lift);
            isPressed[c] = bubble->GetComponent<Game::PopItBubble>()->IsPooped();
        }
    });
    ASSERT_TRUE(run.written);
    // The spread of brightness along a short vertical line through the bubble's middle.
    const auto spread = [&](Vector2 at) {
        float lo = 1, hi = 0;
        for (float dy = -6; dy <= 6; dy += 3) {
            const Rgb p = PixelAt(run.shot, at + Vector2{0, dy});
            const float luma = 0.3f * p.r + 0.59f * p.g + 0.11f * p.b;
            lo = std::min(lo, luma);
            hi = std::max(hi, luma);
        }
        return hi - lo;
    };
    float flattestStanding = 1, roundestPressed = 0;
    for (int c = 0; c < 5; ++c) {
        ASSERT_TRUE(row[c]) << "bubble " << c << " of row 1 is on screen";
        EXPECT_EQ(isPressed[c], c % 2 == 1) << "bubble " << c;
        if (isPressed[c]) roundestPressed = std::max(roundestPressed, spread(*row[c]));
        else flattestStanding = std::min(flattestStanding, spread(*row[c]));
    }
    EXPECT_GT(flattestStanding, 0.15f) << "a standing bubble is shaded as a dome";
    EXPECT_GT(flattestStanding, 3 * roundestPressed)
        << "pressed bubbles shade flatter (" << roundestPressed << ") than standing ones (" << flattestStanding << ")";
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
