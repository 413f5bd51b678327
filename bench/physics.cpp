// 17 capsule riders weaving through a corridor of 2,000 static colliders for 60 simulated
// seconds, their velocity set every step like the race's controllers do. Reports the mean cost
// of a fixed step (physics step and callbacks included) and the heap allocations per step once
// the world is warm, plus the cost of the obstacle-avoidance style sphere casts.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "app/AllocCounter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Runtime.h"
#include "engine/loop/FrameLoop.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {
using namespace engine;

constexpr int Riders = 17;
constexpr int StaticColliders = 2000;
constexpr float Step = 0.02f;
constexpr int MeasuredSteps = 3000;  // 60 s
// Must outlast the run: the fastest rider does 31 m/s for 62 s, warm-up included, and so gets from
// z = 2 to about 1924 m.
constexpr float CorridorLength = 2100.f;

// Steers like a racer: forward at speed, weaving sideways and up and down.
struct Steering : Component {
    // The phase shifts each rider's weave against the others', so the field doesn't move as one
    // block.
    float speed = 30.f, phase = 0.f;
    int contacts = 0, triggers = 0;
    Vector3 dodge{0.f};
    // Fixed steps left in which the dodge velocity is added; counted down in FixedUpdate and set
    // again by Bump.
    int dodgeSteps = 0;
    void FixedUpdate() override {
        float t = (float)Time::FixedTime();
        // The velocity is replaced on every step, so a push from a collision would not last; that
        // is why Bump stores its own dodge to add here. Undisturbed, the sideways weave spans 6 /
        // 1.3 = 4.6 m to either side of its middle, which fits the 12 m corridor.
        Vector3 v(std::sin(t * 1.3f + phase) * 6.f, std::sin(t * 0.7f + phase * 2.f) * 2.f, speed);
        if (dodgeSteps > 0) {
            --dodgeSteps;
            v += dodge;
        }
        GetComponent<Rigidbody>()->SetVelocity(v);
    }
    // Bumping into something pushes the rider off it for a moment, sideways.
    void Bump(const Collision& c) {
        // Runs for enter and stay alike, so a lasting touch adds its points again on each step.
        // The early return keeps GetContact(0) from being asked for a contact that isn't there.
        contacts += c.contactCount();
        if (c.contactCount() == 0) return;
        Vector3 n = c.GetContact(0).normal;
        // Only the sideways and vertical part counts, as the rider must keep its forward speed. A
        // head-on hit leaves almost nothing of the normal, and normalizing a zero vector would
        // give NaN, so the side is then chosen by phase: riders 0 to 7 (up to 6.3) go right, 8 to
        // 16 (from 7.2) go left.
        n.z = 0.f;
        if (glm::dot(n, n) < 1e-4f) n = Vector3(phase > 7.f ? -1.f : 1.f, 0.f, 0.f);
        // 12 m/s for 15 steps of 0.02 s moves the rider about 3.6 m aside if nothing stops it. A
        // touch that goes on starts the 15 steps anew.
        dodge = glm::normalize(n) * 12.f;
        dodgeSteps = 15;
    }
    void OnCollisionEnter(const Collision& c) override { Bump(c); }
    void OnCollisionStay(const Collision& c) override { Bump(c); }
    void OnTriggerEnter(Collider*) override { ++triggers; }
};

// The costs are overwritten by each pass of the benchmark, but contacts, triggers and meanZ are
// added up, so they are right for a single pass only.
struct Results {
    double usPerStep = 0, allocsPerStep = 0, castUs = 0, castAllocs = 0;
    long long contacts = 0, triggers = 0;
    double meanZ = 0;
} g_results;

void BuildCorridor() {
    int obstacles = LayerMask::NameToLayer("Obstacles");
    int made = 0;
    // Counts each box in made, so the tiles use up 350 * 4 = 1400 of the 2000 colliders and the
    // loop further down adds the other 600.
    auto box = [&](const Vector3& p, const Vector3& s, int layer) {
        GameObject* g = GameObject::Create("static");
        g->SetLayer(layer);
        g->transform()->SetPosition(p);
        g->AddComponent<BoxCollider>()->SetSize(s);
        ++made;
    };
    // Floor, walls and ceiling tiles along the corridor (12 m wide, 10 m high).
    const int tiles = 350;
    // 2100 / 350 = 6 m per tile. Boxes are placed by their centre, hence the half: tile 0 sits at
    // z = 3 and covers 0 to 6.
    float tile = CorridorLength / tiles;
    for (int i = 0; i < tiles; ++i) {
        float z = (i + 0.5f) * tile;
        // The boxes are 1 m thick and set half of that outwards, which leaves the inside free from
        // x = -6 to 6 and y = 0 to 10.
        box(Vector3(0, -0.5f, z), Vector3(12, 1, tile), 13);
        box(Vector3(-6.5f, 5, z), Vector3(1, 10, tile), 13);
        box(Vector3(6.5f, 5, z), Vector3(1, 10, tile), 13);
        box(Vector3(0, 10.5f, z), Vector3(12, 1, tile), 13);
    }
    // Obstacles, rings (triggers) and posts in between.
    Random::InitState(7);
    while (made < StaticColliders) {
        // Starting at 20 m keeps the spawn area at z = 2 clear.
        float z = Random::Range(20.f, CorridorLength);
        float x = Random::Range(-5.f, 5.f), y = Random::Range(0.5f, 9.5f);
        // Since made starts at 1400 here, the four kinds take turns evenly, 150 of each.
        int kind = made % 4;
        GameObject* g = GameObject::Create("obstacle");
        g->SetLayer(obstacles);
        g->transform()->SetPosition(Vector3(x, y, z));
        if (kind == 0) {
            g->AddComponent<BoxCollider>()->SetSize(Vector3(Random::Range(0.3f, 1.5f)));
        } else if (kind == 1) {
            g->AddComponent<SphereCollider>()->SetRadius(Random::Range(0.2f, 0.8f));
        } else if (kind == 2) {
            auto* c = g->AddComponent<CapsuleCollider>();
            c->SetRadius(0.3f);
            c->SetHeight(3.f);
        } else {
            // Triggers don't block: riders fly through them and only count the entry.
            auto* s = g->AddComponent<SphereCollider>();
            s->SetRadius(1.f);
            s->SetIsTrigger(true);
        }
        ++made;
    }
}

std::vector<Steering*> SpawnRiders() {
    std::vector<Steering*> out;
    int racer = LayerMask::NameToLayer("Racer");
    for (int i = 0; i < Riders; ++i) {
        GameObject* g = GameObject::Create("rider");
        g->SetLayer(racer);
        // Rows of five, 2 m apart both ways. The integer division picks the row: rider 16 is in
        // row 3, column 1, at x = -2, y = 8.
        g->transform()->SetPosition(Vector3(-4.f + (i % 5) * 2.f, 2.f + (i / 5) * 2.f, 2.f));
        auto* cap = g->AddComponent<CapsuleCollider>();
        cap->SetRadius(0.4f);
        cap->SetHeight(1.8f);
        // Half the height, so the capsule's lower end is at the object's origin.
        cap->SetCenter(Vector3(0, 0.9f, 0));
        auto* rb = g->AddComponent<Rigidbody>();
        // Steering alone sets the motion, so gravity and rotation are off. Sleeping is disabled to
        // keep all 17 bodies in the simulation on every step.
        rb->SetUseGravity(false);
        rb->SetFreezeRotation(true);
        rb->SetSleepingDisabled(true);
        auto* s = g->AddComponent<Steering>();
        s->phase = (float)i * 0.9f;
        s->speed = 28.f + (float)(i % 4);
        out.push_back(s);
    }
    return out;
}

void BM_PhysicsCorridor(benchmark::State& state) {
    for (auto _ : state) {
        FrameLoop::ResetWorld();
        BuildCorridor();
        auto riders = SpawnRiders();
        FrameLoop::Step(100, Step);  // warm: pools, pair cache and event lists reach their size

        uint64_t allocs0 = app::AllocCounter::Count();
        auto t0 = std::chrono::steady_clock::now();
        FrameLoop::Step(MeasuredSteps, Step);
        auto t1 = std::chrono::steady_clock::now();
        uint64_t allocs = app::AllocCounter::Count() - allocs0;

        // Takes each frame of Step seconds as one physics step, so a change of the step length
        // must keep the two equal.
        g_results.usPerStep = std::chrono::duration<double, std::micro>(t1 - t0).count() / MeasuredSteps;
        g_results.allocsPerStep = (double)allocs / MeasuredSteps;
        // The riders' counters run from their creation, so these sums include the 100 warm-up
        // steps.
        for (Steering* s : riders) {
            g_results.contacts += s->contacts;
            g_results.triggers += s->triggers;
            g_results.meanZ += s->transform()->position().z / Riders;
        }

        // Sphere casts down the track, as the bots' obstacle avoidance does (radius 0.5, 2 hits).
        RaycastHit hits[2];
        int mask = LayerMask::GetMask("Obstacles");
        const int casts = 20000;
        int found = 0;
        uint64_t castAllocs0 = app::AllocCounter::Count();
        auto c0 = std::chrono::steady_clock::now();
        for (int i = 0; i < casts; ++i) {
            // The three cycles of 9, 7 and 1500 only line up again after 31,500 casts, so none of
            // the 20,000 starts from the same point twice. The farthest cast ends at z = 1639,
            // still inside the corridor.
            Vector3 o((float)(i % 9) - 4.f, 1.f + (float)(i % 7), 100.f + (float)(i % 1500));
            found += Physics::SphereCastNonAlloc(o, 0.5f, Vector3(0, 0, 1), 40.f, hits, 2, mask);
        }
        auto c1 = std::chrono::steady_clock::now();
        g_results.castAllocs = (double)(app::AllocCounter::Count() - castAllocs0) / casts;
        g_results.castUs = std::chrono::duration<double, std::micro>(c1 - c0).count() / casts;
        // Keeps the compiler from treating the casts' result as unused.
        benchmark::DoNotOptimize(found);
        state.counters["us_per_step"] = g_results.usPerStep;
        state.counters["allocs_per_step"] = g_results.allocsPerStep;
        FrameLoop::ResetWorld();
    }
}
// One pass already averages 3000 steps and 20,000 casts, and the sums in g_results rely on there
// being just one.
BENCHMARK(BM_PhysicsCorridor)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("RESULT physics_us_per_step %.1f us\n", g_results.usPerStep);
    std::printf("RESULT physics_allocs_per_step %.3f allocs\n", g_results.allocsPerStep);
    std::printf("RESULT physics_spherecast_us %.2f us\n", g_results.castUs);
    std::printf("RESULT physics_spherecast_allocs %.3f allocs\n", g_results.castAllocs);
    // Shows whether the riders really moved and hit things; if these numbers shift, the costs
    // above were measured under a different load.
    std::printf("(rider contact points %lld, trigger entries %lld, riders' mean distance %.0f m)\n",
                g_results.contacts, g_results.triggers, g_results.meanZ);
    return 0;
}
