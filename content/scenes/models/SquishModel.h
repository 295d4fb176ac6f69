#pragma once

#include "content/scenes/models/MeshBuilder.h"

namespace Content::Models {

enum class SquishShape { MochiCat, Peach, JellyDonut, MilkCarton, Bunny };

// A squish toy's soft body with its face (two dots and a small smile, on the -z side) and the
// parts its name promises, fitted exactly into `size` around the origin. Vertex colours are
// relative to `main`, the material's colour.
// The material colour the mesh's vertex colours are made for (white where they carry it all).
Color SquishMaterialColor(SquishShape shape, Color main);
MeshBuilder SquishMesh(SquishShape shape, Vector3 size, Color main, Color accent);

}  // namespace Content::Models
