// The authored character clips: every file loads on its own and keys only bones of the rigs, the
// controller has a state for every winner dance, loser animation and trick, and the dances really
// are different dances (compared at the same point of each loop, so a faster copy of one dance
// would not pass).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "game/character/AppearanceIds.h"
#include "game/character/CharacterAnimation.h"

using namespace engine;
using namespace skylane;
namespace fs = std::filesystem;

namespace {

TEST(CharacterClips, EveryClipFileLoadsAndKeysOnlyRigBones) {
    const auto bones = CharacterAnimation::BoneNames();
    int files = 0;
    for (const auto& e : fs::directory_iterator(CharacterAnimation::ClipDirectory())) {
        if (e.path().extension() != ".json") continue;
        ++files;
        std::vector<std::string> table;
        AnimationClip clip;
        ASSERT_TRUE(AnimatorController::LoadClip(e.path().string(), bones, table, clip)) << e.path();
        EXPECT_EQ(clip.name, e.path().stem().string()) << "a clip is named after its file";
        for (const std::string& b : table)
            EXPECT_NE(std::find(bones.begin(), bones.end(), b), bones.end()) << e.path() << ": " << b;
        EXPECT_FALSE(clip.curves.empty()) << e.path();
    }
    const auto controller = CharacterAnimation::Shared();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(files, (int)controller->clips.size()) << "every clip file is played by some state";
}

// The flying blend's clips, sampled for every rider every frame, key all their bones at the same
// times, so a sample finds its segment once.
TEST(CharacterClips, TheFlyingClipsShareTheirKeys) {
    const auto c = CharacterAnimation::Shared();
    ASSERT_NE(c, nullptr);
    const int flying = c->FindState("Flying");
    ASSERT_GE(flying, 0);
    const AnimatorState& st = c->states[(size_t)flying];
    ASSERT_GE(st.motions.size(), 5u);
    for (const BlendMotion& m : st.motions) EXPECT_TRUE(c->clips[(size_t)m.clip].SharesKeys()) << c->clips[(size_t)m.clip].name;
}

TEST(CharacterClips, ControllerHasEveryNamedAnimationAndParameter) {
    const auto c = CharacterAnimation::Shared();
    ASSERT_NE(c, nullptr);
    std::vector<std::string_view> names;
    for (auto n : WinNames()) names.push_back(n);
    for (auto n : LooseNames()) names.push_back(n);
    for (auto n : {"Flying", "Idle", "TrickRotationSimpleY", "TrickRotationArmsAround", "TrickFrontFlip", "TrickBackFlip"})
        names.push_back(n);
    for (auto n : names) EXPECT_GE(c->FindState(n), 0) << n;
    EXPECT_EQ(WinNames().size(), 17u);
    struct P {
        const char* name;
        AnimatorParameterType type;
    } params[] = {{"Grounded", AnimatorParameterType::Bool},          {"Win", AnimatorParameterType::Int},
                  {"Loose", AnimatorParameterType::Int},              {"DirectionX", AnimatorParameterType::Float},
                  {"DirectionY", AnimatorParameterType::Float},       {"TrickRotationSimpleY", AnimatorParameterType::Trigger},
                  {"TrickRotationArmsAround", AnimatorParameterType::Trigger},
                  {"TrickFrontFlip", AnimatorParameterType::Trigger}, {"TrickBackFlip", AnimatorParameterType::Trigger}};
    for (const P& p : params) {
        const int i = c->FindParameter(Animator::StringToHash(p.name));
        ASSERT_GE(i, 0) << p.name;
        EXPECT_EQ(c->parameters[(size_t)i].type, p.type) << p.name;
    }
    // Dances and loser animations loop on the platform; tricks are one-shots.
    for (auto n : names) {
        const AnimatorState& s = c->states[(size_t)c->FindState(n)];
        if (s.clip < 0) continue;
        EXPECT_EQ(c->clips[(size_t)s.clip].loop, std::string_view(n).rfind("Trick", 0) != 0) << n;
    }
}

// Mean angle, over bones and 24 points of the loop, between two clips' poses.
float Difference(const AnimatorController& c, const AnimationClip& a, const AnimationClip& b) {
    Pose pa, pb;
    pa.Resize(c.bones.size());
    pb.Resize(c.bones.size());
    float sum = 0.f;
    int n = 0;
    for (int i = 0; i < 24; ++i) {
        const float u = i / 24.f;
        pa.SetRest();
        pb.SetRest();
        a.Sample(u * a.length, pa);
        b.Sample(u * b.length, pb);
        for (size_t s = 0; s < c.bones.size(); ++s, ++n)
            sum += Quat::Angle(pa.rotation[s], pb.rotation[s]) + 100.f * Vec3::Distance(pa.offset[s], pb.offset[s]);
    }
    return sum / (float)n;
}

TEST(CharacterClips, WinnerDancesDifferVisiblyFromEachOther) {
    const auto c = CharacterAnimation::Shared();
    ASSERT_NE(c, nullptr);
    std::vector<std::string_view> dances(WinNames().begin(), WinNames().end());
    float least = 1e9f;
    std::string closest;
    for (size_t i = 0; i < dances.size(); ++i)
        for (size_t j = i + 1; j < dances.size(); ++j) {
            const auto& a = c->clips[(size_t)c->FindClip(dances[i])];
            const auto& b = c->clips[(size_t)c->FindClip(dances[j])];
            const float d = Difference(*c, a, b);
            if (d < least) least = d, closest = std::string(dances[i]) + " / " + std::string(dances[j]);
        }
    // Ten degrees per bone on average, all through the loop: no two dances are alike.
    EXPECT_GT(least, 10.f) << "closest pair: " << closest;
    // And every dance moves: its pose changes during its loop.
    for (auto n : dances) {
        const auto& clip = c->clips[(size_t)c->FindClip(n)];
        Pose first, later;
        first.Resize(c->bones.size());
        later.Resize(c->bones.size());
        clip.Sample(0.f, first);
        float most = 0.f;
        for (int i = 1; i < 8; ++i) {
            later.SetRest();
            clip.Sample(clip.length * i / 8.f, later);
            for (size_t s = 0; s < c->bones.size(); ++s)
                most = std::max(most, Quat::Angle(first.rotation[s], later.rotation[s]));
        }
        EXPECT_GT(most, 25.f) << n << " barely moves";
    }
}

}  // namespace
