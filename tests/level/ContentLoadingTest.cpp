/*
 * Loads small hand-written catalogues and block templates and checks both the log messages and
 * what survives loading. Each case writes its JSON to a temporary file, because messages begin
 * with the file name and then name the entry and the field. Faults come in two grades: a bad list
 * entry may be left out while the rest loads, whereas a fault in something the whole depends on
 * refuses the file. The last test leaves files aside and checks the object tree built by
 * StaffFactory.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/loop/FrameLoop.h"
#include "game/level/BlockLibrary.h"
#include "game/level/CrownHolderAttribute.h"
#include "game/level/LevelData.h"
#include "game/level/StaffFactory.h"

using namespace engine;
using namespace skylane;

namespace {

// Puts the text into the test temp directory and returns the full path. Mode "w" replaces a file
// of the same name, so a name can be used again, as b3.json is below.
std::string Write(const std::string& name, const std::string& text) {
    const std::string path = ::testing::TempDir() + "/" + name;
    FILE* f = std::fopen(path.c_str(), "w");
    std::fputs(text.c_str(), f);
    std::fclose(f);
    return path;
}

// Collects log lines for as long as it lives. The sink captures this, so a capture must stay where
// it was created; a copy would also remove the same sink a second time.
struct LogCapture {
    LogCapture() : id(Log::AddSink([this](LogLevel, const std::string& l) { lines.push_back(l); })) {}
    ~LogCapture() { Log::RemoveSink(id); }
    bool Has(const std::string& needle) const {
        for (const auto& l : lines)
            if (l.find(needle) != std::string::npos) return true;
        return false;
    }
    // Declared before id so that it is constructed before the sink is registered and destroyed
    // after the sink is removed.
    std::vector<std::string> lines;
    int id;
};

// Level A keeps one of its three blocks, B is dropped for its style and its empty block list, and
// C therefore moves from index 2 to index 1.
TEST(LevelLoading, ReportsFileEntryAndFieldAndKeepsGoodEntries) {
    const std::string path = Write("levels_bad.json", R"({
      "bonusLevelInterval": 4,
      "levels": [
        {"name": "A", "style": "DarkBlue", "blocks": [{"type": "SpecialStart"}, {"type": "BlockWobbly"},
                                                      {"type": "BlockStraight", "count": 0}],
         "enemies": [{"type": "Simple", "count": 10}, {"type": "SlowSimpleBot", "count": 9}, {"type": "Ghost"}]},
        {"name": "B", "style": "Purple", "blocks": []},
        {"name": "C", "style": "Season2", "blocks": [{"type": "BlockUp", "count": 2}]}
      ],
      "bonusLevel": {"name": "Bonus", "style": "BonusLevel", "type": "Bonus", "blocks": [{"type": "BlockStraight"}]}
    })");
    LogCapture log;
    LevelData d;
    ASSERT_TRUE(d.Load(path));
    EXPECT_TRUE(log.Has("levels_bad.json: levels[0].blocks[1]: type: \"BlockWobbly\" is not one of"));
    EXPECT_TRUE(log.Has("levels_bad.json: levels[0].blocks[2]: count"));
    EXPECT_TRUE(log.Has("levels_bad.json: levels[0].enemies[1]: count"));  // more than 16 bots
    EXPECT_TRUE(log.Has("levels_bad.json: levels[0].enemies[2]: type"));
    EXPECT_TRUE(log.Has("levels_bad.json: levels[1]: style"));
    EXPECT_TRUE(log.Has("levels_bad.json: levels[1]: blocks"));
    ASSERT_EQ(d.levels.size(), 2u);
    EXPECT_EQ(d.levels[0].blocks.size(), 1u);
    // The entries ask for 10 + 9 = 19 bots. A sum of exactly 16 shows that the second entry is
    // shortened to what still fits; dropping it would leave 10.
    int bots = 0;
    for (const auto& e : d.levels[0].enemies) bots += e.count;
    EXPECT_EQ(bots, 16);
    EXPECT_EQ(d.levels[1].name, "C");
    EXPECT_EQ(d.levels[1].blocks[0].count, 2);
    EXPECT_TRUE(d.bonusLevel.IsBonus());
}

TEST(LevelLoading, RefusesUnusableCatalogues) {
    struct Case {
        const char* name;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"no_levels.json", R"({"levels": [], "bonusLevel": {"style": "BonusLevel", "blocks": [{"type": "BlockStraight"}]}})",
         "no_levels.json: catalogue: levels"},
        {"no_bonus.json", R"({"levels": [{"style": "DarkBlue", "blocks": [{"type": "BlockStraight"}]}]})",
         "no_bonus.json: catalogue: bonusLevel"},
        {"broken.json", R"({"levels": [)", "broken.json: malformed JSON"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        LevelData d;
        // A single placeholder level makes it visible if a refused load clears or replaces the
        // existing data.
        d.levels.resize(1);
        EXPECT_FALSE(d.Load(Write(c.name, c.text))) << c.name;
        EXPECT_EQ(d.levels.size(), 1u) << "a refused catalogue leaves the old one";
        EXPECT_TRUE(log.Has(c.message)) << c.name;
    }
    LogCapture log;
    LevelData d;
    // An interval of 0 is reported but does not refuse the catalogue; the interval ends up as 4.
    EXPECT_TRUE(d.Load(Write("interval.json", R"({"bonusLevelInterval": 0,
        "levels": [{"style": "DarkBlue", "blocks": [{"type": "BlockStraight"}]}],
        "bonusLevel": {"style": "BonusLevel", "type": "Bonus", "blocks": [{"type": "BlockStraight"}]}})")));
    EXPECT_EQ(d.bonusLevelInterval, 4);
    EXPECT_TRUE(log.Has("interval.json: catalogue: bonusLevelInterval"));
}

TEST(BlockLoading, ReportsBadTemplatesByFileEntryAndField) {
    struct Case {
        const char* name;
        const char* text;
        const char* message;
        bool loads;
    };
    // An unknown type, missing waypoints, a missing or invalid corridor and an unknown child type
    // refuse the template. Faults in single pieces or content entries do not, so b3 is the one
    // case that loads. In b7 the misspelt key leaves halfHeight without a value, and the message
    // names the field that was expected.
    const Case cases[] = {
        {"b1.json", R"({"type": "BlockSideways"})", "b1.json: block: type: \"BlockSideways\" is not one of", false},
        {"b2.json", R"({"type": "BlockUp", "begin": {"position": [0,0,0]}, "end": {"position": [0,0,50]}})",
         "b2.json: BlockUp: waypoints", false},
        {"b3.json", R"({"type": "BlockDown", "begin": {"position": [0,0,0]}, "end": {"position": [0,0,50]},
            "waypoints": [{"position": [0,0,25]}], "corridor": {"halfWidth": 10, "halfHeight": 5},
            "pieces": [{"kind": "box", "role": "track", "position": [0,0,0], "size": [1,-1,1]},
                       {"kind": "box", "role": "track", "position": [0,0,0], "size": [4,1,50]},
                       {"kind": "blob", "role": "track", "position": [0,0,0], "size": [1,1,1]}],
            "content": [{"kind": "coinRow", "position": [0,0,0], "count": 1},
                        {"kind": "obstacle", "position": [0,0,0], "obstacle": "lava"},
                        {"kind": "magnet", "position": [0, 0, 10]}]})",
         "b3.json: BlockDown.pieces[0]: size", true},
        {"b4.json", R"({"type": "Multiblock", "children": [{"type": "BlockStraight"}, {"type": "Nope"}]})",
         "b4.json: Multiblock.children[1]: type", false},
        {"b5.json", R"({"type": "BlockUp", "begin": {"position": [0,0,0]}, "end": {"position": [0,0,50]},
            "waypoints": [{"position": [0,0,25]}]})", "b5.json: BlockUp: corridor", false},
        {"b6.json", R"({"type": "BlockUp", "begin": {"position": [0,0,0]}, "end": {"position": [0,0,50]},
            "waypoints": [{"position": [0,0,25]}], "corridor": {"halfWidth": 0.2, "halfHeight": 5}})",
         "b6.json: BlockUp.corridor: halfWidth: is 0.2, must lie in 1..40", false},
        {"b7.json", R"({"type": "BlockUp", "begin": {"position": [0,0,0]}, "end": {"position": [0,0,50]},
            "waypoints": [{"position": [0,0,25]}], "corridor": {"halfWidth": 4, "halfHeigth": 5}})",
         "b7.json: BlockUp.corridor: halfHeight", false},
    };
    // A new capture and library for each case keep an earlier message or template from satisfying
    // a later check.
    for (const Case& c : cases) {
        LogCapture log;
        BlockLibrary lib;
        EXPECT_EQ(lib.LoadFile(Write(c.name, c.text)), c.loads) << c.name;
        EXPECT_TRUE(log.Has(c.message)) << c.name;
    }
    LogCapture log;
    BlockLibrary lib;
    // Loads b3 again, by its index in the table, to look at what was kept; inserting a case before
    // it would shift that index.
    ASSERT_TRUE(lib.LoadFile(Write("b3.json", cases[2].text)));
    EXPECT_TRUE(log.Has("b3.json: BlockDown.pieces[2]: kind"));
    EXPECT_TRUE(log.Has("b3.json: BlockDown.content[0]: count"));
    EXPECT_TRUE(log.Has("b3.json: BlockDown.content[1]: obstacle"));
    const BlockDef* d = lib.Find(BlockType::BlockDown);
    ASSERT_NE(d, nullptr);
    // The piece with a negative size and the one of kind "blob" are gone.
    EXPECT_EQ(d->pieces.size(), 1u);  // only the good piece
    ASSERT_EQ(d->content.size(), 1u);  // only the magnet survives
    EXPECT_EQ(d->content[0].params.kind, ContentKind::Magnet);
    EXPECT_EQ(d->corridor.halfWidth, 10.f);
    EXPECT_EQ(d->corridor.halfHeight, 5.f);
}

TEST(Staff, CrownHolderComesAtTheOriginWithItsCrownAndSound) {
    FrameLoop::ResetWorld();
    GameObject* g = GameObject::Create("factories");
    StaffFactory* sf;
    {
        BuildScope scope;
        // The holder is assigned while the build scope is still open, and CreateCrown is called
        // after it has closed.
        sf = g->AddComponent<StaffFactory>();
        sf->crownHolder = StaffFactory::DefaultCrownHolder();
    }
    GameObject* holder = sf->CreateCrown();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->transform()->position(), Vector3(0.f));
    // For unit quaternions a dot product near 1 means the same orientation, which leaves room for
    // rounding where an exact comparison would not.
    EXPECT_GT(Quat::Dot(holder->transform()->rotation(), Quat::Identity()), 1.f - 1e-6f);
    auto* attr = holder->GetComponent<CrownHolderAttribute>();
    ASSERT_NE(attr, nullptr);
    ASSERT_NE(attr->GetCrown(), nullptr);
    EXPECT_TRUE(attr->GetCrown()->IsChildOf(holder->transform()));
    ASSERT_NE(attr->GetAudioSource(), nullptr);
    EXPECT_TRUE(attr->GetAudioSource()->IsChildOf(attr->GetCrown()));  // the sound travels with the crown
    // No crownHolder was assigned to this factory, and the answer to that is null.
    StaffFactory empty;
    EXPECT_EQ(empty.CreateCrown(), nullptr);
    FrameLoop::ResetWorld();
}

}  // namespace
