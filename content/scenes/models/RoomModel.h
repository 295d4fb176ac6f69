#pragma once

#include "content/scenes/models/MeshBuilder.h"

namespace Content::Models {

// A rectangle of half sizes w, h with corners rounded by `radius`, counter-clockwise.
Outline RoundedRectOutline(float w, float h, float radius, int perCorner = 6);

// A slab of `size` around the origin with rounded corners and edges (table tops, mats, shelves,
// cushions).
MeshBuilder RoundedSlab(Vector3 size, float cornerRadius, float bevel, Color color);

// The wooden table: its top of `size` centred on the origin with the grain in the vertex
// colours, and four legs reaching `legLength` down from its underside.
MeshBuilder WoodTable(Vector3 size, float legLength);

// A small side table: its top of `size` centred on the origin and four slim legs reaching
// `legLength` down from its underside to the floor.
MeshBuilder SideTable(Vector3 size, float legLength);

// A mitten-like hand lying palm down, `size` across (x), thick (y) and long (z), the fingers
// towards +z (or -z when `towardsMinusZ`), the thumb on the inner side of a right or left hand.
MeshBuilder HandMesh(Vector3 size, bool right, bool towardsMinusZ);

}  // namespace Content::Models
