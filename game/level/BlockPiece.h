#pragma once
// One piece of a block's geometry as authored: a primitive with its size and the material role
// that decides which shared material (and so which style colour) it is drawn with.
#include <optional>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/math/Mathf.h"

namespace skylane {

enum class PieceKind { Box, Cylinder, Torus, Tube, Sphere, Capsule, Cone };
// Track surface/rail, tunnel walls, pipes, blockers, glow strips, the finish arch, the winners' platform,
// and gold trim that no style changes (the crown).
enum class PieceRole { Track, Rail, Tunnel, Pipe, Blocker, Glow, Finish, Platform, Gold };

std::optional<PieceKind> PieceKindFromName(std::string_view name);
std::optional<PieceRole> PieceRoleFromName(std::string_view name);
std::string_view PieceRoleName(PieceRole role);
// Obstacle roles get colliders on the "Obstacles" layer.
constexpr bool IsObstacleRole(PieceRole r) {
    return r == PieceRole::Tunnel || r == PieceRole::Pipe || r == PieceRole::Blocker;
}

class BlockPiece : public engine::Component {
public:
    PieceKind kind = PieceKind::Box;
    PieceRole role = PieceRole::Track;
    // Box: full extents. Sphere: diameters. Cylinder/Capsule/Cone: (diameter, length, diameter),
    // axis along local Y. Torus: (outer diameter, outer diameter, ring thickness), a ring in the
    // local XY plane facing along Z (a ring the track passes through).
    // Tube: (outer diameter, length, inner diameter) along local Y.
    engine::Vector3 size{1.f};

    bool WantsUpdates() const override { return false; }
};

}  // namespace skylane
