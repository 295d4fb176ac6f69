// The transform's cached world pose and change counters, and the per-object memory of
// GetComponent answers.
#include <gtest/gtest.h>

#include <functional>

#include "platform/engine/Engine.h"
#include "support/TestWorld.h"

using namespace Engine;

namespace {

// The world pose the slow way: the chain of local matrices multiplied from the leaf up.
Matrix4x4 ChainMatrix(const Transform& t) {
    // Reads local values only, so it cannot repeat a mistake in the cached world pose. Parents
    // multiply on the left, giving root * mid * leaf: a point passes through the leaf's own matrix
    // first.
    Matrix4x4 m = t.LocalMatrix();
    for (const Transform* p = t.Parent(); p; p = p->Parent()) m = p->LocalMatrix() * m;
    return m;
}

// The cached pose and the recomputed one may round differently, so each axis is allowed 1e-4.
void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class TransformCacheTest : public ::testing::Test {
public:
    // Public and callable again: each call builds four new objects in the same world and points
    // the members at them, leaving the earlier ones behind.
    void SetUp() override {
        root = w.CreateGameObject("root")->GetTransform();
        mid = w.CreateGameObject("mid", root)->GetTransform();
        leaf = w.CreateGameObject("leaf", mid)->GetTransform();
        other = w.CreateGameObject("other")->GetTransform();
        root->SetLocalPosition({1, 2, 3});
        mid->SetLocalPosition({0, 1, 0});
        // The quarter turn about y puts the leaf's 2 units along x on the world's z axis, so a
        // missed rotation shows up in the position too.
        mid->SetLocalRotation(Quaternion::Euler(0, 90, 0));
        leaf->SetLocalPosition({2, 0, 0});
        leaf->SetLocalScale({2, 2, 2});
    }
    TestSupport::TestWorld w;
    Transform *root, *mid, *leaf, *other;
};

TEST_F(TransformCacheTest, WorldPoseFollowsEveryWriteInTheChain) {
    struct Row {
        const char* what;
        // Takes the fixture as an argument so that it acts on the transforms of the current round,
        // not on those that existed when the table was built.
        std::function<void(TransformCacheTest&)> write;
        // Set only for the row where the write itself promises that the leaf stays where it was.
        bool keepsWorldPosition = false;
    };
    const Row rows[] = {
        {"root moved", [](auto& t) { t.root->SetLocalPosition({-4, 0, 1}); }},
        {"root turned", [](auto& t) { t.root->SetLocalRotation(Quaternion::Euler(30, 0, 45)); }},
        {"root scaled", [](auto& t) { t.root->SetLocalScale({1, 3, 0.5f}); }},
        {"mid moved in world space", [](auto& t) { t.mid->SetPosition({5, 5, 5}); }},
        {"mid turned in world space", [](auto& t) { t.mid->SetRotation(Quaternion::Euler(0, 0, 90)); }},
        {"leaf moved", [](auto& t) { t.leaf->SetLocalPosition({0, 0, 7}); }},
        {"leaf re-parented, keeping its world pose", [](auto& t) { t.leaf->SetParent(t.other); }, true},
        {"leaf re-parented, keeping its local values", [](auto& t) { t.leaf->SetParent(t.other, false); }},
        {"other moved after the leaf joined it",
         [](auto& t) {
             t.leaf->SetParent(t.other, false);
             (void)t.leaf->Position();  // cached under the new parent
             // The leaf's pose was just cached under its new parent, so this write must reach it
             // through the new chain.
             t.other->SetLocalPosition({9, 0, 0});
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Gives each row a fresh hierarchy, so one row's write does not carry over into the next.
        SetUp();
        (void)leaf->Position();  // fill the caches before the write
        const Vector3 worldBefore = leaf->Position();
        row.write(*this);
        // Computed after the write, from the local values as they now stand, so it is right for
        // whichever parent the leaf ended up with.
        const Matrix4x4 expected = ChainMatrix(*leaf);
        ExpectNear(leaf->Position(), expected.GetPosition());
        ExpectNear(leaf->TransformPoint({1, 1, 1}), expected.MultiplyPoint3x4({1, 1, 1}));
        Quaternion q = leaf->LocalRotation();
        Vector3 s = leaf->LocalScale();
        for (const Transform* p = leaf->Parent(); p; p = p->Parent()) {
            q = p->LocalRotation() * q;
            // Scales multiply axis by axis with the rotations left out, and LossyScale is held to
            // the same rule.
            s = Vector3::Scale(s, p->LocalScale());
        }
        ExpectNear(leaf->Forward(), q * Vector3::Forward());
        ExpectNear(leaf->LossyScale(), s);
        if (row.keepsWorldPosition) ExpectNear(leaf->Position(), worldBefore);
    }
}

TEST_F(TransformCacheTest, StampsTellWhoseWorldPoseMayHaveChanged) {
    // Stamps and versions are only compared for equality; the test expects nothing of their values
    // or of how far they move.
    const uint64_t leafStamp = leaf->WorldStamp(), otherStamp = other->WorldStamp();
    const uint64_t leafVersion = leaf->LocalVersion();
    EXPECT_EQ(leaf->WorldStamp(), leafStamp) << "reading does not change the stamp";

    // The fixture put the root at {1, 2, 3}, so this is a real change.
    root->SetLocalPosition({0, 0, 0});
    EXPECT_NE(leaf->WorldStamp(), leafStamp) << "an ancestor moved";
    EXPECT_EQ(leaf->LocalVersion(), leafVersion) << "the leaf's own values did not change";
    EXPECT_EQ(other->WorldStamp(), otherStamp) << "an unrelated transform";

    const uint64_t afterMove = leaf->WorldStamp();
    root->SetLocalPosition({0, 0, 0});  // the same value: nothing changes
    mid->SetLocalRotation(mid->LocalRotation());
    // Writing equal values must leave the stamp alone, or whoever watches it would redo work for
    // nothing.
    EXPECT_EQ(leaf->WorldStamp(), afterMove);

    leaf->SetLocalScale({1, 1, 1});
    EXPECT_NE(leaf->LocalVersion(), leafVersion);
    // A write to the leaf itself moves both counters, while the ancestor's move above changed only
    // the world stamp.
    EXPECT_NE(leaf->WorldStamp(), afterMove);
}

class Marker : public Component {};
class OtherMarker : public Component {};
class ThirdMarker : public Component {};
class FourthMarker : public Component {};

TEST(ComponentLookup, RememberedAnswersFollowAddAndDestroy) {
    TestSupport::TestWorld w;
    GameObject* go = w.CreateGameObject("holder");
    // Asked before the component exists on purpose: AddComponent must then replace the remembered
    // "absent", or the next lookup would still give null.
    EXPECT_EQ(go->GetComponent<Marker>(), nullptr);  // remembered as absent
    auto* first = go->AddComponent<Marker>();
    EXPECT_EQ(go->GetComponent<Marker>(), first);
    EXPECT_EQ(go->GetComponent<Component>(), go->GetTransform()) << "a base type finds the first one";

    // More types asked than the object remembers: the answers stay right.
    auto* other = go->AddComponent<OtherMarker>();
    // Later rounds ask again for types whose answers may have been pushed out by the others,
    // including two that are absent.
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(go->GetComponent<Marker>(), first);
        EXPECT_EQ(go->GetComponent<OtherMarker>(), other);
        EXPECT_EQ(go->GetComponent<Transform>(), go->GetTransform());
        EXPECT_EQ(go->GetComponent<ThirdMarker>(), nullptr);
        EXPECT_EQ(go->GetComponent<FourthMarker>(), nullptr);
    }

    auto* second = go->AddComponent<Marker>();
    // Both markers exist at this point, and the remembered answer is the one now being destroyed;
    // the lookup must move on to the second without waiting for a frame.
    w.Destroy(first);
    EXPECT_EQ(go->GetComponent<Marker>(), second) << "a component being destroyed is skipped at once";
    w.RunFrames(1);
    EXPECT_EQ(go->GetComponent<Marker>(), second);
    // Removes the component within the call, so the remembered answer has to be dropped with no
    // frame in between.
    w.DestroyImmediate(second);
    EXPECT_EQ(go->GetComponent<Marker>(), nullptr);
    EXPECT_EQ(go->GetComponent<OtherMarker>(), other);
}

}  // namespace
