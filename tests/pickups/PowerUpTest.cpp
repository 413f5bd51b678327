/*
 * Checks how long a rider's timed modes last and what they change: the pickup distance, the speed
 * multiplier and the shells shown around the rider. The timing tests switch modes on and then step
 * to either side of the ten-second mark. The shell test follows the scale of the shells and then
 * separates what is seen from the mode itself.
 */
#include "PickupFixture.h"
#include "game/pickups/RiderEffects.h"

namespace pickuptest {

using PowerUpTest = PickupFixture;

TEST_F(PowerUpTest, ASecondMagnetDoesNotExtendTheFirst) {
    RiderPlayer* rider = MakeRider({0.f, 0.f, 0.f});
    Step(0.05f);
    rider->ActivateMagneto();
    Step(5.f);
    rider->ActivateMagneto();
    // Now 9.9 s after the first activation and 4.9 s after the second, so the mode is still on.
    Step(4.9f);
    EXPECT_TRUE(rider->IsMagnetModeActive());
    EXPECT_FLOAT_EQ(rider->GetPickupDistance(), 30.f);
    // Had the second call restarted the timer, the magnet would last until 15 s.
    Step(0.2f);  // 10.1 s after the first
    EXPECT_FALSE(rider->IsMagnetModeActive());
    EXPECT_FLOAT_EQ(rider->GetPickupDistance(), 3.f);
    Step(5.f);  // past the second timer: nothing changes
    EXPECT_FALSE(rider->IsMagnetModeActive());
    EXPECT_FLOAT_EQ(rider->GetPickupDistance(), 3.f);
}

TEST_F(PowerUpTest, SuperSpeedAndForceFieldLastTheirDuration) {
    RiderPlayer* rider = MakeRider({0.f, 0.f, 0.f});
    Step(0.05f);
    rider->ActivateSuperSpeed();
    rider->ActivateForceField();
    EXPECT_FLOAT_EQ(rider->GetSuperSpeedMultiplier(), 1.5f);
    EXPECT_TRUE(rider->IsForceFieldModeActive());
    Step(9.9f);
    EXPECT_FLOAT_EQ(rider->GetSuperSpeedMultiplier(), 1.5f);
    Step(0.2f);
    EXPECT_EQ(rider->GetSuperSpeedMultiplier(), 1.f);
    EXPECT_FALSE(rider->IsSuperSpeedModeActive());
    EXPECT_FALSE(rider->IsForceFieldModeActive());
}

TEST_F(PowerUpTest, ShellsGrowAndShrinkAndTheFinishHidesThemButKeepsTheMode) {
    GameObject* go;
    RiderPlayer* rider;
    RiderEffects* fx;
    {
        BuildScope scope;
        rider = MakeRider({0.f, 0.f, 0.f});
        go = rider->gameObject();
        fx = go->AddComponent<RiderEffects>();
        fx->magnet = PickupLooks::MagnetShell(go->transform());
        fx->forceField = PickupLooks::ForceFieldShell(go->transform());
    }
    Step(0.05f);
    EXPECT_FALSE(fx->magnet->activeSelf());
    rider->ActivateMagneto();
    rider->ActivateForceField();
    EXPECT_TRUE(fx->magnet->activeSelf());
    // Halfway through the growth the scale is still near 0.2; at 0.55 s in all it has reached its
    // full value.
    Step(0.25f);
    EXPECT_NEAR(fx->magnet->transform()->localScale().x, 0.2f, 0.02f);
    Step(0.3f);
    EXPECT_NEAR(fx->magnet->transform()->localScale().x, RiderEffects::MagnetScale, 1e-4f);
    EXPECT_NEAR(fx->forceField->transform()->localScale().x, RiderEffects::ForceFieldScale, 1e-4f);
    // The finish switches off only the shell objects; the mode and its pickup distance carry on.
    rider->ActivateFinish(true);
    EXPECT_FALSE(fx->magnet->activeSelf());
    EXPECT_FALSE(fx->forceField->activeSelf());
    EXPECT_TRUE(rider->IsMagnetModeActive());  // pickups within 30 still fly in
    EXPECT_FLOAT_EQ(rider->GetPickupDistance(), 30.f);
}

}  // namespace pickuptest
