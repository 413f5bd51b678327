/*
 * Checks the language table from raw text to the labels on screen: cutting lines and cells,
 * refusing malformed tables with the fault's place, looking up keys, falling back between
 * languages and refreshing widgets. A test puts its own table in place first; Init or the first
 * lookup then parses it, and widgets are filled by deferred refreshes, so frames must be stepped
 * before a label is read. The localization state is static and shared by all tests, which is why
 * the fixture resets it before and after each one.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/Options.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/localization/Localization.h"
#include "game/localization/LocalizedText.h"

namespace loctest {

using namespace engine;
using namespace skylane;

// Collects what is logged while it lives. The sink captures this object's address, so the object
// must stay where it was built, and the destructor removes the sink before the lines go.
struct LogLines {
    std::vector<std::pair<LogLevel, std::string>> lines;
    // Must stay declared after the lines: members are initialised in declaration order, and
    // setting this one registers a sink that writes to them.
    int id;
    LogLines() : id(Log::AddSink([this](LogLevel l, const std::string& s) { lines.emplace_back(l, s); })) {}
    ~LogLines() { Log::RemoveSink(id); }
    // Counts the lines of exactly this level that contain the given part.
    int Count(LogLevel level, const std::string& part) const {
        int n = 0;
        for (auto& [l, s] : lines) n += (l == level && s.find(part) != std::string::npos);
        return n;
    }
};

class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override {
        FrameLoop::ResetWorld();
        Runtime::SetRethrow(true);
        Localization::Reset();
    }
    void TearDown() override {
        FrameLoop::ResetWorld();
        Runtime::SetRethrow(false);
        // Drops the test's table, so that a later test which sets none reads the game's own.
        Localization::SetResourceText(std::nullopt);
        Localization::Reset();
    }
    static void Use(const std::string& table) { Localization::SetResourceText(table); }
    // Builds a label whose widget has its key before the scope closes. The text starts as "unset",
    // so a test can tell a label that was never refreshed from one that was.
    static Text* Label(const char* name, const std::string& key) {
        BuildScope scope;
        auto* rt = CreateUiObject(name, nullptr);
        auto* text = rt->gameObject()->AddComponent<Text>();
        text->text = "unset";
        rt->gameObject()->AddComponent<LocalizedText>()->key = key;
        return text;
    }
    // Two frames by default: the widgets start in the first, and the refresh they ask for is
    // deferred to a later one.
    static void Frames(int n = 2, float dt = 1.f / 60.f) { FrameLoop::Step(n, dt); }
};

TEST_F(LocalizationTest, CellsFollowTheQuoteAwareCommaRuleAndAreUnquoted) {
    struct Case {
        const char* line;
        std::vector<std::string> cells;  // unquoted
    } cases[] = {
        {R"(k,"Hello, world",en)", {"k", "Hello, world", "en"}},
        {R"(k,"say ""hi""",x)", {"k", R"(say "hi")", "x"}},
        {R"(k,ab""c,x)", {"k", R"(ab"c)", "x"}},
        {R"(k,"a,b,c","d,e")", {"k", "a,b,c", "d,e"}},
        {"k, spaced ,x", {"k", " spaced ", "x"}},
        {"k,,", {"k", "", ""}},
        {R"(k,"")", {"k", ""}},
        {"中文键,你好，世界,hi", {"中文键", "你好，世界", "hi"}},
    };
    // Only a comma outside quotes separates cells, and the full-width Chinese comma is ordinary
    // text. Spaces around a cell are kept.
    for (const Case& c : cases) {
        std::vector<std::string> got;
        // CutCells leaves the quotes in place; ExactValue strips the outer pair and turns each
        // doubled quote into one, so "say ""hi""" reads as say "hi".
        for (auto& cell : LocalizationTable::CutCells(c.line)) got.push_back(LocalizationTable::ExactValue(cell.text));
        EXPECT_EQ(got, c.cells) << c.line;
    }
}

TEST_F(LocalizationTest, LinesEndAtAnyBreakAndBlankLinesAreSkipped) {
    // Mixes CRLF, a lone CR, LF and an empty line in one table. The header codes come back in
    // lower case, whatever their case in the text.
    auto t = LocalizationTable::Parse("Key,ZH-CN,En\r\na,一,one\rb,二,two\n\nc,三,three\r\n");
    ASSERT_TRUE(t.ok) << t.error.ToString();
    ASSERT_EQ(t.languages.size(), 2u);
    EXPECT_EQ(t.languages[0].first, "zh-cn");
    EXPECT_EQ(t.languages[1].first, "en");
    EXPECT_EQ(t.languages[0].second.at("b"), "二");
    EXPECT_EQ(t.languages[1].second.at("c"), "three");
    EXPECT_EQ(t.languages[1].second.size(), 3u);
    EXPECT_TRUE(t.warnings.empty());
    // Line numbers count the blank line.
    auto lines = LocalizationTable::CutLines("a\r\nb\rc\n\nd\n");
    // The five are a, b, c, the empty line and d: CRLF counts as one break, and the final break
    // opens no sixth line.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[4].text, "d");
    EXPECT_EQ(lines[4].number, 5);
}

// The header has three columns, so the fourth and fifth cells of the first row are dropped without
// a warning. An empty text cell is accepted but reported.
TEST_F(LocalizationTest, EmptyTextCellsReadAsEmptyWithAWarningAndExtraCellsAreIgnored) {
    auto t = LocalizationTable::Parse("Key,zh-cn,en\na,,one,extra,cells\nb,二,\n");
    ASSERT_TRUE(t.ok) << t.error.ToString();
    EXPECT_EQ(t.languages[0].second.at("a"), "");
    EXPECT_EQ(t.languages[1].second.at("a"), "one");
    EXPECT_EQ(t.languages[1].second.at("b"), "");
    ASSERT_EQ(t.warnings.size(), 2u);
    EXPECT_EQ(t.warnings[0].line, 2);
    EXPECT_EQ(t.warnings[0].column, 3);
    EXPECT_EQ(t.warnings[1].line, 3);
    // Columns count characters, not bytes: b, comma, 二 and comma take 1 to 4, so the empty cell
    // begins at 5. Counted in UTF-8 bytes it would be 7.
    EXPECT_EQ(t.warnings[1].column, 5);
}

TEST_F(LocalizationTest, MalformedTablesAreRefusedWithLineAndColumn) {
    struct Case {
        const char* table;
        int line, column;
        const char* message;
    } cases[] = {
        {"", 1, 1, "empty"},
        {"\n\r\n", 1, 1, "empty"},
        {"Key,zh-cn,en\na,\"你好,hi\n", 2, 3, "unmatched double quote"},
        {"Key,zh-cn,en\na,一,one\nb,t\"wo,two\n", 3, 4, "unmatched double quote"},
        {"Key,zh-cn,en\na,一\n", 2, 4, "2 cells where the header has 3"},
        {"Key,zh-cn,en\na,一,one\na,二,two\n", 3, 1, "key a already on line 2"},
        {"Key,zh-cn,EN,en\na,一,one,1\n", 1, 14, "language en appears twice"},
        {"Key,en,fr\na,one,un\n", 1, 1, "no zh-cn column"},
        {"Key,zh-cn,\na,一,one\n", 1, 11, "empty language code"},
        {"Key,zh-cn\n,一\n", 2, 1, "empty key"},
    };
    // The reported column is where the fault begins. In b,t"wo,two the open quote is the fourth
    // character; a row that is too short is reported just past its end, so a,一 gives column 4.
    // Language codes are compared in lower case, which makes EN and en a duplicate, reported at
    // the second one.
    for (const Case& c : cases) {
        auto t = LocalizationTable::Parse(c.table);
        EXPECT_FALSE(t.ok) << c.table;
        EXPECT_EQ(t.error.line, c.line) << c.table;
        EXPECT_EQ(t.error.column, c.column) << c.table;
        EXPECT_NE(t.error.message.find(c.message), std::string::npos) << c.table << " -> " << t.error.message;
        // A refused table yields nothing at all, not even the good rows before the fault.
        EXPECT_TRUE(t.languages.empty());
    }
}

TEST_F(LocalizationTest, AMalformedTableFailsInitAndLookupsShowTheKey) {
    Use("Key,zh-cn\na,\"x\n");
    // Made before Init so that it catches the error logged there.
    LogLines log;
    EXPECT_FALSE(Localization::Init());
    EXPECT_FALSE(Localization::IsBuilt());
    EXPECT_EQ(Localization::LastError().line, 2);
    EXPECT_EQ(log.Count(LogLevel::Error, "line 2, column 3: unmatched double quote"), 1);
    EXPECT_EQ(Localization::GetString("a"), "[invalid key: a]");
    // A failed build is not retried by every lookup.
    EXPECT_EQ(log.Count(LogLevel::Error, "malformed"), 1);
}

TEST_F(LocalizationTest, LookupsGiveTheCurrentLanguagesTextOrTheInvalidKeyMark) {
    Use("Key,ZH-CN,En\ntitle,\"飞行, 竞速\",\"Fly, race\"\nquote,\"他说 \"\"好\"\"\",\"He said \"\"go\"\"\"\n");
    LogLines log;
    ASSERT_TRUE(Localization::Init());
    EXPECT_EQ(Localization::CurrentLanguage(), "zh-cn");
    EXPECT_EQ(Localization::GetString("title"), "飞行, 竞速");
    EXPECT_EQ(Localization::GetString("quote"), "他说 \"好\"");
    // Keys match as a whole: title exists, but title2 does not pick it up.
    EXPECT_EQ(Localization::GetString("title2"), "[invalid key: title2]");
    EXPECT_EQ(log.Count(LogLevel::Debug, "title2"), 1);
    EXPECT_EQ(log.Count(LogLevel::Info, "title"), 0);  // lookups are debug lines
    // The code is lowered before it is used, and the choice is written to the settings store in
    // that form.
    Localization::ChangeLanguage("EN");
    EXPECT_EQ(Localization::CurrentLanguage(), "en");
    EXPECT_EQ(SettingsStore::Instance().GetString(Localization::LanguageKey), "en");
    EXPECT_EQ(Localization::GetString("title"), "Fly, race");
    EXPECT_EQ(Localization::GetString("quote"), "He said \"go\"");
}

// The part before the dash decides first: en-gb finds en-us. A language with no such relative,
// like fr, ends at zh-cn.
TEST_F(LocalizationTest, AMissingLanguageFallsBackByPrefixOnceElseToChinese) {
    Use("Key,zh-cn,en-us\nhi,你好,Hello\n");
    ASSERT_TRUE(Localization::Init());
    struct Case {
        const char* asked;
        const char* picked;
        const char* text;
    } cases[] = {{"en-gb", "en-us", "Hello"}, {"fr", "zh-cn", "你好"}, {"zh-tw", "zh-cn", "你好"}};
    for (const Case& c : cases) {
        LogLines log;
        Localization::ChangeLanguage(c.asked);
        EXPECT_EQ(Localization::GetString("hi"), c.text) << c.asked;
        // Repeated on purpose: the replacement must be logged once, not at every lookup.
        EXPECT_EQ(Localization::GetString("hi"), c.text) << c.asked;
        EXPECT_EQ(Localization::CurrentLanguage(), c.picked);
        // The expected message says that the asked language does not exist and names the one used
        // instead.
        const std::string line = std::string("不存在语言") + c.asked + "，自动替换为" + c.picked;
        EXPECT_EQ(log.Count(LogLevel::Error, line), 1) << c.asked;
    }
}

// No Init call here: the first lookup parses the table itself.
TEST_F(LocalizationTest, LookupsBuildTheTablesOnDemand) {
    Use("Key,zh-cn\nhi,你好\n");
    EXPECT_FALSE(Localization::IsBuilt());
    EXPECT_EQ(Localization::GetString("hi"), "你好");
    EXPECT_TRUE(Localization::IsBuilt());
}

TEST_F(LocalizationTest, AWidgetRegisteredBeforeInitIsFilledAfterIt) {
    Use("Key,zh-cn,en\nplay,开始,Play\n");
    Text* label = Label("PlayLabel", "play");
    auto* widget = label->GetComponent<LocalizedText>();
    Localization::AddText(widget);  // as its start would, before any table exists
    Localization::ChangeLanguage("en");  // not built: the language is kept, nothing refreshes
    EXPECT_EQ(Localization::CurrentLanguage(), "en");
    EXPECT_FALSE(Localization::IsBuilt());
    ASSERT_TRUE(Localization::Init());
    EXPECT_EQ(label->text, "unset");  // refreshes are deferred
    Frames(5);
    EXPECT_EQ(label->text, "开始");  // Init starts in zh-cn
    // The widget was added by hand above and again by its own start, yet it is listed once.
    EXPECT_EQ(Localization::RegisteredCount(), 1u);
    // The choice made before Init did not survive it, so the language has to be asked for again.
    Localization::ChangeLanguage("en");
    Frames();
    EXPECT_EQ(label->text, "Play");
}

TEST_F(LocalizationTest, DestroyedWidgetsLeaveTheListsAndAreNotRefreshed) {
    Use("Key,zh-cn,en\nplay,开始,Play\nshop,商店,Shop\n");
    ASSERT_TRUE(Localization::Init());
    Text* keep = Label("Keep", "play");
    Text* gone = Label("Gone", "shop");
    Frames();
    EXPECT_EQ(gone->text, "商店");
    EXPECT_EQ(Localization::RegisteredCount(), 2u);
    // Asked to refresh, then destroyed before the deferred refresh runs.
    Localization::ChangeLanguage("en");
    // A refresh for this widget is already pending, so it has to be dropped when its turn comes
    // instead of writing to a destroyed label.
    Runtime::Destroy(gone->gameObject());
    Frames();
    EXPECT_EQ(Localization::RegisteredCount(), 1u);
    EXPECT_EQ(keep->text, "Play");
    Localization::ChangeLanguage("zh-cn");
    Frames();
    EXPECT_EQ(keep->text, "开始");
}

TEST_F(LocalizationTest, RichTextAndImageWidgetsFollowTheLanguage) {
    // An image key takes two steps: flag gives a sprite name for the language, such as flag-en,
    // and that name finds the registered sprite.
    Use("Key,zh-cn,en\nbonus,<color=#FFC531>奖励</color>,<color=#FFC531>Bonus</color>\nflag,flag-cn,flag-en\n");
    ASSERT_TRUE(Localization::Init());
    auto cn = std::make_shared<Sprite>(), en = std::make_shared<Sprite>();
    Localization::RegisterSprite("flag-cn", cn);
    Localization::RegisterSprite("flag-en", en);
    Text* text = nullptr;
    Image* img = nullptr;
    {
        BuildScope scope;
        auto* rt = CreateUiObject("Bonus", nullptr);
        text = rt->gameObject()->AddComponent<Text>();
        // Turned off so that the check below shows the widget itself turning it on.
        text->richText = false;
        rt->gameObject()->AddComponent<LocalizedUGUIPro>()->key = "bonus";
        auto* imgRt = CreateUiObject("Flag", nullptr);
        img = imgRt->gameObject()->AddComponent<Image>();
        imgRt->gameObject()->AddComponent<LocalizedImg>()->key = "flag";
    }
    Frames(2, 0.004f);  // starts, then 4 ms later
    EXPECT_EQ(text->text, "<color=#FFC531>奖励</color>");
    EXPECT_TRUE(text->richText);
    EXPECT_EQ(img->sprite, nullptr);  // images wait 10 ms
    // Two more frames bring the time since the starts to about 12 ms, past the 10 ms that images
    // wait.
    Frames(2, 0.004f);
    EXPECT_EQ(img->sprite, cn);
    Localization::ChangeLanguage("en");
    Frames(2);
    EXPECT_EQ(img->sprite, en);
    EXPECT_EQ(text->text, "<color=#FFC531>Bonus</color>");
}

TEST_F(LocalizationTest, TheGamesTableIsWellFormedWithBothLanguagesFilled) {
    LogLines log;
    // This test sets no table of its own, so Init reads the one the game ships with.
    ASSERT_TRUE(Localization::Init()) << Localization::LastError().ToString();
    // Empty text cells raise warnings, so a count of zero means that both languages are filled.
    EXPECT_EQ(log.Count(LogLevel::Warning, "Localization"), 0);
    for (const char* key : {"Menu.Level", "Toast.NoCoins", "Setting.Sound", "Boot.Tip2"}) {
        Localization::ChangeLanguage("zh-cn");
        const std::string zh = Localization::GetString(key);
        Localization::ChangeLanguage("en");
        const std::string en = Localization::GetString(key);
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test.
        EXPECT_NE(zh.rfind("[invalid", 0), 0u) << key;
        EXPECT_NE(en, zh) << key;
    }
    Localization::ChangeLanguage("zh-cn");
    EXPECT_EQ(Localization::GetString("Toast.NoCoins"), "金币不足!");
    // The trailing space belongs to the text: numbers are appended to it directly.
    EXPECT_EQ(Localization::GetString("Menu.Level"), "关卡 ");
}

TEST_F(LocalizationTest, AMalformedTableStopsTheProgramWithTheFaultsPlace) {
    Use("Key,zh-cn,en\nplay,开始,Play\nshop,\"商店,Shop\n");
    app::Options o;
    o.headless = true;
    o.frames = 1;
    // The process id keeps test runs that overlap from sharing one profile file.
    o.profile = "/tmp/skylane-loc-" + std::to_string(getpid()) + ".db";
    testing::internal::CaptureStderr();
    const int rc = app::Run(o);
    const std::string err = testing::internal::GetCapturedStderr();
    // The console level and the settings store belong to the whole process, so both are set again
    // after the run for the tests that follow.
    Log::SetConsoleLevel(LogLevel::Info);
    SettingsStore::Open("");
    // SQLite may leave a write-ahead log and a shared-memory file beside the database, so all
    // three names are removed.
    for (const char* s : {"", "-wal", "-shm"}) std::remove((o.profile + s).c_str());
    EXPECT_EQ(rc, 1);
    EXPECT_NE(err.find("Cannot start: the language table"), std::string::npos) << err;
    EXPECT_NE(err.find("line 3, column 6: unmatched double quote"), std::string::npos) << err;
}

TEST_F(LocalizationTest, TheStartLanguageIsTheAskedOneElseTheStoredChoiceElseChinese) {
    Use("Key,zh-cn,en\nhi,你好,Hello\n");
    ASSERT_TRUE(Localization::Init());
    const struct {
        const char* asked;
        const char* stored;
        const char* start;
    } cases[] = {
        {"", "", "zh-cn"},       {"", "en", "en"},          {"", "EN", "en"},       {"", "fr", "zh-cn"},
        {"en", "zh-cn", "en"},   {"zh-cn", "en", "zh-cn"},  {"EN", "", "en"},
    };
    // The asked language wins over the stored one, as with en over zh-cn. A stored language that
    // the table lacks, like fr, gives zh-cn, and case does not matter.
    for (const auto& c : cases)
        EXPECT_EQ(Localization::StartLanguage(c.asked, c.stored), c.start) << c.asked << " / " << c.stored;
    // Languages are listed in the order of the table's columns.
    EXPECT_EQ(Localization::Languages(), (std::vector<std::string>{"zh-cn", "en"}));
}

TEST_F(LocalizationTest, AnAffixedNumberStaysAcrossALanguageChange) {
    Use("Key,zh-cn,en\nlevel,关卡 ,Level \n");
    ASSERT_TRUE(Localization::Init());
    Text* label = Label("LevelLabel", "level");
    // The suffix is kept apart from the looked-up text and joined to it at each refresh; a number
    // written into the label itself would be overwritten when the language changes.
    label->GetComponent<LocalizedText>()->suffix = "12";
    Frames();
    EXPECT_EQ(label->text, "关卡 12");
    Localization::ChangeLanguage("en");
    Frames();
    EXPECT_EQ(label->text, "Level 12");
}

}  // namespace loctest
