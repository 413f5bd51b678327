#include "game/screens/GameplayScreen.h"

#include "game/progression/PlayerController.h"
#include "game/race/RacerPresenter.h"

namespace skylane {

void GameplayScreen::Subscribe(PlayerController* player) {
    if (!player) return;
    _disposable.Add(player->Place().Subscribe([this](const int& place) {
        _place = place;
        _placeText = RacerPresenter::PlaceLabel(place);
    }));
    _disposable.Add(player->Progress().Subscribe([this](const float& p) { _progress = p; }));
}

void GameplayScreen::Unsubscribe() { _disposable.Clear(); }

}  // namespace skylane
