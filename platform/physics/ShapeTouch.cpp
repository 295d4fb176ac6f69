#include "platform/physics/ShapeTouch.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>

namespace Engine::PhysicsDetail {

namespace {

// The box's core: its half extents less the margin that rounds its edges.
btVector3 CoreHalfExtents(const btBoxShape& box) {
    const btScalar m = box.getMargin();
    return box.getHalfExtentsWithMargin() - btVector3(m, m, m);
}

// A sphere (a point wrapped in its radius) against a box (its core wrapped in its margin): the
// distance from the centre to the core, less both wrappings. Exact.
btScalar SphereBoxDistance(const btSphereShape& sphere, const btTransform& ts, const btBoxShape& box,
                           const btTransform& tb) {
    const btVector3 h = CoreHalfExtents(box);
    const btVector3 p = tb.invXform(ts.getOrigin());
    const btVector3 q(std::clamp(p.x(), -h.x(), h.x()), std::clamp(p.y(), -h.y(), h.y()),
                      std::clamp(p.z(), -h.z(), h.z()));
    return (p - q).length() - sphere.getRadius() - box.getMargin();
}

// How far a point lies outside the box's core, squared (0 inside).
btScalar OutsideCore2(const btVector3& point, const btVector3& core, const btTransform& tb) {
    const btVector3 p = tb.invXform(point);
    btScalar outside2 = 0;
    for (int axis = 0; axis < 3; ++axis) {
        const btScalar beyond = btFabs(p[axis]) - core[axis];
        if (beyond > 0) outside2 += beyond * beyond;
    }
    return outside2;
}

// The shape's own bounding box, placed with the shape: an oriented box that holds it.
struct OrientedBox {
    btTransform pose;
    btVector3 half;
    btVector3 Corner(int i) const {
        return pose(btVector3(i & 1 ? half.x() : -half.x(), i & 2 ? half.y() : -half.y(), i & 4 ? half.z() : -half.z()));
    }
};
OrientedBox BoxAround(const btConvexShape& shape, const btTransform& ts) {
    btVector3 lo, hi;
    shape.getAabb(btTransform::getIdentity(), lo, hi);
    return {btTransform(ts.getBasis(), ts((lo + hi) * 0.5f)), (hi - lo) * 0.5f};
}

// Whether every corner of the oriented box lies inside the box (its core wrapped in its
// margin): then the box, being convex, holds all of it.
bool InsideBox(const OrientedBox& around, const btBoxShape& box, const btTransform& tb) {
    const btVector3 core = CoreHalfExtents(box);
    const btScalar margin2 = box.getMargin() * box.getMargin();
    for (int i = 0; i < 8; ++i)
        if (OutsideCore2(around.Corner(i), core, tb) > margin2) return false;
    return true;
}

// Whether one of the points (each wrapped in `reach`) comes within the touch distance of the
// box: enough for the shape the points span to touch it.
template <class PointAt>
bool APointTouchesBox(int count, PointAt&& pointAt, btScalar reach, const btBoxShape& box, const btTransform& tb,
                      btScalar touchDistance) {
    const btVector3 core = CoreHalfExtents(box);
    const btScalar within = reach + box.getMargin() + touchDistance;
    for (int i = 0; i < count; ++i)
        if (OutsideCore2(pointAt(i), core, tb) <= within * within) return true;
    return false;
}

// Whether one of the box's own face directions separates the shape from it, by more than the
// touch distance: the shape's extent along each axis, from its support points, against the
// box's. Conservative: when no face direction separates them, they may still be apart.
bool ApartAlongBoxFaces(const btConvexShape& shape, const btTransform& ts, const btBoxShape& box,
                        const btTransform& tb, btScalar touchDistance) {
    const btVector3 h = box.getHalfExtentsWithMargin();
    const btMatrix3x3& basis = tb.getBasis();
    for (int axis = 0; axis < 3; ++axis) {
        const btVector3 direction = basis.getColumn(axis);
        const btScalar centre = direction.dot(tb.getOrigin());
        // The shape's support points along the axis, both ways, in world space.
        const btVector3 far = ts(shape.localGetSupportingVertex(direction * ts.getBasis()));
        const btVector3 near = ts(shape.localGetSupportingVertex(-direction * ts.getBasis()));
        const btScalar hi = direction.dot(far) - centre, lo = direction.dot(near) - centre;
        if (lo > h[axis] + touchDistance || hi < -h[axis] - touchDistance) return true;
    }
    return false;
}

// Separating-axis test of two oriented boxes of half extents ea and eb: whether they overlap.
bool BoxesOverlap(const btVector3& ea, const btTransform& ta, const btVector3& eb, const btTransform& tb) {
    const btMatrix3x3& A = ta.getBasis();
    // B's axes and the centres' offset in A's frame; a small epsilon keeps nearly parallel
    // edges from giving a false separating axis.
    const btMatrix3x3 R = A.transposeTimes(tb.getBasis());
    const btVector3 t = A.transpose() * (tb.getOrigin() - ta.getOrigin());
    btScalar absR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) absR[i][j] = btFabs(R[i][j]) + btScalar(1e-6);
    for (int i = 0; i < 3; ++i)
        if (btFabs(t[i]) > ea[i] + eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2]) return false;
    for (int j = 0; j < 3; ++j) {
        const btScalar ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
        if (btFabs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) > ra + eb[j]) return false;
    }
    // The nine axes across an edge of each.
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const btScalar ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
            const btScalar rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
            if (btFabs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) > ra + rb) return false;
        }
    }
    return true;
}

// Two boxes, each a core wrapped in its margin: apart when even the square-cornered boxes
// around them (grown by the touch distance) are apart, overlapping when the cores overlap;
// only in the band between does the exact answer take a GJK query.
enum class BoxAnswer { Apart, Overlapping, Unsure };
BoxAnswer BoxBox(const btBoxShape& a, const btTransform& ta, const btBoxShape& b, const btTransform& tb,
                 btScalar touchDistance) {
    const btVector3 grow(touchDistance, touchDistance, touchDistance);
    if (!BoxesOverlap(a.getHalfExtentsWithMargin() + grow, ta, b.getHalfExtentsWithMargin(), tb))
        return BoxAnswer::Apart;
    if (BoxesOverlap(CoreHalfExtents(a), ta, CoreHalfExtents(b), tb)) return BoxAnswer::Overlapping;
    return BoxAnswer::Unsure;
}

// One GJK distance query between the cores; each shape's margin wraps its core. Overlapping
// cores (the query fails) touch at depth 0.
bool GjkTouch(const btConvexShape& a, const btTransform& ta, const btConvexShape& b, const btTransform& tb,
              btScalar touchDistance, btScalar& depth) {
    btVector3 guess = tb.getOrigin() - ta.getOrigin();
    if (guess.length2() < SIMD_EPSILON) guess.setValue(1, 0, 0);
    btGjkEpaSolver2::sResults r;
    depth = 0;
    if (!btGjkEpaSolver2::Distance(&a, ta, &b, tb, guess, r)) return true;
    const btScalar distance = r.distance - a.getMargin() - b.getMargin();
    if (distance > touchDistance) return false;
    depth = std::min<btScalar>(distance, 0);
    return true;
}

}  // namespace

bool ShapesTouch(const btConvexShape& a, const btTransform& ta, const btConvexShape& b, const btTransform& tb,
                 btScalar touchDistance, btScalar& depth, bool general) {
    depth = 0;
    if (general) return GjkTouch(a, ta, b, tb, touchDistance, depth);
    const int kindA = a.getShapeType(), kindB = b.getShapeType();
    if ((kindA == SPHERE_SHAPE_PROXYTYPE && kindB == BOX_SHAPE_PROXYTYPE) ||
        (kindA == BOX_SHAPE_PROXYTYPE && kindB == SPHERE_SHAPE_PROXYTYPE)) {
        const bool sphereFirst = kindA == SPHERE_SHAPE_PROXYTYPE;
        const btScalar distance =
            sphereFirst ? SphereBoxDistance(static_cast<const btSphereShape&>(a), ta, static_cast<const btBoxShape&>(b), tb)
                        : SphereBoxDistance(static_cast<const btSphereShape&>(b), tb, static_cast<const btBoxShape&>(a), ta);
        if (distance > touchDistance) return false;
        depth = std::min<btScalar>(distance, 0);
        return true;
    }
    if (kindA == BOX_SHAPE_PROXYTYPE && kindB == BOX_SHAPE_PROXYTYPE) {
        const auto& boxA = static_cast<const btBoxShape&>(a);
        const auto& boxB = static_cast<const btBoxShape&>(b);
        switch (BoxBox(boxA, ta, boxB, tb, touchDistance)) {
            case BoxAnswer::Apart:
                return false;
            case BoxAnswer::Overlapping:
                return true;
            case BoxAnswer::Unsure:
                break;
        }
        // Within a margin of touching, as boxes lying in a zone just past its face are: a corner
        // of either core near enough the other core settles it.
        const auto corners = [](const btBoxShape& box, const btTransform& t) {
            const btVector3 h = CoreHalfExtents(box);
            return [h, &t](int i) {
                return t(btVector3(i & 1 ? h.x() : -h.x(), i & 2 ? h.y() : -h.y(), i & 4 ? h.z() : -h.z()));
            };
        };
        if (APointTouchesBox(8, corners(boxA, ta), boxA.getMargin(), boxB, tb, touchDistance) ||
            APointTouchesBox(8, corners(boxB, tb), boxB.getMargin(), boxA, ta, touchDistance))
            return true;
        return GjkTouch(a, ta, b, tb, touchDistance, depth);
    }
    // Any other shape against a box: first the shape's own bounding box, placed with it (apart
    // from the box, or inside it), then the box's face directions, then the hull's points.
    const bool boxSecond = kindB == BOX_SHAPE_PROXYTYPE;
    if (boxSecond || kindA == BOX_SHAPE_PROXYTYPE) {
        const btConvexShape& shape = boxSecond ? a : b;
        const btTransform& ts = boxSecond ? ta : tb;
        const auto& box = static_cast<const btBoxShape&>(boxSecond ? b : a);
        const btTransform& tbox = boxSecond ? tb : ta;
        const OrientedBox around = BoxAround(shape, ts);
        const btVector3 grow(touchDistance, touchDistance, touchDistance);
        if (!BoxesOverlap(around.half + grow, around.pose, box.getHalfExtentsWithMargin(), tbox)) return false;
        if (InsideBox(around, box, tbox)) return true;
        if (ApartAlongBoxFaces(shape, ts, box, tbox, touchDistance)) return false;
        if (shape.getShapeType() == CONVEX_HULL_SHAPE_PROXYTYPE) {
            const auto& hull = static_cast<const btConvexHullShape&>(shape);
            if (APointTouchesBox(hull.getNumPoints(), [&](int i) { return ts(hull.getScaledPoint(i)); }, hull.getMargin(),
                                 box, tbox, touchDistance))
                return true;
        }
    }
    return GjkTouch(a, ta, b, tb, touchDistance, depth);
}

}  // namespace Engine::PhysicsDetail
