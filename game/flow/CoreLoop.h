#pragma once
// The race itself. On enter it subscribes, in this order: culling every second, the bots' pace and
// steering ticks every 50 ms, places and progress every frame, then movement every frame and the
// follower physics every physics step. Leaving disposes all of them before the scene reloads.
#include <vector>

#include "engine/rx/Disposable.h"
#include "game/flow/IState.h"

namespace engine {
class Transform;
class GameObject;
}

namespace skylane {

class WorldController;

class CoreLoop : public IState {
public:
    explicit CoreLoop(WorldController* worldController);
    ~CoreLoop() override;
    void OnEnter() override;
    void OnExit() override;
    std::unique_ptr<IState> Update() override;

    // The ticks, public for the loop's tests.
    void UpdateVisibility();
    void UpdatePlaces();
    void OnFinish();
    bool BackgroundMusicWasStopped() const { return _backgroundMusicWasStopped; }
    const std::vector<engine::Transform*>& AllBlocks() const { return _allBlocks; }
    float FarClipDistance() const { return _farClipDistance; }

private:
    WorldController* _worldController;
    engine::rx::CompositeDisposable _disposable;
    engine::rx::Disposable _finishSubscription;
    bool _backgroundMusicWasStopped = false;
    engine::Transform* _playerTransform = nullptr;
    float _farClipDistance = 0.f;
    std::vector<engine::Transform*> _allBlocks;
    std::vector<engine::GameObject*> _allBlocksGo;
    std::vector<engine::Transform*> _allCollectibles;
    std::vector<class Collectible*> _allCollectiblesComp;
    std::vector<engine::GameObject*> _allCollectiblesGo;
};

}  // namespace skylane
