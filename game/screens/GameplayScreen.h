#pragma once
// The in-race display: the player's place with its ordinal suffix, the level with a progress bar
// along the track, a speed bar, the coin and diamond balances, the bombs left and the keys held,
// and a "+prize" popup for every trick. Balances are up from the scene's start; the race groups
// slide in when the race starts (a bonus level shows only the level and progress) and out at the
// finish.
// The speed bar carries a marker for the rider's current cap: holding the finger still caps the
// rider at half speed and steering sideways or down opens it. On level 1 a hint says so while the
// cap is still low, so a newcomer finds out why sliding matters.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/rx/Disposable.h"
#include "game/screens/ScreenLink.h"
#include "game/screens/UIAnimation.h"

namespace engine {
class GameObject;
class RectTransform;
class Slider;
class Text;
class Transform;
}  // namespace engine

namespace skylane {

class TextCounter;
class ImageCounter;
class KeysCounter;

class GameplayScreen : public engine::Component {
public:
    // The hint stays up until the cap has been this wide open for HintDoneSeconds.
    static constexpr float HintOpenCap = 0.9f, HintDoneSeconds = 1.5f;

    engine::Text* place = nullptr;
    engine::Slider* progress = nullptr;
    engine::Text* level = nullptr;
    UIAnimation levelProgress;
    UIAnimation speedProgressGroup;
    UIAnimation bombContainerGroup;
    UIAnimation keysContainerGroup;
    engine::Slider* speedSlide = nullptr;
    engine::Template popupTrickPrizeAnimation;
    TextCounter* coinsCounter = nullptr;
    TextCounter* diamondsCounter = nullptr;
    ImageCounter* bombCounter = nullptr;
    KeysCounter* keysCounter = nullptr;
    engine::Transform* diamondsIcon = nullptr;
    engine::Transform* coinsIcon = nullptr;
    // The cap marker on the speed bar (its x anchor follows the cap), the dimmed part of the bar
    // beyond it, and the steering hint.
    engine::RectTransform* speedCapMarker = nullptr;
    engine::RectTransform* speedCapShade = nullptr;
    engine::GameObject* steeringHint = nullptr;
    engine::Text* steeringHintText = nullptr;

    void Awake() override;
    void Update() override;
    void Initialize(const ScreenLink& link);
    void UpdateResources(PlayerController* player);
    void ShowLevelProgress(bool show);
    void Subscribe(PlayerController* player);
    void Unsubscribe();
    bool IsLevelProgressShown() const { return _progressShown; }

    void SetPlace(int n);
    void SetProgress(float p);
    void SetCoins(int n);
    void SetDiamonds(int n);
    void SetCurrentSpeed(float s);
    void SetBombCount(int n);
    void SetKeys(int n);
    void OnTrickCollided();
    // Makes the trick-prize popups at the screen's build, hidden; a trick shows a free one.
    void PreparePopups(int count);
    // Writes the trick prize into a popup's label.
    void ShowPrize(engine::GameObject* popup);
    static constexpr int TrickPopups = 3;
    static const std::string& PlaceToOrdinal(int n);
    engine::Transform* GetCurrencyTransform(ResourceType type) const;

    int Place() const { return _place; }
    const std::string& PlaceText() const { return _placeText; }
    float Progress() const { return _progress; }
    float ShownCap() const { return _shownCap; }
    bool IsHintShown() const;
    void OnDestroy() override { Unsubscribe(); }

private:
    void SetCap(float cap);
    ScreenLink _link;
    engine::rx::CompositeDisposable _disposable;
    engine::rx::Disposable _tricks;
    bool _progressShown = false;
    bool _hintWanted = false;
    float _hintOpenSeconds = 0.f;
    float _hintClock = 0.f;
    int _place = 0;
    std::string _placeText;
    float _progress = 0.f;
    float _shownCap = -1.f;
    std::vector<engine::GameObject*> _popups;
};

}  // namespace skylane
