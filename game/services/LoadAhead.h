#pragma once
// Work the first race of a run would otherwise do while it is built: reading the content it needs,
// making the run-long shared meshes and maps, uploading them and drawing each once so the driver
// compiles for them. The layers above register their jobs (this folder cannot see the level's
// builders); the boot screen runs them a few at a time behind its loading bar, and batch races,
// which have no boot screen, run them all before the first race.
#include <functional>
#include <vector>

namespace skylane {

class LoadAhead {
public:
    using Job = std::function<void()>;
    // Adds the jobs of one source to the queue, asked for when the first step runs.
    using Source = std::function<void(std::vector<Job>&)>;
    static void AddSource(Source source);
    // Runs queued jobs until `budgetMs` have passed (at least one). True once the queue is empty.
    static bool Step(double budgetMs);
    // Runs everything still queued.
    static void Finish();
    // Jobs run so far in this process, and whether every registered source was run to the end.
    static int JobsRun();
    static bool Done();
    // Forgets the sources and the queue (tests).
    static void Reset();
};

}  // namespace skylane
