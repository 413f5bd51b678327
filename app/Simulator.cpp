/*
 * Measures game balance by running this same program as headless child processes, one for each
 * level and skill, and prints a Markdown table. RunSimulation builds the jobs, keeps a limited
 * number of children running, then reads their JSON-line reports and passes the rows to
 * FormatSimulation. Each child has its own profile, log and report file, so parallel runs do not
 * touch each other's saves.
 */
#include "app/Simulator.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <thread>

#include "game/shop/ShopCollection.h"
#include "game/level/LevelContent.h"
#include "game/flow/AutoplayPolicy.h"

// POSIX leaves this declaration to the program; passing it on gives the child the same
// environment.
extern char** environ;

namespace app {
namespace {

struct Job {
    int level;
    std::string skill;
    std::string report, log, profile;
    uint32_t seed;
    pid_t pid = -1;
};

// Returns the child's pid, or -1 if it could not be started. argv points into the strings of args,
// so args must be complete before argv is filled and must live until the spawn returns.
pid_t Spawn(const std::string& self, const Job& job, int races) {
    std::vector<std::string> args = {self,      "--headless",        "--autoplay", "--mute",
                                     "--skill", job.skill,           "--races",    std::to_string(races),
                                     "--level", std::to_string(job.level), "--seed", std::to_string(job.seed),
                                     "--profile", job.profile,       "--report",   job.report};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // Order matters: stdout is opened on the log first, then stderr is made a copy of it, so both
    // end up in the same file.
    posix_spawn_file_actions_addopen(&fa, 1, job.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    pid_t pid = -1;
    // posix_spawn returns an error number and may leave pid unspecified on failure, hence the
    // reset to -1.
    if (posix_spawn(&pid, self.c_str(), &fa, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    return pid;
}

// The cheapest positive coin and diamond prices in the shop catalogue.
std::pair<int, int> CheapestShopPrices() {
    // 0 stands for no price found yet, so prices of 0, 300 and 120 give 120. If it stays 0,
    // RacesUntil prints "-".
    int coins = 0, diamonds = 0;
    std::vector<std::string> errors;
    auto shop = skylane::ShopCollection::LoadFile(skylane::ShopCollection::DefaultPath(), errors);
    if (!shop) return {0, 0};
    for (const auto* list : {&shop->skins, &shop->jetpacks, &shop->winnerAnimations})
        for (const auto& item : *list) {
            if (item.coins > 0 && (coins == 0 || item.coins < coins)) coins = item.coins;
            if (item.diamonds > 0 && (diamonds == 0 || item.diamonds < diamonds)) diamonds = item.diamonds;
        }
    return {coins, diamonds};
}

// Races (1-based) until the balance first reaches the price; estimated from the mean earnings
// ("~k") when the batch ended before that.
std::string RacesUntil(const std::vector<RaceResult>& rs, int price, bool diamondsCurrency) {
    if (price <= 0 || rs.empty()) return "-";
    for (size_t i = 0; i < rs.size(); ++i)
        if ((diamondsCurrency ? rs[i].diamondBalance : rs[i].coinBalance) >= price) return std::to_string(i + 1);
    double sum = 0.0;
    for (const auto& r : rs) sum += diamondsCurrency ? r.diamonds : r.coins;
    const double mean = sum / (double)rs.size();
    const int last = diamondsCurrency ? rs.back().diamondBalance : rs.back().coinBalance;
    // This also keeps the division below away from a zero mean.
    if (mean <= 0.0) return "never";
    // The loop above found no balance at the price, so price - last is positive here. After 10
    // races with a mean of 50, a balance of 300 and a price of 620, 320 / 50 = 6.4 rounds up to 7
    // and gives "~17".
    return fmt::format("~{}", rs.size() + (size_t)std::ceil((price - last) / mean));
}

}  // namespace

std::vector<RaceResult> ReadReport(const std::string& path) {
    std::vector<RaceResult> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        auto j = nlohmann::json::parse(line, nullptr, false);
        // A blank or cut-off line is skipped and the rest still counts. A report that cannot be
        // opened gives an empty list, which the table shows as 0 races.
        if (j.is_discarded() || !j.is_object()) continue;
        RaceResult r;
        r.level = j.value("level", 0);
        r.place = j.value("place", 0);
        r.racers = j.value("racers", 0);
        r.coins = j.value("coins", 0);
        r.diamonds = j.value("diamonds", 0);
        r.keys = j.value("keys", 0);
        r.finishTime = j.value("finish_time", -1.0);
        // Derived from the time, not read: a missing finish_time becomes -1 and so means
        // unfinished.
        r.finished = r.finishTime >= 0.0;
        r.obstacleHits = j.value("obstacle_hits", 0);
        r.botInSight = j.value("bot_in_sight", 0.0);
        r.coinBalance = j.value("coin_balance", 0);
        r.diamondBalance = j.value("diamond_balance", 0);
        r.cheapestBoost = j.value("cheapest_boost", 0);
        out.push_back(r);
    }
    return out;
}

std::string FormatSimulation(const std::vector<SimulationRow>& rows, int coinItem, int diamondItem) {
    std::string s =
        "| level | skill | races | racers | win % | places 1..n | mean time s | coins/race | diamonds/race | hits/race "
        "| races to first boost | races to first coin item | races to first diamond item | bot in sight min / mean |\n"
        "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n";
    for (const SimulationRow& row : rows) {
        const auto& rs = row.races;
        // An empty row must leave here, since max_element needs an element and the means divide by
        // the number of races.
        if (rs.empty()) {
            s += fmt::format("| {} | {} | 0 | | | | | | | | | | | |\n", row.level, row.skill);
            continue;
        }
        const int racers = std::max_element(rs.begin(), rs.end(), [](auto& a, auto& b) { return a.racers < b.racers; })->racers;
        // The extra slot lets a place index the histogram directly. Places 1, 3 and 1 among 3
        // racers print as "2 0 1", with a win rate of 67 %. A place of 0 is left out.
        std::vector<int> hist(racers + 1, 0);
        double time = 0.0, coins = 0.0, diamonds = 0.0, hits = 0.0, sightMin = 1.0, sightSum = 0.0;
        int timed = 0, wins = 0;
        for (const auto& r : rs) {
            if (r.place >= 1 && r.place <= racers) ++hist[r.place];
            wins += r.place == 1;
            // Unfinished races are kept out of the mean time, which therefore divides by `timed`
            // and not by the number of races.
            if (r.finishTime >= 0.0) time += r.finishTime, ++timed;
            coins += r.coins;
            diamonds += r.diamonds;
            hits += r.obstacleHits;
            sightMin = std::min(sightMin, r.botInSight);
            sightSum += r.botInSight;
        }
        std::string places;
        for (int p = 1; p <= racers; ++p) places += fmt::format("{}{}", p > 1 ? " " : "", hist[p]);
        const double n = (double)rs.size();
        s += fmt::format("| {} | {} | {} | {} | {:.0f} | {} | {:.1f} | {:.0f} | {:.1f} | {:.1f} | {} | {} | {} | {:.2f} / {:.2f} |\n",
                         row.level, row.skill, rs.size(), racers, 100.0 * wins / n, places, timed ? time / timed : 0.0,
                         coins / n, diamonds / n, hits / n, RacesUntil(rs, rs.front().cheapestBoost, false),
                         RacesUntil(rs, coinItem, false), RacesUntil(rs, diamondItem, true), sightMin, sightSum / n);
    }
    return s;
}

int RunSimulation(const Options& o, const std::string& self) {
    namespace fs = std::filesystem;
    std::vector<int> levels;
    if (o.level >= 0) {
        levels.push_back(o.level);
    } else {
        const auto& data = skylane::LevelContent::Shared().levels;
        // Collects as many non-bonus levels as the level data has entries, stepping past bonus
        // ones. The limit of 1000 ends the search if too few turn up.
        for (int s = 0; (int)levels.size() < (int)data.levels.size() && s < 1000; ++s)
            if (!data.IsBonusLevel(s)) levels.push_back(s);
    }
    const char* skills[] = {"novice", "average", "good"};
    std::error_code ec;
    // The process id keeps the files of two simulations running at once apart.
    fs::path dir = fs::temp_directory_path(ec) / fmt::format("skylane-sim-{}", ::getpid());
    fs::create_directories(dir, ec);
    std::vector<Job> jobs;
    for (int level : levels)
        for (int k = 0; k < 3; ++k) {
            Job j;
            j.level = level;
            j.skill = skills[k];
            const std::string stem = fmt::format("{}-{}", level, j.skill);
            j.report = (dir / (stem + ".jsonl")).string();
            j.log = (dir / (stem + ".log")).string();
            j.profile = (dir / (stem + ".db")).string();
            // Without a seed option, level 3 gets 1 + 1000 * 3 = 3001 for all three skills.
            j.seed = (o.seedSet ? o.seed : 1u) + 1000u * (uint32_t)level;  // the skills meet the same races
            jobs.push_back(j);
        }
    // hardware_concurrency may return 0, which the outer max raises to 1. With 16 threads the
    // default is 6, while an explicit job count is not capped.
    const int parallel = std::max(1, o.jobs > 0 ? o.jobs : std::min(6, (int)std::thread::hardware_concurrency()));
    std::fprintf(stderr, "simulating %d races on %zu levels x 3 skills, %d at once (work in %s)\n", o.simulate,
                 levels.size(), parallel, dir.c_str());
    size_t next = 0, running = 0, done = 0;
    int failed = 0;
    while (done < jobs.size()) {
        while (running < (size_t)parallel && next < jobs.size()) {
            jobs[next].pid = Spawn(self, jobs[next], o.simulate);
            // A job that did not start counts as done at once, because no child will ever be
            // reaped for it.
            if (jobs[next].pid < 0) {
                ++failed;
                ++done;
            } else {
                ++running;
            }
            ++next;
        }
        int status = 0;
        pid_t pid = ::wait(&status);
        // wait fails when no child is left, for instance after all the remaining jobs failed to
        // start; without the break the loop would have nothing to wait for.
        if (pid < 0) break;
        for (Job& j : jobs)
            if (j.pid == pid) {
                --running;
                ++done;
                // A child killed by a signal has not exited normally, so it counts as failed too.
                if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                    ++failed;
                    std::fprintf(stderr, "level %d %s failed; see %s\n", j.level, j.skill.c_str(), j.log.c_str());
                }
            }
    }
    std::vector<SimulationRow> rows;
    // Rows follow the job order, not the order in which children ended. Failed jobs are included
    // with whatever their report holds.
    for (const Job& j : jobs) rows.push_back({j.level, j.skill, ReadReport(j.report)});
    auto [coinItem, diamondItem] = CheapestShopPrices();
    std::printf("%s", FormatSimulation(rows, coinItem, diamondItem).c_str());
    std::printf("\ncheapest shop items: %d coins, %d diamonds; %d races per level and skill\n", coinItem, diamondItem,
                o.simulate);
    // After a failure the directory stays, since the messages above point to the logs in it.
    if (failed == 0) fs::remove_all(dir, ec);
    return failed == 0 ? 0 : 1;
}

}  // namespace app
