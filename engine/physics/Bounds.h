#pragma once
// Collider bounds use the engine's one axis-aligned box type, which lives with the meshes.
#include "engine/render/Mesh.h"
