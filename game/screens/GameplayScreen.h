#pragma once
// The in-race display: the coin and diamond balances, and while racing the player's place with its
// ordinal suffix, the level number with a progress bar along the track, and a speed bar. Texts are
// rebuilt only when their value changes.
#include <string>

#include "engine/core/Component.h"
#include "engine/rx/Disposable.h"

namespace engine {
class GameObject;
class Slider;
class Text;
}  // namespace engine

namespace skylane {

class WorldController;
class PlayerController;

class GameplayScreen : public engine::Component {
public:
    engine::Text* place = nullptr;
    engine::Slider* progress = nullptr;
    engine::Text* level = nullptr;
    engine::GameObject* levelProgress = nullptr;
    engine::GameObject* speedProgressGroup = nullptr;
    engine::Slider* speedSlide = nullptr;
    engine::Text* coinsCounter = nullptr;
    engine::Text* diamondsCounter = nullptr;

    bool WantsUpdates() const override { return false; }
    void Initialize(WorldController* worldController);
    void UpdateResources(PlayerController* player);
    void Subscribe(PlayerController* player);
    void Unsubscribe();
    void ShowLevelProgress(bool show);
    bool IsLevelProgressShown() const { return _progressShown; }

    void SetPlace(int n);
    void SetProgress(float p);
    void SetCoins(int n);
    void SetDiamonds(int n);
    void SetCurrentSpeed(float s);
    static const std::string& PlaceToOrdinal(int n);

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
    int _coinsShown = 0, _diamondsShown = 0;
};

}  // namespace skylane
