/*
 * Takes a pickup from spawn to being collected. Update measures the distance to the rider and
 * either takes the pickup or latches it into following; FixedUpdate then steers its body until a
 * physics callback reports contact. These routes meet in Picked, which lets only the first one
 * through. Distance and magnet need SetRiderPlayer to have been called, while touch works without
 * it. The sound count, object list and notifications are static, shared between pickups.
 */
#include "game/pickups/Collectible.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/loop/FrameLoop.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Haptics.h"
#include "game/audio/SoundManager.h"
#include "game/fx/ParticlePool.h"
#include "game/pickups/RiderPlayer.h"
#include "game/services/AppTool.h"

namespace skylane {
using namespace engine;

namespace {
// Indexed by the enum's numeric value, so the order must match CollectibleType: Magneto is 1 and
// reads "magnet".
constexpr std::string_view Names[CollectibleTypeCount] = {"coin",       "magnet", "forceField",
                                                          "superSpeed", "bomb",   "key"};
}

// An integer cast to the enum can lie outside it: 9 yields "?" instead of reading past the table.
std::string_view CollectibleTypeName(CollectibleType t) {
    const int i = static_cast<int>(t);
    return i >= 0 && i < CollectibleTypeCount ? Names[i] : std::string_view("?");
}

std::optional<CollectibleType> CollectibleTypeFromName(std::string_view name) {
    for (int i = 0; i < CollectibleTypeCount; ++i)
        if (Names[i] == name) return static_cast<CollectibleType>(i);
    return std::nullopt;
}

Collectible::Notification& Collectible::NotificationFor(CollectibleType t) {
    switch (t) {
        case CollectibleType::Coin:
            return OnCoinCollected;
        case CollectibleType::Magneto:
            return OnMagnetoCollected;
        case CollectibleType::ForceField:
            return OnForceFieldCollected;
        case CollectibleType::SuperSpeed:
            return OnSuperSpeedCollected;
        case CollectibleType::Bomb:
            return OnBombCollected;
        case CollectibleType::Key:
            return OnKeyCollected;
    }
    throw std::out_of_range("Collectible: unknown collectible type " + std::to_string(static_cast<int>(t)));
}

// Called from Awake and from GetSoundVolumeMulty, since the static sound path can run before any
// pickup wakes; the function-local static registers the hooks just once.
void Collectible::HookReset() {
    // A world reset drops every object: the class-wide list and sound window go with them. A scene
    // load closes the sound windows too: windows opened before it no longer count down the ladder.
    static const bool resetHooked = [] {
        FrameLoop::AddResetHook([] {
            AllCollectibles.clear();
            _concurrentSounds = 0;
            ++_soundWindowGeneration;
        });
        SceneManager::AddSceneLoaded([](const Scene&) {
            _concurrentSounds = 0;
            ++_soundWindowGeneration;
        });
        return true;
    }();
    (void)resetHooked;
}

void Collectible::Awake() {
    HookReset();
    _childTransform = transform();
    _rigidbody = GetComponent<Rigidbody>();
    if (_rigidbody) {
        // FixedUpdate moves this body by setting its velocity, so it must not be kinematic, and
        // drag would eat into that speed.
        _rigidbody->SetIsKinematic(false);
        _rigidbody->SetFreezeRotation(true);
        _rigidbody->SetDrag(0.f);
        _rigidbody->SetAngularDrag(0.f);
    }
    AllCollectibles.push_back(gameObject());
}

void Collectible::OnDestroy() {
    // The tween scales this object's transform, so it must not outlive it.
    _scaleAnimation.Kill();
    for (size_t i = 0; i < AllCollectibles.size(); ++i)
        if (AllCollectibles[i] == gameObject()) {
            AllCollectibles.erase(AllCollectibles.begin() + (std::ptrdiff_t)i);
            break;
        }
}

// The rider's transform and body are kept as raw pointers, so Update and FixedUpdate test the weak
// _riderPlayer before using them. Passing null clears all three and stops both.
void Collectible::SetRiderPlayer(RiderPlayer* rider) {
    _riderPlayer = rider;
    _playerTransform = rider ? rider->transform() : nullptr;
    _playerRigidbody = rider ? rider->GetComponent<Rigidbody>() : nullptr;
}

void Collectible::Update() {
    RiderPlayer* rider = _riderPlayer.get();
    if (_picked || !rider || _followPlayer) return;
    const float d = Vec3::Distance(_playerTransform->position(), _childTransform->position());
    if (d > rider->GetPickupDistance()) return;
    if (!rider->IsMagnetModeActive()) {
        Picked(_childTransform->position());
        return;
    }
    // From here on Update returns early, so a magnet that runs out cannot release the pickup.
    _followPlayer = true;
    _scaleAnimation = Tweens::Scale(_childTransform, 0.8f, _followDuration);
}

void Collectible::FixedUpdate() {
    if (!_followPlayer || _picked || !_rigidbody || !_riderPlayer.get()) return;
    const float target = (_playerRigidbody ? Vec3::Magnitude(_playerRigidbody->velocity()) : 0.f) + 10.f;
    // With a 0.02 s step the blend is 0.2: for a rider at 30 the target is 40, and the speed
    // climbs 0, 8, 14.4.
    _speed = Mathf::Lerp(_speed, target, Time::FixedDeltaTime() * 10.f);
    const Vector3 to = _playerTransform->position() - _childTransform->position();
    _rigidbody->SetVelocity(Vec3::Normalize(to) * _speed);
}

void Collectible::OnTriggerEnter(Collider* other) {
    if (!other || !other->GetComponent<RiderPlayer>()) return;
    Picked(other->ClosestPoint(_childTransform->position()));
}

void Collectible::OnCollisionEnter(const Collision& collision) {
    if (!collision.collider || !collision.collider->GetComponent<RiderPlayer>()) return;
    Picked(collision.contactCount() > 0 ? collision.GetContact(0).point : _childTransform->position());
}

// The factor is taken before this sound is counted: 1 with no window open, 0.7 with three, 0 with
// ten or more. Silent requests open a window too, and so prolong the silence; with sound switched
// off nothing is counted.
float Collectible::GetSoundVolumeMulty() {
    HookReset();
    if (!AppTool::IsOpenSound()) return 0.f;
    const float factor =
        Mathf::Clamp01((float)(MaxConcurrentSounds - _concurrentSounds) / (float)MaxConcurrentSounds);
    ++_concurrentSounds;
    // The window is a plain tween so it runs on the same clock as every other tween. It closes
    // however the tween ends (completed or killed), once, and only in the scene that opened it.
    const int generation = _soundWindowGeneration;
    Tweens::To([] { return 0.f; }, [](float) {}, 1.f, ConcurrentSoundWindow)
        .SetEase(Ease::Linear)
        .OnKill([generation] {
            // A window from before a reset holds an old generation; letting it decrement would
            // remove a sound counted since.
            if (generation == _soundWindowGeneration && _concurrentSounds > 0) --_concurrentSounds;
        });
    return factor;
}

void Collectible::Picked(const Vector3& position) {
    if (_picked) return;
    // Set first, so a second contact or an observer calling back in cannot count the pickup twice.
    _picked = true;
    ++PickedCount;
    const float volume = GetSoundVolumeMulty();
    if (ParticlePool* pool = ParticlePool::Instance()) pool->Play(position, ParticleFx::PickupFx);
    if (volume > 0.f && SoundManager::HasInstance())
        SoundManager::Instance()->PlaySoundPositioned(GameSound::GameCoinPickup, volume, 1.f,
                                                      _childTransform->position());
    gameObject()->SetActive(false);
    if (type == CollectibleType::Coin) Haptics::Instance().LightImpact();
    // Raised last, so observers find the pickup already counted and hidden.
    Notification& n = NotificationFor(type);
    if (n.HasObservers()) n.OnNext(rx::Unit{});
}

}  // namespace skylane
