/*
 * Builds the race in Start and takes it apart in Destruct. Start has the builder make the stored
 * level, picks out the crown and the player's racer, and aims the camera at that racer. It then
 * copies the racers, waypoints and level setup into fields before handing itself to the
 * WorldController, and places the finish line last. OnDestroy runs Destruct before it drops the
 * controller. The camera is also tracked through weak handles, because teardown can reach it after
 * it has gone.
 */
#include "game/flow/World.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Memory.h"
#include "engine/tasks/Tasks.h"
#include "engine/platform/SettingsStore.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/CameraRig.h"
#include "engine/tween/Tween.h"
#include "game/audio/SoundContent.h"
#include "game/flow/WorldController.h"
#include "game/fx/CameraFX.h"
#include "game/level/CrownHolderAttribute.h"
#include "game/level/LevelSetup.h"
#include "game/level/WorldBuilder.h"
#include "game/progression/PlayerStorage.h"
#include "game/race/Block.h"
#include "game/pickups/FinishLine.h"
#include "game/race/LockCameraAxis.h"
#include "game/race/OrientToTarget.h"
#include "game/race/RacerPresenter.h"
#include "game/race/RiderSystem.h"

namespace skylane {
using namespace engine;

World::World()
    : _worldController(std::make_unique<skylane::WorldController>()),
      _playerStorage(std::make_unique<skylane::PlayerStorage>(SettingsStore::Instance())) {}

// Defaulted here and not in the header, where WorldController and PlayerStorage are only declared:
// unique_ptr needs the complete types to delete them.
World::~World() = default;

namespace {
// Depth-first search that tests the object itself before its children; the first match wins, and
// null means no object in the subtree has the tag.
GameObject* FindTagged(Transform* t, const std::string& tag) {
    if (t->gameObject()->CompareTag(tag)) return t->gameObject();
    for (Transform* ch : t->children())
        if (GameObject* g = FindTagged(ch, tag)) return g;
    return nullptr;
}
}  // namespace

void World::Awake() {
    if (virtualCamera) _lockCamera = virtualCamera->GetComponent<LockCameraAxis>();
}

void World::Start() {
    // Second try, for a virtualCamera that was assigned only after Awake ran.
    if (!_lockCamera && virtualCamera) _lockCamera = virtualCamera->GetComponent<LockCameraAxis>();
    _virtualCameraAlive = virtualCamera;
    _lockCameraAlive = _lockCamera;
    builder->Build(_playerStorage->GetLevel());
    AudioSource* crownSound = nullptr;
    for (GameObject* staff : builder->GetStaff())
        if (auto* holder = staff->GetComponent<CrownHolderAttribute>()) {
            _crown = holder->GetCrown();
            // Cleared for each holder so that crown and sound come from the same one. With two
            // holders, the last supplies both, and the sound stays null if it has no audio source.
            crownSound = nullptr;
            if (Transform* t = holder->GetAudioSource()) {
                crownSound = t->gameObject()->GetComponent<AudioSource>();
                if (!crownSound) {
                    // Only a source added here gets the crown clip; one already on the object
                    // keeps its own settings.
                    crownSound = t->gameObject()->AddComponent<AudioSource>();
                    crownSound->playOnAwake = false;
                    crownSound->SetClip(SoundContent::Shared().Clip("crown"));
                }
            }
        }
    _crownSound = crownSound;
    RacerPresenter* player = nullptr;
    for (RacerPresenter* r : builder->GetRacers())
        if (r->IsPlayer()) player = r;
    // Leaving here keeps the controller uninitialised, the racer and waypoint lists empty, and no
    // finish line is placed.
    if (!player) {
        Log::Error("World: the level holds no player racer; the race does not start");
        return;
    }
    _cameraTarget = player->System()->OrientToTarget()->GetOrientationRoot();
    if (virtualCamera)
        if (auto* vcam = virtualCamera->GetComponent<VirtualCamera>()) {
            vcam->SetFollow(_cameraTarget);
            vcam->SetLookAt(_cameraTarget);
        }
    if (_lockCamera) _lockCamera->SetOrientToTarget(player->System()->OrientToTarget());
    if (!player->GetComponent<CameraFX>()) {
        auto* shake = player->gameObject()->AddComponent<CameraFX>();
        // The hook holds the camera weakly, so it answers null once the camera is destroyed.
        shake->findCamera = [camera = Weak<GameObject>(virtualCamera)]() -> VirtualCamera* {
            GameObject* go = camera.get();
            return go ? go->GetComponent<VirtualCamera>() : nullptr;
        };
    }
    _waypoints = builder->GetWaypoints();
    _currentLevel = builder->GetLevelSetup();
    _racers.clear();
    for (RacerPresenter* r : builder->GetRacers()) _racers.push_back(r->transform());
    // Comes after the lists and level setup are filled, since the controller can read them through
    // this World.
    _worldController->Initialize(this);
    PlaceFinishLine();
    // The build's scratch (parsed level, meshes before upload) and the driver's work on the first
    // frames (shader variants, uploads) are freed by then: their pages go back rather than
    // staying resident for the whole race.
    Tasks::DelayedCall(FreePagesAfterSeconds, [] { Memory::ReleaseFreePages(); }, true);
}

void World::PlaceFinishLine() {
    // The finish block carries the "Finish"-tagged trigger; without one the last waypoint is the line.
    Vector3 position(0.f);
    Quaternion rotation = Quat::Identity();
    GameObject* finish = nullptr;
    const auto& blocks = builder->GetBlocks();
    // Only the last block is searched, so a "Finish" tag on an earlier block has no effect.
    if (!blocks.empty()) finish = FindTagged(blocks.back()->transform(), "Finish");
    if (finish) {
        position = finish->transform()->position();
        // Position comes from the trigger but rotation from the block's end.
        rotation = blocks.back()->GetEnd()->rotation();
    } else if (_waypoints.size() >= 2) {
        position = _waypoints.back()->position();
        // Faces along the last stretch: waypoints at z 90 and z 100 give a gate looking along +z.
        rotation = Quat::LookRotation(position - _waypoints[_waypoints.size() - 2]->position());
    } else {
        return;
    }
    // Parented directly to this World, because GetFinishLine looks only at direct children.
    GameObject* gate = GameObject::Create("FinishLine", transform());
    gate->transform()->SetPositionAndRotation(position, rotation);
    gate->AddComponent<FinishLine>()->race = _worldController.get();
}

FinishLine* World::GetFinishLine() const {
    for (Transform* ch : transform()->children())
        if (auto* f = ch->gameObject()->GetComponent<FinishLine>()) return f;
    return nullptr;
}

void World::SetBackgroundMusic(bool state) {
    _musicOn = state;
    if (!backgroundMusic) return;
    AudioSource* music = backgroundMusic;
    if (state) {
        music->Play();
        // Fades from the current volume. From 0 to the default 0.3, OutQuad is at 75 % after 5 of
        // the 10 seconds, so 0.225.
        Tweens::To([music] { return music->volume(); }, [music](float v) { music->SetVolume(v); },
                   backgroundMusicMaxVolume, 10.f)
            .SetEase(Ease::OutQuad)
            .SetTarget(music);
    } else {
        // Playback stops only when the one-second fade has finished, so the music is not cut off.
        Tweens::To([music] { return music->volume(); }, [music](float v) { music->SetVolume(v); }, 0.f, 1.f)
            .SetEase(Ease::OutQuad)
            .SetTarget(music)
            .OnComplete([music] { music->Stop(); });
    }
}

void World::Destruct() {
    // OnDestroy calls this again after an earlier explicit call; the flag makes the second run do
    // nothing.
    if (_destructed) return;
    _destructed = true;
    // At scene teardown the camera may already be gone: only touch what still exists.
    if (LockCameraAxis* lock = _lockCameraAlive.get()) lock->SetOrientToTarget(nullptr);
    if (GameObject* camera = _virtualCameraAlive.get())
        if (auto* vcam = camera->GetComponent<VirtualCamera>()) {
            // The camera is moved off the player's orientation root and onto this World before the
            // builder tears the level down.
            vcam->SetFollow(transform());
            vcam->SetLookAt(transform());
        }
    _cameraTarget = transform();
    if (builder) builder->Destruct();
    _crown = nullptr;
    _racers.clear();
    _waypoints.clear();
}

void World::OnDestroy() {
    Destruct();
    _worldController.reset();  // its subscriptions end with the scene
}

}  // namespace skylane
