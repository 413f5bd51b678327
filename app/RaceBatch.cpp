/*
 * Plays races back to back by driving the frame loop itself at a fixed step, and fills one result
 * per race. A Present hook watches the race from inside each frame: it notes starting balances,
 * start, finish and end, then sets the flag that stops the outer loop. The outer loop times each
 * frame and counts its allocations, so the two halves share their state through locals captured by
 * reference. Each race relies on the previous one having left a scene load behind, which is
 * applied before the next race begins.
 */
#include "app/RaceBatch.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fmt/format.h>
#include <fstream>

#include "app/AllocCounter.h"
#include "app/ShopRun.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Memory.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/Graphics.h"
#include "game/flow/World.h"
#include "game/flow/WorldController.h"
#include "game/pickups/Collectible.h"
#include "game/pickups/ObstacleAttribute.h"
#include "game/pickups/RiderCollision.h"
#include "game/progression/LevelController.h"
#include "game/progression/PlayerController.h"
#include "game/pickups/FinishLine.h"
#include "game/race/RacerController.h"
#include "game/race/RacerPresenter.h"
#include "game/race/RiderSystem.h"

namespace app {
using namespace engine;
using namespace skylane;

std::string RaceResult::ToJson() const {
    // Arguments are matched to the placeholders by position, so a new field must go at the same
    // place in both lists; doubled braces print as single ones. `finished` and `allocsLate` are
    // not written: an unfinished race shows as a finish_time of -1.000.
    return fmt::format(
        "{{\"level\": {}, \"place\": {}, \"racers\": {}, \"coins\": {}, \"diamonds\": {}, \"keys\": {}, "
        "\"finish_time\": {:.3f}, \"frames\": {}, \"race_frames\": {}, \"ms_per_frame\": {:.4f}, "
        "\"allocs_per_frame\": {:.3f}, \"ms_p50\": {:.4f}, \"ms_p99\": {:.4f}, \"ms_max\": {:.4f}, "
        "\"ms_load\": {:.4f}, \"ms_first\": {:.4f}, \"ms_reload\": {:.4f}, "
        "\"draw_calls_max\": {}, \"triangles_max\": {}, \"allocs_total\": {}, \"allocs_load\": {}, \"allocs_reload\": {}, \"pickups\": {}, \"obstacle_hits\": {}, \"obstacles_broken\": {}, "
        "\"bombs_used\": {}, \"bots_exploded\": {}, \"bot_in_sight\": {:.3f}, \"coin_balance\": {}, "
        "\"diamond_balance\": {}, \"cheapest_boost\": {}, \"bonus\": {}, \"saved\": {{\"coins\": {}, \"diamonds\": {}, "
        "\"keys\": {}, \"fuel\": {}, \"repair\": {}, \"level\": {}}}, \"rss_kb\": {}, \"rss_peak_kb\": {}}}",
        level, place, racers, coins, diamonds, keys, finishTime, frames, raceFrames, msPerFrame, allocsPerFrame, msP50, msP99,
        msMax, msLoad, msFirst, msReload, drawCallsMax, trianglesMax, allocsTotal, allocsLoad, allocsReload, pickups, obstacleHits, obstaclesBroken, bombsUsed, botsExploded, botInSight,
        coinBalance, diamondBalance, cheapestBoost, bonus, saved.coins, saved.diamonds, saved.keys, saved.fuel,
        saved.repair, saved.level, rssKb, rssPeakKb);
}

namespace {
RaceResult::Saved ReadSaved() {
    auto& s = SettingsStore::Instance();
    RaceResult::Saved v;
    v.coins = s.GetInt(PlayerStorage::Coins, 0);
    v.diamonds = s.GetInt(PlayerStorage::Diamonds, 0);
    v.keys = s.GetInt(PlayerStorage::Keys, 0);
    // Fuel and repair fall back to the storage defaults, not 0, so a profile without these keys is
    // not reported as out of stock.
    v.fuel = s.GetInt(PlayerStorage::FuelAmount, PlayerStorage::DefaultFuelAmount);
    v.repair = s.GetInt(PlayerStorage::RepairAmount, PlayerStorage::DefaultRepairAmount);
    v.level = s.GetInt(PlayerStorage::Level, 0);
    return v;
}

World* CurrentWorld() {
    GameObject* go = GameObject::Find("World");
    return go ? go->GetComponent<World>() : nullptr;
}
}  // namespace

void RaceBatch::Run(int races, const std::function<void(const RaceResult&)>& onResult) {
    constexpr float Dt = 1.f / 60.f;
    constexpr int WarmupFrames = 60;  // the first second builds and settles the race
    for (int race = 0; race < races; ++race) {
        RaceResult r;
        // Both pointers belong to the scene being raced, so they are looked up afresh for each
        // race and not used once `done` is set.
        World* world = nullptr;
        WorldController* wc = nullptr;
        int coins0 = 0, diamonds0 = 0, keys0 = 0;
        int startFrame = -1;
        int flyingFrames = 0, sightFrames = 0;
        uint64_t allocs0 = 0, allocsAtEnd = 0;
        int measured = 0;
        bool done = false, endedByReload = false;
        int frame = 0;
        // Read the race at the end of each frame, before a reload requested this frame replaces it.
        int hook = FrameLoop::AddHook(
            Phase::Present,
            [&] {
                if (done) return;
                if (!wc) {
                    world = CurrentWorld();
                    wc = world ? world->GetWorldController() : nullptr;
                    if (wc && wc->PlayerController()) {
                        PlayerController* p = wc->PlayerController();
                        // Unattended races measure racing: the stocks a race needs to start are
                        // topped up instead of waiting for the refill countdown.
                        if (p->FuelAmount().Value() <= 0) p->AddFuel(1 - p->FuelAmount().Value());
                        // Brings the stock to exactly 1: a value of 0 adds 1, a value of -2 adds
                        // 3. A positive stock is left alone.
                        if (p->RepairAmount().Value() <= 0) p->AddRepair(1 - p->RepairAmount().Value());
                        // Starting balances, subtracted at the end to get the gains. Level and
                        // boost prices are also read now, because the end of the race can change
                        // the profile.
                        coins0 = p->Coins().Value();
                        diamonds0 = p->Diamonds().Value();
                        keys0 = p->Keys().Value();
                        r.level = p->Level().Value();
                        r.racers = wc->RacerController()->Count();
                        r.bonus = wc->LevelController() && wc->LevelController()->IsBonusLevel();
                        r.cheapestBoost =
                            std::min({p->SpeedPrice().Value(), p->AccelerationPrice().Value(), p->CoinBonusPrice().Value()});
                    }
                    return;
                }
                // Latched on the first ready frame; finish time and the sight share both count
                // from here.
                if (startFrame < 0 && wc->IsReadyToStart()) startFrame = frame;
                if (startFrame >= 0 && !r.finished) {
                    // The finish is detected further down, so the finishing frame itself still
                    // counts here.
                    ++flyingFrames;
                    RacerPresenter* player = nullptr;
                    for (RacerPresenter* rp : wc->RacerController()->GetAllRacers())
                        if (rp->IsPlayer()) player = rp;
                    if (player) {
                        const Vector3 at = player->System()->Rider()->position();
                        for (RacerPresenter* rp : wc->RacerController()->GetAllRacers())
                            if (!rp->IsPlayer() &&
                                Vec3::Distance(rp->System()->Rider()->position(), at) < RaceResult::SightDistance) {
                                ++sightFrames;
                                // One near bot is enough: a frame adds at most 1, which keeps
                                // sightFrames / flyingFrames between 0 and 1.
                                break;
                            }
                    }
                }
                FinishLine* gate = world->GetFinishLine();
                if (!r.finished && gate && gate->PlayerFinished()) {
                    r.finished = true;
                    // Counted in simulated steps, not clock time: start at frame 180 and finish at
                    // frame 3780 give 3600 / 60 = 60 seconds. If no start was seen, it counts from
                    // frame 0.
                    r.finishTime = (frame - (startFrame >= 0 ? startFrame : 0)) * (double)Dt;
                    r.place = wc->PlayerController()->Place().Value();
                }
                bool reloading = wc->IsPausingForReload();
                // Frames are numbered from 0, so a race may run _frameLimit + 1 frames. The
                // default of 28800 is eight minutes at 60 Hz.
                bool timedOut = frame >= _frameLimit;
                if (!reloading && !timedOut) return;
                endedByReload = reloading;
                PlayerController* p = wc->PlayerController();
                r.coins = p->Coins().Value() - coins0;
                r.diamonds = p->Diamonds().Value() - diamonds0;
                r.keys = p->Keys().Value() - keys0;
                r.coinBalance = p->Coins().Value();
                r.diamondBalance = p->Diamonds().Value();
                r.botInSight = flyingFrames > 0 ? (double)sightFrames / flyingFrames : 0.0;
                // These counters are taken as they stand, with no starting value subtracted, so
                // they describe one race only if they were at zero when it began.
                r.pickups = Collectible::PickedCount;
                r.obstacleHits = ObstacleAttribute::HitCount;
                r.obstaclesBroken = ObstacleAttribute::BrokenCount;
                r.bombsUsed = RiderCollision::BombsUsed;
                r.botsExploded = RiderCollision::BotsExploded;
                // If the limit and the reload fall on the same frame, the reload wins and the
                // place stays as read. Otherwise nothing has asked for the next race yet, so the
                // active scene is loaded again here.
                if (timedOut && !reloading) {
                    Log::Warning("race {} did not finish within {} frames; reported last", race + 1, _frameLimit);
                    r.place = r.racers;
                    SceneManager::LoadScene(SceneManager::GetActiveScene().name);
                }
                done = true;
            },
            1000);
        double cpuMs = 0.0;
        _frameMs.clear();
        // Reserved before the allocation count is read, so this buffer is not charged to the race.
        // It covers four minutes of frames; a longer race makes it grow.
        _frameMs.reserve(std::min(_frameLimit, 60 * 60 * 4) + 1);
        const uint64_t allocsBefore = AllocCounter::Count();
        for (; !done; ++frame) {
            if (frame == WarmupFrames) AllocCounter::Trace(true);
            AllocCounter::TraceFrame(frame);
            uint64_t a0 = AllocCounter::Count();
            auto t0 = std::chrono::steady_clock::now();
            FrameLoop::RunFrame(Dt);
            auto t1 = std::chrono::steady_clock::now();
            const double ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
            // The mean includes the load and reload frames, while the percentiles and the maximum
            // leave them out, so the mean can exceed the median by a lot in a short race.
            cpuMs += ms;
            // Frame 0 builds the scene: it is the scene load, not a race frame. The frame that ends
            // the race (the profile saved, the reload asked for) is the reload's.
            const uint64_t frameAllocs = AllocCounter::Count() - a0;
            if (done && endedByReload) {
                r.msReload = ms;
                r.allocsReload = frameAllocs;
            } else if (frame > 0) {
                _frameMs.push_back(ms);
            }
            if (frame == 0) {
                r.msLoad = ms;
                r.allocsLoad = frameAllocs;
            }
            if (frame == 1) r.msFirst = ms;
            r.drawCallsMax = std::max(r.drawCallsMax, Graphics::LastFrameStats().drawCalls);
            r.trianglesMax = std::max(r.trianglesMax, Graphics::LastFrameStats().triangles);
            // Uses the count from before this frame ran, so frame 60 is inside the measured span.
            if (frame == WarmupFrames) allocs0 = a0;
            if (frame >= WarmupFrames && !done) ++measured;
            // Stops at the last frame before the ending one. A race ending at frame 3600 measures
            // frames 60 to 3599, 3540 in all; 7080 allocations there give 2.0 per frame.
            if (!done) allocsAtEnd = AllocCounter::Count();
        }
        AllocCounter::Trace(false);
        // The hook refers to locals of this loop pass, so it must be gone before they are, and
        // before the extra frame below runs.
        FrameLoop::RemoveHook(hook);
        // The reload has replaced the scene (or is applied now, after a give-up).
        if (SceneManager::HasPendingLoad()) FrameLoop::RunFrame(Dt);
        // The loop increments after its last pass, so this is a count, not an index; the extra
        // frame is not in it.
        r.raceFrames = frame;
        r.frames = Time::FrameCount();
        r.msPerFrame = frame > 0 ? cpuMs / frame : 0.0;
        // Read after the extra frame, so applying a pending load counts here, whereas allocsReload
        // covers the ending frame alone.
        r.allocsTotal = AllocCounter::Count() - allocsBefore;
        if (!_frameMs.empty()) {
            r.msP50 = Quantile(_frameMs, 0.5);
            r.msP99 = Quantile(_frameMs, 0.99);
            r.msMax = *std::max_element(_frameMs.begin(), _frameMs.end());
        }
        // A race that ends by frame 60 has no measured frames and reports 0. The comparison keeps
        // the unsigned subtraction from wrapping.
        r.allocsLate = measured > 0 && allocsAtEnd >= allocs0 ? allocsAtEnd - allocs0 : 0;
        r.allocsPerFrame = measured > 0 ? (double)r.allocsLate / measured : 0.0;
        r.saved = ReadSaved();
        r.rssKb = (long)engine::Memory::ResidentKb();
        r.rssPeakKb = (long)engine::Memory::PeakResidentKb();
        onResult(r);
    }
}

}  // namespace app
