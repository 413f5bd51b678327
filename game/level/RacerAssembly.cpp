/*
 * Assembles a racer's object tree in code and wires its components together by raw pointer. Build
 * makes the mover branch first, because the rider's parts take pointers to the agent and mover
 * made there; the character, its rig hooks and the pickup parts follow, and the presenter gets its
 * links along the way. Player and bots share one path, with isPlayer choosing the input, sensor,
 * power-ups and label. MakeTemplate wraps Build in a callable that makes a new racer on each call.
 */
#include "game/level/RacerAssembly.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/CullGroup.h"
#include "engine/render/LodGroup.h"
#include "engine/render/ParticleSystem.h"
#include "engine/audio/AudioSource.h"
#include "game/ai/AIInput.h"
#include "game/ai/ObstacleAvoidance.h"
#include "game/character/CharacterEquipment.h"
#include "game/character/CharacterLooks.h"
#include "game/character/JetpackEquipment.h"
#include "engine/core/Random.h"
#include "game/character/LookContent.h"
#include "game/character/RacerSkinner.h"
#include "game/audio/SoundContent.h"
#include "game/fx/FinalFx.h"
#include "game/fx/FxTemplates.h"
#include "game/pickups/PickupLooks.h"
#include "game/pickups/PickupTuning.h"
#include "game/pickups/RacerFinish.h"
#include "game/pickups/RiderCollision.h"
#include "game/pickups/RiderEffects.h"
#include "game/pickups/RiderPlayer.h"
#include "game/race/FollowTarget.h"
#include "game/race/JetControl.h"
#include "game/race/OrientToTarget.h"
#include "game/race/PlayerInput.h"
#include "game/race/RacerPresenter.h"
#include "game/race/RiderSystem.h"
#include "game/race/WaypointsAgent.h"
#include "game/race/WaypointsMover.h"
#include "game/race/WorldLabel.h"

namespace skylane {
using namespace engine;

GameObject* RacerAssembly::Build(const RacerTuning& t, bool isPlayer, Transform* parent) {
    // Components wake when this scope closes, not as they are added, so fields assigned after
    // AddComponent, such as moveAgent or orientationRoot, are already set when Awake runs.
    BuildScope scope;
    GameObject* root = GameObject::Create(isPlayer ? "Player" : "Bot", parent);
    root->tag = isPlayer ? "Player" : "Bot";
    auto* presenter = root->AddComponent<RacerPresenter>();
    presenter->isPlayer = isPlayer;

    GameObject* mover = GameObject::Create("Mover", root->transform());
    auto* jet = mover->AddComponent<JetControl>();
    (void)jet;
    auto* wpMover = mover->AddComponent<WaypointsMover>();
    wpMover->switchDistance = t.switchDistance;
    wpMover->faceDistance = t.faceDistance;
    auto* agent = mover->AddComponent<WaypointsAgent>();
    agent->maxSpeed = t.maxSpeed;
    agent->acceleration = t.acceleration;
    agent->deceleration = t.deceleration;
    agent->angularSpeed = t.angularSpeed;
    agent->sideMaxSpeed = t.sideMaxSpeed;
    agent->sideDeceleration = t.sideDeceleration;
    agent->playerRacer = isPlayer;
    if (isPlayer)
        mover->AddComponent<PlayerInput>();
    else
        mover->AddComponent<AIInput>();

    GameObject* moveTarget = GameObject::Create("MoveTarget", mover->transform());
    GameObject* orientationTarget = GameObject::Create("OrientationTarget", moveTarget->transform());
    // The offset is local, so it turns with the mover and stays on the move target's own z axis.
    orientationTarget->transform()->SetLocalPosition({0.f, 0.f, OrientationLead});
    GameObject* orientationMover = GameObject::Create("OrientationMover", mover->transform());
    agent->playerTarget = moveTarget->transform();
    agent->orientationTarget = orientationTarget->transform();
    agent->orientationMover = orientationMover->transform();

    GameObject* rider = GameObject::Create("Rider", root->transform());
    rider->tag = isPlayer ? "Player" : "Bot";
    rider->SetLayer(LayerMask::NameToLayer("Racer"));
    auto* body = rider->AddComponent<Rigidbody>();
    // Physics neither pulls the body down nor turns it. Visible turning is left to the Model
    // child, which OrientToTarget gets as its root below.
    body->SetUseGravity(false);
    body->SetFreezeRotation(true);
    body->SetSleepingDisabled(true);
    body->SetMass(70.f);
    auto* capsule = rider->AddComponent<CapsuleCollider>();
    capsule->SetRadius(t.capsuleRadius);
    capsule->SetHeight(t.capsuleHeight);
    auto* system = rider->AddComponent<RiderSystem>();
    system->moveAgent = agent;
    auto* follow = rider->AddComponent<FollowTarget>();
    follow->dumpingDistance = t.dumpingDistance;
    follow->chaseSpeedMultiply = t.chaseSpeedMultiply;
    // Its rig's parts are culled together first: most riders are out of view at any time.
    auto* riderGroup = rider->AddComponent<CullGroup>();
    auto* orient = rider->AddComponent<OrientToTarget>();
    orient->rotatingSpeed = t.rotatingSpeed;
    GameObject* model = GameObject::Create("Model", rider->transform());
    orient->orientationRoot = model->transform();
    // The character stands on the bottom of the rider body.
    GameObject* character = GameObject::Create("Character", model->transform());
    // Counts on the capsule being centred on the rider's origin: a height of 2 puts the character
    // at y = -1.
    character->transform()->SetLocalPosition({0.f, -t.capsuleHeight * 0.5f, 0.f});
    // Riders far down the track or across the finish platform draw their looks coarser.
    auto* detail = character->AddComponent<LodGroup>();
    detail->size = t.capsuleHeight;
    detail->thresholds = {RiderDetailCoarse, 0.f};  // the looks have one coarser level
    RacerSkinner* skinner = CharacterLooks::BuildCharacter(LookContent::Shared(), character->transform(), rider);
    // A bot out of view keeps its animation clock but not its pose, and one drawn coarse is posed
    // every second frame; the player's rider always moves (the camera and its effects follow it).
    auto cullPose = [isPlayer, riderGroup, detail](CharacterEquipment* rig) {
        // Callers may pass a null rig, as happens below when the skinner has no items yet.
        if (isPlayer || !rig) return;
        if (auto* animator = rig->gameObject()->GetComponent<Animator>()) {
            animator->CullWith(riderGroup);
            animator->PoseRateFrom(detail);
            // Its flames and foot trails hang from bones that hold still while the bot is unseen.
            std::vector<ParticleSystem*> systems;
            rig->gameObject()->GetComponentsInChildren(systems, true);
            for (ParticleSystem* ps : systems) ps->EmitFromWhileUnseen(riderGroup, rig->transform());
        }
    };
    // The first rig is handled by hand: onRigChanged is assigned after BuildCharacter has
    // returned, so it cannot have reported that rig.
    cullPose(skinner->items);
    presenter->crownBinding = skinner->items ? skinner->items->CrownBinding() : nullptr;
    // A new rig brings its own crown binding and animator, so both steps are repeated for it;
    // otherwise the presenter would keep pointing at the old rig. The rig must not be null here,
    // since its binding is read before cullPose checks it.
    skinner->onRigChanged = [presenter, cullPose](CharacterEquipment* rig) {
        presenter->crownBinding = rig->CrownBinding();
        cullPose(rig);
    };
    if (!isPlayer) {
        // A bot flies a random jetpack (its random skin is drawn by the skinner); the player's
        // stored one is put on when the race starts.
        Transform* binding = skinner->items ? skinner->items->JetpackBinding() : nullptr;
        // The random index is cast straight to JetpackType, so the enum has to count up from 0 in
        // step with the name list. With no rig, binding or jetpack the step is skipped.
        if (auto* jetpack = binding ? binding->gameObject()->GetComponentInChildren<JetpackEquipment>(true) : nullptr)
            jetpack->ChangeJetpack(static_cast<JetpackType>(Random::Range(0, (int)JetpackTypeNames().size())));
    }

    if (!isPlayer) {
        // The bot's sensor: the mover rides the centre line, the rider body is what must get through.
        auto* avoidance = mover->AddComponent<ObstacleAvoidance>();
        avoidance->center = mover->transform();
        avoidance->player = rider->transform();
    }
    AttachPickupParts(rider, model->transform(), isPlayer);

    presenter->agent = agent;
    presenter->system = system;
    if (!isPlayer) {
        // The label hangs from the rider and not from Model, so it follows the body without
        // swinging as the visual root turns.
        GameObject* label = GameObject::Create("Label", rider->transform());
        label->transform()->SetLocalPosition({0.f, LabelHeight, 0.f});
        GameObject* nickname = GameObject::Create("Nickname", label->transform());
        nickname->AddComponent<WorldLabel>();
        presenter->nicknameText = nickname->transform();
    }
    return root;
}

// Opens no BuildScope of its own: it relies on the caller's, as in Build, to keep the parts asleep
// until their fields are filled.
void RacerAssembly::AttachPickupParts(GameObject* rider, Transform* orientationRoot, bool isPlayer) {
    // These are the shared pickup values, not the RacerTuning that Build calls t.
    const PickupTuning& t = PickupTuning::Shared();
    if (isPlayer) {
        auto* player = rider->AddComponent<RiderPlayer>();
        player->pickupDistance = t.pickupDistance;
        player->pickupDistanceMagneto = t.pickupDistanceMagneto;
        player->superSpeedMultiplier = t.superSpeedMultiplier;
        player->magnetoDurationSeconds = t.magnetoDurationSeconds;
        player->forceFieldDurationSeconds = t.forceFieldDurationSeconds;
        player->superSpeedDurationSeconds = t.superSpeedDurationSeconds;
        auto* hum = rider->AddComponent<AudioSource>();
        hum->playOnAwake = false;
        hum->SetClip(SoundContent::Shared().Clip("forceFieldHum"));
        auto* effects = rider->AddComponent<RiderEffects>();
        effects->magnet = PickupLooks::MagnetShell(rider->transform());
        effects->forceField = PickupLooks::ForceFieldShell(rider->transform());
        effects->superSpeed = PickupLooks::SpeedStream(rider->transform())->GetComponent<ParticleSystem>();
        // Stored as a function, unlike the shells above: nothing is built until it is called with
        // a parent.
        effects->finalFx = [](Transform* parent) { return FinalFx::Build(parent); };
    }
    auto* collision = rider->AddComponent<RiderCollision>();
    collision->dirtCollisionParticles = FxTemplates::Dirt();
    // On the player these two fields keep their defaults.
    if (!isPlayer) {
        collision->hitEffect = FxTemplates::HitEffect();
        collision->bombTemplate = PickupLooks::StuckBomb();
    }
    auto* finish = rider->AddComponent<RacerFinish>();
    finish->orientationRoot = orientationRoot;
    finish->duration = t.finishDuration;
    finish->minSplineHeight = t.minSplineHeight;
    finish->maxSplineHeight = t.maxSplineHeight;
    auto* hangout = rider->AddComponent<RacerHangout>();
    hangout->hangoutDistance = t.hangoutDistance;
    hangout->duration = t.hangoutDuration;
}

Template RacerAssembly::MakeTemplate(const RacerTuning& tuning, bool isPlayer) {
    // The tuning is captured by value, so the template may outlive the caller's object, and later
    // changes to that object do not reach racers built from it.
    return [tuning, isPlayer](Transform* parent) { return Build(tuning, isPlayer, parent); };
}

}  // namespace skylane
