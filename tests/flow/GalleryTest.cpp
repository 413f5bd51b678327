// The look galleries: one labelled cell per id, each showing what its label says.
#include <gtest/gtest.h>

#include "app/Gallery.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/loop/FrameLoop.h"
#include "game/character/AnimationState.h"
#include "game/character/CharacterEquipment.h"
#include "game/character/JetpackEquipment.h"
#include "game/character/JetpackItem.h"
#include "game/character/RacerSkinner.h"
#include "game/race/WorldLabel.h"

using namespace engine;
using namespace skylane;

namespace {

// The world is reset on both sides of each test. Cells are looked up by name with
// GameObject::Find, so a cell left standing by an earlier gallery could answer for the one under
// test.
class Gallery : public ::testing::Test {
protected:
    void SetUp() override { FrameLoop::ResetWorld(); }
    void TearDown() override { FrameLoop::ResetWorld(); }
    // The cell object named after an id, with its label's text.
    static GameObject* Cell(std::string_view id) {
        // A missing cell comes back as null for the caller to assert on, since googletest's fatal
        // assertions need a function returning void. A wrong label is only recorded as a failure
        // and the cell is still returned.
        GameObject* cell = GameObject::Find(std::string(id));
        if (!cell) return nullptr;
        auto* label = cell->GetComponentInChildren<WorldLabel>(true);
        EXPECT_TRUE(label && label->First() == id) << id;
        return cell;
    }
};

TEST_F(Gallery, OnlyTheThreeKindsExist) {
    for (const char* k : {"skins", "jetpacks", "dances"}) EXPECT_TRUE(app::IsGalleryKind(k));
    // Near misses of the real names: a kind has to match whole and in the same case.
    for (const char* k : {"skin", "Skins", "", "riders"}) EXPECT_FALSE(app::IsGalleryKind(k)) << k;
    EXPECT_FALSE(app::BuildGallery("hats"));
}

TEST_F(Gallery, EverySkinFrontAndBack) {
    ASSERT_TRUE(app::BuildGallery("skins"));
    Runtime::RunStarts();
    for (size_t i = 0; i < SkinNames().size(); ++i) {
        GameObject* cell = Cell(SkinNames()[i]);
        ASSERT_TRUE(cell) << SkinNames()[i];
        std::vector<RacerSkinner*> figures;
        cell->GetComponentsInChildren(figures, true);
        ASSERT_EQ(figures.size(), 2u);
        // The name's index doubles as the enum value, so SkinNames() and SkinName have to keep the
        // same order. Both figures of the cell must wear that skin.
        for (RacerSkinner* s : figures) EXPECT_EQ(s->CurrentSkin(), static_cast<SkinName>(i));
    }
}

TEST_F(Gallery, EveryJetpack) {
    ASSERT_TRUE(app::BuildGallery("jetpacks"));
    for (size_t i = 0; i < JetpackTypeNames().size(); ++i) {
        GameObject* cell = Cell(JetpackTypeNames()[i]);
        ASSERT_TRUE(cell);
        auto* eq = cell->GetComponentInChildren<JetpackEquipment>(true);
        ASSERT_TRUE(eq && eq->Current());
        // As with the skins, position i in the name table has to equal the JetpackType value.
        EXPECT_EQ(eq->Current()->GetJetpackType(), static_cast<JetpackType>(i));
    }
}

TEST_F(Gallery, EveryDanceOnAGroundedRider) {
    ASSERT_TRUE(app::BuildGallery("dances"));
    for (size_t i = 0; i < WinNames().size(); ++i) {
        GameObject* cell = Cell(WinNames()[i]);
        ASSERT_TRUE(cell);
        auto* s = cell->GetComponentInChildren<RacerSkinner>(true);
        ASSERT_TRUE(s && s->GetAnimationStateController());
        const AnimationState st = s->GetAnimationStateController()->GetAnimationState();
        EXPECT_TRUE(st.IsGrounded);
        // Win values run one ahead of the names: WinNames()[0] belongs to Win value 1, so value 0
        // has no cell in the gallery.
        EXPECT_EQ(st.WinState, static_cast<Win>(i + 1));
    }
}

}  // namespace
