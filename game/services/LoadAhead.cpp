/*
 * Runs loading work in time slices, so the caller gets control back between them. Sources wait in
 * one process-wide queue until a step turns each into jobs, which run first in, first out. Step
 * and Finish drain the queue; JobsRun and Done only read it. Nothing here locks, so the calls
 * belong on one thread.
 */
#include "game/services/LoadAhead.h"

#include <algorithm>
#include <chrono>
#include <deque>

#include "engine/core/Log.h"

namespace skylane {

namespace {
struct LoadAheadQueue {
    std::vector<LoadAhead::Source> sources;
    std::deque<LoadAhead::Job> jobs;
    size_t asked = 0;  // sources already turned into jobs
    int run = 0;
    double ms = 0.0;
    double longest = 0.0;  // ms of the slowest job
    bool logged = false;
};
LoadAheadQueue& LoadAheadState() {
    static LoadAheadQueue q;
    return q;
}

// Sources added since the last step give their jobs now: their content is read when the work starts.
void AskNewSources(LoadAheadQueue& q) {
    while (q.asked < q.sources.size()) {
        std::vector<LoadAhead::Job> made;
        q.sources[q.asked++](made);
        for (LoadAhead::Job& j : made) q.jobs.push_back(std::move(j));
    }
}
}  // namespace

void LoadAhead::AddSource(Source source) {
    LoadAheadState().sources.push_back(std::move(source));
    // Lets the summary be logged again once the added work has drained; its totals still include
    // the earlier jobs.
    LoadAheadState().logged = false;
}

bool LoadAhead::Step(double budgetMs) {
    LoadAheadQueue& q = LoadAheadState();
    AskNewSources(q);
    const auto t0 = std::chrono::steady_clock::now();
    double ms = 0.0;
    while (!q.jobs.empty()) {
        Job job = std::move(q.jobs.front());
        q.jobs.pop_front();
        const double before = ms;
        job();
        ++q.run;
        ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        q.longest = std::max(q.longest, ms - before);
        // Tested only after a job, so a step can overrun: with 5 ms jobs and a budget of 8, two
        // run and take 10 ms.
        if (ms >= budgetMs) break;
    }
    q.ms += ms;
    if (q.jobs.empty() && !q.logged) {
        q.logged = true;
        engine::Log::Info("Loaded ahead: {} jobs in {:.1f} ms (the longest {:.1f} ms)", q.run, q.ms, q.longest);
    }
    return q.jobs.empty();
}

void LoadAhead::Finish() {
    while (!Step(1e9)) {
    }
}

int LoadAhead::JobsRun() { return LoadAheadState().run; }

bool LoadAhead::Done() {
    const LoadAheadQueue& q = LoadAheadState();
    // A source that no step has asked yet counts as unfinished, even with no jobs queued.
    return q.asked == q.sources.size() && q.jobs.empty();
}

void LoadAhead::Reset() { LoadAheadState() = LoadAheadQueue{}; }

}  // namespace skylane
