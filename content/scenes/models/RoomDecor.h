#pragma once

#include "content/scenes/models/MeshBuilder.h"

namespace Content::Models {

// The room behind the table, in soft desaturated colours carried by the vertex colours (the
// materials stay white), so the toys remain the brightest things in view. Every mesh is centred
// as its function says; sizes are in metres.

// Floor boards along x over `width` × `depth`, top face at y = 0 (one flat surface), each board a
// shade apart, with a soft shaded groove between rows and staggered joints.
MeshBuilder FloorPlanks(float width, float depth, float boardWidth);
// A flat oval rug at y = 0 (a thin slab with a soft rim and a lighter border band).
MeshBuilder OvalRug(float radiusX, float radiusZ);
// The lower part of a wall facing -z: a panelled dado of `width` × `height` with a rail on top
// and a skirting board at the floor, its back at z = 0.
MeshBuilder WallTrim(float width, float height);
// A painted wall facing -z, `width` × `height` standing on y = 0, back at z = 0: a flat panel whose
// paint fades from `low` at the floor to `high` at the top, in rows a metre apart so the fade is
// smooth.
MeshBuilder WallPanel(float width, float height, Color low, Color high);
// A window in a wall facing -z, `width` × `height` around the origin, back at z = 0: the sky pane,
// a rounded frame with a cross of glazing bars, a sill and two soft curtains.
MeshBuilder WindowModel(float width, float height);
// An open shelf unit standing on y = 0, `size` outside, with `boards` shelves and a few soft
// things on it (a small plant, a lamp, a cushion, books).
MeshBuilder ShelfModel(Vector3 size, int boards);
// A puffy square floor cushion standing on y = 0.
MeshBuilder FloorCushion(float size, float height, Color color);

}  // namespace Content::Models
