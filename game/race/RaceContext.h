#pragma once
// What the components of one race may ask of the race that owns them. The world controller
// implements it; everything below the flow sees only this, so no race, AI or pickup code
// depends on the controller graph that assembles it.
namespace skylane {

class WaypointController;
class TrackController;
class CalculatorController;
class RacerController;
class PlayerController;

class IRaceContext {
public:
    virtual ~IRaceContext() = default;
    virtual skylane::WaypointController* Waypoints() const = 0;
    virtual skylane::TrackController* Track() const = 0;
    virtual skylane::CalculatorController* Calculator() const = 0;
    virtual skylane::RacerController* Racers() const = 0;
    // Null before the player controller is built and in scenes without a player.
    virtual skylane::PlayerController* Player() const = 0;
    // The race camera's far clip plane (culling and the bots' sight distance derive from it).
    virtual float FarClipDistance() const = 0;
};

}  // namespace skylane
