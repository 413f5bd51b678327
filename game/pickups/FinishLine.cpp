/*
 * Checks every racer each frame, marks those that meet the finish condition, and records the frame
 * in which each was first seen finished. A racer finished elsewhere skips the tests and goes
 * straight to the recording.
 */
#include "game/pickups/FinishLine.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/race/RaceContext.h"
#include "game/pickups/RacerFinish.h"
#include "game/progression/PlayerController.h"
#include "game/race/RacerController.h"
#include "game/race/RacerPresenter.h"
#include "game/race/RiderSystem.h"
#include "game/race/WaypointsAgent.h"
#include "game/race/WaypointsMover.h"

namespace skylane {
using namespace engine;

// Also -1 for ids outside 0 to 63 and before the first Update, which is what fills the array.
int FinishLine::FinishFrame(int racerId) const {
    if (!_initialized || racerId < 0 || racerId >= 64) return -1;
    return _finishFrames[racerId];
}

void FinishLine::Update() {
    if (!_initialized) {
        for (int& f : _finishFrames) f = -1;
        _initialized = true;
    }
    if (!race) return;
    Vector3 p = transform()->position();
    Vector3 f = transform()->forward();
    for (RacerPresenter* r : race->Racers()->GetAllRacers()) {
        WaypointsMover* mover = r->Agent()->WaypointsMover();
        int id = r->System()->GetId();
        if (!mover->IsFinish() && !detectCrossing) {
            // A racer that reached the end of the track beside the finish trigger still finishes.
            if (!mover->IsStopMoving()) continue;
            mover->Finished();
            if (auto* flight = r->System()->GetComponent<RacerFinish>()) flight->Finish();
        }
        if (!mover->IsFinish()) {
            Vector3 d = r->System()->Rider()->position() - p;
            // Behind the plane or too far out does not count. With radius 30, a rider 20 past and
            // 10 aside is about 22.4 away and finishes.
            if (Vec3::Dot(d, f) < 0.f || Vec3::Magnitude(d) > radius) continue;
            mover->Finished();
            if (r->IsPlayer()) if (PlayerController* pc = race->Player()) pc->Finish();
        }
        // Only the first frame is kept, as later passes find the entry no longer negative.
        if (id >= 0 && id < 64 && _finishFrames[id] < 0) _finishFrames[id] = Time::FrameCount();
        if (r->IsPlayer()) _playerFinished = true;
    }
}

}  // namespace skylane
