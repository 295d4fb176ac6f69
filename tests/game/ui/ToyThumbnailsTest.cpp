/*
 * Checks that toy portraits are rendered one at a time on a private stage and then shared. A
 * request returns a texture at once and queues the model; each frame may put one queued toy in
 * front of the stage camera, and the next has to wait until a drawing takes that camera's request.
 * No renderer runs here, so the tests call Draw themselves between frames, and leaving it out
 * plays a window that draws nothing. The last test checks the camera framing alone, on plain
 * points.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/scenes/ToyTemplates.h"
#include "game/trading/Item.h"
#include "game/trading/PopItItemConfig.h"
#include "game/ui/ToyThumbnails.h"
#include "platform/engine/Application.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"
#include "support/TestWorld.h"

using namespace Game;

namespace {

// The stage camera's mask must be exactly 1 << 20, so it sees the posed model and nothing on other
// layers.
constexpr int kStageLayer = 20;

// The shop name and the model template are separate on purpose: portraits are shared by template,
// so two entries with different names can get one texture.
std::shared_ptr<ShopItemConfig> Toy(const std::string& name, const std::string& templateName) {
    auto toy = std::make_shared<ShopItemConfig>();
    toy->Name = name;
    auto item = std::make_shared<PopItItemConfig>();
    item->Name = name + "_Item";
    item->TemplateName = templateName;
    toy->ItemConfig = item;
    return toy;
}

struct ThumbnailWorld {
    TestSupport::TestWorld world;
    ToyThumbnails* thumbnails = nullptr;

    explicit ThumbnailWorld(bool graphicsDevice) {
        // Set before the component is added, and on every construction, so the headless choice of
        // one test does not reach the next.
        Engine::Application::SetHasGraphicsDevice(graphicsDevice);
        Content::RegisterToyTemplates(world);
        thumbnails = world.CreateGameObject("GameRoot")->AddComponent<ToyThumbnails>();
        thumbnails->SetStageLayer(kStageLayer);
    }
    // Null until the stage has been built, which the headless test relies on.
    Engine::GameObject* Stage() const {
        Engine::Transform* stage = thumbnails->GetTransform()->Find("PortraitStage");
        return stage ? stage->GetGameObject() : nullptr;
    }
    Engine::Camera* StageCamera() const {
        Engine::GameObject* stage = Stage();
        // The true includes inactive objects, so the camera is found even while the stage is
        // switched off.
        return stage ? stage->GetComponentInChildren<Engine::Camera>(true) : nullptr;
    }
    // What a drawing backend does after the frame: takes the camera's request and draws.
    void Draw() {
        // The texture is tested first, so a camera without one keeps its request. Taking the
        // request uses it up, and a second Draw in the same frame marks nothing.
        for (Engine::Camera* camera : Engine::Camera::AllCameras())
            if (camera->TargetTexture() && camera->TakeRenderRequest()) camera->TargetTexture()->MarkDrawn();
    }
    // The model on the stage (the one child of the stage that is neither its camera nor its light).
    Engine::GameObject* Model() const {
        Engine::GameObject* stage = Stage();
        if (!stage) return nullptr;
        // A model that is being destroyed may still be listed as a child. Skipping it keeps the
        // previous toy from being mistaken for the new one.
        for (Engine::Transform* child : stage->GetTransform()->Children())
            if (!child->GetGameObject()->IsDestroying() && !child->GetGameObject()->GetComponent<Engine::Camera>() &&
                !child->GetGameObject()->GetComponent<Engine::Light>())
                return child->GetGameObject();
        return nullptr;
    }
};

}  // namespace

TEST(ToyThumbnails, HeadlessAsksForNoPortraitAndBuildsNoStage) {
    ThumbnailWorld t(false);
    auto toy = Toy("RainbowPopIt", "Toy_RainbowPopIt");
    EXPECT_EQ(t.thumbnails->ThumbnailFor(*toy), nullptr);
    t.world.RunFrames(3);
    EXPECT_EQ(t.Stage(), nullptr);
    EXPECT_EQ(t.thumbnails->PendingCount(), 0u);
}

TEST(ToyThumbnails, EachToyIsDrawnOnceOnItsOwnLayerAndSharedByEveryCard) {
    ThumbnailWorld t(true);
    auto popIt = Toy("RainbowPopIt", "Toy_RainbowPopIt");
    auto again = Toy("RainbowPopItGift", "Toy_RainbowPopIt");  // another shop entry of the same model
    auto squish = Toy("PeachSquish", "Toy_PeachSquish");
    auto tech = Toy("FidgetSpinner", "Toy_FidgetSpinner");
    // An empty template name has no model to pose: the answer is null and nothing is queued.
    auto missing = Toy("Nothing", "");

    std::shared_ptr<Engine::RenderTexture> first = t.thumbnails->ThumbnailFor(*popIt);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(t.thumbnails->ThumbnailFor(*popIt), first);
    EXPECT_EQ(t.thumbnails->ThumbnailFor(*again), first) << "one portrait per model";
    std::shared_ptr<Engine::RenderTexture> second = t.thumbnails->ThumbnailFor(*squish);
    std::shared_ptr<Engine::RenderTexture> third = t.thumbnails->ThumbnailFor(*tech);
    EXPECT_NE(second, first);
    EXPECT_NE(second->Name(), first->Name()) << "the renderer keys its textures by name";
    EXPECT_EQ(t.thumbnails->ThumbnailFor(*missing), nullptr);
    EXPECT_EQ(first->Width(), ToyThumbnails::kSize);
    // Five toys were asked about, but one shares a model and one has none, which leaves three
    // portraits.
    EXPECT_EQ(t.thumbnails->PendingCount(), 3u);
    // Counted with inactive objects included and compared again at the end, so an Item left behind
    // by a posed copy would be noticed.
    const size_t itemsBefore = t.world.FindObjectsOfType<Item>(true).size();

    // Each pass runs one frame to pose a toy and ends with Draw, which frees the stage for the
    // next pass.
    for (const auto& texture : {first, second, third}) {
        SCOPED_TRACE(texture->Name());
        t.world.RunFrames(1);
        Engine::Camera* camera = t.StageCamera();
        ASSERT_NE(camera, nullptr);
        EXPECT_EQ(camera->TargetTexture(), texture) << "one toy per frame, in the order asked";
        EXPECT_TRUE(camera->RenderRequested());
        EXPECT_EQ(camera->CullingMask(), 1 << kStageLayer);
        Engine::GameObject* model = t.Model();
        ASSERT_NE(model, nullptr);
        // The copy only draws: no toy behaviour, body or collider joins the game or the physics.
        EXPECT_TRUE(model->GetComponentsInChildren<Item>(true).empty());
        EXPECT_TRUE(model->GetComponentsInChildren<Engine::Rigidbody>(true).empty());
        EXPECT_TRUE(model->GetComponentsInChildren<Engine::Collider>(true).empty());
        std::vector<Engine::Renderer*> renderers = model->GetComponentsInChildren<Engine::Renderer>(true);
        ASSERT_FALSE(renderers.empty());
        // Disabled renderers are checked as well: one part left on its old layer would be missing
        // from the portrait if it were switched on.
        for (Engine::Renderer* r : renderers) EXPECT_EQ(r->GetGameObject()->Layer(), kStageLayer);
        // Every drawn part of the toy lies inside the portrait's view, and the toy fills it.
        float minX = 1, maxX = 0, minY = 1, maxY = 0;
        for (Engine::Renderer* r : renderers) {
            if (!r->Enabled()) continue;
            // Judges a part by its transform's position, not by the size of its mesh. In viewport
            // space x and y run from 0 to 1 across the picture, and z is the distance in front of
            // the camera.
            const Engine::Vector3 p = camera->WorldToViewportPoint(r->GetTransform()->Position());
            EXPECT_GT(p.x, 0.0f);
            EXPECT_LT(p.x, 1.0f);
            EXPECT_GT(p.y, 0.0f);
            EXPECT_LT(p.y, 1.0f);
            EXPECT_GT(p.z, camera->NearClipPlane());
            EXPECT_LT(p.z, camera->FarClipPlane());
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        }
        // A toy of few parts can fill the picture while its part positions lie close together, so
        // the spread is tested above four renderers. Parts from 0.2 to 0.7 across give 0.5 and
        // pass.
        if (renderers.size() > 4) EXPECT_GT(std::max(maxX - minX, maxY - minY), 0.4f) << "the toy fills its card";
        EXPECT_FALSE(texture->IsCreated());
        t.Draw();
        EXPECT_TRUE(texture->IsCreated());
    }
    // After the last drawing the model goes and the stage's camera and light stop.
    t.world.RunFrames(2);
    EXPECT_EQ(t.thumbnails->PendingCount(), 0u);
    ASSERT_NE(t.Stage(), nullptr);
    // The stage is switched off and kept, so it is still found here although nothing on it draws.
    EXPECT_FALSE(t.Stage()->ActiveSelf());
    EXPECT_EQ(t.Model(), nullptr);
    EXPECT_EQ(t.world.FindObjectsOfType<Item>(true).size(), itemsBefore);
    for (const auto& texture : {first, second, third}) EXPECT_EQ(texture->DrawCount(), 1) << "drawn once";
    // Asked again, a drawn toy is not drawn again.
    EXPECT_EQ(t.thumbnails->ThumbnailFor(*squish), second);
    EXPECT_EQ(t.thumbnails->PendingCount(), 0u);
}

TEST(ToyThumbnails, AStageWaitsForTheDrawingThatTakesItsRequest) {
    ThumbnailWorld t(true);
    // The shop entries are temporaries that end with the statement. Only the textures are kept,
    // and the queued work has to manage without the entries.
    auto a = t.thumbnails->ThumbnailFor(*Toy("RainbowPopIt", "Toy_RainbowPopIt"));
    auto b = t.thumbnails->ThumbnailFor(*Toy("PeachSquish", "Toy_PeachSquish"));
    t.world.RunFrames(5);  // a minimised window draws nothing: the first toy stays on the stage
    ASSERT_NE(t.StageCamera(), nullptr);
    EXPECT_EQ(t.StageCamera()->TargetTexture(), a);
    // The toy on the stage still counts as pending until it has been drawn.
    EXPECT_EQ(t.thumbnails->PendingCount(), 2u);
    t.Draw();
    t.world.RunFrames(1);
    EXPECT_EQ(t.StageCamera()->TargetTexture(), b);
}

TEST(ToyThumbnails, FramingKeepsEveryPointInsideTheView) {
    // A flat, wide board around the origin, against a small upright shape far from it, so the
    // framing cannot rely on a model being centred.
    const std::vector<Engine::Vector3> board = {{-0.4f, 0, -0.3f}, {0.4f, 0, -0.3f}, {-0.4f, 0.06f, 0.3f},
                                                {0.4f, 0.06f, 0.3f}, {-0.4f, 0.06f, -0.3f}, {0.4f, 0, 0.3f}};
    const std::vector<Engine::Vector3> tall = {{10, 5, 3}, {10.2f, 5.9f, 3.1f}, {9.9f, 5.2f, 2.8f}};
    for (const auto* points : {&board, &tall}) {
        for (float aspect : {1.0f, 2.0f, 0.5f}) {
            SCOPED_TRACE(aspect);
            // These bounds have no size and serve only to choose the viewing direction; Frame
            // measures the points themselves.
            Engine::Bounds bounds{points->front(), {}};
            const Engine::Quaternion rotation = ToyThumbnails::ViewRotation(bounds);
            const ToyThumbnails::Framing f = ToyThumbnails::Frame(*points, rotation, aspect);
            const Engine::Quaternion inverse = rotation.Inverse();
            float widest = 0;
            for (const Engine::Vector3& p : *points) {
                // Undoing the rotation turns the offset into camera axes: x to the side, y up and
                // z forward.
                const Engine::Vector3 v = inverse * (p - f.position);
                // The orthographic size is half the view's height, and half its width is that
                // times the aspect. With size 0.5 and aspect 2, x may reach 1.0 and y 0.5.
                EXPECT_LE(std::fabs(v.x), f.orthographicSize * aspect);
                EXPECT_LE(std::fabs(v.y), f.orthographicSize);
                EXPECT_GT(v.z, 0.0f) << "in front of the camera";
                EXPECT_LT(v.z, f.farClip);
                // Dividing x by the aspect puts both directions on the scale of the half height:
                // at aspect 2, an x of 0.8 counts the same as a y of 0.4.
                widest = std::max({widest, std::fabs(v.x) / aspect, std::fabs(v.y)});
            }
            // The checks above would also pass with the camera zoomed far out. This one needs the
            // outermost point beyond 80% of the half view, so past 0.4 for a size of 0.5.
            EXPECT_GT(widest, f.orthographicSize * 0.8f) << "framed tightly, not lost in the middle";
        }
    }
}
