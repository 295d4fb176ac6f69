// The shader renderer: where contact shadows land, which drivers count as software renderers,
// the render scale, the shading language's ES variant, and in a real window the shadow under an
// object and the scaled scene under a full-size interface.
#include <SDL.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "content/GameSession.h"
#include "content/scenes/Shapes.h"
#include "desktop/WindowRun.h"
#include "platform/backends/ScriptPlayer.h"
#include "platform/backends/desktop/ContactShadow.h"
#include "platform/backends/desktop/DesktopRenderer.h"
#include "platform/backends/desktop/GlApi.h"
#include "platform/backends/desktop/GlShaders.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Renderer.h"
#include "platform/render/RenderTexture.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UI.h"

namespace {

using Engine::Bounds;
using Engine::Vector2;
using Engine::Vector3;
using Platform::ContactShadowOn;
using Platform::DesktopRenderer;
using TestSupport::PixelAt;
using TestSupport::Rgb;

TEST(ContactShadow, LandsOnTheHighestSurfaceBelowAndFadesWithHeight) {
    const Bounds table{{0, -0.05f, 0}, {2, 0.05f, 1}};  // top at 0
    const Bounds floor{{0, -1.05f, 0}, {10, 0.05f, 10}};  // top at -1
    const Bounds shelf{{0, 0.6f, 0}, {2, 0.05f, 1}};     // above the toys
    const auto toyAt = [](float x, float bottom) { return Bounds{{x, bottom + 0.1f, 0}, {0.1f, 0.1f, 0.1f}}; };
    struct Case {
        const char* name;
        Bounds object;
        std::vector<Bounds> surfaces;
        std::optional<float> top;  // where the blob lies; none: no shadow
    };
    const std::vector<Case> cases = {
        {"resting on the table", toyAt(0, 0), {table, floor}, 0.0f},
        {"pressed a little into it", toyAt(0, -0.03f), {floor, table}, 0.0f},
        {"beside the table: on the floor", toyAt(3, -1), {table, floor}, -1.0f},
        {"a shelf above is not below", toyAt(0, 0), {shelf, table}, 0.0f},
        {"high above the table: none", toyAt(0, 0.5f), {table}, std::nullopt},
        {"nothing below: none", toyAt(30, 0), {table, floor}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto blob = ContactShadowOn(c.object, c.surfaces);
        ASSERT_EQ(blob.has_value(), c.top.has_value());
        if (!blob) continue;
        EXPECT_FLOAT_EQ(blob->center.y, *c.top);
        EXPECT_FLOAT_EQ(blob->center.x, c.object.center.x);
        EXPECT_GT(blob->radiusX, c.object.extents.x) << "wider than the object's footprint";
        EXPECT_GT(blob->opacity, 0.2f);
    }
    // Rising, the blob grows wider and fainter.
    const auto low = ContactShadowOn(toyAt(0, 0.02f), {table});
    const auto high = ContactShadowOn(toyAt(0, 0.2f), {table});
    ASSERT_TRUE(low && high);
    EXPECT_GT(high->radiusX, low->radiusX);
    EXPECT_LT(high->opacity, low->opacity);
}

TEST(ContactShadow, WorldBoundsFollowRotationAndScale) {
    Engine::Matrix4x4 m = Engine::Matrix4x4::TRS({1, 2, 3}, Engine::Quaternion::Euler(0, 90, 0), {2, 1, 1});
    const Bounds b = Platform::WorldBounds({{0, 0, 0}, {1, 0.5f, 0.25f}}, m);
    EXPECT_NEAR(b.center.x, 1, 1e-5f);
    EXPECT_NEAR(b.center.y, 2, 1e-5f);
    EXPECT_NEAR(b.center.z, 3, 1e-5f);
    // Scaled along its own x to 2, then turned a quarter: that length lies along world z.
    EXPECT_NEAR(b.extents.z, 2, 1e-4f);
    EXPECT_NEAR(b.extents.x, 0.25f, 1e-4f);
    EXPECT_NEAR(b.extents.y, 0.5f, 1e-4f);
}

TEST(DesktopRenderer, SoftwareDriversAreToldFromGraphicsCards) {
    struct Case {
        const char* renderer;
        bool software;
    };
    for (const Case& c : {Case{"llvmpipe (LLVM 15.0.6, 256 bits)", true}, Case{"softpipe", true},
                          Case{"Software Rasterizer", true}, Case{"Google SwiftShader", true},
                          Case{"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
                          Case{"NVIDIA GeForce RTX 3060/PCIe/SSE2", false}, Case{"AMD Radeon RX 6600 (radeonsi)", false},
                          Case{"", false}}) {
        SCOPED_TRACE(c.renderer);
        EXPECT_EQ(DesktopRenderer::IsSoftwareRenderer(c.renderer), c.software);
    }
}

TEST(DesktopRenderer, TheRenderScaleIsClampedAndRounded) {
    struct Case {
        int side;
        float scale;
        int scaled;
    };
    for (const Case& c : {Case{960, 1.0f, 960}, Case{960, 0.5f, 480}, Case{541, 0.75f, 406}, Case{960, 0.2f, 480},
                          Case{960, 3.0f, 960}, Case{960, NAN, 960}, Case{1, 0.5f, 1}}) {
        SCOPED_TRACE(std::to_string(c.side) + " at " + std::to_string(c.scale));
        EXPECT_EQ(DesktopRenderer::ScaledSide(c.side, c.scale), c.scaled);
    }
}

TEST(DesktopRenderer, AntialiasingNamesRoundTrip) {
    for (auto mode : {Platform::Antialiasing::Auto, Platform::Antialiasing::PostFilter,
                      Platform::Antialiasing::Multisample, Platform::Antialiasing::Off})
        EXPECT_EQ(Platform::ParseAntialiasing(Platform::AntialiasingName(mode)), mode);
    EXPECT_FALSE(Platform::ParseAntialiasing("ssaa"));
    EXPECT_FALSE(Platform::ParseAntialiasing(""));
}

// A mesh has a winding only when all its triangles with an area turn the same way against
// their corners' normals; only such a mesh has its back faces culled.
TEST(DesktopRenderer, AMeshHasAWindingOnlyWhenEveryTriangleAgreesWithItsNormals) {
    const std::vector<Vector3> square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const std::vector<Vector3> up(4, Vector3{0, 0, 1}), sideways(4, Vector3{1, 0, 0});
    struct Case {
        const char* what;
        std::vector<Vector3> normals;
        std::vector<int> triangles;
        int winding;
    };
    const Case cases[] = {
        {"along the normals", up, {0, 1, 2, 0, 2, 3}, 1},
        {"against the normals", up, {0, 2, 1, 0, 3, 2}, -1},
        {"one of each", up, {0, 1, 2, 0, 3, 2}, 0},
        {"a triangle without area is left out", up, {0, 1, 2, 0, 2, 3, 1, 1, 2}, 1},
        {"normals edge-on to the triangles", sideways, {0, 1, 2, 0, 2, 3}, 0},
        {"no normals", {}, {0, 1, 2, 0, 2, 3}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine::Mesh mesh("square");
        mesh.SetVertices(square);
        if (!c.normals.empty()) mesh.SetNormals(c.normals);
        ASSERT_TRUE(mesh.SetTriangles(c.triangles));
        EXPECT_EQ(DesktopRenderer::MeshWinding(mesh), c.winding);
    }
    // A real closed shape, as the game builds it, has one.
    EXPECT_NE(DesktopRenderer::MeshWinding(*Content::BoxMesh("box", {1, 2, 3})), 0);
}

// A box is left out only when it lies wholly beyond one side of the view.
TEST(DesktopRenderer, OnlyBoxesWhollyOutsideTheViewAreLeftOut) {
    // Looking down -z from the origin, 90 degrees high, square, 0.1 to 100 deep.
    const Engine::Matrix4x4 view = Engine::Matrix4x4::Perspective(90, 1, 0.1f, 100);
    struct Case {
        Vector3 center, extents;
        bool outside;
    };
    const Case cases[] = {
        {{0, 0, -10}, {1, 1, 1}, false},     // ahead
        {{0, 0, 10}, {1, 1, 1}, true},       // behind
        {{30, 0, -10}, {1, 1, 1}, true},     // far to the right
        {{10.5f, 0, -10}, {1, 1, 1}, false}, // across the right edge
        {{0, -30, -10}, {1, 1, 1}, true},    // below
        {{0, 0, -300}, {1, 1, 1}, true},     // past the far plane
        {{0, 0, 0}, {50, 50, 50}, false},    // around the eye
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.center.x << "," << c.center.y << "," << c.center.z);
        EXPECT_EQ(DesktopRenderer::OutsideView({c.center, c.extents}, view), c.outside);
    }
}

// A lit variant's lines name its light count and kinds, clamped to what the program takes.
TEST(DesktopRenderer, LitVariantsSelectTheirLightsAndClampOutOfRangeValues) {
    struct Case {
        Platform::LitVariant variant;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {{.lightCount = 1, .kinds = {}, .matte = false},
         {"#define LIGHT_COUNT 1\n", "#define MATTE 0\n", "#define LIGHT_KIND0 0\n"}},
        {{.lightCount = 2, .kinds = {2, 1, 2, 2}, .matte = true},
         {"#define LIGHT_COUNT 2\n", "#define MATTE 1\n", "#define LIGHT_KIND0 2\n", "#define LIGHT_KIND1 1\n",
          "#define LIGHT_KIND2 0\n"}},  // kinds past the count are not used
        {{.lightCount = 9, .kinds = {7, -1, 0, 1}, .matte = false},
         {"#define LIGHT_COUNT 4\n", "#define LIGHT_KIND0 2\n", "#define LIGHT_KIND1 0\n", "#define LIGHT_KIND3 1\n"}},
        {{.lightCount = 0, .kinds = {}, .matte = false}, {"#define LIGHT_COUNT 1\n"}},
    };
    for (const Case& c : cases) {
        const std::string defines = Platform::LitVariantDefines(c.variant);
        for (const std::string& line : c.lines) EXPECT_NE(defines.find(line), std::string::npos) << defines << line;
    }
}

// The same shader sources build for OpenGL ES 3.0, in a real ES context where the driver
// offers one (Mesa does, also under a virtual display).
TEST(DesktopRenderer, TheShadersBuildForOpenGlEs3) {
    SKIP_WITHOUT_DISPLAY();
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_Window* window =
        SDL_CreateWindow("es", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_TRUE(window) << SDL_GetError();
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        SDL_DestroyWindow(window);
        SDL_GL_ResetAttributes();
        GTEST_SKIP() << "no OpenGL ES 3.0 context here: " << SDL_GetError();
    }
    std::string missing;
    ASSERT_TRUE(Platform::Gl::Load(&SDL_GL_GetProcAddress, &missing)) << missing;
    const auto* version = reinterpret_cast<const char*>(Platform::Gl::GetString(GL_VERSION));
    ASSERT_TRUE(version);
    EXPECT_TRUE(Platform::IsOpenGlEsVersion(version)) << version;
    for (auto program : {Platform::ShaderProgram::Lit, Platform::ShaderProgram::Quad, Platform::ShaderProgram::QuadBlob,
                         Platform::ShaderProgram::QuadDot, Platform::ShaderProgram::Present,
                         Platform::ShaderProgram::PresentSmoothed, Platform::ShaderProgram::SmoothPicture}) {
        std::string why;
        const unsigned id = Platform::BuildProgram(program, true, &why);
        EXPECT_NE(id, 0u) << why;
        if (id) Platform::Gl::DeleteProgram(id);
    }
    // Every kind of lit variant: each light kind in each place, several lights, matte or not.
    const Platform::LitVariant variants[] = {
        {.lightCount = 1, .kinds = {1, 0, 0, 0}, .matte = false},
        {.lightCount = 1, .kinds = {2, 0, 0, 0}, .matte = true},
        {.lightCount = 3, .kinds = {0, 1, 2, 0}, .matte = false},
        {.lightCount = 4, .kinds = {2, 2, 1, 0}, .matte = true},
    };
    for (const auto& variant : variants) {
        SCOPED_TRACE(Platform::LitVariantDefines(variant));
        std::string why;
        const unsigned id = Platform::BuildProgram(Platform::ShaderProgram::Lit, true, &why, variant);
        EXPECT_NE(id, 0u) << why;
        if (id) Platform::Gl::DeleteProgram(id);
    }
    // And the desktop prefix is refused there: the check above is not vacuous.
    std::string why;
    EXPECT_EQ(Platform::BuildProgram(Platform::ShaderProgram::Quad, false, &why), 0u);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_GL_ResetAttributes();
}

constexpr const char* kStartButton =
    "Boot/GameRoot/UI Canvas/UIController/UIRoot/MAIN_MENU_PANEL/Root/StartButton";
constexpr const char* kCloth = "Boot/GameRoot/Levels/Level_1/TableCloth";

float Brightness(Rgb c) {
    return (c.r + c.g + c.b) / 3;
}

std::optional<Vector2> OnScreen(Vector3 world) {
    Engine::Camera* camera = Engine::Camera::Main();
    if (!camera) return std::nullopt;
    const Vector3 s = camera->WorldToScreenPoint(world);
    if (s.z <= 0) return std::nullopt;
    return Vector2(s);
}

// A small box set on the table at the start of a level, its material asking for a contact
// shadow or not; the table is photographed beside the box and far from it.
struct ShadowShot {
    float beside = 0, far = 0;
    bool placed = false;
};

ShadowShot PhotographBoxOnTable(bool contactShadow, const std::vector<Engine::Color>* colors = nullptr,
                                Rgb* top = nullptr, float glossiness = 0, float rim = 0,
                                Vector3 scale = {1, 1, 1}) {
    TestSupport::WindowRun run(405, 720, {"privacy.pre_accepted=true", "ads.fill_rate.app_open=0"}, 60 * 10);
    run.Screenshot(4.0);
    run.options.script = std::vector<nlohmann::json>{{{"wait", 1.0}}, {{"tap", kStartButton}}, {{"wait", 4.0}}};
    ShadowShot shot;
    std::optional<Vector2> beside, far, boxTop;
    run.options.window.afterFrame = [&](int64_t) {
        Engine::GameObject* cloth = Platform::ScriptPlayer::FindByPath(kCloth);
        if (!cloth || Engine::Time::TimeSinceStart() < 2.0) return;
        auto* filter = cloth->GetComponent<Engine::MeshFilter>();
        if (!filter || !filter->SharedMesh()) return;
        const Bounds table =
            Platform::WorldBounds(filter->SharedMesh()->Bounds(), cloth->GetTransform()->LocalToWorldMatrix());
        const float side = table.extents.x * 0.06f;
        const Vector3 at{table.center.x, table.Max().y + side, table.center.z};
        if (!shot.placed) {
            Engine::GameObject* box = Engine::World::Current().CreateGameObject("ShadowProbe");
            box->GetTransform()->SetPosition(at);
            box->GetTransform()->SetLocalScale(scale);
            std::shared_ptr<Engine::Mesh> mesh = Content::BoxMesh("probe", {side * 2, side * 2, side * 2});
            if (colors) mesh->SetColors(std::vector<Engine::Color>(static_cast<size_t>(mesh->VertexCount()), (*colors)[0]));
            box->AddComponent<Engine::MeshFilter>()->SetSharedMesh(mesh);
            auto material = std::make_shared<Engine::Material>("probe");
            material->SetColor(colors ? Engine::Color{1, 1, 1, 1} : Engine::Color{0.9f, 0.3f, 0.5f, 1});
            material->SetFloat("_ContactShadow", contactShadow ? 1.0f : 0.0f);
            if (glossiness > 0) material->SetFloat("_Glossiness", glossiness);
            if (rim > 0) material->SetFloat("_Rim", rim);
            box->AddComponent<Engine::MeshRenderer>()->SetSharedMaterial(material);
            shot.placed = true;
        }
        boxTop = OnScreen({at.x, at.y + side, at.z});
        beside = OnScreen({at.x + side * 1.3f, table.Max().y, at.z});
        far = OnScreen({at.x + side * 6, table.Max().y, at.z});
    };
    run.Run();
    EXPECT_TRUE(run.result.screenshotWritten) << run.result.windowError;
    if (!run.result.screenshotWritten || !beside || !far) return shot;
    if (top && boxTop) *top = PixelAt(run.shot, *boxTop);
    shot.beside = Brightness(PixelAt(run.shot, *beside));
    shot.far = Brightness(PixelAt(run.shot, *far));
    return shot;
}

TEST(DesktopRenderer, AnObjectAskingForAContactShadowDarkensTheTableAroundItsFoot) {
    SKIP_WITHOUT_DISPLAY();
    const ShadowShot with = PhotographBoxOnTable(true);
    const ShadowShot without = PhotographBoxOnTable(false);
    ASSERT_TRUE(with.placed && without.placed);
    EXPECT_LT(with.beside, without.beside - 0.03f) << "the table beside the box is darker with the shadow";
    EXPECT_NEAR(with.far, without.far, 0.01f) << "and the rest of the table as it was";
}

// A mesh's vertex colours tint it (times a white material): a blue-vertexed box reads blue.
TEST(DesktopRenderer, VertexColoursTintTheMesh) {
    SKIP_WITHOUT_DISPLAY();
    const std::vector<Engine::Color> blue = {{0.15f, 0.3f, 1.0f, 1}};
    Rgb top{};
    const ShadowShot shot = PhotographBoxOnTable(false, &blue, &top);
    ASSERT_TRUE(shot.placed);
    EXPECT_GT(top.b, top.r + 0.3f) << top.r << "," << top.g << "," << top.b;
    EXPECT_GT(top.b, 0.5f);
}

// A material with gloss and rim light is drawn by the full lit program: its box's top is
// brighter than the same box in a matte material (drawn by the shorter program).
TEST(DesktopRenderer, GlossAndRimBrightenTheMaterialsThatAskForThem) {
    SKIP_WITHOUT_DISPLAY();
    Rgb matte{}, shiny{};
    ASSERT_TRUE(PhotographBoxOnTable(false, nullptr, &matte).placed);
    ASSERT_TRUE(PhotographBoxOnTable(false, nullptr, &shiny, 0.3f, 1.0f).placed);
    // Both frames are repeatable (simulated time), so a small margin tells the extra light apart.
    EXPECT_GT(Brightness(shiny), Brightness(matte) + 0.006f)
        << matte.r << "," << matte.g << "," << matte.b << " / " << shiny.r << "," << shiny.g << "," << shiny.b;
}

// Back faces are culled by their turn on the screen: a box mirrored by its transform (which
// reverses every triangle's turn) still shows its top, not its inside or the table through it.
TEST(DesktopRenderer, AMirroredBoxShowsTheSameTopAsTheUnmirroredOne) {
    SKIP_WITHOUT_DISPLAY();
    Rgb plain{}, mirrored{}, upsideDown{};
    ASSERT_TRUE(PhotographBoxOnTable(false, nullptr, &plain).placed);
    ASSERT_TRUE(PhotographBoxOnTable(false, nullptr, &mirrored, 0, 0, {-1, 1, 1}).placed);
    ASSERT_TRUE(PhotographBoxOnTable(false, nullptr, &upsideDown, 0, 0, {1, -1, -1}).placed);
    const auto describe = [](Rgb c) {
        return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
    };
    EXPECT_GT(plain.r, plain.g + 0.2f) << "the box's own pink: " << describe(plain);
    const Engine::Color expected{plain.r, plain.g, plain.b, 1};
    EXPECT_TRUE(TestSupport::Near(mirrored, expected, 0.03f)) << describe(mirrored) << " / " << describe(plain);
    EXPECT_TRUE(TestSupport::Near(upsideDown, expected, 0.03f)) << describe(upsideDown) << " / " << describe(plain);
}

// Opaque meshes are drawn without blending; a mesh whose vertex colours are partly see-through
// still blends, so its top reads differently from the same colour fully opaque.
TEST(DesktopRenderer, SeeThroughVertexColoursStillBlend) {
    SKIP_WITHOUT_DISPLAY();
    const std::vector<Engine::Color> solid = {{0.15f, 0.3f, 1.0f, 1}}, seeThrough = {{0.15f, 0.3f, 1.0f, 0.35f}};
    Rgb opaque{}, blended{};
    ASSERT_TRUE(PhotographBoxOnTable(false, &solid, &opaque).placed);
    ASSERT_TRUE(PhotographBoxOnTable(false, &seeThrough, &blended).placed);
    const float difference =
        std::fabs(opaque.r - blended.r) + std::fabs(opaque.g - blended.g) + std::fabs(opaque.b - blended.b);
    EXPECT_GT(difference, 0.15f) << opaque.r << "," << opaque.g << "," << opaque.b << " / " << blended.r << ","
                                 << blended.g << "," << blended.b;
}

// On a software renderer the scene's picture is smaller than the window and its edges are
// smoothed at the picture's size before it is scaled up: against the same frame without
// smoothing, some pixels change (the edges), and most stay as they were.
TEST(DesktopRenderer, EdgesOfAScaledSceneAreSmoothedAndTheRestKept) {
    SKIP_WITHOUT_DISPLAY();
    Platform::RgbaImage shots[2];
    for (int smoothed = 0; smoothed < 2; ++smoothed) {
        TestSupport::WindowRun run(540, 960, {"privacy.pre_accepted=true", "ads.fill_rate.app_open=0"}, 60 * 5);
        run.options.window.render.renderScale = 0.75f;
        run.options.window.render.antialiasing = smoothed ? Platform::Antialiasing::PostFilter : Platform::Antialiasing::Off;
        run.Screenshot(2.0);
        run.Run();
        ASSERT_TRUE(run.result.screenshotWritten) << run.result.windowError;
        shots[smoothed] = run.shot;
    }
    ASSERT_EQ(shots[0].pixels.size(), shots[1].pixels.size());
    size_t changed = 0;
    const size_t pixels = shots[0].pixels.size() / 4;
    for (size_t i = 0; i < pixels; ++i) {
        int most = 0;
        for (size_t c = 0; c < 3; ++c)
            most = std::max(most, std::abs(int(shots[0].pixels[i * 4 + c]) - int(shots[1].pixels[i * 4 + c])));
        changed += most > 12;
    }
    const double share = static_cast<double>(changed) / static_cast<double>(pixels);
    EXPECT_GT(share, 0.002) << "the edges are smoothed";
    EXPECT_LT(share, 0.08) << "and only the edges";
}

// Sprites sampled 16 times only where an edge runs look as when every pixel is: the same cells
// with every kind of shape (flat colours, the rainbow's gradient, thin rings and lines), drawn
// both ways, differ in almost no pixel and nowhere by much, and the edges are still smoothed.
TEST(DesktopAtlases, SpritesSampledAtTheirEdgesMatchSpritesSampledEverywhere) {
    const char* names[] = {"icon_rainbow_pop_it", "icon_unicorn_pop_it", "icon_heart_simple_dimple",
                           "icon_fidget_spinner", "icon_spinner_cube", "icon_magnetic_rings",
                           "icon_chain_fidget", "icon_peach_squish", "video", "arrow", "slot_frame"};
    Platform::SpriteAtlas edges(Platform::SpriteAtlas::Sampling::Edges);
    Platform::SpriteAtlas every(Platform::SpriteAtlas::Sampling::EveryPixel);
    for (const char* name : names) {
        edges.Find(name);
        every.Find(name);
    }
    const std::vector<uint32_t>& a = edges.Pixels();
    const std::vector<uint32_t>& b = every.Pixels();
    ASSERT_EQ(a.size(), b.size());
    size_t differing = 0, partlyCovered = 0;
    int worst = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        int most = 0;
        for (int shift = 0; shift < 32; shift += 8)
            most = std::max(most, std::abs(int((a[i] >> shift) & 0xff) - int((b[i] >> shift) & 0xff)));
        differing += most > 8;
        worst = std::max(worst, most);
        const uint32_t alpha = a[i] >> 24;
        partlyCovered += alpha > 0 && alpha < 255;
    }
    EXPECT_LT(differing, 20u) << "of " << a.size() << " pixels";
    EXPECT_LE(worst, 16);
    EXPECT_GT(partlyCovered, 2000u) << "the sprites' outlines are still smoothed";
}

// The atlases report the rows that changed, so that only those are uploaded: all of them at
// first and after a clear, none when nothing new was drawn, and a band holding what is new.
TEST(DesktopAtlases, OnlyTheRowsOfNewGlyphsAndIconsAreReportedChanged) {
    using Rows = std::pair<int, int>;
    const auto covers = [](Rows rows, float v0, float v1, int size) {
        return rows.first <= static_cast<int>(std::floor(v0 * static_cast<float>(size))) &&
               rows.second >= static_cast<int>(std::ceil(v1 * static_cast<float>(size)));
    };
    Platform::SpriteAtlas sprites;
    EXPECT_EQ(sprites.TakeChangedRows(), Rows(0, Platform::SpriteAtlas::kSize));
    EXPECT_GE(sprites.TakeChangedRows().first, sprites.TakeChangedRows().second) << "nothing new";
    const Platform::SpriteFrame icon = sprites.Find("icon_peach_squish");
    const Rows iconRows = sprites.TakeChangedRows();
    EXPECT_TRUE(covers(iconRows, icon.v0, icon.v1, Platform::SpriteAtlas::kSize)) << iconRows.first << ".." << iconRows.second;
    EXPECT_EQ(iconRows.second - iconRows.first, Platform::SpriteAtlas::kCell);
    sprites.Find("icon_peach_squish");
    const Rows again = sprites.TakeChangedRows();
    EXPECT_GE(again.first, again.second) << "a known icon changes nothing";

    Platform::GlyphAtlas glyphs;
    std::string why;
    bool open = false;
    for (const char* font : {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf",
                             "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf"})
        if ((open = glyphs.Open(font, &why))) break;
    if (!open) GTEST_SKIP() << "no DejaVu font here: " << why;
    EXPECT_EQ(glyphs.TakeChangedRows(), Rows(0, Platform::GlyphAtlas::kSize));
    const Rows none = glyphs.TakeChangedRows();
    EXPECT_GE(none.first, none.second);
    // Glyphs of two sizes, then one already there: the band holds both new ones and is no
    // taller than the two together.
    const Platform::GlyphAtlas::Glyph big = *glyphs.Find(2, 'W');
    const Platform::GlyphAtlas::Glyph small = *glyphs.Find(0, 'q');
    glyphs.Find(2, 'W');
    const Rows band = glyphs.TakeChangedRows();
    EXPECT_TRUE(covers(band, big.v0, big.v1, Platform::GlyphAtlas::kSize)) << band.first << ".." << band.second;
    EXPECT_TRUE(covers(band, small.v0, small.v1, Platform::GlyphAtlas::kSize)) << band.first << ".." << band.second;
    EXPECT_LE(band.second - band.first, big.height + small.height + 1);
    glyphs.Find(0, 'q');
    const Rows known = glyphs.TakeChangedRows();
    EXPECT_GE(known.first, known.second) << "known glyphs change nothing";
    glyphs.Clear();
    EXPECT_EQ(glyphs.TakeChangedRows(), Rows(0, Platform::GlyphAtlas::kSize));
}

// At half scale the scene is drawn small and scaled up, the interface at the full size: the
// screenshot keeps the window's size, and the start button's flat colour is exact.
TEST(DesktopRenderer, AHalfRenderScaleKeepsTheWindowSizeAndASharpInterface) {
    SKIP_WITHOUT_DISPLAY();
    for (float scale : {1.0f, 0.5f}) {
        SCOPED_TRACE(scale);
        TestSupport::WindowRun run(540, 960, {"privacy.pre_accepted=true", "ads.fill_rate.app_open=0"}, 60 * 5);
        run.options.window.render.renderScale = scale;
        run.Screenshot(2.0);
        std::optional<Vector2> inside;
        Engine::Color color;
        run.options.window.afterFrame = [&](int64_t) {
            Engine::GameObject* button = Platform::ScriptPlayer::FindByPath(kStartButton);
            if (!button || !button->ActiveInHierarchy()) return;
            auto corners = static_cast<Engine::RectTransform*>(button->GetTransform())->GetWorldCorners();
            inside = Vector2{corners[0].x + (corners[3].x - corners[0].x) * 0.12f, (corners[0].y + corners[1].y) / 2};
            color = button->GetComponent<Engine::Image>()->Color();
        };
        run.Run();
        ASSERT_TRUE(run.result.screenshotWritten) << run.result.windowError;
        EXPECT_EQ(run.shot.width, 540);
        EXPECT_EQ(run.shot.height, 960);
        ASSERT_TRUE(inside);
        EXPECT_TRUE(TestSupport::Near(PixelAt(run.shot, *inside), {color.r * 0.93f, color.g * 0.93f, color.b * 0.93f}, 0.08f));
    }
}

}  // namespace

namespace {

// A camera with a target texture draws only its culling mask's layers into the texture, once
// when asked; an interface image shows the drawn texture; and the scene's own camera leaves the
// texture's layer out, even for an object right in front of it.
TEST(DesktopRenderer, ACameraDrawsItsLayerOnceIntoATextureThatAnImageShows) {
    SKIP_WITHOUT_DISPLAY();
    constexpr int kLayer = 20;  // the portrait layer, which the scene's cameras leave out
    TestSupport::WindowRun run(405, 720, {"privacy.pre_accepted=true", "ads.fill_rate.app_open=0"}, 60 * 10);
    run.Screenshot(4.0);
    run.options.window.drawFrom = 1.5;  // the camera asks at 2 s, and only a drawn frame takes its request
    run.options.script = std::vector<nlohmann::json>{{{"wait", 1.0}}, {{"tap", kStartButton}}, {{"wait", 4.0}}};
    auto texture = std::make_shared<Engine::RenderTexture>(64, 64, "test/portrait");
    std::optional<Vector2> probe;
    bool placed = false;
    int64_t drawsAfterPlacing = -1;
    auto box = [](const std::string& name, Vector3 at, float side, Engine::Color color) {
        Engine::GameObject* go = Engine::World::Current().CreateGameObject(name);
        go->SetLayer(kLayer);
        go->GetTransform()->SetPosition(at);
        go->AddComponent<Engine::MeshFilter>()->SetSharedMesh(Content::BoxMesh(name, {side, side, side}));
        auto material = std::make_shared<Engine::Material>(name);
        material->SetColor(color);
        go->AddComponent<Engine::MeshRenderer>()->SetSharedMaterial(material);
    };
    run.options.window.afterFrame = [&](int64_t) {
        Engine::GameObject* cloth = Platform::ScriptPlayer::FindByPath(kCloth);
        if (!cloth || Engine::Time::TimeSinceStart() < 2.0) return;
        const Vector3 top = cloth->GetTransform()->Position() + Vector3{0, 0.15f, 0};
        if (!placed) {
            placed = true;
            // In the middle of the table, where the scene's camera looks: a red box it must not draw.
            box("HiddenProbe", top, 0.3f, {1, 0, 0, 1});
            // Far below, a green box in front of a camera that draws only that layer into the texture.
            box("PortraitProbe", {0, -300, 0}, 1.0f, {0.1f, 0.9f, 0.2f, 1});
            Engine::GameObject* camGo = Engine::World::Current().CreateGameObject("PortraitCamera");
            camGo->SetLayer(kLayer);
            camGo->GetTransform()->SetPosition({0, -300, -5});
            auto* camera = camGo->AddComponent<Engine::Camera>();
            camera->SetOrthographic(true);
            camera->SetOrthographicSize(1.5f);
            camera->SetCullingMask(1 << kLayer);
            camera->SetBackgroundColor({0.1f, 0.2f, 1, 1});
            camera->SetTargetTexture(texture);
            camera->Render();
            // An image in the bottom left corner of the window shows the texture.
            Engine::GameObject* canvas = Engine::UI::CreateCanvas("PortraitCanvas", 100);
            Engine::GameObject* imageGo = Engine::UI::CreateObject("Portrait", canvas->GetTransform());
            Engine::RectTransform* rect = Engine::UI::Rect(imageGo);
            rect->SetAnchorMin({0, 0});
            rect->SetAnchorMax({0, 0});
            rect->SetSizeDelta({120, 120});
            rect->SetAnchoredPosition({80, 80});
            imageGo->AddComponent<Engine::Image>()->SetTexture(texture);
        } else if (drawsAfterPlacing < 0) {
            drawsAfterPlacing = texture->DrawCount();  // the drawing of the frame that asked
        }
        probe = OnScreen(top);
    };
    run.Run();
    ASSERT_TRUE(run.result.screenshotWritten) << run.result.windowError;
    ASSERT_TRUE(placed && probe);
    EXPECT_EQ(drawsAfterPlacing, 1) << "drawn in the frame that asked";
    EXPECT_EQ(texture->DrawCount(), 1) << "and never again";
    const Rgb hidden = PixelAt(run.shot, *probe);
    EXPECT_LT(hidden.r, hidden.g + 0.3f) << "the scene's camera leaves the layer out: " << hidden.r << "," << hidden.g;
    const Rgb middle = PixelAt(run.shot, {80, 80});
    EXPECT_GT(middle.g, middle.r + 0.3f) << "the green box in the image's middle";
    EXPECT_GT(middle.g, middle.b + 0.3f);
    const Rgb corner = PixelAt(run.shot, {25, 25});
    EXPECT_GT(corner.b, corner.r + 0.4f) << "the camera's clear colour around it";
}

}  // namespace
