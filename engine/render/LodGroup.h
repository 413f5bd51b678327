#pragma once
// How detailed the meshes under one object are drawn, from the object's height on screen. Level 0
// is each mesh as authored; level N its N-th coarser stand-in (Mesh::coarser), or the coarsest it
// has. Renderers pointing at a group switch together, once per camera pass, so the parts of one
// figure never mix levels. A group goes coarser only once it is smaller than a threshold less the
// hysteresis band, and finer again only once it is larger than the threshold plus the band: an
// object hovering at a threshold keeps its level instead of flickering.
#include <array>
#include <cstdint>

#include "engine/core/Component.h"

namespace engine {

class Camera;

class LodGroup : public Component {
public:
    static constexpr int Levels = 3;
    // The object's height in metres, for its size on screen.
    float size = 1.f;
    // Fractions of the viewport's height below which levels 1 and 2 take over (falling).
    std::array<float, Levels - 1> thresholds{0.1f, 0.04f};
    // Width of the band around each threshold, as a fraction of it.
    float hysteresis = 0.2f;

    bool WantsUpdates() const override { return false; }

    int level() const { return _level; }
    // The object's height on `cam`'s screen, as a fraction of the viewport's height, seen from the
    // camera's position (a turn of the camera does not change it).
    float ScreenFraction(const Camera& cam) const;
    // Takes one reading of the size on screen and returns the level then in force.
    int Update(float screenFraction);
    // The level for one camera pass: read once per `pass`, the same answer for the rest of it.
    int LevelFor(const Camera& cam, uint64_t pass);

private:
    int _level = 0;
    uint64_t _pass = 0;
};

}  // namespace engine
