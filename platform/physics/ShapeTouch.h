#pragma once

// Whether two convex shapes touch: the narrow phase of trigger pairs. Internal to the physics
// layer.
#include <btBulletCollisionCommon.h>

namespace Engine::PhysicsDetail {

// Whether the two shapes, each wrapped in its collision margin, come within `touchDistance` of
// each other; `depth` gets their distance when they touch, capped at 0 (negative when a
// closed form knows how deep they overlap). A sphere against a box is answered in closed form;
// two boxes by separating axes, or, within a margin of touching, by a corner of one near the
// other; any other shape and a box by the shape's own bounding box (apart from the box, or
// inside it), the box's face directions and a hull's points; what these leave open, and the
// other pairs, take one GJK distance query. `general` takes the GJK query for every pair: the
// reference the closed forms are checked against.
bool ShapesTouch(const btConvexShape& a, const btTransform& ta, const btConvexShape& b, const btTransform& tb,
                 btScalar touchDistance, btScalar& depth, bool general = false);

}  // namespace Engine::PhysicsDetail
