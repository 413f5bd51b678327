/*
 * Translates the names used in block files to enum values and back. Each table is indexed by the
 * enum's numeric value, so its order must match the enum's declaration; a new enumerator needs its
 * name at the same position.
 */
#include <array>

#include "game/level/BlockContent.h"
#include "game/level/BlockPiece.h"

namespace skylane {

namespace {
// Returns the index of the first exact, case-sensitive match as the enum value, or nullopt for an
// unknown name. "obstacle" is at index 7 of ContentNames, which is ContentKind::Obstacle.
template <typename E, size_t N>
std::optional<E> Lookup(const std::array<std::string_view, N>& names, std::string_view name) {
    for (size_t i = 0; i < N; ++i)
        if (names[i] == name) return static_cast<E>(i);
    return std::nullopt;
}
constexpr std::array<std::string_view, 7> KindNames = {"box", "cylinder", "torus", "tube", "sphere", "capsule", "cone"};
constexpr std::array<std::string_view, 9> RoleNames = {"track", "rail", "tunnel", "pipe", "blocker",
                                                       "glow", "finish", "platform", "gold"};
constexpr std::array<std::string_view, 9> ContentNames = {"coin", "magnet", "forceField", "superSpeed", "bomb",
                                                          "key", "coinRow", "obstacle", "trickRing"};
constexpr std::array<std::string_view, 4> ObstacleNames = {"blocker", "pipe", "wall", "tunnel"};
constexpr std::array<std::string_view, 3> AnimationNames = {"none", "rotate", "slide"};
}  // namespace

std::optional<PieceKind> PieceKindFromName(std::string_view n) { return Lookup<PieceKind>(KindNames, n); }
std::optional<PieceRole> PieceRoleFromName(std::string_view n) { return Lookup<PieceRole>(RoleNames, n); }
// Indexes without a range check, as ContentKindName does, so the value must be a declared
// enumerator and not a number cast from data.
std::string_view PieceRoleName(PieceRole r) { return RoleNames[static_cast<size_t>(r)]; }
std::optional<ContentKind> ContentKindFromName(std::string_view n) { return Lookup<ContentKind>(ContentNames, n); }
std::string_view ContentKindName(ContentKind k) { return ContentNames[static_cast<size_t>(k)]; }
std::optional<ObstacleKind> ObstacleKindFromName(std::string_view n) { return Lookup<ObstacleKind>(ObstacleNames, n); }
std::optional<ObstacleAnimationKind> ObstacleAnimationFromName(std::string_view n) {
    return Lookup<ObstacleAnimationKind>(AnimationNames, n);
}

}  // namespace skylane
