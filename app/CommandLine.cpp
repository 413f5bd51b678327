/*
 * Turns the argument list into an Options object with CLI11, which writes each value straight into
 * its field and runs the attached check on it. What a single check cannot decide follows after the
 * parse: whether a seed was given, the gallery's own defaults, and the window size. Each failure
 * returns early with run still false and a message for the caller to print. Options may already be
 * partly filled by then, so they count only when run is true.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <filesystem>
#include <sstream>

namespace app {

namespace {

// A file the program will write: its folder must exist (the file itself may not yet).
std::string WritableFile(const std::string& path) {
    // CLI11 takes an empty string as valid and anything else as the error text, hence the wording
    // that continues a sentence.
    if (path.empty()) return "needs a file name";
    std::filesystem::path p(path);
    std::error_code ec;
    // The error_code overloads do not throw: a path that cannot be examined simply counts as not
    // being a folder.
    if (std::filesystem::is_directory(p, ec)) return "names a folder, not a file";
    std::filesystem::path dir = p.parent_path();
    // A bare name such as "out.png" has no parent path, so the current folder is the one tested.
    if (dir.empty()) dir = ".";
    if (!std::filesystem::is_directory(dir, ec)) return "is in a folder that does not exist: " + dir.string();
    return {};
}

// "FILE" is the description the help text shows beside the option.
CLI::Validator OutputFile() {
    return CLI::Validator([](std::string& v) { return WritableFile(v); }, "FILE", "an output file");
}

// "540x960": both sides whole numbers from 16 to 16384.
bool ParseSize(const std::string& s, int& w, int& h) {
    const size_t x = s.find('x');
    if (x == std::string::npos) return false;
    auto side = [](std::string_view t, int& out) {
        // Five digits are enough for 16384, so longer text is turned away before parsing.
        if (t.empty() || t.size() > 5) return false;
        auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
        // The whole text must be consumed: in "540x960x2" the second side is "960x2", parsing
        // stops at the second x and the size is refused.
        return ec == std::errc() && end == t.data() + t.size() && out >= 16 && out <= 16384;
    };
    // w may already be overwritten when h turns out bad, so the outputs hold a size only on true.
    return side(std::string_view(s).substr(0, x), w) && side(std::string_view(s).substr(x + 1), h);
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args, Options& o) {
    CLI::App cli{"Skylane - a jetpack racing game"};
    // Kept as text because one value fills two fields, and because empty tells that no size was
    // given.
    std::string size;
    cli.add_flag("--headless", o.headless, "No window: null render and audio backends");
    // The lower bound of 0 applies to typed values only; a negative count is left to mean "not
    // given", as the gallery default below relies on.
    cli.add_option("--frames", o.frames, "Stop after N frames")->check(CLI::Range(0, 1000000000));
    // The option is kept so that an explicit seed can be told from the default after parsing, even
    // when both have the same value.
    auto* seedOpt = cli.add_option("--seed", o.seed, "Seed of the random draws");
    cli.add_option("--profile", o.profile, "Settings store file (default: XDG data dir)")->check(OutputFile());
    cli.add_option("--screenshot", o.screenshot, "Save the last frame as PNG")->check(OutputFile());
    // The comma splits one argument into several values and the range is checked for each: with
    // --screenshot run.png, 600,1800 gives run-600.png and run-1800.png.
    cli.add_option("--shot-frames", o.shotFrames,
                   "With --races and --screenshot: save these frames of the run (FILE-N.png), e.g. 600,1800")
        ->delimiter(',')
        ->check(CLI::Range(1, 1000000000));
    cli.add_option("--demo-scene", o.demoScene, "Open an engine demo scene (render, track, ui)")
        ->check(CLI::IsMember({"render", "track", "ui"}));
    cli.add_flag("--autoplay", o.autoplay, "A built-in player holds the throttle and steers");
    cli.add_option("--races", o.races, "Play N races in a row, then exit")->check(CLI::Range(1, 100000));
    cli.add_option("--level", o.level, "Pin every race to stored level number N")->check(CLI::Range(0, 1000000));
    cli.add_option("--report", o.report, "Write one JSON line per race (or for a --shop run) to FILE")
        ->check(OutputFile());
    cli.add_flag("--pass-times", o.passTimes,
                 "Time each render pass (waits for the driver after each; slower) and print the table at exit");
    cli.add_flag("--mute", o.mute, "No sound");
    cli.add_flag("--low", o.low, "Low-end mode: half internal resolution, no motion blur, fewer particles");
    cli.add_flag("--cold-shaders", o.coldShaders, "Batch races skip the boot scene's warm-up: shaders, shared meshes and maps (to measure it)");
    cli.add_option("--record-audio", o.recordAudio, "Record the sound into a WAV file (runs in real time)")
        ->check(OutputFile());
    cli.add_option("--size", size, "Window size WxH (default 540x960)");
    cli.add_option("--lang", o.lang, "Language of the texts: zh-cn or en (default: the one chosen in the settings, else zh-cn)")
        ->check(CLI::IsMember({"zh-cn", "en"}, CLI::ignore_case));
    cli.add_flag("--verbose", o.verbose, "Show information and debug lines, not only warnings and errors");
    cli.add_option("--skill", o.skill, "Autoplay skill: novice, average or good (default good)")
        ->check(CLI::IsMember({"novice", "average", "good"}));
    cli.add_option("--simulate", o.simulate,
                   "Balance simulator: N seeded races per level (or --level L) for each autoplay skill; prints a table")
        ->check(CLI::Range(1, 100000));
    cli.add_option("--jobs", o.jobs, "Races the simulator runs at once (default: up to 6)")->check(CLI::Range(1, 64));
    cli.add_option("--thumbnails", o.thumbnails, "Render the shop's item thumbnails into DIR (PNG per item id) and exit");
    cli.add_option("--shop", o.shop, "Open the shop on a tab (skins, jetpacks, dances)")
        ->check(CLI::IsMember({"skins", "jetpacks", "dances"}));
    cli.add_option("--gallery", o.gallery, "Show every skin, jetpack or dance in a labelled grid")
        ->check(CLI::IsMember({"skins", "jetpacks", "dances"}));
    cli.add_option("--record", o.record, "Save the seed and the player's per-frame input as a replay FILE")
        ->check(OutputFile());
    // Unlike the output options, this file must already exist. A replay brings its own seed, size,
    // level and skill, which replace those given here.
    cli.add_option("--replay", o.replay, "Play a replay FILE back headless and check its places and finish frames")
        ->check(CLI::ExistingFile);
    cli.footer(
        "Keys (desktop; touch and the mouse work as on a phone):\n"
        "  Space        hold the throttle (the same as a finger on the screen)\n"
        "  Arrows, WASD steer (a virtual finger dragged left/right/up/down)\n"
        "  Esc          pause and resume; on the menu: close the game\n"
        "  M            mute and unmute\n"
        "  F11          fullscreen\n"
        "  Controller   left stick or d-pad steers, A or the right trigger is the throttle, Start/B pause\n"
        "The race also pauses when the window loses focus and resumes with a countdown when it comes back.");

    // The pointers borrow from args, which must stay unchanged until parse returns.
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    CommandLine result;
    try {
        // --help also arrives as a ParseError. exit() writes help to out and problems to err, and
        // both are collected so that printing is left to the caller.
        cli.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::ParseError& e) {
        std::ostringstream out, err;
        result.exitCode = cli.exit(e, out, err);
        result.message = out.str() + err.str();
        return result;
    }
    o.seedSet = seedOpt->count() > 0;
    // Runs before the size is parsed, so the gallery's default takes the same path as a typed one.
    // Explicit values win: --frames 0 stays 0.
    if (!o.gallery.empty()) {
        // A grid wants a wider picture, and a few frames for the flames and dances to get going.
        if (size.empty()) size = "1200x1500";
        if (o.frames < 0) o.frames = 45;
    }
    if (!size.empty() && !ParseSize(size, o.width, o.height)) {
        // run stays false here, so the default size is never used in place of a bad one.
        result.exitCode = 2;
        result.message = "--size: \"" + size + "\" is not WxH with both sides from 16 to 16384, e.g. 540x960\n";
        return result;
    }
    result.run = true;
    return result;
}

}  // namespace app
