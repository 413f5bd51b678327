/*
 * Runs the race from its start through the finish. The constructor caches the blocks, the
 * collectibles and the player's transform; OnEnter starts the timed and per-frame subscriptions
 * that hide distant objects, drive bots and racers and keep places and progress current. The
 * finish event only brings up the result through the UI controller, while Update supplies a next
 * state just for a reload pause. OnExit ends the subscriptions held here.
 */
#include "game/flow/CoreLoop.h"

#include "engine/core/GameObject.h"
#include "engine/rx/Observable.h"
#include "game/ai/BotController.h"
#include "game/flow/PauseLoop.h"
#include "game/flow/UIController.h"
#include "game/flow/World.h"
#include "game/flow/WorldController.h"
#include "game/level/WorldBuilder.h"
#include "game/pickups/Collectible.h"
#include "game/progression/LevelController.h"
#include "game/progression/PlayerController.h"
#include "game/race/Block.h"
#include "game/race/RacerController.h"
#include "game/race/RacerPresenter.h"
#include "game/race/RiderSystem.h"
#include "game/screens/GameplayScreen.h"

namespace skylane {
using namespace engine;

CoreLoop::CoreLoop(WorldController* wc) : _worldController(wc) {
    // Both block lists run in parallel, so index i means the same block in each. A block with
    // sub-blocks is left out itself: one with three subs adds three entries, which are switched
    // separately.
    for (Block* block : wc->World()->Builder()->GetBlocks()) {
        if (!block->Blocks().empty()) {
            for (Block* sub : block->Blocks()) {  // one level down only
                _allBlocks.push_back(sub->transform());
                _allBlocksGo.push_back(sub->gameObject());
            }
        } else {
            _allBlocks.push_back(block->transform());
            _allBlocksGo.push_back(block->gameObject());
        }
    }
    for (GameObject* go : Collectible::AllCollectibles) {
        _allCollectibles.push_back(go->transform());
        // The result may be null and is stored anyway, which keeps the three lists on the same
        // indices; UpdateVisibility skips such an entry.
        _allCollectiblesComp.push_back(go->GetComponent<Collectible>());
        _allCollectiblesGo.push_back(go);
    }
    for (RacerPresenter* r : wc->RacerController()->GetAllRacers())
        if (r->IsPlayer()) _playerTransform = r->System()->transform();
    // Objects are hidden a little inside the far clip distance: for 500 units the limit is 450.
    _farClipDistance = wc->FarClipDistance() * 0.9f;
}

CoreLoop::~CoreLoop() {
    // Several callbacks hold a raw this, so they must be ended before the object goes, even if
    // OnExit never ran.
    _disposable.Dispose();
    if (_finishSubscription) _finishSubscription->Dispose();
}

void CoreLoop::OnEnter() {
    _worldController->World()->SetBackgroundMusic(true);
    _worldController->UIController()->OnEnterCoreLoop();
    BotController* bots = _worldController->BotController();
    RacerController* racers = _worldController->RacerController();
    using rx::Observable;
    _disposable.Add(Observable::Interval(1.0).Subscribe([this](int64_t) { UpdateVisibility(); }));
    _disposable.Add(Observable::Interval(0.05).Subscribe([bots](int64_t) { bots->UpdateMoving(); }));
    _disposable.Add(Observable::Interval(0.05).Subscribe([bots](int64_t) { bots->UpdateSkill(); }));
    _disposable.Add(Observable::EveryUpdate().Subscribe([this](int64_t) { UpdatePlaces(); }));
    _disposable.Add(Observable::EveryUpdate().Subscribe([racers](int64_t) { racers->EveryUpdate(); }));
    _disposable.Add(Observable::EveryFixedUpdate().Subscribe([racers](int64_t) { racers->EveryFixedUpdate(); }));
    _worldController->UIController()->GameplayScreen()->Subscribe(_worldController->PlayerController());
    _worldController->PlayerController()->Subscribe();
    bots->Subscribe();
    _finishSubscription = PlayerController::OnFinished.Subscribe([this](const rx::Unit&) { OnFinish(); });
}

void CoreLoop::UpdateVisibility() {
    if (!_playerTransform) return;
    Vector3 p = _playerTransform->position();
    // Distance is measured to the block's origin in every direction, so track behind the player is
    // switched off too once it is far enough.
    for (size_t i = 0; i < _allBlocks.size(); ++i)
        _allBlocksGo[i]->SetActive(Vec3::Distance(p, _allBlocks[i]->position()) <= _farClipDistance);
    for (size_t i = 0; i < _allCollectibles.size(); ++i) {
        // Picked items are skipped, otherwise one within range would be switched on again.
        if (!_allCollectiblesComp[i] || _allCollectiblesComp[i]->IsPicked()) continue;
        _allCollectiblesGo[i]->SetActive(Vec3::Distance(p, _allCollectibles[i]->position()) <= _farClipDistance);
    }
}

void CoreLoop::UpdatePlaces() {
    _worldController->RacerController()->UpdatePlaces();
    PlayerController* player = _worldController->PlayerController();
    player->UpdateProgress();
    // The flag makes this a single call: at progress 0.95 nothing happens, at 0.96 the music
    // stops, and later frames skip it.
    if (!_backgroundMusicWasStopped && player->Progress().Value() > 0.95f) {
        _backgroundMusicWasStopped = true;
        _worldController->World()->SetBackgroundMusic(false);
    }
}

void CoreLoop::OnFinish() {
    PlayerController* player = _worldController->PlayerController();
    LevelController* level = _worldController->LevelController();
    int place = player->Place().Value();
    // A bonus level pays coins whatever the place; otherwise the place selects both diamond
    // amounts.
    if (level->IsBonusLevel())
        _worldController->UIController()->OnFinishBonusCoreLoop(level->GetCoinsPrize(), level->GetCoinsBonus());
    else
        _worldController->UIController()->OnFinishCoreLoop(place, level->GetDiamondsPrize(place),
                                                           level->GetDiamondsBonus(place));
}

std::unique_ptr<IState> CoreLoop::Update() {
    if (_worldController->IsPausingForReload()) return std::make_unique<PauseLoop>();
    return nullptr;
}

void CoreLoop::OnExit() {
    _worldController->UIController()->OnExitCoreLoop();
    _worldController->PlayerController()->Unsubscribe();
    _worldController->BotController()->Unsubscribe();
    if (_finishSubscription) _finishSubscription->Dispose();
    // Cleared so that the destructor does not dispose the same subscription again.
    _finishSubscription.reset();
    _disposable.Dispose();
}

}  // namespace skylane
