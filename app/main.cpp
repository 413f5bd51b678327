#include <CLI/CLI.hpp>

#include <cstdio>
#include <regex>

#include "app/Options.h"

int main(int argc, char** argv) {
    app::Options o;
    CLI::App cli{"Skylane - a jetpack racing game"};
    std::string size;
    cli.add_flag("--headless", o.headless, "No window: null render and audio backends");
    cli.add_option("--frames", o.frames, "Stop after N frames");
    auto* seedOpt = cli.add_option("--seed", o.seed, "Seed of the random draws");
    cli.add_option("--profile", o.profile, "Settings store file (default: XDG data dir)");
    cli.add_option("--screenshot", o.screenshot, "Save the last frame as PNG");
    cli.add_option("--demo-scene", o.demoScene, "Open an engine demo scene (render, ui)");
    cli.add_flag("--autoplay", o.autoplay, "A built-in player holds the throttle and steers");
    cli.add_option("--races", o.races, "Play N races in a row, then exit");
    cli.add_option("--level", o.level, "Pin every race to stored level number N");
    cli.add_option("--report", o.report, "Write one JSON line per race to FILE");
    cli.add_flag("--mute", o.mute, "No sound");
    cli.add_option("--record-audio", o.recordAudio, "Record the sound into a WAV file (runs in real time)");
    cli.add_option("--size", size, "Window size WxH (default 540x960)");
    cli.add_option("--lang", o.lang, "Language of the texts: zh-cn (default) or en")
        ->check(CLI::IsMember({"zh-cn", "en"}, CLI::ignore_case));
    cli.add_flag("--verbose", o.verbose, "Show information and debug lines, not only warnings and errors");
    cli.add_option("--skill", o.skill, "Autoplay skill: novice, average or good (default good)")
        ->check(CLI::IsMember({"novice", "average", "good"}));
    cli.add_option("--simulate", o.simulate,
                   "Balance simulator: N seeded races per level (or --level L) for each autoplay skill; prints a table");
    cli.add_option("--jobs", o.jobs, "Races the simulator runs at once (default: up to 6)");
    CLI11_PARSE(cli, argc, argv);
    o.seedSet = seedOpt->count() > 0;
    if (!size.empty()) {
        std::smatch m;
        if (!std::regex_match(size, m, std::regex(R"((\d+)x(\d+))"))) {
            std::fprintf(stderr, "--size wants WxH, e.g. 540x960\n");
            return 2;
        }
        o.width = std::stoi(m[1]);
        o.height = std::stoi(m[2]);
    }
    return app::Run(o);
}
