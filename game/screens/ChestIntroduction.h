#pragma once
// The first stage of the treasure screen. The chest flies in spinning and growing, the claim
// button and the three keys slide in (1.1 s), and then the chest jumps and rattles every 1.4 s while
// the button and the keys pulse, until the player claims: the chest tips, its lid flies open, it
// shrinks away and the chest game begins. Positions are anchored positions (canvas) and stage
// units for the models; times in seconds.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/screens/ScreenLink.h"

namespace engine {
class RectTransform;
class Transform;
}  // namespace engine

namespace skylane {

class ChestIntroduction : public engine::Component {
public:
    engine::Transform* capModel = nullptr;
    engine::Transform* treasureModel = nullptr;
    engine::RectTransform* claimButton = nullptr;
    std::vector<engine::Transform*> keyImages;
    engine::RectTransform* keyContainer = nullptr;
    engine::RectTransform* bonusGameText = nullptr;
    bool completed = false;

    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;
    // The screen is made (and enabled) before it is handed its link: the requests of enabling go out
    // when the link arrives.
    void SetLink(const ScreenLink& link);
    void SetCompleteAction(std::function<void()> action) { _completeAction = std::move(action); }
    void OnClaimButtonClick();
    bool IsIdle() const { return _idle; }
    int Jumps() const { return _jumps; }

private:
    void IdleState();
    void IdleLoop();
    void Jump();
    void Shake();
    void CompleteState();
    void StopModels();
    ScreenLink _link;
    std::function<void()> _completeAction;
    engine::Weak<engine::GameObject> _bodyGo, _capGo;  // the models may go first at teardown
    bool _idle = false;
    bool _enabledWithoutAds = false;
    int _jumps = 0;
};

}  // namespace skylane
