/*
 * Initialize turns a built world into a running race: it wires the level, track and racer
 * controllers, links the player controller to the player's racer, hands the screens their link and
 * finally starts the state machine with a StartLoop. Controllers and screens reach each other
 * through small callbacks collected in LevelFlow, PlayerRacerLink and ScreenLink. Hooks into the
 * player's racer hold weak handles, so they do nothing or fall back to a default once their
 * component is gone.
 */
#include "game/flow/WorldController.h"

#include "engine/core/GameObject.h"
#include "game/ai/AIInput.h"
#include "game/ai/BotController.h"
#include "game/character/RacerSkinner.h"
#include "game/flow/GameplayController.h"
#include "game/flow/StartLoop.h"
#include "game/flow/UIContainer.h"
#include "game/flow/UIController.h"
#include "game/flow/World.h"
#include "game/level/LevelSetup.h"
#include "game/pickups/RaceEvents.h"
#include "game/pickups/RiderPlayer.h"
#include "game/progression/ChestController.h"
#include "game/progression/LevelController.h"
#include "game/progression/PlayerController.h"
#include "game/race/CalculatorController.h"
#include "game/race/RacerController.h"
#include "game/race/RacerPresenter.h"
#include "game/race/RiderSystem.h"
#include "game/race/TrackController.h"
#include "game/race/WaypointController.h"
#include "game/race/WaypointsAgent.h"
#include "game/screens/ConsumableResource.h"
#include "game/screens/GameplayScreen.h"
#include "game/screens/LevelFinishScreen.h"
#include "game/screens/MenuScreen.h"
#include "game/services/AppTool.h"
#include "game/services/EventManager.h"
#include "game/services/ToastMgr.h"
#include "game/services/FirebaseTool.h"
#include "game/screens/TreasureScreen.h"
#include "game/pickups/RiderCollision.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"

namespace skylane {
using namespace engine;

WorldController::WorldController()
    : _waypointController(std::make_unique<skylane::WaypointController>()),
      _trackController(std::make_unique<skylane::TrackController>()),
      _calculatorController(std::make_unique<skylane::CalculatorController>()),
      _racerController(std::make_unique<skylane::RacerController>()),
      _playerController(std::make_unique<skylane::PlayerController>()),
      _botController(std::make_unique<skylane::BotController>()),
      _gameplayController(std::make_unique<skylane::GameplayController>()),
      _levelController(std::make_unique<skylane::LevelController>()),
      _chestController(std::make_unique<skylane::ChestController>()) {}

WorldController::~WorldController() {
    // The state machine goes first: its states reach every other controller when they exit.
    _gameplayController.reset();
    // The pointer is withdrawn here while the player controller still exists; the members are
    // destroyed only after this body ends.
    AppTool::ForgetPlayerController(_playerController.get());
}

// The order matters: a controller or screen is initialized only after the objects it is handed
// have been filled in. The world must already hold its waypoints, racers and level setup, and the
// setup must not be null.
void WorldController::Initialize(skylane::World* world) {
    _world = world;
    // Created before the flow callbacks that use it, although its screens are set only further
    // down; the callbacks look it up when they run, not when they are stored.
    _uiController = std::make_unique<skylane::UIController>();
    _camera = world->Camera();
    _farClipDistance = world->cameraFarClip;

    LevelFlow flow;
    flow.Reload = [this] { Reload(); };
    flow.LogBonusCurrencyEarned = [this](const std::string& currency, int amount) {
        FirebaseTool::Instance()->LogBonusCurrencyEarned(this, currency, amount);
    };
    flow.DeactivateFinishScreen = [this] { _uiController->LevelFinishScreen()->Deactivate(); };
    flow.ShowTreasure = [this](std::function<void()> complete) {
        GameObject* go = _uiController->TreasureScreen();
        auto* treasure = go ? go->GetComponent<skylane::TreasureScreen>() : nullptr;
        if (!treasure) {
            complete();  // no treasure screen in this scene: the keys are spent and the race goes on
            return;
        }
        // The link is still empty when this callback is stored; BuildScreenLink fills it before
        // the state machine starts.
        treasure->SetWorld(_screenLink);
        treasure->SetCompleteAction(std::move(complete));
    };
    flow.subscribeRaceEvents = [](skylane::LevelController& level) { return RaceEvents::JoinLevel(level); };
    RaceEvents::ResetCounters();
    _levelController->Initialize(world->Waypoints(), world->Racers(), _playerController.get(), std::move(flow));
    const LevelSetup* level = world->LevelSetup();
    _levelController->SetIsBonus(level->IsBonus());
    // The controller's level number is one above the setup's, so 0 becomes 1; the saturating add
    // keeps the largest value from wrapping to a negative one.
    _levelController->SetLevel(engine::Mathf::SaturatingAdd(level->GetLevel(), 1));
    _levelController->SetSubLevel(level->GetSubLevel());

    _waypointController->Initialize(this, world->Waypoints());
    // The track controller is given the waypoint controller, so that one is initialized first.
    _trackController->Initialize(_waypointController.get());
    _calculatorController->Initialize(this);
    _racerController->Initialize(this);
    // The level controller's list can hold empty entries, which are skipped; the loops below go
    // through the racer controller's own list instead.
    for (RacerPresenter* racer : _levelController->Racers<RacerPresenter>())
        if (racer) _racerController->AddRacer(racer);
    _racerController->SetCrown(world->Crown(), world->CrownSound());

    RacerPresenter* player = nullptr;
    for (RacerPresenter* r : _racerController->GetAllRacers())
        if (r->IsPlayer()) player = r;
    // Without a player racer the link keeps its racer hooks unset, and only the race event
    // subscription is filled in.
    PlayerRacerLink link;
    if (player) {
        RiderSystem* system = player->System();
        // This points straight into the rider system, so the player controller sees the current
        // place without asking, but only for as long as that system exists.
        link.place = &system->Place();
        // The distance is computed anew on each call from the racer's id, so the value is not
        // stored here.
        link.distancePercent = [this, system] { return _calculatorController->CalculateDistancePercent(system->GetId()); };
        player->Agent()->SetPlayerController(_playerController.get());
        if (RiderPlayer* rider = system->GetComponent<RiderPlayer>()) {
            // The weak handle lets the four boosts be requested after the rider is destroyed; each
            // hook then does nothing.
            Weak<RiderPlayer> r(rider);
            link.activateMagneto = [r] { if (RiderPlayer* p = r.get()) p->ActivateMagneto(); };
            link.activateForceField = [r] { if (RiderPlayer* p = r.get()) p->ActivateForceField(); };
            link.activateSuperSpeed = [r] { if (RiderPlayer* p = r.get()) p->ActivateSuperSpeed(); };
            link.activateFinish = [r](bool winner) { if (RiderPlayer* p = r.get()) p->ActivateFinish(winner); };
        }
        // The stored skin and jetpack are put on the player's racer.
        if (RacerSkinner* skinner = system->gameObject()->GetComponentInChildren<RacerSkinner>(true)) {
            Weak<RacerSkinner> s(skinner);
            link.changeSkin = [s](SkinName name) { if (RacerSkinner* k = s.get()) k->ChangeSkin(name); };
            link.changeJetpack = [s](JetpackType type) { if (RacerSkinner* k = s.get()) k->ChangeJetpack(type); };
        }
    }
    link.subscribeRaceEvents = [](skylane::PlayerController& pc) { return RaceEvents::JoinPlayer(pc); };
    // The link is moved away here, so every hook has to be set before this line.
    _playerController->Initialize(world->PlayerStorage(), world->ShopCollection(), std::move(link));
    // Reward-countdown grants go to this race's player (and any held between scenes land now).
    AppTool::SetPlayerController(_playerController.get());
    _botController->Initialize(_racerController.get());
    // Only racers whose agent carries an AIInput are set up as bots; the others are passed over.
    for (RacerPresenter* racer : _racerController->GetAllRacers())
        if (auto* ai = racer->Agent()->GetComponent<AIInput>()) ai->Initialize(racer->System());

    UIContainer* ui = world->UIContainer();
    // Must come before the three screens are initialized, since each of them is handed this link.
    BuildScreenLink(player, ui);
    ui->LevelFinishScreen()->Initialize(_screenLink);
    ui->MenuScreen()->Initialize(_screenLink);
    ui->GameplayScreen()->Initialize(_screenLink);
    _uiController->Initialize(ui, ui->GameplayScreen(), ui->LevelFinishScreen(), ui->SplashScreen(), ui->MenuScreen());
    _chestController->Initialize(world->ShopCollection(), _playerController.get());
    // Started after the controllers and screens are wired, because the states reach them through
    // this object.
    _gameplayController->Start(std::make_unique<StartLoop>(this));
    // The review is launched only while none is recorded; the second callback records it, so later
    // races skip the request.
    if (!_playerController->HasReview()) {
        FirebaseTool::Instance()->LaunchReview([] {}, [this] {
            _playerController->SetReview(true);
            FirebaseTool::Instance()->LogReview(_levelController.get(), _playerController.get());
        });
    }
}

// Fills the one link that all the screens share. The player may be null, in which case the speed
// cap hook stays unset.
void WorldController::BuildScreenLink(RacerPresenter* player, UIContainer* ui) {
    ScreenLink& link = _screenLink;
    link.player = _playerController.get();
    link.level = _levelController.get();
    link.chests = _chestController.get();
    link.ads = ScreenAds::Current();
    link.readyToStart = [this] { ReadyToStart(); };
    // The scene is looked up by name first, so a build without the shop logs a warning instead of
    // trying to load it.
    link.goToShop = [] {
        if (SceneManager::Has("Shop"))
            SceneManager::LoadScene("Shop");
        else
            Log::Warning("Scenes/Shop: the shop scene is not in this build");
    };
    // Wraps the trick event in a callback without arguments and returns the subscription, which
    // lets the caller end it.
    link.subscribeTricks = [](std::function<void()> onTrick) {
        return RiderCollision::OnTrickCollided.Subscribe([onTrick](const rx::Unit&) { onTrick(); });
    };
    if (player && player->Agent()) {
        Weak<WaypointsAgent> agent(player->Agent());
        // The cap is the agent's speed multiplier plus the player's idle speed, read afresh on
        // each call; once the agent is gone it is 0.5.
        link.speedCap = [agent] { return agent ? agent->MaxSpeedMulty() + WaypointsAgent::PlayerIdleSpeed : 0.5f; };
    }
    link.openSettings = [] { EventManager::Instance().DispatchClientEvent(ClientEventType::OpenSettingPanel); };
    link.toast = [](const std::string& text) { ToastMgr::Instance()->Show(text); };
    // Out of a stock: the popup opens as if its widget on the menu had been tapped.
    Weak<skylane::MenuScreen> menu(ui->MenuScreen());
    link.openConsumables = [menu](ResourceType type) {
        skylane::MenuScreen* m = menu.get();
        // Fuel opens the fuel widget and any other type the repair widget; with no menu or no
        // widget the request is dropped.
        ConsumableResource* widget = m ? (type == ResourceType::Fuel ? m->fuelConsumable : m->repairConsumable) : nullptr;
        if (widget) widget->OnClick();
    };
    GameplayScreen* hud = ui->GameplayScreen();
    link.currencyTarget = [hud](ResourceType type) { return hud->GetCurrencyTransform(type); };
}

}  // namespace skylane
