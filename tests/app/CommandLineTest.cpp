/*
 * Checks command line handling in two ways: argument lists are parsed in process and the returned
 * result is compared with the filled Options, and app::Run is started in a forked child on a
 * damaged copy of the content folder. A parse result says whether to run, with which exit code to
 * stop and what to print. The forked run reports back through its exit status and a file that
 * receives its stderr.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/CommandLine.h"
#include "engine/core/ContentReader.h"

using app::CommandLine;
using app::Options;

namespace {
// Puts a program name in slot 0, as argv has it, so the cases list real arguments only. The list
// is taken by value, so the insertion leaves the caller's copy as it was for the failure text.
CommandLine Parse(std::vector<std::string> args, Options& o) {
    args.insert(args.begin(), "skylane");
    return app::ParseCommandLine(args, o);
}
}  // namespace

TEST(CommandLine, BadValuesStopWithAMessageAndANonZeroExit) {
    struct Case {
        std::vector<std::string> args;
        // Matched as a substring: a bare flag name pins down which option is blamed and leaves the
        // wording free.
        const char* message;  // part of what is printed
    };
    // Several numbers sit at or past a type's limit: 2147483648 is one more than a 32-bit int
    // holds, and 99999999999 does not fit 32 bits even unsigned, so both must be refused and not
    // wrapped. The /no/such paths count on that folder being absent from the machine.
    const Case cases[] = {
        {{"--size", "99999999999x5"}, "--size: \"99999999999x5\" is not WxH"},
        {{"--size", "540x"}, "--size"},
        {{"--size", "8x8"}, "--size"},
        {{"--size", "540x960x3"}, "--size"},
        {{"--races", "-3"}, "--races"},
        {{"--races", "0"}, "--races"},
        {{"--races", "ten"}, "--races"},
        {{"--races", "99999999999"}, "--races"},
        {{"--level", "-5"}, "--level"},
        {{"--level", "2147483648"}, "--level"},
        {{"--frames", "-2"}, "--frames"},
        {{"--seed", "-1"}, "--seed"},
        {{"--seed", "99999999999"}, "--seed"},
        {{"--demo-scene", "nope"}, "--demo-scene"},
        {{"--report", "/no/such/folder/report.jsonl"}, "folder that does not exist: /no/such/folder"},
        {{"--report", "/tmp"}, "names a folder"},
        {{"--screenshot", "/no/such/folder/shot.png"}, "--screenshot"},
        {{"--profile", "/no/such/folder/profile.db"}, "--profile"},
        {{"--record-audio", "/no/such/folder/a.wav"}, "--record-audio"},
        {{"--lang", "fr"}, "--lang"},
        {{"--skill", "godlike"}, "--skill"},
        {{"--simulate", "-1"}, "--simulate"},
        {{"--jobs", "1000"}, "--jobs"},
        {{"--record", "/no/such/folder/run.replay"}, "--record"},
        {{"--replay", "/no/such/run.replay"}, "--replay"},
        {{"--gallery", "hats"}, "--gallery"},
        {{"--no-such-flag"}, "--no-such-flag"},
        {{"--races"}, "--races"},
        {{"--low=maybe"}, "--low"},
        {{"--shot-frames", "0"}, "--shot-frames"},
        {{"--shot-frames", "600,soon"}, "--shot-frames"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so nothing an earlier case stored can carry over.
        Options o;
        const CommandLine r = Parse(c.args, o);
        std::string line;
        for (const auto& a : c.args) line += a + " ";
        EXPECT_FALSE(r.run) << line;
        EXPECT_NE(r.exitCode, 0) << line;
        EXPECT_NE(r.message.find(c.message), std::string::npos) << line << "\n" << r.message;
    }
}

TEST(CommandLine, GoodValuesAreTakenAndHelpExitsCleanly) {
    Options o;
    const CommandLine r = Parse({"--headless", "--autoplay", "--races", "3", "--level", "5", "--seed", "7", "--size",
                                 "720x1280", "--report", ::testing::TempDir() + "/r.jsonl", "--demo-scene", "track", "--low",
                                 "--shot-frames", "600,1800"},
                                o);
    // Fatal, so a refused line shows its message instead of a row of misleading option mismatches.
    ASSERT_TRUE(r.run) << r.message;
    EXPECT_TRUE(o.headless && o.autoplay && o.seedSet);
    EXPECT_EQ(o.races, 3);
    EXPECT_EQ(o.level, 5);
    EXPECT_EQ(o.seed, 7u);
    EXPECT_EQ(o.width, 720);
    EXPECT_EQ(o.height, 1280);
    EXPECT_EQ(o.demoScene, "track");
    EXPECT_TRUE(o.low);
    // Not among the arguments, so it must keep its default.
    EXPECT_FALSE(o.coldShaders);
    EXPECT_EQ(o.shotFrames, (std::vector<int>{600, 1800}));

    Options d;
    // No arguments beyond the program name: these are the defaults. Zero races is valid here
    // although a typed "--races 0" is refused above.
    ASSERT_TRUE(Parse({}, d).run);
    EXPECT_EQ(d.races, 0);
    EXPECT_EQ(d.level, -1);
    EXPECT_FALSE(d.seedSet);
    EXPECT_FALSE(d.low);

    Options h;
    const CommandLine help = Parse({"--help"}, h);
    // Help stops the program just as a bad value does; only the zero exit code tells the two
    // apart.
    EXPECT_FALSE(help.run);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.message.find("--races"), std::string::npos);
}

// Headless, a catalogue that cannot be used ends the program with exit code 3 and one line that
// names the file, never with a signal.
TEST(ContentFailure, HeadlessRunExitsCleanlyNamingTheFile) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(::testing::TempDir()) / "skylane-content-no-levels";
    // A failed ASSERT below returns before the final cleanup, and fs::copy reports an error on
    // files that already exist, so leftovers go first.
    fs::remove_all(root);
    fs::copy(engine::content::Root(), root, fs::copy_options::recursive);
    struct Case {
        // Text written as levels.json; null leaves the file out altogether.
        const char* levels;
        const char* message;
    };
    const Case cases[] = {
        {R"({"levels": [], "bonusLevel": {}})", "levels.json: catalogue: levels: the catalogue needs at least one level"},
        {"{\"bonusLevelInterval\": 1e400}", "levels.json: bonusLevelInterval: number beyond the range of a double"},
        {nullptr, "levels.json: cannot open file"},
    };
    for (const Case& c : cases) {
        fs::remove(root / "levels/levels.json");
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the fork.
        if (c.levels) std::ofstream(root / "levels/levels.json") << c.levels;
        const fs::path err = root / "stderr.txt";
        // The environment change and the redirected stderr stay in the child, and a crash there
        // becomes a status the parent can check.
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            setenv("SKYLANE_CONTENT_DIR", root.c_str(), 1);
            // 100 differs from the expected 3, so a failed redirect cannot pass for the result
            // under test.
            if (!freopen(err.c_str(), "w", stderr)) _exit(100);
            Options o;
            o.headless = true;
            o.autoplay = true;
            o.races = 1;
            o.mute = true;
            o.profile = (root / "profile.db").string();
            const int rc = app::Run(o);
            // _exit does not flush stdio, so buffered output has to be written out here. It also
            // keeps the child from returning into the test runner and going on with the remaining
            // tests.
            std::fflush(nullptr);
            _exit(rc);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // WEXITSTATUS has meaning only after a normal exit, so this check comes first and is
        // fatal.
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 3);
        std::ifstream in(err);
        std::stringstream text;
        text << in.rdbuf();
        // For the null case the text sought is "Cannot start: ", the copied root, then
        // "/levels/levels.json: cannot open file".
        EXPECT_NE(text.str().find("Cannot start: " + (root / "levels").string() + "/" + c.message), std::string::npos)
            << text.str();
    }
    fs::remove_all(root);
}
