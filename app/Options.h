#pragma once
// Everything the command line can set.
#include <cstdint>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    int frames = -1;           // -1: run until the window closes (or the races are done)
    uint32_t seed = 0;
    bool seedSet = false;
    std::string profile;       // settings store file; empty = XDG default
    std::string screenshot;    // PNG written from the last frame
    std::vector<int> shotFrames;  // batch races: frames saved as PNGs named after --screenshot
    std::string demoScene;     // "render", "ui", ...
    bool autoplay = false;
    int races = 0;             // 0: not a batch run
    int level = -1;            // -1: follow the profile
    std::string report;        // JSON lines, one per race (one for a shop run)
    bool mute = false;
    std::string recordAudio;   // WAV file the game's sound is recorded into (real-time pacing)
    int width = 540, height = 960;
    std::string lang;  // language of the run's texts; empty: the one chosen in the settings, else zh-cn
    bool verbose = false;       // information and debug lines on the console
    std::string skill = "good";  // autoplay skill: novice, average, good
    int simulate = 0;            // races per level and skill of the balance simulator; 0: off
    int jobs = 0;                // processes the simulator runs at once; 0: up to 6
    std::string record;          // replay file written from this run (seed and the player's input)
    std::string replay;          // replay file played back headless
    std::string thumbnails;    // DIR: write the shop's item thumbnails there and exit
    std::string shop;          // "skins", "jetpacks", "dances": open the shop on that tab
    bool passTimes = false;    // wait for the driver around each render pass and print their times
    std::string gallery;       // "skins", "jetpacks", "dances": a labelled picture grid instead of the game
    bool autoplayCollectOnly = false;
    bool low = false;            // low-end mode: half internal resolution, no motion blur, half the particles
    bool coldShaders = false;    // batch races skip the warm-up the boot scene does (shaders, shared meshes and maps)  // set by a replay of an autoplay run: only the prize is collected
};

// Runs the program; returns the process exit code.
int Run(const Options& options);

}  // namespace app
