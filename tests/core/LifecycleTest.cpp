/*
 * Checks when the engine calls component callbacks, mostly by having test components write to a
 * shared log that is compared with an expected sequence. Tests build objects, advance time by hand
 * through FrameLoop, then look at the log, weak pointers, name lookups or counters. The fixture
 * resets the world before and after each test, since the expected calls depend on how much time
 * has already gathered towards the next 0.02 s fixed step. Clearing the log between phases limits
 * a comparison to the calls of one phase.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/loop/FrameLoop.h"
#include "support/CountingAllocator.h"

using namespace engine;

namespace {
std::vector<std::string> g_log;

struct Recorder : Component {
    std::string id;
    explicit Recorder(std::string i) : id(std::move(i)) {}
    void Awake() override { g_log.push_back(id + ".Awake"); }
    void OnEnable() override { g_log.push_back(id + ".OnEnable"); }
    void Start() override { g_log.push_back(id + ".Start"); }
    void Update() override { g_log.push_back(id + ".Update"); }
    void FixedUpdate() override { g_log.push_back(id + ".FixedUpdate"); }
    void LateUpdate() override { g_log.push_back(id + ".LateUpdate"); }
    void OnDisable() override { g_log.push_back(id + ".OnDisable"); }
    void OnDestroy() override { g_log.push_back(id + ".OnDestroy"); }
};

// The flag is set before the child is created, so repeated updates still spawn exactly one child.
struct Spawner : Component {
    bool spawned = false;
    void Update() override {
        if (spawned) return;
        spawned = true;
        GameObject::Create("child")->AddComponent<Recorder>("late");
    }
};

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        FrameLoop::ResetWorld();
        // Clearing comes after the reset, so anything a leftover recorder logs while its world is
        // torn down cannot leak into the next test.
        g_log.clear();
    }
    void TearDown() override { FrameLoop::ResetWorld(); }
};
}  // namespace

TEST_F(Lifecycle, OrderWithinFirstFrames) {
    auto* go = GameObject::Create("a");
    go->AddComponent<Recorder>("a");
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    g_log.clear();
    FrameLoop::RunFrame(0.02f);  // exactly one fixed step
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(Lifecycle, BuildScopeWakesAfterTheWholeTemplateExists) {
    struct Needs : Component {
        bool found = false;
        void Awake() override { found = GetComponent<Recorder>() != nullptr; }
    };
    Needs* n = nullptr;
    {
        BuildScope scope;
        auto* go = GameObject::Create("t");
        // Needs is added before the Recorder it looks up, so its Awake can find that sibling only
        // if waking waits until the scope closes. The empty log inside the block shows that the
        // Recorder has not woken early either.
        n = go->AddComponent<Needs>();
        go->AddComponent<Recorder>("r");
        EXPECT_TRUE(g_log.empty());
    }
    EXPECT_TRUE(n->found);
}

TEST_F(Lifecycle, ObjectCreatedMidFrameStartsBeforeItsFirstUpdate) {
    GameObject::Create("s")->AddComponent<Spawner>();
    FrameLoop::RunFrame(0.01f);
    // Created during Update: awake now, no Update this frame.
    std::vector<std::string> expectFirst{"late.Awake", "late.OnEnable"};
    // A fatal assertion, because the next line forms begin() + 2, which is undefined on a shorter
    // log.
    ASSERT_GE(g_log.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(g_log.begin(), g_log.begin() + 2), expectFirst);
    for (auto& l : g_log) EXPECT_NE(l, "late.Update");
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "late.Start"), 0);
    g_log.clear();
    FrameLoop::RunFrame(0.01f);
    ASSERT_GE(g_log.size(), 3u);
    EXPECT_EQ(g_log[0], "late.Start");
    EXPECT_EQ(g_log[1], "late.FixedUpdate");  // this frame reaches the first fixed step
    EXPECT_EQ(g_log[2], "late.Update");
}

TEST_F(Lifecycle, DeactivatingAParentDisablesChildrenAndReactivationDoesNotRestart) {
    auto* parent = GameObject::Create("p");
    auto* child = GameObject::Create("c", parent->transform());
    child->AddComponent<Recorder>("c");
    FrameLoop::RunFrame(0.01f);
    g_log.clear();
    parent->SetActive(false);
    // No frame has run since the log was cleared, so the child's OnDisable comes from within
    // SetActive itself.
    EXPECT_EQ(g_log, (std::vector<std::string>{"c.OnDisable"}));
    EXPECT_FALSE(child->activeInHierarchy());
    FrameLoop::RunFrame(0.01f);
    EXPECT_EQ(g_log.size(), 1u);  // no updates while inactive
    g_log.clear();
    parent->SetActive(true);
    FrameLoop::RunFrame(0.01f);
    // FixedUpdate is absent because of the timing: the frames end at 0.01, 0.02 and 0.03 s, and
    // the only fixed step fell in the second one, while the child was inactive. Awake and Start
    // are absent because they already ran before the deactivation.
    EXPECT_EQ(g_log, (std::vector<std::string>{"c.OnEnable", "c.Update", "c.LateUpdate"}));
}

TEST_F(Lifecycle, InactiveObjectWakesOnFirstActivation) {
    auto* go = GameObject::Create("x");
    go->SetActive(false);
    // The object must be inactive before the component is added; on an active object AddComponent
    // would log Awake and OnEnable at once.
    go->AddComponent<Recorder>("x");
    EXPECT_TRUE(g_log.empty());
    go->SetActive(true);
    EXPECT_EQ(g_log, (std::vector<std::string>{"x.Awake", "x.OnEnable"}));
}

TEST_F(Lifecycle, DestroyHappensAtEndOfFrameAndWithDelay) {
    auto* go = GameObject::Create("d");
    go->AddComponent<Recorder>("d");
    Weak<GameObject> weak(go);
    FrameLoop::RunFrame(0.01f);
    g_log.clear();
    Destroy(go);
    EXPECT_TRUE(weak);  // still usable until the end of the frame
    FrameLoop::RunFrame(0.01f);
    EXPECT_FALSE(weak);
    // Destroy was called between frames, so the object still gets one complete frame before it is
    // torn down. FixedUpdate appears because this second 0.01 s frame brings the total to 0.02 s.
    EXPECT_EQ(g_log, (std::vector<std::string>{"d.FixedUpdate", "d.Update", "d.LateUpdate", "d.OnDisable", "d.OnDestroy"}));

    auto* later = GameObject::Create("later");
    Weak<GameObject> w2(later);
    Destroy(later, 0.5f);
    FrameLoop::Step(20, 0.02f);  // 0.4 s
    EXPECT_TRUE(w2);
    // Ten more steps bring the total to 0.6 s, past the 0.5 s delay.
    FrameLoop::Step(10, 0.02f);
    EXPECT_FALSE(w2);
}

TEST_F(Lifecycle, SceneLoadAtEndOfFrameKeepsPersistentObjects) {
    SceneManager::Register("One", [] { GameObject::Create("in-one"); });
    SceneManager::Register("Two", [] { GameObject::Create("in-two"); });
    auto* keep = GameObject::Create("keeper");
    Runtime::DontDestroyOnLoad(keep);
    // The scene was registered as "One", so this also checks that lookup ignores case, while the
    // active scene reports the registered spelling.
    SceneManager::LoadScene("one");
    EXPECT_EQ(GameObject::Find("in-one"), nullptr);  // not yet
    FrameLoop::RunFrame(0.01f);
    EXPECT_NE(GameObject::Find("in-one"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "One");
    SceneManager::LoadScene("Two");
    FrameLoop::RunFrame(0.01f);
    EXPECT_EQ(GameObject::Find("in-one"), nullptr);
    EXPECT_NE(GameObject::Find("in-two"), nullptr);
    EXPECT_NE(GameObject::Find("keeper"), nullptr);
}

TEST_F(Lifecycle, FixedStepsFollowTheAccumulator) {
    FrameLoop::RunFrame(0.05f);
    // 0.05 s holds two steps of 0.02 s and leaves 0.01 s over, which the next 0.01 s frame
    // completes into one more step.
    EXPECT_EQ(FrameLoop::LastFixedSteps(), 2);
    FrameLoop::RunFrame(0.01f);
    EXPECT_EQ(FrameLoop::LastFixedSteps(), 1);  // 0.06 reached
    FrameLoop::RunFrame(1.0f);                  // capped at 1/3 s
    // A third of a second divided by 0.02 is 16.67, hence 16 whole steps; without the cap the
    // frame would run 50.
    EXPECT_EQ(FrameLoop::LastFixedSteps(), 16);
}

TEST_F(Lifecycle, DestroyingObjectsAllocatesNothingOnceWarm) {
    struct Quiet : Component {
        int updates = 0;
        void Update() override { ++updates; }
    };
    std::vector<GameObject*> objects;
    for (int i = 0; i < 60; ++i) {
        objects.push_back(GameObject::Create("o"));
        objects.back()->AddComponent<Quiet>();
    }
    FrameLoop::RunFrame(0.02f);
    for (size_t i = 0; i < 4; ++i) {  // the destroy lists reach their size
        Destroy(objects[i]);
        FrameLoop::RunFrame(0.02f);
    }
    long allocs = alloc_count::During([&] {
        for (size_t i = 4; i < objects.size(); ++i) {
            // Odd indices destroy the whole object and even ones only its component, so both paths
            // must be free of allocations. The cast gives the two branches the common type
            // Object*.
            Destroy(i % 2 ? static_cast<Object*>(objects[i]) : objects[i]->GetComponent<Quiet>());
            FrameLoop::RunFrame(0.02f);
        }
    });
    EXPECT_EQ(allocs, 0);
    // The objects at even indices from 4 on are still there, but their components are gone, so the
    // count of behaviours drops to zero.
    EXPECT_EQ(Runtime::BehaviourCount(), 0u);
}
