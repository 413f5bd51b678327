#pragma once
// The balance simulator: for every level (or one) and each autoplay skill it runs a batch of seeded
// races in a child process of its own (a fresh profile each, several at once), then prints one table
// row per level and skill: the player's places, the mean race time, the coins and diamonds earned,
// how soon the cheapest boost upgrade and the first shop items are affordable, and how much of each
// race a bot stayed in sight.
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/RaceBatch.h"

namespace app {

struct SimulationRow {
    int level = 0;
    std::string skill;
    std::vector<RaceResult> races;  // in the order they were played on one fresh profile
};

// Formats the rows as a Markdown table (the cheapest shop prices: coins and diamonds, 0 = none).
std::string FormatSimulation(const std::vector<SimulationRow>& rows, int cheapestCoinItem, int cheapestDiamondItem);
// Reads a --report file back; malformed lines are skipped.
std::vector<RaceResult> ReadReport(const std::string& path);

// Runs the simulation for --simulate N; returns the exit code.
int RunSimulation(const Options& options, const std::string& self);

}  // namespace app
