#pragma once

#include "content/scenes/models/MeshBuilder.h"

namespace Content::Models {

enum class TechShape { FidgetSpinner, GearSpinner, InfinityCube, ChainFidget, MagneticRings, SpinnerCube };

// A hard toy in two parts: the body in the main colour and the fittings (bearings, hinges,
// second-colour pieces) in the accent colour. Both stand on y = -height/2 of a toy `height` tall
// and stay within `reach` of the y axis.
struct TechModel {
    MeshBuilder body;
    MeshBuilder fittings;
};

TechModel TechMesh(TechShape shape, float height, float reach);

}  // namespace Content::Models
