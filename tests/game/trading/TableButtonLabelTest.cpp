#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/trading/ButtonForPress.h"
#include "game/trading/ButtonHintText.h"
#include "game/trading/TableButtonLabel.h"
#include "platform/engine/Application.h"
#include "platform/render/Camera.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UI.h"
#include "support/TestWorld.h"

using namespace Game;

namespace {

// One table button (a 0.34 x 0.08 x 0.34 slab at the origin), its hint and its label on an
// overlay canvas, seen by a camera placed by each case.
struct Scene {
    TestSupport::TestWorld world;
    Engine::Camera* camera = nullptr;
    ButtonForPress* button = nullptr;
    ButtonHintText* hint = nullptr;
    Engine::TextMesh* source = nullptr;
    TableButtonLabel* label = nullptr;
    Engine::Image* plate = nullptr;
    Engine::Text* text = nullptr;

    Scene(int width, int height, Engine::Vector3 cameraAt, Engine::Vector3 cameraEuler, const std::string& words) {
        Engine::Application::SetScreenSize(width, height);
        Engine::World::BuildScope scope(world);
        Engine::GameObject* cam = world.CreateGameObject("Camera");
        cam->SetTag("MainCamera");
        camera = cam->AddComponent<Engine::Camera>();
        camera->SetFieldOfView(55);
        cam->GetTransform()->SetPosition(cameraAt);
        cam->GetTransform()->SetLocalEulerAngles(cameraEuler);

        Engine::GameObject* b = world.CreateGameObject("Button");
        b->GetTransform()->SetLocalScale({0.34f, 0.08f, 0.34f});
        button = b->AddComponent<ButtonForPress>();
        Engine::GameObject* hintGo = world.CreateGameObject("Hint", b->GetTransform());
        source = hintGo->AddComponent<Engine::TextMesh>();
        source->SetText(words);
        hint = hintGo->AddComponent<ButtonHintText>();
        hint->SetText(source);
        button->SetHintText(hint);

        Engine::GameObject* canvasGo = Engine::UI::CreateObject("Labels");
        canvasGo->AddComponent<Engine::Canvas>();
        label = TableButtonLabel::Build(hintGo, button, source, canvasGo->GetTransform(), "Plate");
        plate = label->Plate();
        text = label->Label();
        label->SetActivePlateColor({0.3f, 0.8f, 0.35f, 1});
        label->SetActiveTextColor({0.24f, 0.13f, 0.05f, 1});
    }
    ~Scene() { Engine::Application::SetScreenSize(800, 600); }

    // The button's whole outline on screen: the bounding box of its eight projected corners.
    Engine::Rect Outline() const {
        const Engine::Matrix4x4 m = button->GetTransform()->LocalToWorldMatrix();
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (float x : {-0.5f, 0.5f})
            for (float y : {-0.5f, 0.5f})
                for (float z : {-0.5f, 0.5f}) {
                    const Engine::Vector3 p = camera->WorldToScreenPoint(m.MultiplyPoint3x4({x, y, z}));
                    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
                }
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

bool Near(Engine::Color a, Engine::Color b) {
    return std::fabs(a.r - b.r) < 1e-4f && std::fabs(a.g - b.g) < 1e-4f && std::fabs(a.b - b.b) < 1e-4f &&
           std::fabs(a.a - b.a) < 1e-4f;
}

bool Inside(const Engine::Rect& inner, const Engine::Rect& outer) {
    return inner.x >= outer.x - 0.01f && inner.y >= outer.y - 0.01f &&
           inner.x + inner.width <= outer.x + outer.width + 0.01f &&
           inner.y + inner.height <= outer.y + outer.height + 0.01f;
}

Engine::Rect WorldRect(Engine::RectTransform* r) {
    const auto c = r->GetWorldCorners();
    return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
}

TEST(TableButtonLabel, LiesOnTheButtonAndFitsItsTextAtEveryWindowShape) {
    struct Case {
        const char* name;
        int width, height;
        Engine::Vector3 at, euler;
        std::string words;
    };
    // The gameplay pose looks down at the button from the near side; the far pose sees it as
    // the bot's button across the table.
    const std::vector<Case> cases = {
        {"phone, near", 540, 960, {0, 1.6f, -1.1f}, {54, 0, 0}, "DEAL"},
        {"landscape, near", 1280, 720, {0, 1.6f, -1.1f}, {54, 0, 0}, "DEAL"},
        {"phone, far and to the side", 540, 960, {0.9f, 2.0f, -2.4f}, {40, -18, 0}, "NEIN"},
        {"landscape, a long word", 1280, 720, {0, 1.2f, -0.9f}, {54, 0, 0}, "ÜBERNEHMEN"},
        {"small window, a sign", 320, 480, {0, 1.2f, -0.9f}, {54, 0, 0}, "+"},
        // The bot's far DEAL button as the gameplay camera sees it across the table.
        {"phone, the bot's button across the table", 540, 960, {0.9f, 4.0f, -4.4f}, {54, 0, 0}, "DEAL"},
        {"landscape, the bot's button across the table", 1280, 720, {0.9f, 4.0f, -4.4f}, {54, 0, 0}, "DEAL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s(c.width, c.height, c.at, c.euler, c.words);
        s.world.RunFrames(1);
        ASSERT_TRUE(s.label->Shown());
        const Engine::Rect face = s.label->FaceRect();
        const Engine::Rect outline = s.Outline();
        EXPECT_TRUE(Inside(face, outline)) << "the face rectangle lies inside the button";
        const Engine::Rect plate = WorldRect(s.plate->GetRectTransform());
        // Never smaller than a player can read; the plate sits on the face's middle, and covers
        // only the face unless the face is too small for readable text.
        const int readable = TableButtonLabel::ReadableFontSize(c.width, c.height);
        EXPECT_GE(s.text->FontSize(), readable);
        EXPECT_NEAR(plate.x + plate.width / 2, face.x + face.width / 2, 0.01f);
        EXPECT_NEAR(plate.y + plate.height / 2, face.y + face.height / 2, 0.01f);
        if (s.text->FontSize() > readable) {
            EXPECT_TRUE(Inside(plate, face)) << "the plate covers only the button's face";
        }
        // The text's box is the middle of the plate, and the text fits it at its font size.
        const Engine::Rect box = WorldRect(s.text->GetRectTransform());
        EXPECT_TRUE(Inside(box, plate));
        EXPECT_GE(s.text->FontSize(), TableButtonLabel::kMinFontSize);
        EXPECT_LE(TableButtonLabel::EstimateWidth(c.words, s.text->FontSize()), box.width + 0.5f);
        EXPECT_LE(s.text->FontSize() * 1.2f, box.height + 0.5f);
        EXPECT_EQ(s.text->GetText(), c.words);
    }
}

TEST(TableButtonLabel, FollowsTheButtonsStateTheHintsTextAndHidesWhenTooSmall) {
    Scene s(540, 960, {0, 1.6f, -1.1f}, {54, 0, 0}, "DEAL");
    s.button->SetIsActive(true);
    s.world.RunFrames(1);
    EXPECT_TRUE(Near(s.plate->Color(), {0.3f, 0.8f, 0.35f, 1}));
    EXPECT_FLOAT_EQ(s.text->Color().a, 1.0f);

    // Dimmed: a grey plate, white text at the hint's inactive alpha.
    s.button->SetIsActive(false);
    s.world.RunFrames(1);
    EXPECT_TRUE(Near(s.plate->Color(), s.label->InactivePlateColor()));
    EXPECT_TRUE(Near(s.text->Color(), {1, 1, 1, 0.5f}));

    // A language change rewrites the 3D text; the label follows.
    s.source->SetText("OK");
    s.world.RunFrames(1);
    EXPECT_EQ(s.text->GetText(), "OK");

    // Seen from across the room the button is a few pixels wide: no unreadable label.
    s.camera->GetTransform()->SetPosition({0, 8, -14});
    s.camera->GetTransform()->SetLocalEulerAngles({30, 0, 0});  // looking straight at it
    s.world.RunFrames(1);
    EXPECT_FALSE(s.label->Shown());
    EXPECT_FALSE(s.plate->GetGameObject()->ActiveSelf());
    // Behind the camera: hidden as well.
    s.camera->GetTransform()->SetPosition({0, 1.6f, 1.1f});
    s.camera->GetTransform()->SetLocalEulerAngles({0, 0, 0});
    s.world.RunFrames(1);
    EXPECT_FALSE(s.label->Shown());
    // Back in view: shown again.
    s.camera->GetTransform()->SetPosition({0, 1.6f, -1.1f});
    s.camera->GetTransform()->SetLocalEulerAngles({54, 0, 0});
    s.world.RunFrames(1);
    EXPECT_TRUE(s.label->Shown());
    EXPECT_TRUE(s.plate->GetGameObject()->ActiveSelf());
}

TEST(TableButtonLabel, FontSizeFitsTheBoxOrIsZeroBelowTheReadableSize) {
    struct Case {
        std::string text;
        Engine::Vector2 box;
        int expected;  // -1: any size that fits
    };
    const std::vector<Case> cases = {
        {"DEAL", {200, 30}, 25},   // limited by the height: 30 / 1.2
        {"DEAL", {40, 100}, -1},   // limited by the width
        {"DEAL", {20, 100}, 0},    // too narrow to read
        {"NO", {400, 400}, TableButtonLabel::kMaxFontSize},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " in " + std::to_string(c.box.x) + "x" + std::to_string(c.box.y));
        const int size = TableButtonLabel::FitFontSize(c.text, c.box);
        if (c.expected >= 0) EXPECT_EQ(size, c.expected);
        if (size > 0) EXPECT_LE(TableButtonLabel::EstimateWidth(c.text, size), c.box.x);
        if (c.expected < 0) EXPECT_GE(size, TableButtonLabel::kMinFontSize);
    }
    // The readable size follows the window's shorter side, within the label's limits.
    EXPECT_EQ(TableButtonLabel::ReadableFontSize(540, 960), 14);
    EXPECT_EQ(TableButtonLabel::ReadableFontSize(1280, 720), 19);
    EXPECT_EQ(TableButtonLabel::ReadableFontSize(100, 100), TableButtonLabel::kMinFontSize);
    EXPECT_EQ(TableButtonLabel::ReadableFontSize(10000, 10000), TableButtonLabel::kMaxFontSize);
    // Multi-byte letters count once each, and wide capitals more than narrow ones.
    EXPECT_FLOAT_EQ(TableButtonLabel::EstimateWidth("НЕТ", 10), TableButtonLabel::EstimateWidth("ÄÖÜ", 10));
    EXPECT_GT(TableButtonLabel::EstimateWidth("MW", 10), TableButtonLabel::EstimateWidth("IJ", 10));
}

}  // namespace
