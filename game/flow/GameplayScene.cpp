/*
 * Builds the race scene from code: camera, effects, sun, factories, UI, world root and desktop
 * controls, wired to each other by plain pointers. Tuning, bot, nickname and shop content is read
 * once into a static object that later scene builds share. The factories get templates and the
 * world gets the builder, the UI, the camera and the music, so the objects a later step points at
 * are created first. With autoplay on, the player template is wrapped so that the new racer also
 * carries an AutoplayPolicy, whose taps after the finish come back here to work the end screens.
 */
#include "game/flow/GameplayScene.h"

#include <optional>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "game/audio/SoundContent.h"
#include "engine/core/Log.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraRig.h"
#include "engine/render/Light.h"
#include "engine/render/PostProcessVolume.h"
#include "game/audio/RaceAudio.h"
#include "game/fx/FeedbackManager.h"
#include "game/fx/FinalFx.h"
#include "game/fx/FxTemplates.h"
#include "game/fx/ParticlePool.h"
#include "game/pickups/PickupTuning.h"
#include "game/pickups/RiderEffects.h"
#include "game/pickups/FragmentPool.h"
#include "game/pickups/SimpleMeshExploder.h"
#include "game/flow/CoreLoop.h"
#include "game/flow/GameplayController.h"
#include "game/flow/PauseControl.h"
#include "game/flow/StartLoop.h"
#include "game/flow/UIContainer.h"
#include "game/flow/WorldController.h"
#include "game/race/KeyFinger.h"
#include "game/flow/World.h"
#include "game/level/EnemyFactory.h"
#include "game/level/LevelContent.h"
#include "game/level/PlayerFactory.h"
#include "game/level/WorldBuilder.h"
#include "game/flow/AutoplayPolicy.h"
#include "game/race/LockCameraAxis.h"
#include "game/race/RacerPresenter.h"
#include "game/level/RacerAssembly.h"
#include "game/race/RacerTuning.h"
#include "game/race/WaypointsAgent.h"
#include "game/screens/GameplayScreen.h"
#include "game/shop/ShopCollection.h"
#include "game/screens/LevelFinishScreen.h"
#include "game/screens/ConsumablePopup.h"
#include "game/screens/ConsumableResource.h"
#include "game/screens/MenuScreen.h"
#include "game/screens/ServiceLayouts.h"
#include "game/services/UiCanvas_Setting.h"
#include "game/screens/ScreenLayouts.h"
#include "game/screens/ChestBonusGame.h"
#include "game/screens/ChestIntroduction.h"
#include "game/screens/ChestItem.h"
#include "game/screens/TreasureScreen.h"

namespace skylane {
using namespace engine;

namespace {
// What the race needs from the content files apart from the levels. The shop is optional, so a
// scene can still be built without a catalogue.
struct RaceContent {
    RacerTuning player, bot;
    std::vector<BotConfiguration> configurations;
    std::vector<std::string> names;
    std::optional<ShopCollection> shop;
};

// The function-local static runs its lambda on the first call and later calls return the same
// object. References and pointers into it, such as the nicknames and the shop pointer given to the
// world, therefore stay valid across scene reloads. Changed content files are not picked up until
// the program restarts.
const RaceContent& LoadRaceContent() {
    static RaceContent c = [] {
        RaceContent r;
        r.player = RacerTuning::Load(RacerTuning::ContentPath("racers/player.json"));
        r.bot = RacerTuning::Load(RacerTuning::ContentPath("racers/bot.json"));
        EnemyFactory::LoadConfigurations(RacerTuning::ContentPath("bots"), r.configurations);
        EnemyFactory::LoadNames(RacerTuning::ContentPath("nicknames.json"), r.names);
        std::vector<std::string> errors;
        r.shop = ShopCollection::LoadFile(RacerTuning::ContentPath("shop/catalogue.json"), errors);
        // Catalogue problems are logged and loading goes on; the scene copes with a missing shop
        // further down.
        for (const std::string& e : errors) Log::Error("Shop catalogue: {}", e);
        return r;
    }();
    return c;
}
}  // namespace

const std::vector<std::string>& RaceNicknames() { return LoadRaceContent().names; }

namespace {
// The unattended player on the screens after the finish: continue once it is offered; on the
// treasure screen claim, open closed chests while keys last, then decline.
void AutoplayTap(UIContainer* ui) {
    // Each call does at most one thing and returns, like a single tap. The policy waits
    // collectDelay between calls, so a screen that is not ready is simply tried again on a later
    // call.
    LevelFinishScreen* finish = ui->LevelFinishScreen();
    if (finish->IsContinueShown() && !finish->IsCompleted()) {
        finish->HideFinish();
        return;
    }
    // The treasure screen may not have been made yet, in which case this tap does nothing.
    GameObject* go = ui->ExistingTreasureScreen();
    auto* treasure = go ? go->GetComponent<TreasureScreen>() : nullptr;
    if (!treasure) return;
    // An introduction that is showing but not idle is not claimed; control then falls through to
    // the chest game, which has its own check for being active.
    if (treasure->introduction && treasure->introduction->gameObject()->activeInHierarchy() &&
        treasure->introduction->IsIdle()) {
        treasure->introduction->OnClaimButtonClick();
        return;
    }
    ChestBonusGame* game = treasure->chestBonusGame;
    if (!game || !game->gameObject()->activeInHierarchy() || game->IsCompleted()) return;
    if (game->CurrentKeys() > 0) {
        // Opens the first closed chest and leaves, one per tap. If keys remain but no chest is
        // closed, the loop ends without returning and the offer below is still considered.
        for (ChestItem* c : game->chests)
            if (!c->IsOpened()) {
                c->OnItemClick();
                return;
            }
    }
    if (game->IsOfferShown()) game->OnThanksClick();
}
}  // namespace

void BuildGameplayScene(const GameplaySceneOptions& options) {
    const RaceContent& content = LoadRaceContent();
    // Riders bump into each other: a bot touching the player is bombed or knocked aside.
    int racerLayer = LayerMask::NameToLayer("Racer");
    // The last argument says whether to ignore contacts, so false turns them on between racers.
    Physics::IgnoreLayerCollision(racerLayer, racerLayer, false);
    LevelContent& level = LevelContent::Shared();

    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->tag = "MainCamera";
    auto* cam = camGo->AddComponent<Camera>();
    cam->fieldOfView = 60.f;
    cam->farClipPlane = 300.f;
    cam->nearClipPlane = 0.3f;
    cam->clearFlags = CameraClearFlags::Skybox;
    camGo->AddComponent<CameraBrain>();
    RaceAudio::AddListener(camGo);
    RaceAudio::AddSoundManager();

    // The pooled effects, the vibration feedback, the obstacle breaker with its pooled fragments
    // and the post-processing.
    GameObject* effects = GameObject::Create("Effects");
    {
        // The pool's templates and the exploder's settings are filled in before this scope closes;
        // keep new setup of these components inside it.
        BuildScope scope;
        effects->AddComponent<ParticlePool>()->fxPoolTemplates = FxTemplates::RacePool();
        effects->AddComponent<FeedbackManager>();
        effects->AddComponent<FragmentPool>();
        auto* exploder = effects->AddComponent<SimpleMeshExploder>();
        exploder->cutCascades = PickupTuning::Shared().cutCascades;
        exploder->explodeForce = PickupTuning::Shared().explodeForce;
    }
    GameObject* post = GameObject::Create(FinalFx::PostProcessingName);
    post->AddComponent<PostProcessVolume>()->motionBlur.intensity = RiderEffects::BlurOff;

    GameObject* vcamGo = GameObject::Create("Race Camera");
    auto* vcam = vcamGo->AddComponent<VirtualCamera>();
    vcam->FollowOffset = {0.f, 3.5f, -9.f};
    vcam->FieldOfView = 60.f;
    // The speed shake (its gain follows the player's speed): a slow sway and a faster rattle.
    auto shake = std::make_shared<NoiseSettings>();
    // Each outer entry is one layer holding x, y and z, and each pair is frequency, then
    // amplitude. The sway moves x at 0.9 by 0.12 and the rattle at 6 by 0.04; z is zero in both,
    // so the camera does not shake in depth.
    shake->PositionNoise = {{{0.9f, 0.12f}, {1.2f, 0.1f}, {0.f, 0.f}}, {{6.f, 0.04f}, {7.f, 0.05f}, {0.f, 0.f}}};
    shake->OrientationNoise = {{{0.7f, 0.6f}, {0.9f, 0.5f}, {0.5f, 0.4f}}};
    vcam->Noise.m_NoiseProfile = shake;
    vcamGo->AddComponent<LockCameraAxis>();

    GameObject* sun = GameObject::Create("Directional Light");
    sun->transform()->SetEulerAngles({50.f, -30.f, 0.f});
    sun->AddComponent<Light>()->intensity = 1.1f;

    GameObject* factories = GameObject::Create("factories");
    {
        BuildScope scope;
        level.AddFactories(factories);
        auto* enemies = factories->AddComponent<EnemyFactory>();
        enemies->racerTemplate = RaceAudio::WithEngineSound(RacerAssembly::MakeTemplate(content.bot, false));
        enemies->configurations = content.configurations;
        enemies->names = content.names;
        auto* players = factories->AddComponent<PlayerFactory>();
        Template playerTemplate = RaceAudio::WithEngineSound(RacerAssembly::MakeTemplate(content.player, true));
        if (options.autoplay) {
            // The template and the options are captured by value because the factory keeps this
            // function after BuildGameplayScene has returned, when references to its locals and
            // parameters would dangle.
            players->player = [playerTemplate, options](Transform* parent) {
                GameObject* go = playerTemplate(parent);
                auto* racer = go->GetComponent<RacerPresenter>();
                auto* policy = racer->Agent()->gameObject()->AddComponent<AutoplayPolicy>();
                policy->agent = racer->Agent();
                policy->skill = options.skill;
                // Must be set before the policy's Start, which mixes it with a count of races.
                // Seed 1 gives 2654435762 for the first race and 2654476265 for the second, so
                // races differ but a run can be repeated.
                policy->seed = options.autoplaySeed;
                policy->collectOnly = options.autoplayCollectOnly;
                // Looked up by name when the player is made, so the string must match the object
                // created below. If nothing is found, raceOver stays empty and the policy skips
                // its finish handling.
                if (GameObject* ui = GameObject::Find("UI Container"))
                    if (auto* container = ui->GetComponent<UIContainer>()) {
                        LevelFinishScreen* finish = container->LevelFinishScreen();
                        policy->raceOver = [finish] { return finish->IsShown(); };
                        policy->afterFinish = [container] { AutoplayTap(container); };
                    }
                return go;
            };
        } else {
            players->player = playerTemplate;
        }
    }

    GameObject* uiGo = GameObject::Create("UI Container");
    auto* ui = uiGo->AddComponent<UIContainer>();
    ui->splashScreen = GameObject::Create("Splash", uiGo->transform());
    ui->gameplayScreen = ScreenLayouts::BuildGameplayScreen(uiGo->transform());
    ui->gameplayScreen->gameObject()->AddComponent<GamePanel>();  // banner over the race on some channels
    ui->menuScreen = ScreenLayouts::BuildMenuScreen(uiGo->transform());
    ui->levelFinishScreen = ScreenLayouts::BuildLevelFinishScreen(uiGo->transform());
    // The prizes fly into the balances of the race display.
    ui->levelFinishScreen->diamondCounter = ui->gameplayScreen->diamondsIcon;
    ui->levelFinishScreen->coinsCounterTarget = ui->gameplayScreen->coinsIcon;
    // Handed over as a template rather than a built screen, which is why AutoplayTap has to allow
    // for there being none.
    ui->treasureScreen = ScreenLayouts::TreasureScreenTemplate();
    // The run's panels come from the boot scene; a race started directly makes them here.
    ServiceLayouts::BuildPersistentPanels(nullptr);
    ConsumablePopup* popup = ServiceLayouts::BuildConsumablePopup(uiGo->transform());
    popup->advertising = ScreenAds::Current();
    // Both menu stocks share the one popup, and a stock the menu lacks is skipped.
    for (ConsumableResource* stock : {ui->menuScreen->fuelConsumable, ui->menuScreen->repairConsumable})
        if (stock) stock->_popup = popup;

    GameObject* worldGo = GameObject::Create("World");
    auto* builder = worldGo->AddComponent<WorldBuilder>();
    builder->factories = factories;
    builder->levels = &level.levels;
    auto* world = worldGo->AddComponent<World>();
    world->builder = builder;
    // Equipment boosts and the chests' item prizes come from the catalogue; without it both are off.
    world->shopCollection = content.shop ? &*content.shop : nullptr;
    world->uiContainer = ui;
    world->virtualCamera = vcamGo;
    world->cameraFarClip = cam->farClipPlane;
    world->backgroundMusic = RaceAudio::AddRaceMusic(worldGo);

    // Desktop keys and pausing; the keyboard's virtual finger only when a person drives.
    GameObject* controls = GameObject::Create("Desktop Controls");
    auto* pause = controls->AddComponent<PauseControl>();
    // Asked afresh on each call because the state changes during the race. It gives null until the
    // world has its controllers.
    auto state = [world]() -> IState* {
        WorldController* wc = world->GetWorldController();
        return wc && wc->GameplayController() ? wc->GameplayController()->CurrentState() : nullptr;
    };
    // A dynamic_cast of null is null, so before the state machine exists both questions answer
    // false. They are also both false in PauseLoop, while the finished race waits for its reload.
    pause->isRacing = [state] { return dynamic_cast<CoreLoop*>(state()) != nullptr; };
    pause->isOnMenu = [state] { return dynamic_cast<StartLoop*>(state()) != nullptr; };
    if (!options.autoplay) controls->AddComponent<KeyFinger>();
    // A failed level load is only reported; the scene has been built all the same.
    if (!level.ok) Log::Error("Gameplay: the level content did not load; the race may be incomplete");
}

}  // namespace skylane
