#pragma once
// Looks down the track for obstacles with grids of parallel sphere casts against the "Obstacles"
// layer and, when something is in the way, names a free point of the track's cross-section to steer
// for. A narrow grid around the rider answers "is my own way blocked", a wide grid across the track
// supplies the candidate lanes (columns at ±1/±3/±5, rows at ±1/±3 from the centre line).
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Mathf.h"
#include "engine/physics/RaycastHit.h"

namespace skylane {

// A position and the axes a sensor grid is laid out in.
struct Location {
    engine::Vector3 Position{0.f};
    engine::Vector3 Up{0.f, 1.f, 0.f};
    engine::Vector3 Forward{0.f, 0.f, 1.f};
    engine::Vector3 Right{1.f, 0.f, 0.f};
};

struct SensorSettings {
    engine::Vector2 Count{1.f};  // x columns, y rows
    engine::Vector2 Size{0.f};   // x total width, y total height
    float Length = 0.f;          // reach of each cast
};

struct AvoidanceInfo {
    bool Avoid = false;
    engine::Vector3 Position{0.f};  // the point to steer for; the rider's own position when not avoiding
};

class ObstacleAvoidance : public engine::Component {
public:
    static constexpr float CastRadius = 0.5f;
    static constexpr int HitBufferSize = 2;
    static constexpr int FreewayPoints = 3;
    static constexpr float ReachStep = 40.f;     // each retry of the free lanes reaches this much less
    static constexpr float MinRetryReach = 20.f; // no retry once the reach is down to this
    static constexpr float SameDistance = 0.2f;  // points nearer than this in distance sort as equal

    // Travels on the track's centre line with the bot: the frame axes and the centre reference.
    engine::Transform* center = nullptr;
    // The bot's rider body: its surroundings are sensed and casts that hit only it do not count.
    engine::Transform* player = nullptr;

    ObstacleAvoidance();
    bool WantsUpdates() const override { return false; }

    AvoidanceInfo GetAvoidance();
    // One cast from `from` toward `to`, as long as their distance: true when nothing is met.
    bool IsSafeWay(const engine::Vector3& from, const engine::Vector3& to);

    static const SensorSettings& GetPlayerSensorSettings();
    static const SensorSettings& GetMoverSensorSettings();
    Location GetPlayerLocation() const;
    Location GetMoverLocation() const;

    // The grid points of a location, row by row from the top, left to right, in a buffer that the
    // next call overwrites.
    std::vector<engine::Vector3>& CreateSensors(const Location& location, const SensorSettings& settings);
    bool TryPassthrough(const engine::Vector3& position, const engine::Vector3& direction, float length);
    bool IsObstacleInFront(const Location& location, const SensorSettings& settings);
    // Both answer in buffers of their own that their next call overwrites; `points` must not be
    // the sorted buffer itself.
    const std::vector<engine::Vector3>& GetFreewayPositions(const Location& location, const SensorSettings& settings);
    const std::vector<engine::Vector3>& GetSortedByDistance(const engine::Vector3& position,
                                                            const std::vector<engine::Vector3>& points);
    // Ascending distance; distances within SameDistance of each other compare as equal.
    static bool SortByDistance(float a, float b) { return b - a >= SameDistance; }
    engine::Vector3 GetBestPoint(const Location& location, const SensorSettings& settings,
                                 const std::vector<engine::Vector3>& points);

    // Diagnostics: casts made since the component was created.
    long CastCount() const { return _castCount; }

private:
    int _obstacleMask = 0;
    engine::RaycastHit _raycasts[HitBufferSize];
    std::vector<std::pair<engine::Vector3, float>> _pointsSortedByDistance;
    std::vector<engine::Vector3> _pointsSortedResult;
    std::vector<engine::Vector3> _freewayPointsList;
    std::vector<engine::Vector3> _sensorsBuffer;
    Location _playerLocation;
    Location _moverLocation;
    long _castCount = 0;
};

}  // namespace skylane
