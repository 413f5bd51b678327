#pragma once
// The tuning of pickups, power-ups, obstacles and the finish, from content/pickups/pickups.json.
// Every value has a default here; the loader reports bad fields by file, entry and field and keeps
// the default for them.
#include <string>
#include <vector>

#include "engine/math/Mathf.h"
#include "game/race/BlockType.h"

namespace skylane {

struct PickupTuning {
    // RiderPlayer
    float pickupDistance = 3.f, pickupDistanceMagneto = 30.f, superSpeedMultiplier = 1.5f;
    float magnetoDurationSeconds = 10.f, forceFieldDurationSeconds = 10.f, superSpeedDurationSeconds = 10.f;
    // RacerFinish / RacerHangout
    float finishDuration = 1.f, minSplineHeight = 1.f, maxSplineHeight = 4.f;
    float hangoutDistance = 2.f, hangoutDuration = 0.3f;
    // PlatformAttribute
    int maxPositions = 5;
    float positionNoise = 3.f;
    // MeshDestroy
    int cutCascades = 5;
    float explodeForce = 0.f;
    // Trick rings: the places a ring may stand, relative to its authored place.
    std::vector<engine::Vector3> trickPositions{{0.f, 0.f, 0.f}};
    // Sliding obstacles move along these local axes, rotating ones turn about rotateAxis.
    engine::Vector3 blockerSlideAxis{1.f, 0.f, 0.f}, pipeSlideAxis{0.f, 1.f, 0.f}, rotateAxis{0.f, 0.f, 1.f};

    // Zigzag rows of pickups added to a block (child: which child of a multiblock, -1 = the block).
    struct Creator {
        BlockType block = BlockType::BlockStraight;
        int child = -1;
        engine::Vector3 position{0.f};
        std::string pickup = "coin";
        float lengthOfUnit = 5.f, offset = 0.f, xOffest = 4.f, height = 0.f;
        int count = 0;
    };
    std::vector<Creator> creators;
    // Rows of road units added to a block.
    struct Road {
        BlockType block = BlockType::SpecialFinish;
        engine::Vector3 position{0.f};
        float length = 5.f, width = 3.f;
        int count = 0;
    };
    std::vector<Road> roads;

    // Bad fields keep their default, bad creators/roads are skipped; every problem is reported.
    static PickupTuning Load(const std::string& path, std::vector<std::string>* errors = nullptr);
    static constexpr size_t MaxTrickPositions = 16, MaxCreators = 64, MaxRoads = 16;
    static constexpr int MaxRowCount = 200;
    static const PickupTuning& Shared();
};

}  // namespace skylane
