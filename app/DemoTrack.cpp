#include "app/DemoTrack.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "game/level/BlockContent.h"
#include "game/level/LevelContent.h"
#include "game/level/LevelFactory.h"
#include "game/level/StaffFactory.h"
#include "game/level/TrackBuilder.h"
#include "game/level/TrackFactory.h"
#include "game/race/Block.h"
#include "game/race/TrackController.h"
#include "game/race/WaypointController.h"

namespace app {
namespace {
using namespace engine;
using namespace skylane;

// Flies along the waypoint polyline at a steady speed, behind and above the point it follows,
// looking down the track.
class TrackFlyCamera : public Component {
public:
    std::vector<Vector3> points;
    float speed = 45.f;          // units per second along the track
    float start = 0.f;           // distance along the track at time 0
    Vector3 offset{0.f, 13.f, -30.f};
    float lookAhead = 90.f;

    void LateUpdate() override {
        if (Time::FrameCount() == 20) {
            const RenderStats& st = Graphics::LastFrameStats();
            Log::Info("track demo: {} draw calls, {} triangles, {} renderers visible, {} culled", st.drawCalls,
                      st.triangles, st.visibleRenderers, st.culledRenderers);
        }
        if (points.size() < 2) return;
        const float s = start + speed * Time::TimeSinceStart();
        const Vector3 at = PointAt(s), ahead = PointAt(s + lookAhead), back = PointAt(s - 10.f);
        const Vector3 fwd = Vec3::Normalize(at - back);
        const Quaternion frame = Quat::LookRotation(Vector3(fwd.x, 0.f, fwd.z));
        const Vector3 eye = at + Quat::Rotate(frame, offset);
        transform()->SetPosition(eye);
        transform()->SetRotation(Quat::LookRotation(ahead - eye));
    }

private:
    Vector3 PointAt(float s) const {
        if (s <= 0.f) {
            const Vector3 dir = Vec3::Normalize(points[1] - points[0]);
            return points[0] + dir * s;
        }
        for (size_t i = 1; i < points.size(); ++i) {
            const float seg = Vec3::Distance(points[i - 1], points[i]);
            if (s <= seg && seg > 0.f) return Vec3::Lerp(points[i - 1], points[i], s / seg);
            s -= seg;
        }
        return points.back();
    }
};

// Builds the track when the scene starts, as the race's world root does.
class TrackDemo : public Component {
public:
    GameObject* factories = nullptr;
    TrackFlyCamera* camera = nullptr;
    int storedLevel = 0;

    void Start() override {
        LevelContent& content = LevelContent::Shared();
        _levels = content.levels;  // the demo writes run-time fields into its own copy
        if (_levels.levels.empty()) {
            Log::Error("track demo: no level catalogue");
            return;
        }
        LevelSetup& level = _levels.GetLevel(storedLevel < 0 ? 0 : storedLevel);
        factories->GetComponent<LevelFactory>()->Create(level.style);
        auto blocks = BuildTrack(*factories->GetComponent<TrackFactory>(), level.blocks);
        auto waypoints = CollectWaypoints(blocks);
        WaypointController wc;
        wc.Initialize(nullptr, waypoints);
        TrackController tc;
        tc.Initialize(&wc);
        Log::Info("track demo: {} (level {}, style {}): {} blocks, {} waypoints, {:.0f} units", level.name,
                  level.GetLevel() + 1, LevelStyleName(level.style), blocks.size(), wc.Length(),
                  tc.GetTotalDistance());
        // The crown floats over the start gate so its look can be checked too.
        if (GameObject* holder = factories->GetComponent<StaffFactory>()->CreateCrown()) {
            if (!waypoints.empty())
                holder->transform()->SetPosition(waypoints.front()->position() + Vector3(0.f, 3.f, 0.f));
            holder->transform()->SetLocalScale(Vector3(4.f));
        }
        for (Transform* t : waypoints) camera->points.push_back(t->position());
        const char* focus = std::getenv("SKYLANE_TRACK_FOCUS");
        const std::string where = focus ? focus : "";
        if (where == "start") camera->start = -30.f;
        else if (where == "finish" && !blocks.empty())
            camera->start = StartBefore(blocks.back()->GetEnd()->position(), camera->points) - 10.f;
        else camera->start = StartBefore(FirstObstacle(blocks), camera->points);
    }

    // Where the first obstacle of the track sits (or the start when there is none).
    // $SKYLANE_TRACK_FOCUS (blocker, pipe, wall, tunnel) picks the first one of that kind;
    // "start" and "finish" look at the two ends instead.
    static Vector3 FirstObstacle(const std::vector<Block*>& blocks) {
        const char* env = std::getenv("SKYLANE_TRACK_FOCUS");
        const auto focus = env ? ObstacleKindFromName(env) : std::nullopt;
        for (int pass = focus ? 0 : 1; pass < 2; ++pass)  // the focused kind first, then any
            for (Block* b : blocks) {
                std::vector<BlockContent*> markers;
                b->gameObject()->GetComponentsInChildren(markers);
                for (BlockContent* m : markers)
                    if (m->kind == ContentKind::Obstacle && (pass == 1 || m->obstacle == *focus))
                        return m->transform()->position();
            }
        return blocks.empty() ? Vector3(0.f) : blocks.front()->transform()->position();
    }
    // A distance along the track a little before the point, so the camera comes up to it.
    static float StartBefore(const Vector3& p, const std::vector<Vector3>& points) {
        float best = 1e30f, at = 0.f, s = 0.f;
        for (size_t i = 0; i < points.size(); ++i) {
            if (i) s += Vec3::Distance(points[i - 1], points[i]);
            const float d = Vec3::Distance(points[i], p);
            if (d < best) best = d, at = s;
        }
        return at - 70.f;
    }

private:
    LevelData _levels;
};

}  // namespace

void BuildTrackDemo(int storedLevel) {
    RenderSettings::Reset();
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::Linear;
    RenderSettings::fogStartDistance = 60.f;
    RenderSettings::fogEndDistance = 290.f;
    RenderSettings::ambientLight = Color(0.45f, 0.47f, 0.55f);

    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetRotation(Quat::Euler(45.f, -30.f, 0.f));
    auto* light = sun->AddComponent<Light>();
    light->intensity = 0.95f;

    GameObject* factories = GameObject::Create("factories");
    LevelContent::Shared().AddFactories(factories);
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->tag = "MainCamera";
    auto* cam = camGo->AddComponent<Camera>();
    cam->fieldOfView = 60.f;
    cam->farClipPlane = 300.f;
    auto* fly = camGo->AddComponent<TrackFlyCamera>();
    // Built once every component of the scene is awake (the factories' tables are filled then).
    auto* demo = GameObject::Create("TrackDemo")->AddComponent<TrackDemo>();
    demo->factories = factories;
    demo->camera = fly;
    demo->storedLevel = storedLevel;
}

}  // namespace app
