/*
 * Feeds damaged and good JSON text through content::Reader and checks the messages it collects and
 * logs. Parse has to succeed before Top hands out the root entry; typed reads then check presence,
 * type and range, and report into the reader shared by the nested entries. End closes an entry
 * after its reads, and a field that was neither read nor listed through Known is an error unless
 * it is a note starting with an underscore. ReadSample plays the part of a loader for the damaged
 * texts, while Lines records the log beside it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ContentReader.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

// Records log lines for as long as it lives. The sink holds the address of this object, so a
// copied or moved instance would leave the sink writing to the old one and remove the same id
// twice.
struct Lines {
    Lines() : id(Log::AddSink([this](LogLevel l, const std::string& s) { all.push_back({l, s}); })) {}
    ~Lines() { Log::RemoveSink(id); }
    int Count(LogLevel level) const {
        int n = 0;
        for (auto& [l, s] : all) n += l == level;
        return n;
    }
    // Declared before id, and so constructed first: the list exists by the time the sink is
    // registered and can receive lines.
    std::vector<std::pair<LogLevel, std::string>> all;
    int id;
};

// Reads one entry the way a loader would: every field kind once.
void ReadSample(content::Reader& r) {
    content::Entry top = r.Top("top");
    top.Int("count", 1, 100, 5);
    top.Float("speed", 0.f, 200.f, 10.f);
    top.String("name", 8, std::string("x"));
    top.Vec3("position", -1000.f, 1000.f, Vector3(0.f));
    top.Color("tint", Color(1.f, 1.f, 1.f, 1.f));
    top.Bool("loop", false);
    top.Enum<int>("kind", [](const std::string& s) { return s == "a" ? std::optional<int>(1) : std::nullopt; },
                  "a", 1);
    for (content::Entry& e : top.Objects("items", 3, false)) {
        // No default is given, so an item without n is an error, whereas the item list itself may
        // be absent.
        e.Int("n", 0, 9);
        e.End();
    }
    if (auto range = top.Object("range", false)) {
        float lo = range->Float("min", 0.f, 10.f), hi = range->Float("max", 0.f, 10.f);
        if (range->Ok()) range->MinMax("min", lo, "max", hi);
        range->End();
    }
    top.End();
}

}  // namespace

TEST(ContentReader, EveryDamageNamesFileEntryAndField) {
    struct Case {
        std::string text;
        std::string message;  // expected error text after "sample.json: "
    };
    // Several cases sit on a boundary. 1e400 does not fit a double and is refused while parsing,
    // so its message has no "top:", but 1e300 fits and fails the field's range.
    // 18446744073709551615 is 2^64 - 1 and must be printed as such, not as a negative number. A
    // key of 5000 letters is cut to 64 and "...".
    const Case cases[] = {
        {R"({"count": 1e400})", "count: number beyond the range of a double"},
        {R"({"items": [{"n": 1}, {"n": [4e400]}]})", "items[1]: n[0]: number beyond the range of a double"},
        {R"({"count": 2000000000})", "top: count: is 2000000000, must lie in 1..100"},
        {R"({"count": 18446744073709551615})", "top: count: is 18446744073709551615, must lie in 1..100"},
        {R"({"count": -3})", "top: count: is -3, must lie in 1..100"},
        {R"({"count": 0})", "top: count: is 0, must lie in 1..100"},
        {R"({"count": 2.5})", "top: count: must be a whole number"},
        {R"({"count": "7"})", "top: count: must be a whole number"},
        {R"({"speed": 1e300})", "top: speed: is 1e+300, must lie in 0..200"},
        {R"({"speed": true})", "top: speed: must be a number"},
        {R"({"name": "far too long"})", "top: name: is 12 bytes long, at most 8 are allowed"},
        {R"({"position": [0, 1e300, 0]})", "top: position: coordinate 1e+300 must lie in -1000..1000"},
        {R"({"position": [0, 1]})", "top: position: must be [x, y, z]"},
        {R"({"tint": "#12345G"})", "top: tint: must be \"#RRGGBB\" or \"#RRGGBBAA\""},
        {R"({"tint": [1, 2, 0]})", "top: tint: colour channels must be numbers in 0..1"},
        {R"({"loop": 1})", "top: loop: must be true or false"},
        {R"({"kind": "b"})", "top: kind: \"b\" is not one of a"},
        {R"({"items": [{}, {}, {}, {}]})", "top: items: holds 4 elements, at most 3 are allowed"},
        {R"({"items": [{"n": 1}, 5]})", "items[1]: must be an object"},
        {R"({"items": [{"n": 1}, {}]})", "items[1]: n: is missing"},
        {R"({"items": [{"n": 1, "m": 2}]})", "items[0]: m: is not a known field"},
        {R"({"range": {"min": 6, "max": 2}})", "range: min: is 6, above max (2)"},
        {R"({"pickupDistanse": 99})", "top: pickupDistanse: is not a known field"},
        {"{\"" + std::string(5000, 'k') + "\": 1}", "top: " + std::string(64, 'k') + "...: is not a known field"},
        {"{\"" + std::string(5000, 'k') + "\": 1e400}", std::string(64, 'k') + "...: number beyond the range"},
        {R"([1, 2])", "top: the file must hold one JSON object"},
        {R"({"count": )", "malformed JSON"},
        {"{\"name\": \"\xff\"}", "malformed JSON"},
        {"{\"name\": \"" + std::string(5000, 'a') + "\xff\"}", "malformed JSON"},
        {"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]",
         "nested deeper than 32 levels"},
    };
    for (const Case& c : cases) {
        // A new recorder for each case, so the count below covers this case alone.
        Lines log;
        content::Reader r("sample.json");
        if (r.Parse(c.text)) ReadSample(r);
        ASSERT_FALSE(r.Ok()) << c.text;
        // rfind with start position 0 can only match at the beginning, so this tests the prefix.
        EXPECT_EQ(r.Errors()[0].rfind("sample.json: ", 0), 0u) << r.Errors()[0];
        // Looks at the first error only; one damage may bring further messages after it.
        EXPECT_NE(r.Errors()[0].find(c.message), std::string::npos) << c.text << " gave " << r.Errors()[0];
        // Each collected error must reach the log exactly once.
        EXPECT_EQ(log.Count(LogLevel::Error), r.ErrorCount()) << c.text;
        for (const auto& e : r.Errors()) EXPECT_LT(e.size(), 400u) << "messages stay short whatever the input";
    }
}

TEST(ContentReader, GoodContentReadsSilentlyAndNotesAreSkipped) {
    Lines log;
    content::Reader r("good.json");
    ASSERT_TRUE(r.Parse(R"({"_comment": "for authors", "count": 7, "speed": 12.5, "name": "ab",
        "position": [1, 2, 3], "tint": "#FF000080", "loop": true, "kind": "a",
        "items": [{"n": 3, "_why": "note"}], "range": {"min": 1, "max": 2}})"));
    content::Entry top = r.Top("top");
    EXPECT_EQ(top.Int("count", 1, 100, 5), 7);
    EXPECT_FLOAT_EQ(top.Float("speed", 0.f, 200.f, 10.f), 12.5f);
    EXPECT_EQ(top.String("name", 8, std::string("x")), "ab");
    EXPECT_EQ(top.Vec3("position", -10.f, 10.f).z, 3.f);
    EXPECT_NEAR(top.Color("tint").a, 128.f / 255.f, 1e-6);
    // An absent field with a default is not an error: it gives 4 and logs nothing.
    EXPECT_EQ(top.Int("absent", 0, 9, 4), 4);
    // Marks fields this test leaves unread as expected, otherwise End would report them as
    // unknown.
    top.Known({"loop", "kind", "items", "range"});
    top.End();
    EXPECT_TRUE(r.Ok());
    EXPECT_TRUE(log.all.empty());
}

TEST(ContentReader, RequiredFieldsAndOkTrackTheirEntry) {
    content::Reader r("req.json");
    ASSERT_TRUE(r.Parse(R"({"a": {"x": 1}, "b": {}})"));
    content::Entry top = r.Top("top");
    auto a = top.Object("a");
    auto b = top.Object("b");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->Int("x", 0, 5), 1);
    // Ok belongs to the entry: a stays good although its sibling b fails next.
    EXPECT_TRUE(a->Ok());
    EXPECT_EQ(b->Int("x", 0, 5), 0);  // required: reported, zero value
    EXPECT_FALSE(b->Ok());
    // Checked before the read of "c", which adds an error of its own and would then be the last.
    EXPECT_EQ(r.Errors().back(), "req.json: b: x: is missing");
    // A missing required object gives an empty optional and the second error, after the missing x
    // in b.
    EXPECT_FALSE(top.Object("c"));
    EXPECT_EQ(r.ErrorCount(), 2);
}
