/*
 * Decides whether the rider must dodge and where to, using grids of sphere casts. GetAvoidance
 * tests a narrow grid at the rider, then a wide one across the track; if either is blocked it
 * gathers up to three free lanes, nearest first, and chooses one with room for the narrow grid.
 * The grids and lists live in member buffers reused by the next call, so returned references are
 * short-lived and one instance cannot serve two calls at once.
 */
#include "game/ai/ObstacleAvoidance.h"

#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"

namespace skylane {
using namespace engine;

ObstacleAvoidance::ObstacleAvoidance() {
    _obstacleMask = LayerMask::GetMask("Obstacles");
    const SensorSettings& wide = GetMoverSensorSettings();
    // The wide grid has 6 x 4 = 24 points against 4 in the narrow one, so this capacity serves
    // both and later calls need not grow the buffers.
    _sensorsBuffer.reserve((size_t)(wide.Count.x * wide.Count.y));
    _pointsSortedByDistance.reserve(_sensorsBuffer.capacity());
    _pointsSortedResult.reserve(_sensorsBuffer.capacity());
    _freewayPointsList.reserve(FreewayPoints);
}

const SensorSettings& ObstacleAvoidance::GetPlayerSensorSettings() {
    static const SensorSettings s{{2.f, 2.f}, {1.5f, 1.8f}, 100.f};
    return s;
}

const SensorSettings& ObstacleAvoidance::GetMoverSensorSettings() {
    static const SensorSettings s{{6.f, 4.f}, {12.f, 8.f}, 100.f};
    return s;
}

Location ObstacleAvoidance::GetPlayerLocation() const {
    return {player->position(), center->up(), center->forward(), center->right()};
}

Location ObstacleAvoidance::GetMoverLocation() const {
    Vector3 c = center->position();
    Vector3 f = center->forward();
    Vector3 p = player->position();
    // Along-track distance between the centre point and the rider.
    float d = Vec3::Magnitude(Vec3::Project(c - p, -f));
    return {c - f * d, center->up(), f, center->right()};
}

std::vector<Vector3>& ObstacleAvoidance::CreateSensors(const Location& l, const SensorSettings& s) {
    _sensorsBuffer.clear();
    const int columns = (int)s.Count.x, rows = (int)s.Count.y;
    const float w = s.Size.x, h = s.Size.y;
    const Vector3 topLeft = l.Position - l.Right * (w * 0.5f) + l.Up * (h * 0.5f);
    // The added half puts each point in the middle of its cell. The narrow grid's 1.5 width over 2
    // columns gives cells of 0.75 and points at 0.375 either side of the centre.
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j)
            _sensorsBuffer.push_back(topLeft + l.Right * (w / s.Count.x * ((float)j + 0.5f)) -
                                     l.Up * (h / s.Count.y * ((float)i + 0.5f)));
    return _sensorsBuffer;
}

bool ObstacleAvoidance::TryPassthrough(const Vector3& position, const Vector3& direction, float length) {
    ++_castCount;
    int n = Physics::SphereCastNonAlloc(position, CastRadius, direction, length, _raycasts, HitBufferSize,
                                        _obstacleMask);
    for (int i = 0; i < n; ++i) {
        Transform* hit = _raycasts[i].transform();
        // Hits on the rider or on its child transforms are passed over; a hit without a transform
        // counts as an obstacle.
        bool own = player && hit && (hit == player || hit->IsChildOf(player));
        if (!own) return false;
    }
    return true;
}

bool ObstacleAvoidance::IsSafeWay(const Vector3& from, const Vector3& to) {
    Vector3 d = to - from;
    float length = Vec3::Magnitude(d);
    // Identical points have no direction to cast in, and dividing by the length would be a
    // division by zero.
    if (length <= 0.f) return true;
    return TryPassthrough(from, d / length, length);
}

// One blocked cast is enough for true, and the remaining points are then not cast.
bool ObstacleAvoidance::IsObstacleInFront(const Location& l, const SensorSettings& s) {
    for (const Vector3& p : CreateSensors(l, s))
        if (!TryPassthrough(p, l.Forward, s.Length)) return true;
    return false;
}

const std::vector<Vector3>& ObstacleAvoidance::GetSortedByDistance(const Vector3& position, const std::vector<Vector3>& points) {
    _pointsSortedByDistance.clear();
    for (const Vector3& p : points) _pointsSortedByDistance.emplace_back(p, Vec3::Distance(position, p));
    // Insertion sort: the tolerant comparison is not a strict ordering, which std::sort may not be
    // given; this keeps grid order among points that compare equal.
    for (size_t i = 1; i < _pointsSortedByDistance.size(); ++i) {
        // Copied, because the shifting below overwrites its slot.
        auto item = _pointsSortedByDistance[i];
        size_t j = i;
        // An item moves up only past a neighbour at least 0.2 farther away, and stops at the first
        // one that is not. After 5.0 and 4.9, a 4.75 stays last although it is 0.25 nearer than
        // the 5.0.
        while (j > 0 && SortByDistance(item.second, _pointsSortedByDistance[j - 1].second)) {
            _pointsSortedByDistance[j] = _pointsSortedByDistance[j - 1];
            --j;
        }
        _pointsSortedByDistance[j] = item;
    }
    _pointsSortedResult.clear();
    for (const auto& [p, d] : _pointsSortedByDistance) _pointsSortedResult.push_back(p);
    return _pointsSortedResult;
}

const std::vector<Vector3>& ObstacleAvoidance::GetFreewayPositions(const Location& l, const SensorSettings& settings) {
    // A copy, since the retries shorten the reach and the settings passed in are a shared
    // constant.
    SensorSettings s = settings;
    for (;;) {
        _freewayPointsList.clear();
        std::vector<Vector3>& grid = CreateSensors(l, s);
        const std::vector<Vector3>& sorted = GetSortedByDistance(player->position(), grid);
        for (const Vector3& p : sorted) {
            if (TryPassthrough(p, l.Forward, s.Length)) _freewayPointsList.push_back(p);
            // The points come sorted, so stopping at three keeps the nearest free ones and saves
            // the other casts.
            if ((int)_freewayPointsList.size() >= FreewayPoints) break;
        }
        if (!_freewayPointsList.empty() || s.Length <= MinRetryReach) break;
        s.Length -= ReachStep;  // 100, 60, 20
    }
    // Still empty when even the shortest reach found no free point; GetBestPoint handles that
    // case.
    return _freewayPointsList;
}

Vector3 ObstacleAvoidance::GetBestPoint(const Location& l, const SensorSettings& s, const std::vector<Vector3>& points) {
    // With no lane at all the answer is the location itself, which GetAvoidance passes as the
    // rider's position.
    if (points.empty()) return l.Position;
    Location moved = l;
    for (const Vector3& p : points) {
        moved.Position = p;
        if (!IsObstacleInFront(moved, s)) return p;
    }
    // No lane has room for the whole grid, so the last one in the given order is used.
    return points.back();
}

AvoidanceInfo ObstacleAvoidance::GetAvoidance() {
    if (!center || !player) return {false, player ? player->position() : Vector3(0.f)};
    _playerLocation = GetPlayerLocation();
    // The wide grid is cast here only if the rider's own way is free, so a clear track costs 4 +
    // 24 = 28 casts.
    if (!IsObstacleInFront(_playerLocation, GetPlayerSensorSettings())) {
        _moverLocation = GetMoverLocation();
        if (!IsObstacleInFront(_moverLocation, GetMoverSensorSettings())) return {false, player->position()};
    }
    // Computed here as well because a blocked narrow grid skips the branch above.
    _moverLocation = GetMoverLocation();
    const std::vector<Vector3>& lanes = GetFreewayPositions(_moverLocation, GetMoverSensorSettings());
    // Sorted again into a different buffer from the lanes. The result stays valid through
    // GetBestPoint, whose grids overwrite only _sensorsBuffer.
    const std::vector<Vector3>& sorted = GetSortedByDistance(player->position(), lanes);
    return {true, GetBestPoint(_playerLocation, GetPlayerSensorSettings(), sorted)};
}

}  // namespace skylane
