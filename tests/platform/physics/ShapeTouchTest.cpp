#include <gtest/gtest.h>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <btBulletCollisionCommon.h>

#include <memory>
#include <random>
#include <string>

#include "platform/physics/ShapeTouch.h"

namespace {

using Engine::PhysicsDetail::ShapesTouch;

constexpr btScalar kTouch = 1e-3f;

// A shape of the kind, small as a toy's part or, for a box, now and then as large as a zone.
std::unique_ptr<btConvexShape> MakeShape(int kind, std::mt19937& rng) {
    std::uniform_real_distribution<float> size(0.03f, 0.6f), zone(0.8f, 2.0f);
    switch (kind) {
        case SPHERE_SHAPE_PROXYTYPE:
            return std::make_unique<btSphereShape>(size(rng));
        case BOX_SHAPE_PROXYTYPE:
            if (rng() % 4 == 0) return std::make_unique<btBoxShape>(btVector3(zone(rng), zone(rng), zone(rng)));
            return std::make_unique<btBoxShape>(btVector3(size(rng), size(rng), size(rng)));
        default: {
            // A lumpy hull: points around an ellipsoid.
            auto hull = std::make_unique<btConvexHullShape>();
            std::uniform_real_distribution<float> unit(-1, 1);
            const btVector3 radii(size(rng), size(rng), size(rng));
            for (int i = 0; i < 24; ++i) {
                btVector3 d(unit(rng), unit(rng), unit(rng));
                if (d.length2() < 1e-4f) d.setValue(1, 0, 0);
                hull->addPoint(d.normalized() * radii, false);
            }
            hull->recalcLocalAabb();
            hull->setMargin(0.01f);
            return hull;
        }
    }
}

btTransform RandomPose(std::mt19937& rng, float spread) {
    std::uniform_real_distribution<float> unit(-1, 1), angle(-3.14159f, 3.14159f);
    btQuaternion q(btVector3(unit(rng), unit(rng), unit(rng) + 1.5f).normalized(), angle(rng));
    return btTransform(q, btVector3(unit(rng), unit(rng), unit(rng)) * spread);
}

// The distance GJK finds between the margin-wrapped shapes (-1 when the cores overlap).
btScalar GjkDistance(const btConvexShape& a, const btTransform& ta, const btConvexShape& b, const btTransform& tb) {
    btGjkEpaSolver2::sResults r;
    if (!btGjkEpaSolver2::Distance(&a, ta, &b, tb, btVector3(1, 0, 0), r)) return -1;
    return r.distance - a.getMargin() - b.getMargin();
}

// The closed forms (a sphere and a box, two boxes, a shape inside a box) answer as the general
// GJK query does for every kind of pair, in every orientation and order, touching or apart, and
// a shape well inside a zone or clearly outside it is told apart from one near its surface.
TEST(ShapeTouch, TheClosedFormsAnswerAsTheGeneralQuery) {
    std::mt19937 rng(7);
    const struct {
        int a, b;
    } pairs[] = {{SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE}, {BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE},
                 {BOX_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE},    {CONVEX_HULL_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE},
                 {BOX_SHAPE_PROXYTYPE, CONVEX_HULL_SHAPE_PROXYTYPE}};
    for (const auto& pair : pairs) {
        int touching = 0, apart = 0;
        for (int i = 0; i < 3000; ++i) {
            const auto a = MakeShape(pair.a, rng), b = MakeShape(pair.b, rng);
            // Scaled boxes and spheres, as colliders on scaled objects are.
            if (i % 3 == 0) b->setLocalScaling(btVector3(1.5f, 0.5f, 2.0f));
            const btTransform ta = RandomPose(rng, 0.7f), tb = RandomPose(rng, 0.7f);
            const btScalar reference = GjkDistance(*a, ta, *b, tb);
            // GJK's own tolerance: too close to the threshold to call either way.
            if (std::abs(reference - kTouch) < 2e-3f) continue;
            btScalar depth = 1, generalDepth = 1;
            const bool quick = ShapesTouch(*a, ta, *b, tb, kTouch, depth);
            const bool general = ShapesTouch(*a, ta, *b, tb, kTouch, generalDepth, true);
            ASSERT_EQ(quick, general) << "pair " << pair.a << "-" << pair.b << " case " << i << ": gjk distance "
                                      << reference;
            EXPECT_LE(depth, 0);
            (quick ? touching : apart)++;
        }
        EXPECT_GT(touching, 300) << pair.a << "-" << pair.b;
        EXPECT_GT(apart, 300) << pair.a << "-" << pair.b;
    }
}

// A sphere resting on a box's face, and a bubble sunk into a zone: the closed form's distances.
TEST(ShapeTouch, ASphereAgainstABoxTouchesAtItsFace) {
    btBoxShape box(btVector3(1, 0.5f, 1));
    btSphereShape sphere(0.2f);
    const btTransform at(btQuaternion::getIdentity(), btVector3(0, 0, 0));
    btScalar depth = 1;
    const struct {
        float y;
        bool touching;
    } cases[] = {{0.7f, true}, {0.7005f, true}, {0.702f, false}, {0.75f, false}, {0.6f, true}, {0.0f, true}};
    for (const auto& c : cases) {
        const btTransform ts(btQuaternion::getIdentity(), btVector3(0.3f, c.y, -0.2f));
        EXPECT_EQ(ShapesTouch(sphere, ts, box, at, kTouch, depth), c.touching) << c.y;
        EXPECT_EQ(ShapesTouch(box, at, sphere, ts, kTouch, depth), c.touching) << c.y << " (box first)";
    }
    const btTransform sunk(btQuaternion::getIdentity(), btVector3(0, 0.6f, 0));
    ASSERT_TRUE(ShapesTouch(sphere, sunk, box, at, kTouch, depth));
    EXPECT_NEAR(depth, -0.1f, 1e-5f) << "0.1 deep";
}

}  // namespace
