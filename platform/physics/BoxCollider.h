#pragma once

// BoxCollider and SphereCollider are declared with the collider base.
#include "platform/physics/Collider.h"
