#pragma once
// The in-race display, reduced to what the race needs: the player's place and race progress.
#include <string>

#include "engine/core/Component.h"
#include "engine/rx/Disposable.h"

namespace skylane {

class WorldController;
class PlayerController;

class GameplayScreen : public engine::Component {
public:
    bool WantsUpdates() const override { return false; }
    void Initialize(WorldController* worldController) { _worldController = worldController; }
    void Subscribe(PlayerController* player);
    void Unsubscribe();
    void ShowLevelProgress(bool show) { _progressShown = show; }
    bool IsLevelProgressShown() const { return _progressShown; }
    int Place() const { return _place; }
    const std::string& PlaceText() const { return _placeText; }
    float Progress() const { return _progress; }
    void OnDestroy() override { Unsubscribe(); }

private:
    WorldController* _worldController = nullptr;
    engine::rx::CompositeDisposable _disposable;
    bool _progressShown = false;
    int _place = 0;
    std::string _placeText;
    float _progress = 0.f;
};

}  // namespace skylane
