/*
 * Drives animators, skinned meshes, particles, audio sources and renderers through their public
 * calls and reads back the state they keep, without looking at a picture or listening to a sound.
 * Playback tests move the clock with RunSeconds between calls, since playing ends by elapsed time.
 * The mesh tests cover the data beneath the renderers: blend shapes, normals and bounds, the
 * revision that tells a backend to take the mesh again, and geometry that is built only when
 * somebody first needs it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/render/Animator.h"
#include "platform/render/AudioSource.h"
#include "platform/render/Mesh.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "support/TestWorld.h"

using namespace Engine;
using TestSupport::TestWorld;

TEST(Animator, RecordsTriggersInOrderAndKeepsParameters) {
    TestWorld w;
    auto* a = w.CreateGameObject("toy")->AddComponent<Animator>();
    a->SetTrigger("Open");
    a->SetTrigger("Squeeze");
    // A reset clears the trigger's state but not the history. The history is a log of SetTrigger
    // calls, so "Open" appears in it twice below.
    a->ResetTrigger("Open");
    a->SetTrigger("Open");
    EXPECT_EQ(a->TriggerHistory(), (std::vector<std::string>{"Open", "Squeeze", "Open"}));
    EXPECT_TRUE(a->IsTriggerSet("Squeeze"));
    a->ResetTrigger("Squeeze");
    EXPECT_FALSE(a->IsTriggerSet("Squeeze"));

    a->SetBool("Happy", true);
    a->SetFloat("Speed", 2.5f);
    EXPECT_TRUE(a->GetBool("Happy"));
    // A parameter that was never set reads as false instead of failing.
    EXPECT_FALSE(a->GetBool("Sad"));
    EXPECT_FLOAT_EQ(a->GetFloat("Speed"), 2.5f);
    a->Play("Idle");
    EXPECT_EQ(a->CurrentState(), "Idle");
}

TEST(SkinnedMeshRenderer, BlendShapeWeightsDeformTheMesh) {
    TestWorld w;
    auto mesh = std::make_shared<Mesh>("face");
    mesh->SetVertices({{0, 0, 0}, {1, 0, 0}});
    // "Smile": the second vertex rises 1 at weight 50 and 3 at weight 100.
    ASSERT_TRUE(mesh->AddBlendShapeFrame("Smile", 50, {{0, 0, 0}, {0, 1, 0}}));
    // Deltas are measured from the base mesh, not from the frame before: at weight 100 the vertex
    // stands 3 above its base, not 1 + 3.
    ASSERT_TRUE(mesh->AddBlendShapeFrame("Smile", 100, {{0, 0, 0}, {0, 3, 0}}));
    ASSERT_TRUE(mesh->AddBlendShapeFrame("Blink", 100, {{0, 0, 2}, {0, 0, 0}}));
    {
        TestSupport::LogCapture log;
        // "Smile" already ends at weight 100, so a frame at 80 would break the rising order that
        // blending between neighbouring frames relies on.
        EXPECT_FALSE(mesh->AddBlendShapeFrame("Smile", 80, {{0, 0, 0}, {0, 0, 0}}))
            << "weights must increase";
        EXPECT_FALSE(mesh->AddBlendShapeFrame("Bad", 100, {{0, 0, 0}})) << "one delta per vertex";
    }
    // Two, not three: the refused "Bad" frame must not leave an empty shape behind. Indices follow
    // the order in which the shapes were first added.
    EXPECT_EQ(mesh->BlendShapeCount(), 2);
    EXPECT_EQ(mesh->GetBlendShapeIndex("Blink"), 1);
    EXPECT_EQ(mesh->GetBlendShapeIndex("Frown"), -1);

    auto* r = w.CreateGameObject("face")->AddComponent<SkinnedMeshRenderer>();
    r->SetSharedMesh(mesh);
    const int smile = mesh->GetBlendShapeIndex("Smile");
    EXPECT_EQ(r->GetBlendShapeWeight(smile), 0);

    struct Case {
        float weight;
        float expectedY;
    };
    // Weights between frames are interpolated. 25 is half-way from the base to the frame at 50,
    // giving 0.5; 75 is half-way between the frames at 50 and 100, giving (1 + 3) / 2 = 2.
    const Case cases[] = {{0, 0}, {25, 0.5f}, {50, 1}, {75, 2}, {100, 3}, {140, 3} /* clamped to 100 */};
    std::vector<Vector3> baked;
    for (const Case& c : cases) {
        r->SetBlendShapeWeight(smile, c.weight);
        // The same vector goes in each time, so baking has to replace what it holds; appending
        // would break the size check from the second case on.
        r->BakeVertices(baked);
        ASSERT_EQ(baked.size(), 2u);
        EXPECT_FLOAT_EQ(baked[1].y, c.expectedY) << "weight " << c.weight;
        EXPECT_FLOAT_EQ(baked[0].z, 0) << "other shapes stay at 0";
    }
    // The clamped value is what gets stored: the last case set 140 and reading gives 100.
    EXPECT_EQ(r->GetBlendShapeWeight(smile), 100);
    // Index 1 is "Blink", whose only frame moves the first vertex by 2 in z at weight 100. Half
    // the weight moves it by 1, while "Smile" stays at 100 beside it.
    r->SetBlendShapeWeight(1, 50);
    r->BakeVertices(baked);
    EXPECT_FLOAT_EQ(baked[0].z, 1);

    TestSupport::LogCapture log;
    r->SetBlendShapeWeight(7, 10);
    EXPECT_EQ(r->GetBlendShapeWeight(7), 0);
    // The setter and the getter each report the bad index, which makes two messages. The getter
    // still returns 0, so the refused weight was kept nowhere.
    EXPECT_EQ(log.Count("out of range"), 2);
}

TEST(ParticleSystem, PlaybackFollowsDurationLoopAndPlayOnAwake) {
    TestWorld w;
    ParticleSystem* once;
    ParticleSystem* looping;
    {
        // The settings are made while the scope is open and checked after it has closed. Play on
        // awake has to see them, or the first system would already be running.
        World::BuildScope scope(w);
        once = w.CreateGameObject("once")->AddComponent<ParticleSystem>();
        once->SetLoop(false);
        once->SetDuration(1.0f);
        once->SetPlayOnAwake(false);
        looping = w.CreateGameObject("loop")->AddComponent<ParticleSystem>();
        // Looping and play on awake are left at their defaults here, so the checks on this system
        // also pin those defaults.
        looping->SetDuration(1.0f);
    }
    EXPECT_FALSE(once->IsPlaying()) << "no play on awake";
    EXPECT_TRUE(looping->IsPlaying()) << "plays on awake";

    once->Play();
    w.RunSeconds(0.5);
    EXPECT_TRUE(once->IsPlaying());
    // 0.5 + 0.6 is 1.1 seconds, clearly past the duration of 1. The spare tenth keeps the check
    // away from the frame in which the system ends.
    w.RunSeconds(0.6);
    EXPECT_FALSE(once->IsPlaying()) << "past its duration";
    EXPECT_TRUE(looping->IsPlaying());

    // The elapsed time must start at zero again; if it were kept at 1.1, the system would count as
    // finished straight away.
    once->Play();
    EXPECT_TRUE(once->IsPlaying()) << "plays again from the start";
    looping->Stop();
    EXPECT_FALSE(looping->IsPlaying());
}

TEST(ParticleSystem, PlayAndStopReachChildren) {
    TestWorld w;
    GameObject* root = w.CreateGameObject("burst");
    auto* parent = root->AddComponent<ParticleSystem>();
    // The child hangs under the root's transform, and that parent link is the only thing
    // connecting the two systems.
    auto* child = w.CreateGameObject("sparks", root->GetTransform())->AddComponent<ParticleSystem>();
    parent->Stop();
    EXPECT_FALSE(child->IsPlaying());
    parent->Play();
    EXPECT_TRUE(child->IsPlaying());
    // Passing false limits the call to this system. The plain Stop and Play above reach the
    // children by default.
    parent->Stop(false);
    EXPECT_TRUE(child->IsPlaying());
}

TEST(AudioSource, RecordsPlaysAndFollowsClipLength) {
    TestWorld w;
    // Clip lengths are registered by name, and this one decides below when the one-shot counts as
    // finished.
    AudioClips::SetLength("pop", 0.5f);
    auto* a = w.CreateGameObject("audio")->AddComponent<AudioSource>();
    a->SetVolume(0.5f);
    a->PlayOneShot("pop", 0.5f);
    a->SetClip("music");
    a->SetLoop(true);
    a->Play();
    ASSERT_EQ(a->PlayedClips().size(), 2u);
    EXPECT_EQ(a->PlayedClips()[0].clip, "pop");
    // The recorded volume is the source's volume times the volume of the call: 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(a->PlayedClips()[0].volume, 0.25f);
    EXPECT_TRUE(a->PlayedClips()[0].oneShot);
    EXPECT_EQ(a->PlayedClips()[1].clip, "music");
    EXPECT_TRUE(a->IsPlaying());
    // The looping music has to be stopped before the one-shot is timed, or IsPlaying would stay
    // true because of the loop.
    a->Stop();
    EXPECT_FALSE(a->IsPlaying());

    a->PlayOneShot("pop");
    EXPECT_TRUE(a->IsPlaying()) << "in the frame it started";
    w.RunSeconds(0.3);
    EXPECT_TRUE(a->IsPlaying());
    // Two waits of 0.3 make 0.6 seconds, past the registered length of 0.5, while the first wait
    // alone is still within it.
    w.RunSeconds(0.3);
    EXPECT_FALSE(a->IsPlaying()) << "after the clip's length";
}

TEST(Renderer, MaterialMakesAnInstanceAndLeavesTheSharedOne) {
    TestWorld w;
    auto shared = std::make_shared<Material>("Toy");
    shared->SetColor(Color::Red());
    auto* a = w.CreateGameObject("a")->AddComponent<MeshRenderer>();
    auto* b = w.CreateGameObject("b")->AddComponent<MeshRenderer>();
    a->SetSharedMaterial(shared);
    b->SetSharedMaterial(shared);
    // Asking for Material gives this renderer an instance of its own, and its SharedMaterial
    // returns that instance from then on. Code that must recolour every user of a material has to
    // go through the shared pointer instead.
    a->Material()->SetColor(Color::Blue());
    a->Material()->SetColor("_EmissionColor", Color::Green());
    EXPECT_EQ(shared->Color(), Color::Red());
    EXPECT_EQ(b->SharedMaterial()->Color(), Color::Red());
    EXPECT_EQ(a->SharedMaterial()->Color(), Color::Blue());
    EXPECT_EQ(a->Material()->GetColor("_EmissionColor"), Color::Green());
    // The plain colour and the property "_Color" are the same value. The emission colour set
    // afterwards must not have replaced it.
    EXPECT_EQ(a->Material()->GetColor("_Color"), Color::Blue());
    // A colour property that was never set reads as clear.
    EXPECT_EQ(shared->GetColor("_EmissionColor"), Color::Clear());
}

// Normals come from the faces around each vertex: a flat quad faces along its winding, the
// shared edge of a folded pair leans half-way between its two faces, and a vertex on no
// triangle gets none. Recalculating twice leaves them as they are.
TEST(Mesh, RecalculateNormalsAveragesTheFacesAroundEachVertex) {
    Mesh mesh("fold");
    // Triangle A in the xy plane (normal +z); triangle B folded up to the xz plane (normal +y)
    // across the shared edge 0-1; vertex 4 on nothing.
    mesh.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {5, 5, 5}});
    // The second triangle runs along the shared edge the other way, 1 to 0. With 0, 1, 3 its
    // normal would be -y, and the average at the edge would lean to the wrong side.
    ASSERT_TRUE(mesh.SetTriangles({0, 1, 2, 1, 0, 3}));
    // The second pass catches an implementation that adds the face normals onto the old ones
    // instead of starting from zero.
    for (int pass = 0; pass < 2; ++pass) {
        mesh.RecalculateNormals();
        const auto& n = mesh.Normals();
        ASSERT_EQ(n.size(), 5u);
        // The shared vertices sum (0, 0, 1) and (0, 1, 0) to (0, 1, 1), whose length is the square
        // root of 2. Normalising gives about 0.707 in y and z.
        const float h = std::sqrt(0.5f);
        struct Case {
            int vertex;
            Vector3 expected;
        } cases[] = {{0, {0, h, h}}, {1, {0, h, h}}, {2, {0, 0, 1}}, {3, {0, 1, 0}}, {4, {0, 0, 0}}};
        for (const Case& c : cases) {
            EXPECT_NEAR(n[c.vertex].x, c.expected.x, 1e-5f) << c.vertex;
            EXPECT_NEAR(n[c.vertex].y, c.expected.y, 1e-5f) << c.vertex;
            EXPECT_NEAR(n[c.vertex].z, c.expected.z, 1e-5f) << c.vertex;
        }
    }
    // Copied vertices move the bounds too.
    mesh.CopyVertices({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 2}, {0, 0, 0}});
    // x now runs from 0 to 2, so the half-size is 1. Bounds left over from the first vertices,
    // which reached 5, would give 2.5.
    EXPECT_NEAR(mesh.Bounds().extents.x, 1.0f, 1e-6f);
    EXPECT_EQ(mesh.Vertices()[1], Vector3(2, 0, 0));
}

// A drawing backend keeps a mesh on the GPU while its revision stays: every change of what is
// drawn must move it, reading must not, and no two meshes (a copy included) may share one.
TEST(Mesh, RevisionMovesOnEveryChangeOfWhatIsDrawn) {
    const auto triangle = [] {
        Mesh m("tri");
        m.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
        m.SetTriangles({0, 1, 2});
        return m;
    };
    struct Case {
        const char* name;
        std::function<void(Mesh&)> change;
        bool moves;
    };
    // Setting triangles to 0, 2, 1 keeps the count and the vertices and only flips the winding,
    // which still changes what is drawn. A new name does not.
    const std::vector<Case> cases = {
        {"vertices set", [](Mesh& m) { m.SetVertices({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}); }, true},
        {"vertices copied in", [](Mesh& m) { m.CopyVertices(std::vector<Vector3>{{0, 0, 1}, {1, 0, 1}, {0, 1, 1}}); }, true},
        {"normals set", [](Mesh& m) { m.SetNormals({{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}); }, true},
        {"normals recalculated", [](Mesh& m) { m.RecalculateNormals(); }, true},
        {"colours set", [](Mesh& m) { m.SetColors({Color::Red(), Color::Red(), Color::Red()}); }, true},
        {"texture coordinates set", [](Mesh& m) { m.SetUv({{0, 0}, {1, 0}, {0, 1}}); }, true},
        {"triangles set", [](Mesh& m) { m.SetTriangles({0, 2, 1}); }, true},
        {"cleared", [](Mesh& m) { m.Clear(); }, true},
        {"refused triangles", [](Mesh& m) {
             TestSupport::LogCapture quiet;
             // Index 7 is beyond the three vertices. A refused call leaves the mesh as it was, so
             // its revision has to stay too.
             m.SetTriangles({0, 1, 7});
         }, false},
        {"only read", [](Mesh& m) {
             (void)m.Vertices();
             (void)m.Bounds();
             m.SetName("renamed");
         }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mesh m = triangle();
        const uint64_t before = m.Revision();
        c.change(m);
        // Only a difference is required, not a larger number, so callers should compare revisions
        // for equality and not for order.
        EXPECT_EQ(m.Revision() != before, c.moves);
    }
    Mesh a = triangle();
    const Mesh b = a;
    Mesh c = triangle();
    EXPECT_NE(a.Revision(), b.Revision()) << "a copy is a mesh of its own";
    const uint64_t beforeAssign = c.Revision();
    // Assignment must give the target a number that is neither its own old one nor the source's.
    // With the old one a backend would keep drawing the former geometry.
    c = a;
    EXPECT_NE(c.Revision(), beforeAssign);
    EXPECT_NE(c.Revision(), a.Revision());
}

TEST(Mesh, ClearDropsTheColoursWithTheVertices) {
    Mesh m("tri");
    m.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    m.SetColors({Color::Red(), Color::Red(), Color::Red()});
    m.Clear();
    // The new vertices are again three, so leftover colours would match in number and a check by
    // count could not tell them from fresh ones.
    m.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    EXPECT_TRUE(m.Colors().empty()) << "the old mesh's colours must not paint the new vertices";
}

// Deferred geometry is made by its fill exactly once, at the first read or change of anything
// the fill makes, and a change made then lands on top of the filled mesh.
TEST(Mesh, DeferredGeometryIsFilledOnceAtItsFirstUse) {
    int fills = 0;
    const auto pending = [&fills] {
        Mesh m("later");
        // The fill gets the mesh it works on as an argument instead of capturing m. The local mesh
        // is gone once this function returns, and each copy must fill itself.
        m.SetDeferredGeometry([&fills](Mesh& self) {
            ++fills;
            // These are the same setters that start a pending fill when called from outside.
            // Called from within, they must not start it a second time.
            self.SetVertices({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}});
            self.SetTriangles({0, 1, 2});
            self.AddBlendShapeFrame("up", 100.0f, {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}});
        });
        return m;
    };
    struct Case {
        const char* name;
        std::function<void(Mesh&)> use;
    };
    const std::vector<Case> cases = {
        {"vertices", [](Mesh& m) { EXPECT_EQ(m.Vertices().size(), 3u); }},
        {"vertex count", [](Mesh& m) { EXPECT_EQ(m.VertexCount(), 3); }},
        {"triangles", [](Mesh& m) { EXPECT_EQ(m.Triangles(), (std::vector<int>{0, 1, 2})); }},
        {"bounds", [](Mesh& m) { EXPECT_NEAR(m.Bounds().extents.x, 1.0f, 1e-6f); }},
        {"blend shapes", [](Mesh& m) { EXPECT_EQ(m.GetBlendShapeIndex("up"), 0); }},
        {"blended vertices", [](Mesh& m) {
             std::vector<Vector3> out;
             // Weight 100 adds the whole delta (0, 1, 0) to the vertex at (2, 0, 0), which gives
             // (2, 1, 0).
             m.ComputeBlendedVertices({100.0f}, out);
             ASSERT_EQ(out.size(), 3u);
             EXPECT_EQ(out[1], Vector3(2, 1, 0));
         }},
        {"normals recalculated", [](Mesh& m) {
             m.RecalculateNormals();
             ASSERT_EQ(m.Normals().size(), 3u);
             EXPECT_EQ(m.Normals()[0], Vector3(0, 0, 1));
         }},
        {"colours set before any read", [](Mesh& m) {
             // A setter counts as a first use as well: the fill runs first and the colours are
             // laid on top of its three vertices.
             m.SetColors({Color::Red(), Color::Red(), Color::Red()});
             EXPECT_EQ(m.Colors().size(), 3u);
             EXPECT_EQ(m.VertexCount(), 3) << "the fill must not come after the change and undo it";
         }},
        {"revision", [](Mesh& m) {
             const uint64_t r = m.Revision();
             EXPECT_EQ(m.Revision(), r) << "reading after the fill moves nothing";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fills = 0;
        Mesh m = pending();
        EXPECT_TRUE(m.GeometryPending());
        // The name is known without geometry, so asking for it must leave the fill waiting, as the
        // count of 0 on the next line shows.
        EXPECT_EQ(m.Name(), "later");
        EXPECT_EQ(fills, 0) << "nothing is built before it is used";
        c.use(m);
        (void)m.Vertices();
        // The extra read just before proves that the fill does not run again once the case has
        // used the mesh.
        EXPECT_EQ(fills, 1);
        EXPECT_FALSE(m.GeometryPending());
    }

    // A copy made before the first use fills itself with the same geometry.
    fills = 0;
    Mesh original = pending();
    Mesh copy = original;
    EXPECT_EQ(copy.Vertices(), original.Vertices());
    // The copy took over the waiting fill, not its result, so each mesh ran it once. The counter
    // is shared by both and therefore reads 2.
    EXPECT_EQ(fills, 2);
    // Clearing a mesh whose fill has not run leaves it empty for good.
    fills = 0;
    Mesh cleared = pending();
    // Clear has to drop the waiting fill too; otherwise the next read would bring the geometry
    // back.
    cleared.Clear();
    EXPECT_EQ(cleared.VertexCount(), 0);
    EXPECT_EQ(fills, 0);
}
