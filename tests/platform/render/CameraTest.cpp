/*
 * Checks how the camera maps between world, viewport and screen space, which camera counts as the
 * main one, and how it draws into a texture. The projection tests set the screen size before they
 * ask for a point, because the expected pixels and the aspect follow from it. Screen points carry
 * pixels in x and y, counted from the bottom left, and the distance along the view in z; that z is
 * what lets a screen point be turned back into a world point.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"
#include "platform/ui/Graphic.h"
#include "support/TestWorld.h"

using namespace Engine;
using TestSupport::TestWorld;

namespace {

// The tolerance is absolute and applies to each axis by itself, so a failure names the axis. At
// 1920 neighbouring floats lie about 0.0001 apart, so the default of 0.001 leaves room for a few
// rounding steps but not for a visible shift.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

Camera* MakeCamera(TestWorld& w, Vector3 pos, Vector3 euler, bool ortho) {
    GameObject* go = w.CreateGameObject("cam");
    go->GetTransform()->SetPosition(pos);
    go->GetTransform()->SetEulerAngles(euler);
    auto* cam = go->AddComponent<Camera>();
    cam->SetOrthographic(ortho);
    return cam;
}

}  // namespace

TEST(Camera, KnownProjectionsFollowScreenConventions) {
    TestWorld w;
    Application::SetScreenSize(1080, 1920);
    Camera* cam = MakeCamera(w, {}, {}, false);
    cam->SetFieldOfView(90);  // half-height at distance 10 is 10
    // The aspect is 0.5625, so with a half-height of 10 the half-width at distance 10 is 5.625.
    // That is why the side edges below are written as 10 * aspect.
    const float aspect = 1080.0f / 1920.0f;
    ExpectNear(cam->WorldToScreenPoint({0, 0, 10}), {540, 960, 10});
    ExpectNear(cam->WorldToScreenPoint({0, 10, 10}), {540, 1920, 10});         // top edge
    ExpectNear(cam->WorldToScreenPoint({-10 * aspect, -10, 10}), {0, 0, 10});  // bottom-left origin
    ExpectNear(cam->WorldToViewportPoint({10 * aspect, 0, 10}), {1, 0.5f, 10});
    EXPECT_EQ(cam->PixelWidth(), 1080);
    EXPECT_EQ(cam->PixelHeight(), 1920);

    // The same camera changes projection in place. The orthographic size is half the view's
    // height, so y = 5 is the top edge at any depth: z = 3 and z = 7 below change the third
    // component only.
    cam->SetOrthographic(true);
    cam->SetOrthographicSize(5);
    ExpectNear(cam->WorldToScreenPoint({0, 5, 3}), {540, 1920, 3});
    ExpectNear(cam->WorldToScreenPoint({5 * aspect, -5, 7}), {1080, 0, 7});
}

TEST(Camera, ConversionsRoundTripAndRaysHitThePoint) {
    struct Case {
        const char* name;
        bool ortho;
        Vector3 pos, euler;
    };
    const Case cases[] = {
        {"perspective at origin", false, {0, 0, 0}, {0, 0, 0}},
        {"perspective tilted down and turned", false, {2, 8, -6}, {35, -20, 0}},
        {"perspective rolled", false, {-3, 1, 4}, {10, 140, 25}},
        {"orthographic tilted", true, {1, 10, -2}, {60, 30, 0}},
    };
    // These are in the camera's own space with z from 9 to 20, so every case has them in front of
    // the camera wherever it stands and however it is turned.
    const Vector3 points[] = {{0, 0, 12}, {3, -2, 20}, {-4, 5, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld w;
        Application::SetScreenSize(720, 1280);
        Camera* cam = MakeCamera(w, c.pos, c.euler, c.ortho);
        const Transform* t = cam->GetTransform();
        for (Vector3 local : points) {
            const Vector3 world = t->TransformPoint(local);  // in front of the camera
            const Vector3 screen = cam->WorldToScreenPoint(world);
            EXPECT_NEAR(screen.z, local.z, 1e-3f) << "z is the distance along the view";
            ExpectNear(cam->ScreenToWorldPoint(screen), world);
            ExpectNear(cam->ViewportToWorldPoint(cam->WorldToViewportPoint(world)), world);

            const Ray ray = cam->ScreenPointToRay(screen);
            // The vector to the point is projected on the ray's direction, which gives the ray's
            // nearest point to it. GetPoint can only return the world point itself if the ray
            // really passes through it, and the sign of the projection shows that it points
            // forward.
            const Vector3 to = world - ray.origin;
            const float along = Vector3::Dot(to, ray.direction);
            EXPECT_GT(along, 0);
            ExpectNear(ray.GetPoint(along), world);
            EXPECT_NEAR(ray.direction.Magnitude(), 1, 1e-4f);
        }
        // The middle of the view looks straight along the transform's forward axis in both
        // projections. The ray starts on the near plane, not at the camera's position, so code
        // measuring distances from the ray's origin is short by the near distance.
        const Ray centre = cam->ViewportPointToRay({0.5f, 0.5f, 0});
        ExpectNear(centre.direction, t->Forward(), 1e-4f);
        ExpectNear(centre.origin, t->Position() + t->Forward() * cam->NearClipPlane());
    }
}

TEST(Camera, MainIsTheFirstLiveCameraTaggedMainCamera) {
    TestWorld w;
    EXPECT_EQ(Camera::Main(), nullptr);

    // Each of these three cameras misses exactly one condition: the tag, the enabled component or
    // the active object. Main has to refuse all of them, even though they were created before the
    // valid one.
    auto* untagged = w.CreateGameObject("untagged")->AddComponent<Camera>();
    GameObject* disabledGo = w.CreateGameObject("disabled");
    disabledGo->SetTag("MainCamera");
    disabledGo->AddComponent<Camera>()->SetEnabled(false);
    GameObject* inactiveGo = w.CreateGameObject("inactive");
    inactiveGo->SetTag("MainCamera");
    inactiveGo->AddComponent<Camera>();
    inactiveGo->SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);

    GameObject* mainGo = w.CreateGameObject("main");
    mainGo->SetTag("MainCamera");
    auto* main = mainGo->AddComponent<Camera>();
    GameObject* secondGo = w.CreateGameObject("second");
    secondGo->SetTag("MainCamera");
    auto* second = secondGo->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), main);

    // From here each step takes the current winner out in another way. Main must notice at the
    // next call, so a result remembered from an earlier lookup would fail here.
    main->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), second);
    secondGo->SetTag("Untagged");
    EXPECT_EQ(Camera::Main(), nullptr);
    untagged->GetGameObject()->SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(), untagged);
    w.Destroy(untagged->GetGameObject());
    // The lookup is checked after a frame has run, so the test does not depend on destruction
    // taking effect inside the Destroy call.
    w.Step(TestWorld::kFrame);
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST(Camera, TargetTextureGivesTheViewItsSizeAndDrawsOncePerRequest) {
    TestWorld w;
    Application::SetScreenSize(1080, 1920);
    Camera* cam = MakeCamera(w, {}, {}, true);
    cam->SetOrthographicSize(5);

    // Without a target texture there is nothing to draw once into: the request is not taken.
    cam->Render();
    EXPECT_FALSE(cam->RenderRequested());
    EXPECT_FALSE(cam->TakeRenderRequest());

    auto texture = std::make_shared<RenderTexture>(256, 128, "portrait/a");
    cam->SetTargetTexture(texture);
    EXPECT_EQ(cam->PixelWidth(), 256);
    EXPECT_EQ(cam->PixelHeight(), 128);
    // 256 / 128 is 2, so a half-height of 5 gives a half-width of 10. The world point (10, 5) is
    // therefore the view's top right corner.
    EXPECT_FLOAT_EQ(cam->Aspect(), 2.0f);
    // Screen points are the texture's pixels: the view's top right corner is (256, 128).
    ExpectNear(cam->WorldToScreenPoint({10, 5, 3}), {256, 128, 3});

    EXPECT_FALSE(cam->RenderRequested()) << "a camera with a target draws only when asked";
    cam->Render();
    cam->Render();  // asking twice in a frame still means one drawing
    EXPECT_TRUE(cam->RenderRequested());
    // Taking the request also clears it, which is why the same call answers false two lines
    // further on. RenderRequested only looks.
    EXPECT_TRUE(cam->TakeRenderRequest());
    EXPECT_FALSE(cam->RenderRequested());
    EXPECT_FALSE(cam->TakeRenderRequest()) << "one drawing per request";

    EXPECT_FALSE(texture->IsCreated()) << "nothing to show before a backend drew into it";
    // Stands in for a backend that has finished drawing; no picture is made in this test.
    texture->MarkDrawn();
    EXPECT_TRUE(texture->IsCreated());
    EXPECT_EQ(texture->DrawCount(), 1);

    // Dropping the target drops a pending request, and the view follows the screen again.
    cam->Render();
    cam->SetTargetTexture(nullptr);
    EXPECT_FALSE(cam->RenderRequested());
    EXPECT_EQ(cam->PixelWidth(), 1080);
    EXPECT_FLOAT_EQ(cam->Aspect(), 1080.0f / 1920.0f);
}

TEST(Camera, CullingMaskSelectsTheLayersDrawnAndTexturesKeepSaneSizes) {
    TestWorld w;
    Camera* cam = MakeCamera(w, {}, {}, false);
    for (int layer : {0, 5, 20, 31}) EXPECT_TRUE(cam->DrawsLayer(layer)) << "everything by default: " << layer;
    // Bit n of the mask stands for layer n. Layers 19 and 21 are asked as well, so a shift that is
    // off by one shows up.
    cam->SetCullingMask(1 << 20);
    EXPECT_TRUE(cam->DrawsLayer(20));
    for (int layer : {0, 19, 21, 31}) EXPECT_FALSE(cam->DrawsLayer(layer)) << layer;
    cam->SetCullingMask(~(1 << 20));
    EXPECT_FALSE(cam->DrawsLayer(20));
    // Layer 31 is the sign bit of an int mask, so it must be tested without treating the mask as a
    // positive number.
    EXPECT_TRUE(cam->DrawsLayer(31));
    // Shifting an int by a negative amount or by 32 is undefined in C++, so layers outside 0 to 31
    // have to be answered before any shift.
    EXPECT_FALSE(cam->DrawsLayer(-1));
    EXPECT_FALSE(cam->DrawsLayer(32));

    // Width and height are clamped separately: 0 and -3 both become 1, while 100000 comes down to
    // kMaxSide and leaves its partner at 64.
    const struct {
        int w, h, wantW, wantH;
    } sizes[] = {{0, -3, 1, 1}, {256, 256, 256, 256}, {100000, 64, RenderTexture::kMaxSide, 64}};
    for (const auto& s : sizes) {
        const RenderTexture t(s.w, s.h, "t");
        EXPECT_EQ(t.Width(), s.wantW) << s.w;
        EXPECT_EQ(t.Height(), s.wantH) << s.h;
    }
    // An interface image shows its sprite until it is given a texture.
    auto* image = w.CreateGameObject("img")->AddComponent<Image>();
    EXPECT_EQ(image->Texture(), nullptr);
    auto texture = std::make_shared<RenderTexture>(64, 64, "t");
    image->SetTexture(texture);
    EXPECT_EQ(image->Texture(), texture);
}
