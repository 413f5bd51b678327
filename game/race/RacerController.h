#pragma once
// The registry of racers in the race: hands out ids (never reused), drives every registered racer's
// mover, agent and follower each frame and the follower physics each physics step, turns the
// calculator's ranking into places and moves the crown to whoever takes first place.
#include <utility>
#include <vector>

#include "engine/rx/Subject.h"

namespace engine {
class Transform;
class AudioSource;
}

namespace skylane {

class IRaceContext;

// A racer's hover at the start line, started and stopped with the start loop.
class IStartHover {
public:
    virtual ~IStartHover() = default;
    virtual void StartHanging() = 0;
    virtual void StopHanging() = 0;
};
class WaypointController;
class CalculatorController;
class RacerPresenter;

class RacerController {
public:
    void Initialize(IRaceContext* race);
    // The parts the registry needs, for a race assembled without a full world.
    void Initialize(WaypointController* waypoints, CalculatorController* calculator, IRaceContext* race = nullptr);

    void AddRacer(RacerPresenter* racer);
    void RemoveRacer(int id);
    RacerPresenter* GetRacer(int id) const;
    bool HasRacer(int id) const;
    // Registered racers in registration order (a buffer reused between calls).
    const std::vector<RacerPresenter*>& GetAllRacers();
    int Count() const { return (int)_racers.size(); }
    int LastId() const { return _lastId; }
    // Fires with the new count whenever a racer is added or removed.
    engine::rx::Subject<int>& ObserveCountChanged() { return _countChanged; }

    void OnEnterStartLoop();
    void OnExitStartLoop();
    void UpdatePlaces();
    void EveryUpdate();
    void EveryFixedUpdate();

    // The crown object handed over to the leader; its sound plays when the player takes the lead.
    void SetCrown(engine::Transform* crown, engine::AudioSource* sound = nullptr) {
        _crown = crown;
        _crownSound = sound;
    }
    engine::Transform* Crown() const { return _crown; }
    // How many times the crown's sound has been started this race.
    int CrownSoundCount() const { return _crownSoundCount; }

private:
    void UpdateMovers();
    void UpdateFollowers();
    void UpdateFollowersPhysics();
    void UpdateCrown(RacerPresenter* racer);

    IRaceContext* _race = nullptr;
    WaypointController* _waypointController = nullptr;
    CalculatorController* _calculatorController = nullptr;
    std::vector<std::pair<int, RacerPresenter*>> _racers;  // insertion order
    engine::rx::Subject<int> _countChanged;
    int _lastId = 0;
    std::vector<RacerPresenter*> _allRacersPresenters;
    engine::Transform* _crown = nullptr;
    int _crownSoundCount = 0;
    engine::AudioSource* _crownSound = nullptr;
};

}  // namespace skylane
