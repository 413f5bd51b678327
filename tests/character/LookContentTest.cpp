// The rider looks as shipped, and the strict reader's answers to broken files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "game/character/LookContent.h"

using namespace skylane;
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Each name is looked up in both rigs by a plain search, so the order here is free and a rig may
// hold further bones without failing.
const char* const kBones[] = {"Hips",   "Spine",      "Chest",      "Head",   "UpperArm.L", "LowerArm.L",
                              "Hand.L", "UpperArm.R", "LowerArm.R", "Hand.R", "UpperLeg.L", "LowerLeg.L",
                              "Foot.L", "UpperLeg.R", "LowerLeg.R", "Foot.R"};

TEST(LookContent, ShippedLooksLoadWithoutErrors) {
    std::vector<std::string> errors;
    // Load reports problems through the errors list, and each message then becomes a test failure
    // of its own, so one run shows them together.
    LookContent c = LookContent::Load(LookContent::DefaultRoot(), errors);
    for (auto& e : errors) ADD_FAILURE() << e;
    EXPECT_EQ(c.skins.size(), SkinNames().size());
    EXPECT_EQ(c.jetpacks.size(), JetpackTypeNames().size());
    EXPECT_FALSE(c.crown.empty());
    for (bool stick : {false, true}) {
        const RigLook& rig = c.Rig(stick);
        for (const char* bone : kBones) {
            bool found = false;
            for (auto& b : rig.bones) found = found || b.name == bone;
            EXPECT_TRUE(found) << (stick ? "stick " : "humanoid ") << bone;
        }
        EXPECT_EQ(rig.bindings.size(), 4u);
    }
    // Both rigs are worn by some skins.
    int sticks = 0;
    // The two bounds below are strict: with N skins, the number worn on the stick rig has to lie
    // between 1 and N - 1.
    for (auto& s : c.skins) sticks += s.isStickMan ? 1 : 0;
    EXPECT_GT(sticks, 0);
    EXPECT_LT(sticks, (int)c.skins.size());
    // Skin gives a null pointer for a skin that did not load, so the pointer is tested before its
    // flag is read.
    EXPECT_TRUE(c.Skin(SkinName::StickMan) && c.Skin(SkinName::StickMan)->isStickMan);
}

// Silhouettes, not only colours: every skin adds shapes of its own to the base body.
TEST(LookContent, EverySkinHasPartsOfItsOwn) {
    std::vector<std::string> errors;
    LookContent c = LookContent::Load(LookContent::DefaultRoot(), errors);
    for (auto& s : c.skins) EXPECT_FALSE(s.parts.empty()) << ToString(s.id);
    for (auto& j : c.jetpacks) EXPECT_GE(j.parts.size(), 3u) << ToString(j.id);
}

// Gives each test a scratch copy of the shipped content to damage, so the shipped files stay
// untouched. The copy starts out complete, which means that an error seen after one Edit comes
// from that edit.
class BrokenLooks : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps test processes running at the same time out of each
        // other's copies.
        dir = fs::temp_directory_path() / ("skylane-looks-" + std::to_string(::getpid()));
        // A leftover directory of the same name has to go first, because the recursive copy below
        // does not overwrite and would throw on files that already exist.
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (const char* sub : {"character", "skins", "jetpacks"})
            fs::copy(fs::path(LookContent::DefaultRoot()) / sub, dir / sub, fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Parses a file of the copy, lets the callback alter the JSON tree and writes the result back.
    // Both streams are temporaries that close at the end of their statement, so the text is on
    // disk before a later Load reads it.
    void Edit(const std::string& file, const std::function<void(json&)>& change) {
        json j;
        std::ifstream(dir / file) >> j;
        change(j);
        std::ofstream(dir / file) << j.dump(1);
    }
    fs::path dir;
};

TEST_F(BrokenLooks, EachErrorNamesFileEntryAndFieldAndTheRestStillLoads) {
    struct Case {
        const char* file;
        std::function<void(json&)> change;
        std::vector<std::string> expected;  // all in one error line
        // Whether the Viking skin or the Gold jetpack has to be absent after loading. The checks
        // look at those two entries by name, so a case that damages another file needs its own
        // lookup.
        bool skinLost, jetpackLost;
    };
    const std::vector<Case> cases = {
        {"skins/Viking.json", [](json& j) { j["cape"] = 1; }, {"Viking.json", "field \"cape\"", "unknown field"}, true, false},
        {"skins/Viking.json", [](json& j) { j["parts"][0]["bone"] = "Tail"; }, {"Viking.json", "parts[0]", "field \"bone\"", "Tail"}, true, false},
        {"skins/Viking.json", [](json& j) { j["parts"][1]["color"] = "red"; }, {"Viking.json", "parts[1]", "field \"color\""}, true, false},
        {"skins/Viking.json", [](json& j) { j["parts"][0]["size"] = {0.1, -1, 0.1}; }, {"Viking.json", "field \"size\""}, true, false},
        {"skins/Viking.json", [](json& j) { j["rig"] = "robot"; }, {"Viking.json", "field \"rig\""}, true, false},
        {"skins/Viking.json", [](json& j) { j["hide"] = {"tail"}; }, {"Viking.json", "field \"hide\"", "tail"}, true, false},
        {"skins/Viking.json", [](json& j) { j["parts"][0]["color"] = "$fur"; }, {"Viking.json", "no colour for slot \"fur\""}, true, false},
        {"skins/Viking.json", [](json& j) { j["parts"][0]["shape"] = "star"; }, {"Viking.json", "field \"shape\"", "star"}, true, false},
        {"jetpacks/Gold.json", [](json& j) { j.erase("flame"); }, {"Gold.json", "field \"flame\"", "missing"}, false, true},
        {"jetpacks/Gold.json", [](json& j) { j["id"] = "Golden"; }, {"Gold.json", "field \"id\""}, false, true},
        {"jetpacks/Gold.json", [](json& j) { j["flame"]["length"] = 40; }, {"Gold.json", "flame", "field \"length\""}, false, true},
        {"skins/Viking.json", [](json& j) { j = json::array(); }, {"Viking.json", "not a JSON object"}, true, false},
    };
    for (const Case& c : cases) {
        // The framework has already run SetUp once before the body. Calling it again gives each
        // case a fresh copy, so damage from one case cannot leak into the next. The extra TearDown
        // after the last case is harmless, as removing a directory that is gone does nothing.
        SetUp();
        // Uses the first two fragments as the label, so each case needs at least two entries in
        // expected.
        SCOPED_TRACE(c.expected.front() + " " + c.expected[1]);
        Edit(c.file, c.change);
        std::vector<std::string> errors;
        LookContent looks = LookContent::Load(dir.string(), errors);
        bool matched = false;
        // A match needs one message that holds all the fragments. Fragments spread over two
        // messages do not count, since an author reading one line must find file, entry and field
        // there.
        for (auto& e : errors) {
            bool all = true;
            for (auto& part : c.expected) all = all && e.find(part) != std::string::npos;
            matched = matched || all;
        }
        EXPECT_TRUE(matched) << (errors.empty() ? "no error" : errors.front());
        EXPECT_EQ(looks.Skin(SkinName::Viking) == nullptr, c.skinLost);
        EXPECT_EQ(looks.Jetpack(JetpackType::Gold) == nullptr, c.jetpackLost);
        // Only the damaged entry may drop out: a broken Viking.json leaves one skin fewer than
        // there are names, and the jetpack count stays full.
        EXPECT_EQ(looks.skins.size(), SkinNames().size() - (c.skinLost ? 1 : 0));
        EXPECT_EQ(looks.jetpacks.size(), JetpackTypeNames().size() - (c.jetpackLost ? 1 : 0));
        TearDown();
    }
}

TEST_F(BrokenLooks, AMissingSkinFileIsNamed) {
    fs::remove(dir / "skins/Ninja.json");
    std::vector<std::string> errors;
    LookContent looks = LookContent::Load(dir.string(), errors);
    // Exactly one message is allowed, so a missing file must not set off follow-up errors. The
    // check is fatal because errors[0] is read next.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Ninja.json"), std::string::npos);
    EXPECT_EQ(looks.Skin(SkinName::Ninja), nullptr);
}

TEST_F(BrokenLooks, ARigWithoutAContractBoneIsRefused) {
    // Takes one bone out of the humanoid rig only. The size is read again on each turn, so the
    // loop stays in range after the erase.
    Edit("character/rigs.json", [](json& j) {
        auto& bones = j["humanoid"]["bones"];
        for (size_t i = 0; i < bones.size(); ++i)
            if (bones[i]["name"] == "Hand.R") bones.erase(i);
    });
    std::vector<std::string> errors;
    // The returned content is ignored on purpose: this test is about the message, which has to
    // name the file and the bone together.
    LookContent::Load(dir.string(), errors);
    bool named = false;
    for (auto& e : errors) named = named || (e.find("rigs.json") != std::string::npos && e.find("Hand.R") != std::string::npos);
    EXPECT_TRUE(named);
}

// Six digits or eight, after a leading '#'. In the first colour green is hex 80, which is 128 of
// 255; in the second the last pair is alpha, hex 40, which is 64 / 255 or about 0.251. The
// rejected strings lack the '#', have four or ten digits, or hold a letter that is not hex.
TEST(LookContent, ColoursParseOnlyFromHex) {
    engine::Color c;
    EXPECT_TRUE(LookContent::ParseColor("#FF8000", c));
    EXPECT_FLOAT_EQ(c.g, 128.f / 255.f);
    EXPECT_TRUE(LookContent::ParseColor("#FF800040", c));
    EXPECT_NEAR(c.a, 0.25f, 0.01f);
    for (const char* bad : {"FF8000", "#FF80", "#GG8000", "", "#FF8000FF00"}) EXPECT_FALSE(LookContent::ParseColor(bad, c)) << bad;
}

}  // namespace
