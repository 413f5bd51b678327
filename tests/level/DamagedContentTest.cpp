/*
 * Takes the real content files, damages one spot at a time and checks that the log names the file,
 * the entry and the field. Each case goes the same way: read the original text, apply one damage,
 * write the result to a file, load it, then search the captured errors for that path and message.
 * Where a case has a loads flag, it also fixes whether the fault costs a single entry or the whole
 * file. One further test builds a content folder without a usable level catalogue and checks the
 * single problem that loading reports.
 */
#include <gtest/gtest.h>

#include "game/level/BlockLibrary.h"
#include "game/level/EnemyFactory.h"
#include "game/level/LevelContent.h"
#include "game/level/LevelData.h"
#include "game/level/LevelFactory.h"
#include "support/DamagedContent.h"

using namespace skylane;
using damaged::Damage;

namespace {
const std::string Content = engine::content::Root();
}

TEST(DamagedLevels, EveryErrorNamesFileEntryAndField) {
    const std::string original = damaged::ReadText(Content + "/levels/levels.json");
    // A damage holds a JSON pointer, the raw text to put there and the expected message. A pointer
    // to a field that does not exist, such as /levelz, adds it, and an empty raw text takes the
    // field out. Raw text is needed because values such as 1e400 do not fit a double and could not
    // be passed as numbers.
    struct Case {
        Damage d;
        bool loads;  // a bad entry is left out, a bad catalogue is refused
    };
    // A number no double can hold refuses the whole file, even deep inside one block, while
    // 2000000000 is readable and merely out of range, so the file still loads. The length cases
    // sit just past their limits: eight blocks of 50 make 400, so the ninth, at index 8, is the
    // first too many, and 201 elements exceed 200 by one.
    const Case cases[] = {
        {{"/bonusLevelInterval", "1e400", "bonusLevelInterval: number beyond the range of a double"}, false},
        {{"/levels/0/blocks/1/count", "2000000000", "levels[0].blocks[1]: count: is 2000000000, must lie in 1..50"},
         true},
        {{"/levels/0/blocks/1/count", "-4e400", "levels[0].blocks[1]: count: number beyond"}, false},
        {{"/levels/0/blocks/1/count", "1.5", "levels[0].blocks[1]: count: must be a whole number"}, true},
        {{"/levels/0/blocks/1/cuont", "2", "levels[0].blocks[1]: cuont: is not a known field"}, true},
        {{"/levels/0/enemies/0/count", "-1", "levels[0].enemies[0]: count: is -1"}, true},
        {{"/levels/0/name", "\"" + std::string(100, 'x') + "\"", "levels[0]: name: is 100 bytes long"}, true},
        {{"/levels/0/blocks", damaged::Repeat(R"({"type": "BlockStraight", "count": 50})", 9),
          "levels[0].blocks[8]: count: the track would exceed 400 blocks"},
         true},
        {{"/levels/0/blocks", damaged::Repeat(R"({"type": "BlockStraight"})", 201),
          "levels[0]: blocks: holds 201 elements, at most 200"},
         true},
        {{"/levels", "[]", "catalogue: levels: the catalogue needs at least one level"}, false},
        {{"/levels", "{}", "catalogue: levels: must be an array"}, false},
        {{"/bonusLevel", "", "catalogue: bonusLevel: is missing"}, false},
        {{"/bonusLevelInterval", "0", "catalogue: bonusLevelInterval: is 0, must lie in 1..100"}, true},
        {{"/levelz", "[]", "catalogue: levelz: is not a known field"}, true},
    };
    for (const Case& c : cases) {
        damaged::Errors log;
        LevelData d;
        const std::string path = damaged::Write("levels.json", damaged::Apply(original, c.d));
        EXPECT_EQ(d.Load(path), c.loads) << c.d.pointer << " " << c.d.raw;
        // Asking for the path as well ties the message to the file written for this case.
        EXPECT_TRUE(log.Has(path, c.d.message)) << c.d.message << "\n" << log.All();
    }
}

TEST(DamagedBlocks, EveryErrorNamesFileEntryAndField) {
    struct Case {
        const char* file;
        Damage d;
        bool loads;
    };
    // A bad piece or content entry is left out and the block still loads, but a fault in begin, a
    // waypoint or a child refuses it, as does a list of the wrong length. 1e300 is a valid double
    // and fails the coordinate check; 4e400 already fails as a number.
    const Case cases[] = {
        {"BlockStraight", {"/pieces/0/size", "[1, 1e300, 1]", "BlockStraight.pieces[0]: size: coordinate 1e+300"}, true},
        {"BlockStraight",
         {"/waypoints/0/position", "[0, 0, 1e300]", "BlockStraight.waypoints[0]: position: coordinate 1e+300"},
         false},
        {"BlockStraight",
         {"/waypoints/0/rotation", "[0, 4e400, 0]", "waypoints[0]: rotation[1]: number beyond the range"},
         false},
        {"BlockStraight", {"/pieces", "", "BlockStraight: pieces: a plain block needs geometry"}, false},
        {"BlockStraight",
         {"/pieces", damaged::Repeat(R"({"kind": "box", "role": "track", "position": [0,0,0], "size": [1,1,1]})", 65),
          "BlockStraight: pieces: holds 65 elements, at most 64"},
         false},
        {"BlockStraight", {"/begin/positon", "[0, 0, 0]", "BlockStraight.begin: positon: is not a known field"}, false},
        {"BlockStraight", {"/waypoints", "[]", "BlockStraight: waypoints: holds 0 elements, at least 1"}, false},
        {"BlockStraight_MiddleCoins15_X_1",
         {"/content/0/count", "2000000000", "BlockStraight_MiddleCoins15_X_1.content[0]: count: is 2000000000"},
         true},
        {"BlockStraight_MiddleCoins15_X_1",
         {"/content/0/kind", "\"coinPile\"", "BlockStraight_MiddleCoins15_X_1.content[0]: kind: \"coinPile\""},
         true},
        {"MultiblockEmpty_X_10",
         {"/children", damaged::Repeat(R"({"type": "BlockStraight"})", 65),
          "MultiblockEmpty_X_10: children: holds 65 elements, at most 64"},
         false},
        {"MultiblockEmpty_X_10", {"/children/0/type", "\"BlockNowhere\"", "MultiblockEmpty_X_10.children[0]: type"},
         false},
    };
    for (const Case& c : cases) {
        damaged::Errors log;
        BlockLibrary lib;
        const std::string original = damaged::ReadText(Content + "/blocks/" + c.file + ".json");
        const std::string path = damaged::Write(std::string(c.file) + ".json", damaged::Apply(original, c.d));
        EXPECT_EQ(lib.LoadFile(path), c.loads) << c.d.message;
        EXPECT_TRUE(log.Has(path, c.d.message)) << c.d.message << "\n" << log.All();
    }
}

TEST(DamagedStyles, EveryErrorNamesFileEntryAndField) {
    const std::string original = damaged::ReadText(Content + "/styles/styles.json");
    // The misspelt skyTpo carries a well-formed colour, so the name alone can cause the message.
    const Damage cases[] = {
        {"/styles/0/trackTexture/size", "99999", "styles[0].trackTexture: size: is 99999, must lie in 8..512"},
        {"/styles/0/trackTexture/count", "1e400", "styles[0].trackTexture: count: number beyond"},
        {"/default/skyTop", "[2, 0, 0]", "default: skyTop: colour channels must be numbers in 0..1"},
        {"/styles/0/skyTpo", "\"#000000\"", "styles[0]: skyTpo: is not a known field"},
        {"/styles/1/style", "\"Mauve\"", "styles[1]: style: \"Mauve\" is not one of"},
        {"/styles", damaged::Repeat("{}", 65), "styles: styles: holds 65 elements, at most 64"},
    };
    for (const Damage& d : cases) {
        damaged::Errors log;
        std::vector<Style> styles;
        Style def;
        const std::string path = damaged::Write("styles.json", damaged::Apply(original, d));
        // The test looks at the message only; what ends up in styles and def is not checked.
        LevelFactory::LoadStyles(path, styles, def);
        EXPECT_TRUE(log.Has(path, d.message)) << d.message << "\n" << log.All();
    }
}

TEST(DamagedLevels, AnEmptyOrMissingCatalogueStopsTheContentWithOneClearProblem) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(::testing::TempDir()) / "content-without-levels";
    // Clears what an interrupted run may have left, since fs::copy fails on files that already
    // exist.
    fs::remove_all(root);
    fs::create_directories(root / "levels");
    // Without the recursive option this copies the files directly inside the folder, not its
    // subfolders.
    fs::copy(Content + "/blocks", root / "blocks");
    fs::copy(Content + "/styles", root / "styles");
    // A null pointer means no file at all, while an empty string means a file with nothing in it;
    // the two must give different problems.
    struct Case {
        const char* levels;  // nullptr: no file
        const char* problem;
    };
    const Case cases[] = {
        {nullptr, "levels.json: cannot open file"},
        {R"({"levels": [], "bonusLevel": {"style": "BonusLevel", "blocks": [{"type": "BlockStraight"}]}})",
         "levels.json: catalogue: levels: the catalogue needs at least one level"},
        {"", "levels.json: malformed JSON"},
    };
    for (const Case& c : cases) {
        // Removing the file first keeps the cases independent of their order. fs::remove on a
        // missing file is not an error.
        fs::remove(root / "levels/levels.json");
        if (c.levels) damaged::Write("content-without-levels/levels/levels.json", c.levels);
        damaged::Errors log;
        LevelContent content = LevelContent::Load(root.string());
        EXPECT_FALSE(content.ok);
        EXPECT_NE(content.problem.find(c.problem), std::string::npos) << content.problem;
        // rfind from position 0 returns 0 only if the problem starts with the full path of the
        // catalogue.
        EXPECT_EQ(content.problem.rfind((root / "levels/levels.json").string(), 0), 0u) << content.problem;
        // Handing out a level from the empty catalogue must not divide by zero.
        EXPECT_TRUE(content.levels.levels.empty());
        // The result is not used; returning from the call is the check.
        content.levels.GetLevel(7);
        EXPECT_FALSE(content.levels.IsBonusLevel(0));
    }
    fs::remove_all(root);
}

TEST(DamagedNicknames, EveryErrorNamesFileEntryAndField) {
    const std::string original = damaged::ReadText(Content + "/nicknames.json");
    // Index 16 appends to the sixteen existing names, 0 to 15, and so makes 17.
    const Damage cases[] = {
        {"/names/16", "\"Extra\"", "names: holds 17 elements, at most 16"},
        {"/names/3", "1e400", "names[3]: number beyond the range"},
        {"/names/3", "\"" + std::string(100000, 'z') + "\"", "names[3]: is longer than 7 characters"},
        {"/names", "\"Mika\"", "names: must be an array"},
        {"/nmaes", "[]", "nmaes: is not a known field"},
    };
    for (const Damage& d : cases) {
        damaged::Errors log;
        std::vector<std::string> names;
        const std::string path = damaged::Write("nicknames.json", damaged::Apply(original, d));
        // Unlike a bad block in a level, one bad name refuses the whole list, and names stays
        // empty.
        EXPECT_FALSE(EnemyFactory::LoadNames(path, names)) << d.message;
        EXPECT_TRUE(names.empty());
        EXPECT_TRUE(log.Has(path, d.message)) << d.message << "\n" << log.All();
        // The 100000-character name is the case that matters here: a message quoting it would
        // break the limit by far.
        for (const auto& l : log.lines) EXPECT_LT(l.size(), 300u) << "a damaged name is not copied into the log";
    }
}
