#pragma once
// Unattended races: plays races one after another (each reload builds the next race from the
// saved profile) and describes each finished race as one JSON line.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace app {

struct RaceResult {
    int level = 0;        // stored level number raced
    int place = 0;
    int racers = 0;
    int coins = 0, diamonds = 0, keys = 0;  // gained during the race (prizes included)
    double finishTime = -1.0;  // seconds from the start signal to the player's finish; -1 if none
    int frames = 0;            // the run's frame count when this race ended (grows race by race)
    int raceFrames = 0;        // frames from the scene load to the reload
    double msPerFrame = 0.0;   // mean CPU time per frame
    double msP50 = 0.0, msP99 = 0.0;  // CPU time per frame: median and 99th percentile
    double msMax = 0.0;        // the slowest frame, the scene load and the reload excluded
    double msLoad = 0.0;       // the frame that builds the race and draws it first
    double msFirst = 0.0;      // the frame after it: the first with the race running
    double msReload = 0.0;     // the frame that ends the race: the profile saved, the reload asked for
    int drawCallsMax = 0;      // most draw calls in one frame (0 with the null renderer)
    int trianglesMax = 0;      // most triangles drawn in one frame
    uint64_t allocsTotal = 0;  // heap allocations over the whole race, its build included
    uint64_t allocsLoad = 0;   // heap allocations of the frame that builds the race (its first)
    uint64_t allocsReload = 0; // heap allocations of the frame that ends the race: the old scene
                               // unloaded and the next one's objects made
    double allocsPerFrame = 0.0;  // after the race's first second
    uint64_t allocsLate = 0;      // heap allocations after the race's first second, the reload excluded
    bool finished = false;
    int pickups = 0;          // pickups the player took
    int obstacleHits = 0;     // the player's hits on obstacles
    int obstaclesBroken = 0;  // obstacles the player broke
    int bombsUsed = 0;        // bombs the player stuck on bots
    int botsExploded = 0;     // bombed bots that blew up
    double botInSight = 0.0;  // share of the race (start to the player's finish) with a bot within SightDistance
    int coinBalance = 0;      // the profile's coins after the race
    int diamondBalance = 0;
    int cheapestBoost = 0;    // the lowest of the three boost upgrade prices at the start
    bool bonus = false;       // a bonus level (it advances the level whatever the place)
    // The saved profile once the race is over, read raw from the store (soak invariants).
    struct Saved {
        int coins = 0, diamonds = 0, keys = 0, fuel = 0, repair = 0, level = 0;
    } saved;
    long rssKb = 0;  // resident memory of the process after the race (0 where unknown)
    long rssPeakKb = 0;  // the most resident memory of the process up to the race's end (0 where unknown)
    static constexpr float SightDistance = 150.f;  // units: a bot this close is on screen ahead or just behind
    std::string ToJson() const;
};

class RaceBatch {
public:
    // frameLimit: frames after which an unfinished race is given up (reported last, with a warning).
    explicit RaceBatch(int frameLimit = 60 * 60 * 8) : _frameLimit(frameLimit) {}
    // Runs `races` races at a fixed 60 Hz step; onResult is called for each.
    void Run(int races, const std::function<void(const RaceResult&)>& onResult);

private:
    int _frameLimit;
    std::vector<double> _frameMs;  // kept across races: a batch allocates it once
};

}  // namespace app
