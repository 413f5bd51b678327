/*
 * Checks how a level style reaches the shared materials and the global render settings, and how
 * styles are read from JSON. The fixture gives a level factory hand-made styles whose colours can
 * be computed again, creates its materials, and lets each test apply a style by key and compare
 * colours. Since the render settings are global, they are reset along with the world on both sides
 * of a test. The loading tests need no factory object and call the static loader directly.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/loop/FrameLoop.h"
#include "engine/render/RenderSettings.h"
#include "game/level/LevelFactory.h"

using namespace engine;
using namespace skylane;

namespace {

// Gives each colour field its own mix of channels, so for a non-zero shade two swapped fields
// cannot compare equal. With shade 0.6 the track is red 0.6 while the middle of the sky is red
// 0.3. The shade also tells apart two styles that share a key.
Style Make(LevelStyle key, float shade) {
    Style s;
    s.style = key;
    s.trackColor = {shade, 0, 0, 1};
    s.emissionColor = {0, shade, 0, 1};
    s.finishEmissionColor = {0, 0, shade, 1};
    s.obstacleMainColor = {shade, shade, 0, 1};
    s.obstacleEmissionColor = {0, shade, shade, 1};
    s.skyTop = {shade, 0, shade, 1};
    s.skyMiddle = {shade * 0.5f, 0, 0, 1};
    s.skyBottom = {0, shade * 0.5f, 0, 1};
    return s;
}

class Styles : public ::testing::Test {
protected:
    void SetUp() override {
        FrameLoop::ResetWorld();
        RenderSettings::Reset();
        GameObject* g = GameObject::Create("factories");
        BuildScope scope;
        f = g->AddComponent<LevelFactory>();
        f->styles = {Make(LevelStyle::DarkBlue, 0.2f), Make(LevelStyle::Season3, 0.6f),
                     Make(LevelStyle::DarkBlue, 0.9f)};  // duplicate key: refused
        f->defaultStyle = Make(LevelStyle::DarkBlue, 0.4f);
        // The materials must exist before the test bodies run, since one of them writes to the
        // finish material before it applies a style.
        f->CreateMaterials();
    }
    void TearDown() override {
        FrameLoop::ResetWorld();
        RenderSettings::Reset();
    }
    LevelFactory* f = nullptr;
};

TEST_F(Styles, AppliesEveryFieldToItsMaterial) {
    f->Create(LevelStyle::Season3);
    const Style s = Make(LevelStyle::Season3, 0.6f);
    EXPECT_EQ(f->trackMaterial->GetColor("_BaseColor"), s.trackColor);
    EXPECT_EQ(f->trackMaterial->GetColor("_EmissionColor"), s.emissionColor);
    EXPECT_EQ(f->finishMaterial->GetColor("_EmissionColor"), s.finishEmissionColor);
    EXPECT_EQ(f->obstacleMaterial->GetColor("_BaseColor"), s.obstacleMainColor);
    EXPECT_EQ(f->obstacleMaterial->GetColor("_EmissionColor"), s.obstacleEmissionColor);
    EXPECT_EQ(f->skyboxMaterial->GetColor("_Color1"), s.skyTop);
    EXPECT_EQ(f->skyboxMaterial->GetColor("_Color2"), s.skyMiddle);
    EXPECT_EQ(f->skyboxMaterial->GetColor("_Color3"), s.skyBottom);
    EXPECT_EQ(RenderSettings::fogColor, s.skyMiddle);
    EXPECT_EQ(RenderSettings::skybox, f->skyboxMaterial);
}

TEST_F(Styles, MissingStyleFallsBackToDefaultAndFinishStaysWhite) {
    // The finish colour is spoiled first, so finding white afterwards proves that applying a style
    // sets it again.
    f->finishMaterial->SetColor("_BaseColor", Color(0.1f, 0.1f, 0.1f, 1));
    // Season7 is not in the fixture's list. The default has shade 0.4, so the expected track red
    // is 0.4 and not the 0.2 of the listed DarkBlue entry, although both carry the same key.
    f->Create(LevelStyle::Season7);
    EXPECT_EQ(f->trackMaterial->GetColor("_BaseColor"), f->defaultStyle.trackColor);
    EXPECT_EQ(RenderSettings::fogColor, f->defaultStyle.skyMiddle);
    EXPECT_EQ(f->finishMaterial->GetColor("_BaseColor"), Color::White());
}

TEST_F(Styles, DuplicateStyleKeepsTheFirstEntry) {
    // Three entries with two distinct keys leave two styles. The surviving DarkBlue is the one
    // with shade 0.2, not 0.9.
    EXPECT_EQ(f->StyleCount(), 2u);
    f->Create(LevelStyle::DarkBlue);
    EXPECT_EQ(f->trackMaterial->GetColor("_BaseColor"), Make(LevelStyle::DarkBlue, 0.2f).trackColor);
}

TEST_F(Styles, ShippedStylesAreNineDistinctLooks) {
    std::vector<Style> styles;
    Style def;
    ASSERT_TRUE(LevelFactory::LoadStyles(LevelFactory::DefaultStylesPath(), styles, def));
    ASSERT_EQ(styles.size(), 9u);
    // Each entry's position must equal its enum value, which also rules out repeated keys.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(static_cast<int>(styles[static_cast<size_t>(i)].style), i);
    for (size_t i = 0; i < styles.size(); ++i)
        for (size_t j = i + 1; j < styles.size(); ++j) {
            EXPECT_FALSE(styles[i].trackColor == styles[j].trackColor) << i << " " << j;
            EXPECT_FALSE(styles[i].skyMiddle == styles[j].skyMiddle) << i << " " << j;
        }
    EXPECT_GT(def.trackColor.a, 0.f);
}

TEST(StyleLoading, BadEntriesAreReportedWithFileEntryAndField) {
    const std::string path = ::testing::TempDir() + "/bad_styles.json";
    {
        FILE* fp = std::fopen(path.c_str(), "w");
        // Holds one bad value per place: a colour with five hex digits, a style name that must be
        // rejected, and a text where a colour channel should be a number.
        std::fputs(R"({"default": {"trackColor": "#12345"}, "styles": [{"style": "Season9"}, {"style": "Season2", "skyTop": [1, "x", 0]}]})", fp);
        std::fclose(fp);
    }
    std::vector<std::string> lines;
    // The sink captures the local list by reference, so it is removed as soon as loading ends and
    // cannot outlive that list.
    int sink = Log::AddSink([&](LogLevel, const std::string& l) { lines.push_back(l); });
    std::vector<Style> styles;
    Style def;
    LevelFactory::LoadStyles(path, styles, def);
    Log::RemoveSink(sink);
    auto has = [&](const std::string& needle) {
        for (auto& l : lines)
            if (l.find(needle) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("bad_styles.json: default: trackColor"));
    EXPECT_TRUE(has("bad_styles.json: styles[0]: style"));
    EXPECT_TRUE(has("bad_styles.json: styles[1]: skyTop"));
    // A bad style key costs the whole entry, while a bad colour costs only that field: Season2 is
    // kept despite its broken skyTop.
    ASSERT_EQ(styles.size(), 1u);
    EXPECT_EQ(styles[0].style, LevelStyle::Season2);
}

}  // namespace
