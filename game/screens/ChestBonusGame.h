#pragma once
// The nine-chest game. Three keys; each tap on a closed chest spends one and opens it, and the
// prizes come out of the generated box in opening order (coins and diamonds fly into the balance
// and are credited on arrival; a skin or jetpack is owned and worn at once). Out of keys with
// chests left, a rewarded video offers three more and, 2 s later, a decline button appears. The
// ninth chest, or a decline, runs the completion (keys spent, save, reload), exactly once.
// Video handlers reach the game through a weak link: a late report touches nothing of a gone scene.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/rx/Disposable.h"
#include "game/progression/ChestController.h"
#include "game/screens/ScreenLink.h"

namespace engine {
class Image;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace skylane {

class KeysCounter;
class Collecting;
class ChestItem;

class ChestBonusGame : public engine::Component {
public:
    KeysCounter* keysCounter = nullptr;
    engine::Transform* upperPartContainer = nullptr;
    engine::RectTransform* thanksButton = nullptr;
    engine::RectTransform* additionalKeysButton = nullptr;
    engine::Text* bestPrizeCostText = nullptr;
    engine::Image* bestPrizeIcon = nullptr;
    engine::RectTransform* pickChestText = nullptr;
    engine::Template coinCollectTemplate;
    engine::Template diamondCollectTemplate;
    engine::Template uiShopPurchasedTemplate;
    std::vector<ChestItem*> chests;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;

    void SetWorldController(const ScreenLink& link) { _link = link; }
    void SetCompleteAction(std::function<void()> complete) { _complete = std::move(complete); }
    void OnChestItemClicked(ChestItem* c);
    void OnAdditionalKeysClick();
    void OnThanksClick();

    int CurrentKeys() const { return _currentKeys; }
    int CurrentOpened() const { return _currentOpened; }
    const ChestBox& Box() const { return _chestBox; }
    bool IsCompleted() const { return _completed; }
    bool IsOfferShown() const;

private:
    // Held weakly: when the whole scene goes, these objects may be freed before this component.
    engine::Weak<engine::GameObject> _upperPart, _thanks, _moreKeys;
    void ShowHint(bool show);
    void ShowAdditionalKeys(bool show);
    void Collect(const ChestBoxItem& p, ChestItem* c);
    void Credit(const ChestBoxItem& p);
    void CompleteAfter(float seconds);
    void Complete();
    void After(float seconds, std::function<void()> action);

    ScreenLink _link;
    std::function<void()> _complete;
    int _currentKeys = 0;
    int _currentOpened = 0;
    bool _additionalKeysClicked = false;
    bool _rewardViewed = false;
    bool _declineVideoRequested = false;
    bool _completed = false;
    ChestBox _chestBox;
    Collecting* _collecting = nullptr;
    engine::rx::Disposable _clicks;
};

}  // namespace skylane
