/*
 * Feeds hand-made contacts to a rider's RiderCollision and checks what the obstacle does: break,
 * count a crash, slow the rider, or several of these. The outcome depends on who touches it, on
 * maxHits and on the force field. Slowing shows in the hits list, crashes in a counter, and
 * breaking in the obstacle's own state. Tests make the rider and the obstacle first, then call
 * RunStarts, and only then touch. The last test is about moving obstacles and needs no rider.
 */
#include "PickupFixture.h"
#include "engine/physics/Collision.h"
#include "game/fx/FeedbackManager.h"
#include "game/pickups/ObstacleAnimation.h"
#include "game/pickups/ObstacleAttribute.h"
#include "game/pickups/RiderCollision.h"
#include "game/pickups/SimpleMeshExploder.h"

namespace pickuptest {

class ObstacleTest : public PickupFixture {
protected:
    // An obstacle root with one box piece (renderer and collider) under it.
    ObstacleAttribute* MakeObstacle(int maxHits, const Vector3& at = {0.f, 0.f, 10.f}) {
        BuildScope scope;
        GameObject* root = GameObject::Create("Blocker");
        root->transform()->SetPosition(at);
        auto* a = root->AddComponent<ObstacleAttribute>();
        // Zero makes the obstacle unbreakable for a plain hit; a force field still breaks it.
        a->maxHits = maxHits;
        a->stopSpeed = 0.5f;
        a->backwardDistance = 3.f;
        GameObject* piece = GameObject::Create("Panel", root->transform());
        piece->AddComponent<BoxCollider>()->SetSize({4.f, 4.f, 1.f});
        return a;
    }
    // Both kinds get a RiderCollision, but only the player has a RiderPlayer. Each call replaces
    // the hits list and the subscription, so a test should make one rider.
    RiderCollision* MakeCollision(bool player) {
        BuildScope scope;
        GameObject* go;
        if (player) {
            go = MakeRider({0.f, 0.f, 0.f})->gameObject();
        } else {
            go = GameObject::Create("Bot");
            go->AddComponent<CapsuleCollider>();
        }
        auto* rc = go->AddComponent<RiderCollision>();
        hits = std::make_shared<std::vector<ObstacleHit>>();
        // The callback holds its own share of the list, so it stays valid even if hits is
        // replaced.
        auto log = hits;
        subscription = rc->OnObstacleCollided.Subscribe([log](const ObstacleHit& h) { log->push_back(h); });
        return rc;
    }
    // The contact names the child panel, while the ObstacleAttribute sits on the root, so the code
    // under test has to find its way from the piece to its parent.
    static Collision Touch(ObstacleAttribute* o) {
        Collision c;
        GameObject* piece = o->transform()->GetChild(0)->gameObject();
        c.gameObject = piece;
        c.collider = piece->GetComponent<Collider>();
        c.transform = piece->transform();
        ContactPoint p;
        p.point = o->transform()->position();
        // Points back along z towards the rider at the origin, since the obstacle stands at z =
        // 10.
        p.normal = {0.f, 0.f, -1.f};
        c.contacts.push_back(p);
        return c;
    }
    void SetUp() override {
        // The base comes first because it resets the world; objects made before it would be lost.
        PickupFixture::SetUp();
        GameObject* world = GameObject::Create("Effects");
        exploder = world->AddComponent<SimpleMeshExploder>();
        world->AddComponent<FeedbackManager>();
        crashes = 0;
        crashSub = ObstacleAttribute::OnPlayerDamaged.Subscribe([this](const rx::Unit&) { ++crashes; });
    }
    void TearDown() override {
        // The stream is static and its callback holds this fixture, so it has to be detached
        // before the fixture goes away.
        crashSub->Dispose();
        // Stays empty in a test that never calls MakeCollision.
        if (subscription) subscription->Dispose();
        PickupFixture::TearDown();
    }

    SimpleMeshExploder* exploder = nullptr;
    int crashes = 0;
    rx::Disposable crashSub, subscription;
    std::shared_ptr<std::vector<ObstacleHit>> hits;
};

TEST_F(ObstacleTest, ForceFieldBreaksWithoutACrashAndWithoutSlowing) {
    RiderCollision* rc = MakeCollision(true);
    ObstacleAttribute* o = MakeObstacle(3);
    Weak<GameObject> alive(o->gameObject());
    Runtime::RunStarts();
    rc->GetComponent<RiderPlayer>()->ActivateForceField();
    rc->OnCollisionEnter(Touch(o));
    EXPECT_TRUE(o->IsHitted());
    EXPECT_EQ(crashes, 0);
    // No hit is passed on, and this is what leaves the rider's speed alone.
    EXPECT_TRUE(hits->empty());
    EXPECT_EQ(ObstacleAttribute::BrokenCount, 1);
    EXPECT_EQ(std::count(haptics.begin(), haptics.end(), HapticPattern::Crash), 1);
    // The obstacle is marked as hit at once, but the object itself goes only when a frame runs.
    Step(Dt);
    EXPECT_EQ(alive.get(), nullptr);  // its collider no longer stops anybody
}

TEST_F(ObstacleTest, APlainHitBreaksOnceCountsACrashAndSlows) {
    RiderCollision* rc = MakeCollision(true);
    ObstacleAttribute* o = MakeObstacle(3);
    Runtime::RunStarts();
    rc->OnCollisionEnter(Touch(o));
    // Both touches slow the rider and raise CurrentHits to 2, but the crash and the break are
    // counted only once.
    rc->OnCollisionEnter(Touch(o));  // the same frame, before it is gone
    EXPECT_EQ(crashes, 1);
    EXPECT_EQ(o->CurrentHits(), 2);
    ASSERT_EQ(hits->size(), 2u);
    EXPECT_FLOAT_EQ((*hits)[0].stopSpeed, 0.5f);
    EXPECT_FLOAT_EQ((*hits)[0].distance, 3.f);
    EXPECT_EQ(ObstacleAttribute::BrokenCount, 1);
}

TEST_F(ObstacleTest, UnbreakableObstaclesOnlySlowAndKeepSlowingWhileTouching) {
    RiderCollision* rc = MakeCollision(true);
    ObstacleAttribute* o = MakeObstacle(0);
    Runtime::RunStarts();
    rc->OnCollisionEnter(Touch(o));
    for (int i = 0; i < 4; ++i) rc->OnCollisionStay(Touch(o));
    EXPECT_FALSE(o->IsHitted());
    EXPECT_EQ(crashes, 0);
    // One hit from the enter and four from the stays, so slowing goes on for as long as the
    // contact lasts.
    EXPECT_EQ(hits->size(), 5u);
    Step(Dt);
    EXPECT_NE(o->gameObject(), nullptr);
    // The force field breaks it, still without a crash.
    rc->GetComponent<RiderPlayer>()->ActivateForceField();
    rc->OnCollisionEnter(Touch(o));
    EXPECT_TRUE(o->IsHitted());
    EXPECT_EQ(crashes, 0);
}

TEST_F(ObstacleTest, BotsAreSlowedButNeverBreakObstacles) {
    RiderCollision* rc = MakeCollision(false);
    ObstacleAttribute* o = MakeObstacle(3);
    Runtime::RunStarts();
    rc->OnCollisionEnter(Touch(o));
    EXPECT_FALSE(o->IsHitted());
    // A bot's touch does not even use up one of the three hits; it only slows the bot.
    EXPECT_EQ(o->CurrentHits(), 0);
    EXPECT_EQ(hits->size(), 1u);
}

TEST_F(ObstacleTest, MovingObstaclesSpinAndSlideForEver) {
    // Held by pointer so that the scope can be ended in the middle of the test, once the
    // animation's fields are set and before it is questioned.
    BuildScope* scope = new BuildScope();
    GameObject* go = GameObject::Create("Pipe");
    auto* anim = go->AddComponent<ObstacleAnimation>();
    anim->movement = {4.f, 0.f, 0.f};
    anim->rotation = {0.f, 0.f, 360.f};
    anim->duration = 1.f;
    anim->pingPong = true;
    delete scope;
    EXPECT_TRUE(anim->IsMoving());
    EXPECT_TRUE(anim->IsRotating());
    Step(0.5f);
    // Half of the 1 s duration gives half of the 4 units. The far end is reached at 1 s, and at
    // 1.5 s the piece is back at 2.
    EXPECT_NEAR(go->transform()->localPosition().x, 2.f, 0.1f);
    Step(0.5f);
    EXPECT_NEAR(go->transform()->localPosition().x, 4.f, 0.1f);
    Step(0.5f);  // and back
    EXPECT_NEAR(go->transform()->localPosition().x, 2.f, 0.1f);
    Destroy(go);
    Step(Dt);
    // An endless tween never finishes by itself, so it has to end together with its object.
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

}  // namespace pickuptest
