// A race scene's textures and meshes, CPU side and GL side, go with the scene.
#include <gtest/gtest.h>

#include "RaceSceneFixture.h"
#include "engine/core/Time.h"
#include "engine/ui/Font.h"
#include "game/flow/RaceWarmUp.h"
#include "game/services/LoadAhead.h"

namespace flowtest {
namespace {

class SceneResources : public RaceScene {
protected:
    void SetUp() override {
        RaceScene::SetUp();
        // The race drawn for real: GL on a window of its own (skipped without a display).
        Graphics::Shutdown();
        if (!Graphics::Init({false, 270, 480, "test", false})) GTEST_SKIP() << "no OpenGL ES 3 context";
        SceneManager::Register("Nothing", [] {});
    }
    void TearDown() override {
        RaceScene::TearDown();
        Graphics::Shutdown();
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) FrameLoop::RunFrame(1.f / 60.f);
    }
    static void Unload() {
        SceneManager::LoadScene("Nothing");
        SceneManager::ApplyPendingLoad();
        Frames(2);
    }
    static std::string Show(const ResourceCounts& c) {
        return "textures " + std::to_string(c.textures) + " (" + std::to_string(c.textureBytes) + " B), meshes " +
               std::to_string(c.meshes) + ", GL textures " + std::to_string(c.gpuTextures) + ", GL meshes " +
               std::to_string(c.gpuMeshes) + ", GL targets " + std::to_string(c.gpuTargets);
    }
};

TEST_F(SceneResources, ARaceUnloadedLeavesWhatWasThereBefore) {
    // The shared shapes, the looks' parts and the procedural maps are made once per run and kept
    // (a few dozen small meshes and 64x64 maps, and the glyph atlas): a first pass over the levels
    // makes them. Everything a race adds beyond them must go with its scene.
    const int levels[] = {0, 13};
    constexpr int RaceFrames = 120;  // built, drawn, racing
    for (int level : levels) {
        LoadRace(level);
        Frames(RaceFrames);
        Unload();
    }
    const ResourceCounts before = Graphics::Resources();
    EXPECT_LT(before.meshes, 60) << Show(before);
    EXPECT_LT(before.textureBytes, 6u << 20) << Show(before);
    for (int level : levels) {
        LoadRace(level);
        Frames(RaceFrames);
        const ResourceCounts racing = Graphics::Resources();
        // Its own meshes (debris pieces share the merged ones, so a race makes about a dozen).
        EXPECT_GT(racing.meshes, before.meshes + 8) << Show(racing);
        EXPECT_GT(racing.gpuMeshes, before.gpuMeshes) << Show(racing);
        EXPECT_GT(racing.gpuTextures, before.gpuTextures) << Show(racing);
        EXPECT_GT(racing.textureBytes, before.textureBytes) << Show(racing);
        Unload();
        const ResourceCounts after = Graphics::Resources();
        EXPECT_EQ(after, before) << "level " << level << "\nbefore: " << Show(before) << "\nafter:  " << Show(after);
    }
}

TEST_F(SceneResources, AfterTheWarmUpTheFirstRacesOfARunMakeNothingThatOutlivesThem) {
    // What the boot screen does behind its loading bar: every look's parts, the pickups', the
    // scenery's shapes and every style's maps made, uploaded and drawn once. No race has run yet.
    // The game makes its font (and glyph atlas) first, before the boot screen.
    ASSERT_NE(Font::Default(), nullptr);
    RaceWarmUp::Register();
    LoadAhead::Finish();
    EXPECT_TRUE(LoadAhead::Done());
    Frames(1);  // the warm-up's scratch objects go
    const ResourceCounts before = Graphics::Resources();
    EXPECT_GT(before.meshes, 30) << Show(before);
    EXPECT_GE(before.gpuMeshes, before.meshes - 2) << Show(before);
    // Three styles (DarkBlue, Season4, Season3) and the bonus level: their first race in this
    // process leaves no mesh, map or GL object behind, so it had none of the run's to make.
    for (int level : {0, 5, 13, 3}) {
        LoadRace(level);
        Frames(120);
        const ResourceCounts racing = Graphics::Resources();
        EXPECT_GT(racing.meshes, before.meshes + 8) << Show(racing);
        Unload();
        const ResourceCounts after = Graphics::Resources();
        EXPECT_EQ(after, before) << "level " << level << "\nbefore: " << Show(before) << "\nafter:  " << Show(after);
    }
}

}  // namespace
}  // namespace flowtest
