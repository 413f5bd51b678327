#pragma once
// The standard layer numbers, shared by rendering and physics.
namespace engine::Layers {
inline constexpr int Default = 0;
inline constexpr int TransparentFX = 1;
inline constexpr int IgnoreRaycast = 2;
inline constexpr int Water = 4;
inline constexpr int UI = 5;
inline constexpr int Obstacles = 8;
inline constexpr int Overlay = 9;  // drawn after the world, on top of it
inline constexpr unsigned Everything = 0xFFFFFFFFu;
inline constexpr unsigned MaskOf(int layer) { return 1u << (unsigned)layer; }
}  // namespace engine::Layers
