// pickupshots OUTDIR [LEVEL] [SEED]: plays one autoplay race in a window (use xvfb-run on a
// machine without a display) and writes magnet.png, break.png, landing.png and landing_late.png.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/Options.h"
#include "app/Scenes.h"
#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/CameraRig.h"
#include "engine/render/Graphics.h"
#include "engine/render/Screenshot.h"
#include "game/flow/World.h"
#include "game/flow/WorldController.h"
#include "game/pickups/Collectible.h"
#include "game/pickups/ObstacleAttribute.h"
#include "game/pickups/PlatformAttribute.h"
#include "game/pickups/RacerFinish.h"
#include "game/pickups/RiderPlayer.h"
#include "game/progression/PlayerController.h"
#include "game/flow/AutoplayPolicy.h"
#include "game/race/RacerController.h"
#include "game/race/RacerPresenter.h"
#include "game/race/RiderSystem.h"
#include "game/race/WaypointsAgent.h"

using namespace engine;
using namespace skylane;

// The exit status is 0 when the magnet, break and landing pictures were all saved, 2 when at least
// one was not, and 1 without a GL context. The late landing picture has no say in it.
int main(int argc, char** argv) {
    const std::string out = argc > 1 ? argv[1] : ".";
    const int level = argc > 2 ? std::atoi(argv[2]) : 5;
    // The fixed default seed gives repeated runs the same starting random state. A level or seed
    // argument that is not a number becomes 0 through atoi.
    Random::InitState(argc > 3 ? (uint32_t)std::atoi(argv[3]) : 4);
    // The process id keeps runs that go on side by side from sharing one settings file.
    const std::string profile = "/tmp/pickupshots-" + std::to_string(::getpid()) + ".db";
    SettingsStore::Open(profile);
    SettingsStore::Instance().DeleteAll();
    if (!Graphics::Init({false, 540, 960, "pickupshots", false})) {
        Log::Error("pickupshots: no GL context");
        return 1;
    }
    Input::SetScreenSize(540, 960);
    Input::Init();
    Audio::Init(false);
    app::Options o;
    o.autoplay = true;
    o.level = level;
    app::RegisterScenes(o);
    SceneManager::LoadScene("Gameplay");
    // LoadScene leaves the load pending; applying it here lets the camera lookup below find the
    // scene's objects before the first frame runs.
    SceneManager::ApplyPendingLoad();

    bool finished = false;
    // -1 stands for a moment that has not come yet. The shot flags turn 1 once a PNG is saved, so
    // a failed save leaves them at 0.
    int landedAt = -1, brokenAt = -1, magnetShot = 0, breakShot = 0, landShot = 0;
    // The callback just raises a flag, which the loop reads after the frame has run. It refers to
    // a local variable, so the subscription is disposed before the objects are torn down.
    auto sub = PlayerController::OnFinished.Subscribe([&](const rx::Unit&) { finished = true; });
    int lastBroken = 0;
    GameObject* camera = GameObject::Find("Main Camera");
    auto* brain = camera ? camera->GetComponent<CameraBrain>() : nullptr;
    // Frames the shot from a point of its own; the race camera takes over again afterwards.
    auto look = [&](const Vector3& from, const Vector3& at) {
        if (!camera || !brain) return;
        // Left enabled, the brain would compete with this pose for the camera's transform.
        brain->SetEnabled(false);
        camera->transform()->SetPosition(from);
        camera->transform()->LookAt(at);
    };
    auto release = [&] {
        if (brain) brain->SetEnabled(true);
    };
    Vector3 breakAt(0.f), breakForward(0.f, 0.f, 1.f);
    bool policyQuiet = false;
    // At most 14400 steps of 1/60 s, which is 240 simulated seconds, so a race that never finishes
    // still ends the loop.
    for (int frame = 0; frame < 60 * 240; ++frame) {
        FrameLoop::RunFrame(1.f / 60.f);
        GameObject* w = GameObject::Find("World");
        World* world = w ? w->GetComponent<World>() : nullptr;
        WorldController* wc = world ? world->GetWorldController() : nullptr;
        // Frames spent waiting here still count towards the limit and the frame numbers tested
        // below.
        if (!wc || !wc->IsReadyToStart()) continue;
        RacerPresenter* player = nullptr;
        for (RacerPresenter* r : wc->RacerController()->GetAllRacers())
            if (r->IsPlayer()) player = r;
        // After the finish the loop goes on even with a null player, since the landing pictures
        // need just the platform and the bots. That is why player is tested again below.
        if (!player && !finished) continue;
        if (!policyQuiet && player) {
            // Nobody collects the finish screen: the race stays on after the finish.
            if (auto* policy = player->Agent()->GetComponent<AutoplayPolicy>())
                policy->afterFinish = nullptr;
            policyQuiet = true;
        }
        RiderPlayer* rider = player ? player->System()->GetComponent<RiderPlayer>() : nullptr;
        // Keep the magnet on (and the force field, so obstacles in the way break).
        if (rider && !finished && frame % 300 == 0) {
            // Renewed on frame numbers divisible by 300, so every 5 simulated seconds.
            rider->ActivateMagneto();
            rider->ActivateForceField();
        }
        if (!magnetShot && rider && frame > 400) {
            for (GameObject* go : Collectible::AllCollectibles) {
                auto* c = go->GetComponent<Collectible>();
                if (!c || c->IsPicked() || !c->IsFollowing()) continue;
                float d = Vec3::Distance(go->transform()->position(), rider->transform()->position());
                // The item must be strictly between 3 and 9 units from the rider. If the save
                // fails, the search starts again on the next frame.
                if (d > 3.f && d < 9.f) {
                    magnetShot = Screenshot::SavePNG(out + "/magnet.png") ? 1 : 0;
                    break;
                }
            }
        }
        if (ObstacleAttribute::BrokenCount > lastBroken) {
            lastBroken = ObstacleAttribute::BrokenCount;
            if (!breakShot && rider) {
                // While no break picture exists, a later break restarts the wait: breaks at frames
                // 600 and 605 give the shot at 617, framed on the second one.
                brokenAt = frame;
                breakAt = rider->transform()->position();
                breakForward = player->Agent()->transform()->forward();
            }
        }
        if (!breakShot && brokenAt >= 0 && frame >= brokenAt + 1) {
            const Vector3 side = Vec3::Cross(Vec3::up, breakForward);
            // The camera stands 16 units behind the break, 14 to one side and 6 up, aimed 4 units
            // past it. Stored values are used, so the view stays put while the rider moves on.
            look(breakAt - breakForward * 16.f + side * 14.f + Vec3::up * 6.f, breakAt + breakForward * 4.f);
            if (frame == brokenAt + 12) {
                breakShot = Screenshot::SavePNG(out + "/break.png") ? 1 : 0;
                release();
            }
        }
        // This is the frame on which the finish was noticed, not a touchdown; both landing
        // pictures are timed from it.
        if (finished && landedAt < 0) landedAt = frame;
        if (landedAt >= 0)
            if (PlatformAttribute* platform = PlatformAttribute::Current()) {
                Transform* pt = platform->transform();
                const Vector3 centre = pt->position();
                // The pose is set again on each frame and never released, so it follows the
                // platform until the loop ends.
                look(centre - pt->forward() * 24.f + Vec3::up * 9.f + pt->right() * 6.f,
                     centre + Vec3::up * 1.f);
            }
        if (landedAt >= 0 && frame == landedAt + 20)
            landShot = Screenshot::SavePNG(out + "/landing.png") ? 1 : 0;
        int landedBots = 0;
        if (landedAt >= 0)
            for (RacerPresenter* r : wc->RacerController()->GetAllRacers())
                if (auto* rf = r->System()->GetComponent<RacerFinish>();
                    rf && !r->IsPlayer() && rf->HasLanded())
                    ++landedBots;
        // Four landed bots end the run; otherwise it stops 1500 frames, or 25 simulated seconds,
        // after the finish.
        if (landedAt >= 0 && (landedBots >= 4 || frame >= landedAt + 60 * 25)) {
            Screenshot::SavePNG(out + "/landing_late.png");
            break;
        }
    }
    sub->Dispose();
    Runtime::DestroyAll(false);  // scene objects go before the engine services they use
    Audio::Shutdown();
    Graphics::Shutdown();
    std::printf("magnet %d break %d landing %d\n", magnetShot, breakShot, landShot);
    std::remove(profile.c_str());
    return magnetShot && breakShot && landShot ? 0 : 2;
}
