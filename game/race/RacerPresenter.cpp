/*
 * Keeps a rival's name label turned to the camera, faded by distance and showing the current
 * place. Start finds the camera and the label, and Update refreshes them each frame. Name and
 * place text are stored in the presenter, so either can change and both are sent to the label
 * together.
 */
#include "game/race/RacerPresenter.h"

#include <fmt/format.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "game/race/RiderSystem.h"
#include "game/race/WaypointsAgent.h"
#include "game/race/WaypointsMover.h"
#include "game/race/WorldLabel.h"

namespace skylane {
using namespace engine;

const std::string& RacerPresenter::CachedPlaceLabel(int place) {
    // Labels change many times a race: format each place once.
    static std::vector<std::string> table = [] {
        std::vector<std::string> t;
        for (int p = 0; p <= 64; ++p) t.push_back(PlaceLabel(p));
        return t;
    }();
    static std::string scratch;
    // The table covers 0 to 64. Other places share `scratch`, so a reference to such a label holds
    // its text only until the next call outside the table.
    if (place >= 0 && place < (int)table.size()) return table[(size_t)place];
    scratch = PlaceLabel(place);
    return scratch;
}

std::string RacerPresenter::PlaceLabel(int place) {
    if (place == 0) return {};
    int mod100 = place % 100;
    const char* suffix = "th";
    // 11 to 13 keep "th" in every hundred: 112 gives 12 and stays "112th", while 21 falls through
    // to the last digit and becomes "21st".
    if (mod100 < 11 || mod100 > 13) {
        switch (place % 10) {
            case 1: suffix = "st"; break;
            case 2: suffix = "nd"; break;
            case 3: suffix = "rd"; break;
            default: break;
        }
    }
    return fmt::format("{}{}", place, suffix);
}

float RacerPresenter::LabelAlphaAt(float d, float minDistance, float maxDistance, bool finished) {
    if (finished) return 0.f;
    // maxDistance is the length of the fade, not its end, and must not be 0. With a minimum of 10
    // and a maximum of 40, alpha is 1 at 10, 0.5 at 30 and 0 from 50 on.
    return Mathf::Clamp01(1.f - (d - minDistance) / maxDistance);
}

void RacerPresenter::SetNickname(const std::string& name) {
    _nickname = name;
    // Before Start there is no label yet; the stored name is then shown by Start.
    if (_label) _label->SetText(_nickname, _placeText);
}

void RacerPresenter::Start() {
    if (!_cameraTransform)
        if (auto* cam = GameObject::FindWithTag("MainCamera")) _cameraTransform = cam->transform();
    if (nicknameText) {
        // Turns the parent where there is one, so whatever else hangs under it faces the camera
        // too.
        _nicknameTransform = nicknameText->parent() ? nicknameText->parent() : nicknameText;
        _label = nicknameText->gameObject()->GetComponent<WorldLabel>();
        if (_label) _label->SetText(_nickname, _placeText);
    }
}

void RacerPresenter::Update() {
    if (isPlayer || !nicknameText || !_nicknameTransform) return;
    if (_cameraTransform) {
        Vector3 toCamera = _cameraTransform->position() - _nicknameTransform->position();
        // A zero vector gives no direction to look along, so the old rotation is kept.
        if (Vec3::SqrMagnitude(toCamera) > 0.f)
            _nicknameTransform->SetRotation(Quat::LookRotation(toCamera, _cameraTransform->up()));
        float d = Vec3::Magnitude(toCamera);
        _labelAlpha = LabelAlphaAt(d, minDistanceNickname, maxDistanceNickname, agent->WaypointsMover()->IsFinish());
    }
    int place = system ? system->GetPlace() : 0;
    if (place != _shownPlace) {  // re-format only on a change: no per-frame allocation
        _shownPlace = place;
        _placeText = CachedPlaceLabel(place);
        if (_label) _label->SetText(_nickname, _placeText);
    }
    if (_label) _label->SetAlpha(_labelAlpha);
}

}  // namespace skylane
