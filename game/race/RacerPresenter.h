#pragma once
// The component at a racer's root: links agent and rider body and, for bots, keeps the floating
// nickname and place labels facing the camera, fading from opaque at minDistanceNickname to gone
// maxDistanceNickname further.
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Mathf.h"

namespace skylane {

class WaypointsAgent;
class RiderSystem;
class WorldLabel;

class RacerPresenter : public engine::Component {
public:
    WaypointsAgent* agent = nullptr;
    RiderSystem* system = nullptr;
    // The label root above a bot's head (its children draw the nickname and the place); none on the player.
    engine::Transform* nicknameText = nullptr;
    bool isPlayer = false;
    float minDistanceNickname = 10.f;   // units: labels fully opaque up to here
    float maxDistanceNickname = 150.f;  // units: fade length beyond minDistanceNickname
    // Where the crown sits on this racer (top of the head).
    engine::Transform* crownBinding = nullptr;

    void Start() override;
    void Update() override;

    WaypointsAgent* Agent() const { return agent; }
    RiderSystem* System() const { return system; }
    const std::string& Nickname() const { return _nickname; }
    void SetNickname(const std::string& name);
    const std::string& PlaceText() const { return _placeText; }
    float LabelAlpha() const { return _labelAlpha; }
    bool IsPlayer() const { return isPlayer; }
    void Bombed() { _isBombed = true; }
    bool IsBombed() const { return _isBombed; }
    void SetCamera(engine::Transform* camera) { _cameraTransform = camera; }

    // "1st", "2nd", "3rd", "4th", "11th", ...; empty for place 0.
    static std::string PlaceLabel(int place);
    static const std::string& CachedPlaceLabel(int place);
    static float LabelAlphaAt(float distance, float minDistance, float maxDistance, bool finished);

private:
    engine::Transform* _cameraTransform = nullptr;
    engine::Transform* _nicknameTransform = nullptr;
    bool _isBombed = false;
    std::string _nickname;
    std::string _placeText;
    int _shownPlace = -1;
    float _labelAlpha = 1.f;
    WorldLabel* _label = nullptr;
};

}  // namespace skylane
