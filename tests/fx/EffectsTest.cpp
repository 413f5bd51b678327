/*
 * Steps the particle pool, the feedback manager and the finish celebration frame by frame and
 * checks pool growth, firework timing, volumes, haptics, heap use and the look of the particles.
 * The fixture starts each test from an empty world with a fixed random seed, full sound and a
 * haptic log that writes into its own vector. Pools are built inside a BuildScope and their
 * templates are assigned before it closes; after that the celebration finds the pool through its
 * instance. The tests then start an effect, step time and read back which pooled objects are
 * active and where they stand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture.h"
#include "game/fx/FeedbackManager.h"
#include "game/fx/FinalFx.h"
#include "game/fx/FxTemplates.h"
#include "game/fx/ParticlePool.h"
#include "game/pickups/RiderEffects.h"
#include "game/progression/LevelController.h"
#include "support/CountingAllocator.h"
#include "support/HapticLog.h"

namespace fxtest {

using namespace engine;
using namespace skylane;

using testsupport::HapticLog;

class Effects : public ::testing::Test {
protected:
    void SetUp() override {
        FrameLoop::ResetWorld();
        Runtime::SetRethrow(true);
        // Fireworks draw their kind and delay at random, so a fixed seed makes each run take the
        // same draws.
        Random::InitState(3);
        Audio::Init(false);
        SettingsStore::Instance().SetInt("sound", 100);
        // The log keeps a pointer to the fixture's vector, so it must not stay installed longer
        // than the fixture lives.
        Haptics::SetInstance(std::make_unique<HapticLog>(&haptics));
    }
    void TearDown() override {
        FrameLoop::ResetWorld();
        Runtime::SetRethrow(false);
        // Removes the log while the vector it writes to still exists.
        Haptics::SetInstance(nullptr);
        // One test stores 0 here and the store outlives the fixture, so the next user of it would
        // otherwise start muted.
        SettingsStore::Instance().SetInt("sound", 100);
    }
    // Runs whole frames of 1/60 s, rounded to the nearest: 0.15 s gives 9 frames. Adding a half
    // before the cast keeps a product just under a whole number from losing a frame.
    static void Step(float seconds) { FrameLoop::Step((int)(seconds * 60.f + 0.5f), 1.f / 60.f); }
    // Makes a pool with the given number of pickup sparkles and a single dirt effect. The
    // templates are set before the scope closes on return, because the tests read the instance
    // counts straight away, with no frame in between.
    static ParticlePool* MakePool(int pickupSize) {
        BuildScope scope;
        auto* pool = GameObject::Create("Pool")->AddComponent<ParticlePool>();
        pool->fxPoolTemplates = {{pickupSize, FxTemplates::PickupSparkle(), ParticleFx::PickupFx},
                                 {1, FxTemplates::Dirt(), ParticleFx::DirtParticles}};
        return pool;
    }
    std::vector<HapticPattern> haptics;
};

// With two sparkles in the pool, the first two plays take both and the third has to add index 2.
// Once all three have hidden themselves, a fourth play takes index 0 again and the count stays at
// 3.
TEST_F(Effects, ThePoolGrowsOnlyWhenEveryInstanceIsPlaying) {
    ParticlePool* pool = MakePool(2);
    ASSERT_EQ(pool->InstanceCount(ParticleFx::PickupFx), 2);
    EXPECT_FALSE(pool->InstanceAt(ParticleFx::PickupFx, 0)->activeSelf());
    pool->Play({1.f, 0.f, 0.f}, ParticleFx::PickupFx);
    pool->Play({2.f, 0.f, 0.f}, ParticleFx::PickupFx);
    EXPECT_EQ(pool->InstanceCount(ParticleFx::PickupFx), 2);
    pool->Play({3.f, 0.f, 0.f}, ParticleFx::PickupFx);
    ASSERT_EQ(pool->InstanceCount(ParticleFx::PickupFx), 3);
    EXPECT_EQ(pool->InstanceAt(ParticleFx::PickupFx, 2)->transform()->position(), Vector3(3.f, 0.f, 0.f));
    Step(1.f);  // every sparkle has finished and hidden itself
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(pool->InstanceAt(ParticleFx::PickupFx, i)->activeSelf()) << i;
    pool->Play({9.f, 0.f, 0.f}, ParticleFx::PickupFx);  // the first one again
    EXPECT_TRUE(pool->InstanceAt(ParticleFx::PickupFx, 0)->activeSelf());
    EXPECT_EQ(pool->InstanceAt(ParticleFx::PickupFx, 0)->transform()->position(), Vector3(9.f, 0.f, 0.f));
    EXPECT_EQ(pool->InstanceCount(ParticleFx::PickupFx), 3);
    auto* ps = pool->InstanceAt(ParticleFx::PickupFx, 0)->GetComponent<ParticleSystem>();
    // Being active is not enough for a reused instance: one frame after the play it must have live
    // particles again.
    Step(1.f / 60.f);
    EXPECT_GT(ps->particleCount(), 0);
}

// Two entries for the same kind, sized 1 and 4, must leave one instance: the first entry holds and
// the second neither replaces it nor adds to it. Playing a kind that has no entry must not create
// one either.
TEST_F(Effects, KindsWithoutAnEntryPlayNothingAndDuplicatesAreRefused) {
    // Held by pointer so that the delete below can close the scope in mid-test while the pool
    // variable stays usable.
    BuildScope* scope = new BuildScope();
    auto* pool = GameObject::Create("Pool")->AddComponent<ParticlePool>();
    pool->fxPoolTemplates = {{1, FxTemplates::Dirt(), ParticleFx::DirtParticles},
                             {4, FxTemplates::Dirt(), ParticleFx::DirtParticles}};
    delete scope;
    EXPECT_EQ(pool->InstanceCount(ParticleFx::DirtParticles), 1);
    pool->Play(Vector3(0.f), ParticleFx::BombFx);
    EXPECT_EQ(pool->InstanceCount(ParticleFx::BombFx), 0);
}

TEST_F(Effects, ASecondPoolOrFeedbackManagerRemovesItself) {
    ParticlePool* first = MakePool(1);
    // The duplicate is destroyed during the step below, so it is watched through a weak handle; a
    // plain pointer would dangle.
    Weak<GameObject> second(MakePool(1)->gameObject());
    auto* fb1 = GameObject::Create("Feedback")->AddComponent<FeedbackManager>();
    Weak<GameObject> fb2(GameObject::Create("Feedback2")->AddComponent<FeedbackManager>()->gameObject());
    Step(1.f / 60.f);
    EXPECT_EQ(ParticlePool::Instance(), first);
    EXPECT_EQ(second.get(), nullptr);
    EXPECT_EQ(FeedbackManager::Instance(), fb1);
    EXPECT_EQ(fb2.get(), nullptr);
    // Each call must log one pattern, in call order, which also shows that the surviving manager
    // still works after the duplicate has gone.
    fb1->PlayCrashFeedback();
    fb1->PlayExplodeFeedback();
    fb1->PlayFinishFeedback();
    EXPECT_EQ(haptics, (std::vector<HapticPattern>{HapticPattern::Crash, HapticPattern::Explode,
                                                   HapticPattern::Finish}));
}

// Each of a winner's fireworks picks its kind by chance, so all five may be of one kind, bursting
// at once: the race's pool holds that many of each, and celebrations take nothing from the heap.
TEST_F(Effects, FireworksAllOfOneKindFindThePoolReady) {
    BuildScope* scope = new BuildScope();
    GameObject* host = GameObject::Create("Pool");
    host->AddComponent<ParticlePool>()->fxPoolTemplates = FxTemplates::RacePool();
    delete scope;
    GameObject* go =
        Instantiate([](Transform* p) { return FinalFx::Build(p); }, {0.f, 5.f, 0.f}, Quat::Identity());
    auto* fx = go->GetComponent<FinalFx>();
    ParticlePool* pool = ParticlePool::Instance();
    const ParticleFx kinds[2] = {ParticleFx::FinishBoomStars, ParticleFx::FinishBoomFourStars};
    // The pool must start with as many of each kind as one celebration has fireworks, so five
    // draws of the same kind find five instances.
    for (ParticleFx k : kinds) EXPECT_EQ(pool->InstanceCount(k), fx->fireworkCount);
    // The first frames run outside the measured part, so the count below covers the celebrations
    // alone.
    Step(0.1f);
    int mostAtOnce = 0;
    const long allocations = alloc_count::During([&] {
        // Forty celebrations: on these seeds some have all five of one kind.
        for (int round = 0; round < 40; ++round) {
            fx->PlayWinner();
            // Five seconds per round are enough for all the timers to run out before the next
            // round starts; the next test sees all five bursts within 3.15 s.
            for (int frame = 0; frame < 5 * 60; ++frame) {
                FrameLoop::Step(1, 1.f / 60.f);
                for (ParticleFx k : kinds) {
                    int playing = 0;
                    // A finished effect deactivates itself, so the active instances are the ones
                    // still playing.
                    for (int i = 0; i < pool->InstanceCount(k); ++i) playing += pool->InstanceAt(k, i)->activeSelf();
                    mostAtOnce = std::max(mostAtOnce, playing);
                }
            }
        }
    });
    EXPECT_EQ(allocations, 0);
    // Shows that the worst case really came up in these rounds; without it the two checks around
    // it could pass on mixed draws alone.
    EXPECT_EQ(mostAtOnce, fx->fireworkCount);
    for (ParticleFx k : kinds) EXPECT_EQ(pool->InstanceCount(k), fx->fireworkCount);
}

TEST_F(Effects, AWinnerGetsEachFireworkOnceAndTheTreasureLowersTheMusic) {
    BuildScope* scope = new BuildScope();
    GameObject* host = GameObject::Create("Pool");
    host->AddComponent<ParticlePool>()->fxPoolTemplates = FxTemplates::RacePool();
    host->AddComponent<FeedbackManager>();
    delete scope;
    GameObject* go =
        Instantiate([](Transform* p) { return FinalFx::Build(p); }, {0.f, 5.f, 0.f}, Quat::Identity());
    auto* fx = go->GetComponent<FinalFx>();
    fx->PlayWinner();
    Step(0.15f);
    EXPECT_EQ(fx->FireworksBurst(), 0);  // the shortest timer is 0.2 s
    Step(3.f);
    EXPECT_EQ(fx->FireworksBurst(), 5);
    // Every burst also plays the finish haptic, so five bursts leave five entries.
    EXPECT_EQ(std::count(haptics.begin(), haptics.end(), HapticPattern::Finish), 5);
    ParticlePool* pool = ParticlePool::Instance();
    int bursts = 0;
    for (ParticleFx k : {ParticleFx::FinishBoomStars, ParticleFx::FinishBoomFourStars})
        for (int i = 0; i < pool->InstanceCount(k); ++i) {
            GameObject* star = pool->InstanceAt(k, i);
            // A burst lies within the firework radius of the celebration, which stands at (0, 5,
            // 0); the small margin absorbs float rounding.
            if (Vec3::Distance(star->transform()->position(), Vector3(0.f, 5.f, 0.f)) <=
                fx->fireworkRadius + 1e-4f)
                ++bursts;
        }
    // An instance that has finished may be used again and then keeps only its latest position, so
    // five bursts can show up as fewer than five instances.
    EXPECT_GE(bursts, 2);
    // Three more seconds must add no burst: each timer fires once.
    Step(3.f);
    EXPECT_EQ(fx->FireworksBurst(), 5);
    // The treasure event brings the dance and looser sources down to 0.1 within 0.3 s, while the
    // winner source keeps its full volume.
    LevelController::OnTreasureShowup.OnNext(rx::Unit{});
    Step(0.3f);
    EXPECT_NEAR(fx->DanceSource()->volume(), 0.1f, 1e-4f);
    EXPECT_NEAR(fx->LooserSource()->volume(), 0.1f, 1e-4f);
    EXPECT_FLOAT_EQ(fx->WinnerSource()->volume(), fx->soundsVolume);
}

TEST_F(Effects, EachFireworkBurstsAtTheEndOfItsOwnStaggeredTimer) {
    // No pool or feedback manager is made in this test; the burst counter must advance without
    // them.
    GameObject* go =
        Instantiate([](Transform* p) { return FinalFx::Build(p); }, Vector3(0.f), Quat::Identity());
    auto* fx = go->GetComponent<FinalFx>();
    // The timers' durations are the first draws after the seed; their starts are 0, 0.2 ... 0.8 s.
    Random::InitState(11);
    // Repeats the delay draws with the same seed. This holds only while PlayWinner draws all the
    // delays first and in index order; another draw placed before or between them would shift the
    // expected times.
    std::vector<float> expected;
    for (int i = 0; i < fx->fireworkCount; ++i)
        expected.push_back(0.2f * i + Random::Range(fx->minFireworkDelay, fx->maxFireworkDelay));
    // Timers need not end in the order they start: with draws of 0.5 and 0.2 s the first ends at
    // 0.5 s and the second at 0.2 + 0.2 = 0.4 s.
    std::sort(expected.begin(), expected.end());
    Random::InitState(11);
    fx->PlayWinner();
    constexpr float Dt = 0.005f;
    std::vector<float> bursts;
    for (int frame = 1; frame <= 1000; ++frame) {
        const int before = fx->FireworksBurst();
        FrameLoop::Step(1, Dt);
        // Two timers may end in the same frame, so one time is stored for each burst rather than
        // for each frame that saw one.
        for (int n = before; n < fx->FireworksBurst(); ++n) bursts.push_back(frame * Dt);
    }
    ASSERT_EQ(bursts.size(), expected.size());
    for (size_t i = 0; i < bursts.size(); ++i) {
        // Bursts are only noticed at frame ends, so a time may be off by a frame or so; two frames
        // here are 10 ms.
        EXPECT_NEAR(bursts[i], expected[i], 2 * Dt) << i;
        EXPECT_LE(bursts[i], 0.8f + fx->maxFireworkDelay + 2 * Dt);
    }
}

// Muting stops the three music sources but not the firework timers, which run apart from the
// sound. The setting is stored before the celebration is built.
TEST_F(Effects, WithTheSoundOffAWinnerStillGetsFireworksButNoMusic) {
    SettingsStore::Instance().SetInt("sound", 0);
    GameObject* go =
        Instantiate([](Transform* p) { return FinalFx::Build(p); }, Vector3(0.f), Quat::Identity());
    auto* fx = go->GetComponent<FinalFx>();
    fx->PlayWinner();
    Step(3.f);
    EXPECT_EQ(fx->FireworksBurst(), 5);
    EXPECT_FALSE(fx->WinnerSource()->isPlaying());
    EXPECT_FALSE(fx->DanceSource()->isPlaying());
    fx->PlayLooser();
    EXPECT_FALSE(fx->LooserSource()->isPlaying());
}

// Every pooled effect draws soft round dots: a blended material whose map fades from an opaque
// centre to nothing at the rim (no hard squares).
TEST_F(Effects, EveryEffectDrawsSoftRoundParticles) {
    std::vector<Template> templates;
    for (const ParticleItem& item : FxTemplates::RacePool()) templates.push_back(item.particle);
    templates.push_back(FxTemplates::HitEffect());
    for (const Template& t : templates) {
        GameObject* go = t(nullptr);
        std::vector<ParticleSystem*> systems;
        go->GetComponentsInChildren(systems, true);
        ASSERT_FALSE(systems.empty()) << go->name;
        for (ParticleSystem* ps : systems) {
            ASSERT_NE(ps->material, nullptr) << go->name;
            EXPECT_TRUE(ps->material->transparent) << go->name;
            auto map = ps->material->GetTexture(ShaderProps::BaseMap());
            ASSERT_NE(map, nullptr) << go->name;
            const int n = map->Width();
            const auto& px = map->Pixels();
            // Pixels are four bytes each, row after row, with alpha last: in a map 64 wide, (32,
            // 32) is byte (32 * 64 + 32) * 4 + 3 = 8323. The width also serves as the height
            // below, so the map has to be square.
            auto alpha = [&](int x, int y) { return px[((size_t)y * n + x) * 4 + 3]; };
            EXPECT_GT(alpha(n / 2, n / 2), 230) << go->name;
            EXPECT_EQ(alpha(0, 0), 0) << go->name;
            // The middle of the left edge touches the rim of the dot, while the corner above lies
            // well outside it.
            EXPECT_LT(alpha(0, n / 2), 10) << go->name;
            EXPECT_GT(alpha(n / 4, n / 2), alpha(n / 8, n / 2)) << "falls off toward the rim";
        }
    }
}

// A coin burst at the rider, seen from the race camera (about 9.7 units away, 60 degrees, portrait):
// at its widest it covers a few percent of the screen, never a quarter of it.
TEST_F(Effects, APickupBurstCoversOnlyASmallPartOfTheScreen) {
    GameObject* go = FxTemplates::PickupSparkle()(nullptr);
    std::vector<ParticleSystem*> systems;
    go->GetComponentsInChildren(systems, true);
    systems.front()->Play(true);
    // 0.57735 is the tangent of 30 degrees, half the view angle. The visible area at that distance
    // is about 11.2 by 6.3 units, or 70.6 square units, so the 5% limit below allows about 3.5.
    const float distance = 9.7f, screenH = 2.f * distance * 0.57735f, screenW = screenH * 9.f / 16.f;
    float widest = 0.f;
    for (int f = 0; f < 40; ++f) {
        // The systems are advanced directly, without the frame loop, for 40 frames or two thirds
        // of a second.
        for (ParticleSystem* ps : systems) ps->Simulate(1.f / 60.f);
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        int count = 0;
        for (ParticleSystem* ps : systems)
            for (const Particle& p : ps->particles()) {
                const float size = ps->SizeOf(p);
                // Half a size is added on each side because the position is the particle's centre.
                // The box around all the particles includes the gaps between them, so it
                // overstates the area really covered.
                minX = std::min(minX, p.position.x - size * 0.5f);
                maxX = std::max(maxX, p.position.x + size * 0.5f);
                minY = std::min(minY, p.position.y - size * 0.5f);
                maxY = std::max(maxY, p.position.y + size * 0.5f);
                ++count;
            }
        // With no live particle the start values would remain, and (-2e9) * (-2e9) would count as
        // a huge positive area.
        if (count == 0) continue;
        widest = std::max(widest, (maxX - minX) * (maxY - minY) / (screenW * screenH));
    }
    // A burst that never emitted would pass the upper limit, so some area is required as well.
    EXPECT_GT(widest, 0.f);
    EXPECT_LT(widest, 0.05f);
}

}  // namespace fxtest

namespace fxtest {

// The player's celebration is made with the rider, hidden, and only shown at the finish: the same
// object, moved to where the rider finishes, with nothing created then.
TEST_F(Effects, TheCelebrationIsMadeAheadAndShownWhereTheRiderFinishes) {
    GameObject* rider;
    RiderEffects* effects;
    {
        // The scope closes after the factory is set, and the hidden instance must be there right
        // afterwards, before any frame has run.
        BuildScope scope;
        rider = GameObject::Create("Rider");
        effects = rider->AddComponent<RiderEffects>();
        effects->finalFx = [](Transform* p) { return FinalFx::Build(p); };
    }
    GameObject* ready = effects->FinalFxInstance();
    ASSERT_NE(ready, nullptr);
    EXPECT_FALSE(ready->activeSelf());
    ASSERT_NE(ready->GetComponent<FinalFx>()->WinnerSource(), nullptr);  // awake: its sources exist
    // The rider moves after the celebration was made, so the position check below passes only if
    // the place is taken at the finish.
    rider->transform()->SetPosition({3.f, 4.f, 50.f});
    Step(0.1f);
    long allocs = alloc_count::During([&] { effects->PlayFinalFx(true); });
    EXPECT_EQ(allocs, 0);
    EXPECT_EQ(effects->FinalFxInstance(), ready);
    EXPECT_TRUE(ready->activeInHierarchy());
    EXPECT_LT(Vec3::Distance(ready->transform()->position(), Vector3(3.f, 4.f, 50.f)), 1e-4f);
    Step(3.f);
    EXPECT_EQ(ready->GetComponent<FinalFx>()->FireworksBurst(), 5);
    // A second finish (a replayed ending) gets a celebration of its own.
    effects->PlayFinalFx(false);
    EXPECT_NE(effects->FinalFxInstance(), ready);
}

}  // namespace fxtest
