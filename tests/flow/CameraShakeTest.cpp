/*
 * Checks that the player's speed sets the noise amplitude of the race camera, first by calling the
 * update directly and then by letting frames run. It loads a race, finds the player's racer and
 * its CameraFX, and confirms that the effect drives the same noise object the virtual camera
 * holds. Gains read from the camera are therefore the ones the effect wrote.
 */
#include "RaceSceneFixture.h"

#include "engine/render/CameraRig.h"
#include "game/fx/CameraFX.h"
#include "game/level/WorldBuilder.h"
#include "game/race/RacerPresenter.h"
#include "game/race/WaypointsAgent.h"

namespace flowtest {

// The race camera shakes with the player's speed: nothing up to 10 %, half at 20 %, all from 110 %.
TEST_F(RaceScene, TheRaceCameraShakesWithThePlayersSpeed) {
    LoadRace(1, false);
    FrameLoop::Step(3, 1.f / 60.f);
    World* world = CurrentWorld();
    ASSERT_NE(world, nullptr);
    RacerPresenter* player = nullptr;
    for (RacerPresenter* r : world->builder->GetRacers())
        if (r->IsPlayer()) player = r;
    ASSERT_NE(player, nullptr);
    auto* fx = player->GetComponent<CameraFX>();
    ASSERT_NE(fx, nullptr);
    ASSERT_NE(fx->Noise(), nullptr);
    auto* vcam = world->Camera()->GetComponent<VirtualCamera>();
    EXPECT_EQ(fx->Noise(), &vcam->Noise);
    ASSERT_NE(vcam->Noise.m_NoiseProfile, nullptr);

    WaypointsAgent* agent = player->Agent();
    const float max = agent->GetMaxSpeed();
    struct Case {
        float ratio, gain;
    } cases[] = {{0.f, 0.f}, {0.1f, 0.f}, {0.2f, 0.3f}, {0.6f, 0.58125f}, {1.1f, 0.6f}, {1.5f, 0.6f}};
    for (const Case& c : cases) {
        agent->SetCurrentSpeed(c.ratio * max);
        // No expected gain is negative, so a remaining -1 would show that the update wrote
        // nothing.
        vcam->Noise.m_AmplitudeGain = -1.f;
        fx->UpdateCamera();
        EXPECT_NEAR(vcam->Noise.m_AmplitudeGain, c.gain, 1e-4f) << c.ratio;
    }
    // It runs by itself every 20 ms.
    agent->SetCurrentSpeed(0.2f * max);
    vcam->Noise.m_AmplitudeGain = -1.f;
    // Two frames last about 33 ms, longer than the 20 ms interval, so at least one update falls
    // due.
    FrameLoop::Step(2, 1.f / 60.f);
    EXPECT_NEAR(vcam->Noise.m_AmplitudeGain, CameraFX::ShakeGain(agent->CurrentSpeed(), max, 0.6f), 1e-4f);
    EXPECT_GE(vcam->Noise.m_AmplitudeGain, 0.f);
}

}  // namespace flowtest
