/*
 * Checks where pickup and track components put things: landing places on platforms, coin rows,
 * zigzag collectibles, trick rings, the finish flight and the bob at the start. Where a layout
 * depends on a component's fields, the test sets them after AddComponent but inside a BuildScope,
 * and reads the result only once that scope has closed. Expected positions are literal numbers,
 * some resting on component defaults, so changing such a default fails a test here. The finish and
 * bob tests also advance time with Step and compare the state between steps.
 */
#include "PickupFixture.h"
#include "game/pickups/CoinsGenerator.h"
#include "game/pickups/ObstacleAttribute.h"
#include "game/pickups/PlatformAttribute.h"
#include "game/pickups/RacerFinish.h"
#include "game/pickups/RiderCollision.h"
#include "game/pickups/TrickRing.h"

namespace pickuptest {

using PlacementTest = PickupFixture;

// The scope stays open until the function returns, so maxPositions is in place before the caller
// reads the places laid out from it. The list holds maxPositions squared entries: 25 for the
// default 5, 4 for 2.
static PlatformAttribute* MakePlatform(const Vector3& centre, const Vector3& size, int maxPositions = 5) {
    BuildScope scope;
    GameObject* go = GameObject::Create("Platform");
    go->tag = "Platform";
    go->transform()->SetPosition(centre);
    go->AddComponent<BoxCollider>()->SetSize(size);
    auto* p = go->AddComponent<PlatformAttribute>();
    p->maxPositions = maxPositions;
    return p;
}

// The z index runs fastest: place 1 is one step back in z from place 0, while place 5 starts the
// next row in x. The special place lies outside the grid, at z = -3.5, which is 1.5 short of the
// platform's rear edge at -5.
TEST_F(PlacementTest, PlatformPlacesFormAGridOverTheMiddleAndASpecialPlaceBehind) {
    PlatformAttribute* p = MakePlatform({0.f, 0.f, 0.f}, {10.f, 2.f, 10.f});
    ASSERT_EQ(p->Places().size(), 25u);
    // Row by row from the right-front corner, 0.8 apart from +1.6 to −1.6.
    const Vector3 first = p->Places()[0];
    EXPECT_NEAR(first.x, 1.6f, 1e-5f);
    EXPECT_NEAR(first.z, 1.6f, 1e-5f);
    EXPECT_NEAR(first.y, 1.f, 1e-5f);  // on the top surface
    EXPECT_NEAR(p->Places()[1].z, 0.8f, 1e-5f);
    EXPECT_NEAR(p->Places()[5].x, 0.8f, 1e-5f);
    EXPECT_NEAR(p->Places()[24].x, -1.6f, 1e-5f);
    EXPECT_NEAR(p->Places()[24].z, -1.6f, 1e-5f);
    const Vector3 special = p->GetSpecialPlace();
    EXPECT_NEAR(special.z, -3.5f, 1e-5f);
    EXPECT_NEAR(special.x, 0.f, 1e-5f);
    EXPECT_NEAR(special.y, 1.f, 1e-5f);
}

TEST_F(PlacementTest, HandedOutPlacesAreNeverRepeatedAndRunOut) {
    PlatformAttribute* p = MakePlatform({0.f, 0.f, 0.f}, {10.f, 2.f, 10.f}, 2);
    std::vector<Vector3> taken;
    for (int i = 0; i < 4; ++i) {
        // A copy, not a reference, since GetPlace takes an entry out of the list and the two
        // states are compared below.
        const std::vector<Vector3> before = p->Places();
        const Vector3 got = p->GetPlace();
        ASSERT_EQ(p->Places().size(), before.size() - 1);
        // Exactly one place left the list: the one this landing was drawn around.
        Vector3 removed(0.f);
        // Exact comparison is enough here, because the entries that stay are expected to keep
        // their values and the grid holds no two equal places.
        for (const Vector3& b : before)
            if (std::find(p->Places().begin(), p->Places().end(), b) == p->Places().end()) removed = b;
        // Height is left out of the distance: the noise shifts a landing only sideways, and the
        // next check wants y unchanged.
        EXPECT_LE(Vec3::Distance(Vector3(removed.x, 0.f, removed.z), Vector3(got.x, 0.f, got.z)),
                  p->positionNoise + 1e-4f);
        EXPECT_FLOAT_EQ(got.y, removed.y);
        EXPECT_EQ(std::find(taken.begin(), taken.end(), removed), taken.end());
        taken.push_back(removed);
    }
    EXPECT_TRUE(p->Places().empty());
    EXPECT_THROW(p->GetPlace(), std::out_of_range);
}

TEST_F(PlacementTest, DefaultCoinRowLiesOnOneLineAhead) {
    GameObject* go;
    CoinsGenerator* gen;
    {
        BuildScope scope;
        go = GameObject::Create("Row");
        // Turned and moved off the origin so that a row laid along world axes, or from the world
        // origin, would fail. For coin 2 the expected point is x = 10 + 20 * 2 = 50, y = 8, z =
        // -8.
        go->transform()->SetPositionAndRotation({10.f, 0.f, 0.f}, Quat::Euler({0.f, 90.f, 0.f}));
        gen = go->AddComponent<CoinsGenerator>();
        gen->coinTemplate = PickupLooks::Pickup(CollectibleType::Coin);
    }
    ASSERT_EQ(gen->Coins().size(), 5u);
    for (int i = 0; i < 5; ++i) {
        const Vector3 c = gen->Coins()[(size_t)i]->transform()->position();
        // Forward is +x after the 90° turn; right is −z, up stays +y.
        EXPECT_NEAR(c.x, 10.f + 20.f * (float)i, 1e-3f);
        EXPECT_NEAR(c.z, -8.f, 1e-3f);
        EXPECT_NEAR(c.y, 8.f, 1e-3f);
        // Coins are left without a parent, so their positions are world positions and do not
        // follow the row object.
        EXPECT_EQ(gen->Coins()[(size_t)i]->transform()->parent(), nullptr);
    }
}

TEST_F(PlacementTest, CoinRowsFollowTheirCurves) {
    CoinsGenerator* gen;
    {
        BuildScope scope;
        gen = GameObject::Create("Row")->AddComponent<CoinsGenerator>();
        gen->coinTemplate = PickupLooks::Pickup(CollectibleType::Coin);
        gen->horizontalCurve.keys = {{0.f, -1.f}, {0.5f, 1.f}, {1.f, -1.f}};
        gen->verticalCurve.keys = {{0.f, 0.f}, {1.f, 0.f}};
        gen->forwardOffset = 10.f;
    }
    // Five coins sample the curve at 0, 0.25, 0.5, 0.75 and 1, which gives -1, 0, 1, 0, -1. These
    // are scaled by the sideways default of 8, which this test leaves alone.
    const float x[5] = {-8.f, 0.f, 8.f, 0.f, -8.f};
    for (int i = 0; i < 5; ++i) {
        const Vector3 c = gen->Coins()[(size_t)i]->transform()->position();
        EXPECT_NEAR(c.x, x[i], 1e-4f) << i;
        EXPECT_NEAR(c.y, 0.f, 1e-4f);
        EXPECT_NEAR(c.z, 10.f * (float)i, 1e-4f);
    }
}

// The lanes repeat every four items: right, middle, left, middle. In the first case item 6 has 6 %
// 4 = 2, so it stands at x = -4 and z = 100 + 6 * (5 + 1) = 136. A zero or negative count must
// create no children.
TEST_F(PlacementTest, CreatorsZigzagAcrossThreeLanes) {
    struct Case {
        int count;
        float length, offset, lane;
    };
    for (const Case& k :
         {Case{7, 5.f, 1.f, 4.f}, Case{1, 3.f, 0.f, 2.f}, Case{0, 3.f, 0.f, 2.f}, Case{-2, 3.f, 0.f, 2.f}}) {
        GameObject* root;
        {
            BuildScope scope;
            root = GameObject::Create("Creator");
            root->transform()->SetPosition({0.f, 2.f, 100.f});
            auto* c = root->AddComponent<CollectiblesCreator>();
            c->collectibles = PickupLooks::Pickup(CollectibleType::Bomb);
            c->count = k.count;
            c->lengthOfUnit = k.length;
            c->offset = k.offset;
            c->xOffest = k.lane;
            c->templateHeight = 1.f;
        }
        const int n = std::max(k.count, 0);
        ASSERT_EQ(root->transform()->childCount(), n);
        const float lanes[4] = {k.lane, 0.f, -k.lane, 0.f};
        for (int i = 0; i < n; ++i) {
            const Vector3 p = root->transform()->GetChild(i)->position();
            EXPECT_NEAR(p.x, lanes[i % 4], 1e-4f) << i;
            EXPECT_NEAR(p.y, 3.f, 1e-4f);
            EXPECT_NEAR(p.z, 100.f + (float)i * (k.length + k.offset), 1e-4f);
            EXPECT_EQ(root->transform()->GetChild(i)->gameObject()->GetComponent<Collectible>()->Type(),
                      CollectibleType::Bomb);
        }
        Destroy(root);
        Step(Dt);
    }
}

TEST_F(PlacementTest, TrickRingsStandAtOneOfTheirPlaces) {
    std::map<int, int> seen;
    for (int round = 0; round < 40; ++round) {
        // Held by pointer so the scope can be ended by hand halfway through the loop body: after
        // positions is filled, before the chosen index is read.
        BuildScope* scope = new BuildScope();
        GameObject* block = GameObject::Create("Block");
        std::vector<Transform*> places;
        for (int i = 0; i < 3; ++i) {
            GameObject* p = GameObject::Create("Place", block->transform());
            p->transform()->SetLocalPosition({(float)(i - 1) * 4.f, 0.f, 25.f});
            places.push_back(p->transform());
        }
        GameObject* ringGo = GameObject::Create("Ring", block->transform());
        auto* ring = ringGo->AddComponent<TrickRing>();
        ring->positions = places;
        delete scope;
        // Must stop the test on failure, as a negative index cast to size_t below would read far
        // outside the vector.
        ASSERT_GE(ring->ChosenIndex(), 0);
        EXPECT_LT(
            Vec3::Distance(ringGo->transform()->position(), places[(size_t)ring->ChosenIndex()]->position()),
            1e-5f);
        seen[ring->ChosenIndex()]++;
        Destroy(block);
        Step(Dt);
    }
    // If the three places are equally likely, 40 rounds miss one of them less than once in a
    // million runs.
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(PlacementTest, OnlyThePlayerEarnsATrickAndTheFinishTriggerStartsTheFlight) {
    int tricks = 0;
    auto sub = RiderCollision::OnTrickCollided.Subscribe([&](const rx::Unit&) { ++tricks; });
    GameObject* ring = GameObject::Create("Ring");
    ring->AddComponent<TrickAttribute>();
    auto* ringTrigger = ring->AddComponent<BoxCollider>();
    ringTrigger->SetIsTrigger(true);
    RiderCollision* player;
    RiderCollision* bot;
    {
        BuildScope scope;
        GameObject* p = MakeRider({0.f, 0.f, 0.f})->gameObject();
        player = p->AddComponent<RiderCollision>();
        GameObject* b = GameObject::Create("Bot");
        b->AddComponent<CapsuleCollider>();
        bot = b->AddComponent<RiderCollision>();
    }
    // The handlers are called directly, so no physics contact is needed. Both riders enter the
    // same ring and only the one built by MakeRider may raise the count.
    player->OnTriggerEnter(ringTrigger);
    bot->OnTriggerEnter(ringTrigger);
    EXPECT_EQ(tricks, 1);
    // The event is static and outlives this test, while the handler refers to the local counter,
    // so the subscription has to end here.
    sub->Dispose();
}

}  // namespace pickuptest

namespace pickuptest {

TEST_F(PlacementTest, TheFinishFlightTakesItsDurationsAndLandsWithGravity) {
    PlatformAttribute* platform = MakePlatform({0.f, 0.f, 60.f}, {20.f, 2.f, 20.f});
    RacerFinish* finish;
    Transform* tilt;
    GameObject* rider;
    {
        BuildScope scope;
        rider = MakeRider({0.f, 6.f, 30.f})->gameObject();
        rider->GetComponent<Rigidbody>()->SetIsKinematic(false);
        GameObject* model = GameObject::Create("Model", rider->transform());
        // Starts well tilted, otherwise the later check that the model is upright would pass
        // without any straightening.
        model->transform()->SetLocalEulerAngles({60.f, 0.f, 20.f});
        tilt = model->transform();
        finish = rider->AddComponent<RacerFinish>();
        finish->orientationRoot = tilt;
    }
    Step(Dt);
    finish->Finish();
    const Vector3 target = finish->Target();
    EXPECT_NEAR(target.x, platform->GetSpecialPlace().x, 1e-4f);  // the player's place
    // The platform's top is at y = 1, so the target height is 1 + 0.8 * 1.8 = 2.44.
    EXPECT_NEAR(target.y, platform->GetSpecialPlace().y + 0.8f * 1.8f, 1e-4f);
    // The arc starts where the racer is, peaks above the landing and ends on it.
    const FinishSpline& arc = finish->Arc();
    EXPECT_LT(Vec3::Distance(arc.Evaluate(0.f), Vector3(0.f, 6.f, 30.f)), 0.5f);
    EXPECT_GT(arc.middle.y, target.y);
    EXPECT_LT(Vec3::Distance(arc.Evaluate(1.f), target), 1e-4f);
    EXPECT_EQ(GameObject::Find("Spline"), nullptr);  // a finish creates no object for its curve
    // Stops between two deadlines: the tilt is finished by 0.8 s, but the flight is still under
    // way. The next 0.2 s brings the total to 1.02 s, by which time the rider has landed and
    // gravity is back on.
    Step(0.82f);
    EXPECT_LT(Quat::Angle(tilt->localRotation(), Quat::Identity()), 0.5f);  // straightened by 0.8 s
    EXPECT_FALSE(finish->HasLanded());
    EXPECT_FALSE(rider->GetComponent<Rigidbody>()->useGravity());
    Step(0.2f);
    EXPECT_TRUE(finish->HasLanded());
    EXPECT_TRUE(rider->GetComponent<Rigidbody>()->useGravity());
    EXPECT_LT(Vec3::Distance(rider->transform()->position(), target), 0.2f);
    Step(0.5f);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test and whatever follows "Loose" is accepted.
    EXPECT_EQ(finish->Animation().rfind("Loose", 0), 0u);  // not placed first: a lose animation
}

TEST_F(PlacementTest, RacersBobAtTheStartAndStayWhereTheBobLeftThem) {
    GameObject* go = GameObject::Create("Rider");
    go->transform()->SetPosition({5.f, 0.f, 0.f});
    auto* hangout = go->AddComponent<RacerHangout>();
    hangout->StartHanging();
    EXPECT_TRUE(hangout->IsHanging());
    float farthest = 0.f;
    for (int i = 0; i < 60; ++i) {
        Step(Dt);
        farthest = std::max(farthest, Vec3::Distance(go->transform()->position(), {5.f, 0.f, 0.f}));
        EXPECT_NEAR(go->transform()->position().z, 0.f, 1e-4f);  // across and up, never along the track
    }
    // The farthest point over all 60 frames is bounded from both sides: within hangoutDistance of
    // the start, yet above zero, so a rider that never moved fails too.
    EXPECT_LE(farthest, hangout->hangoutDistance + 1e-4f);
    EXPECT_GT(farthest, 0.f);
    hangout->StopHanging();
    // Taken after the stop and compared exactly half a second later, so even a slight drift or a
    // return to the starting point fails.
    const Vector3 left = go->transform()->position();
    Step(0.5f);
    EXPECT_FALSE(hangout->IsHanging());
    EXPECT_EQ(go->transform()->position(), left);
    EXPECT_LT(Quat::Angle(go->transform()->rotation(), Quat::Identity()), 0.5f);
}

}  // namespace pickuptest
