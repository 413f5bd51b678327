#pragma once
// A pickup on the track. Only the player's rider takes it: by coming within the rider's pickup
// distance, or by touching it. With the magnet on, a pickup within the (much larger) magnet
// distance is caught instead: it shrinks and flies at the rider, faster than the rider, until it
// touches it — even after the magnet has run out. Taking it plays the sparkle and the coin sound
// (quieter the more pickups were taken in the last 0.3 s, silent from the eleventh), hides it and
// raises its kind's class-wide notification.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Mathf.h"
#include "engine/rx/Subject.h"
#include "engine/tween/Tween.h"
#include "game/pickups/CollectibleType.h"

namespace engine {
class Rigidbody;
}

namespace skylane {

class RiderPlayer;

class Collectible : public engine::Component {
public:
    using Notification = engine::rx::Subject<engine::rx::Unit>;
    static inline Notification OnCoinCollected, OnMagnetoCollected, OnForceFieldCollected,
        OnSuperSpeedCollected, OnBombCollected, OnKeyCollected;
    // Every pickup created so far (the world builder empties it at teardown).
    static inline std::vector<engine::GameObject*> AllCollectibles;
    static constexpr int MaxConcurrentSounds = 10;
    static constexpr float ConcurrentSoundWindow = 0.3f;  // seconds a pickup sound counts as concurrent

    CollectibleType type = CollectibleType::Coin;
    float _followDuration = 0.5f;  // seconds of the shrink when the magnet catches it

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    void SetRiderPlayer(RiderPlayer* rider);
    CollectibleType Type() const { return type; }
    bool IsPicked() const { return _picked; }
    bool IsFollowing() const { return _followPlayer; }
    void Picked(const engine::Vector3& position);

    // The volume factor of the next pickup sound (and the bookkeeping of the concurrent count).
    static float GetSoundVolumeMulty();
    static int ConcurrentSounds() { return _concurrentSounds; }
    // Pickups taken since the counter was last reset (the race report reads it).
    static inline int PickedCount = 0;
    static Notification& NotificationFor(CollectibleType type);

private:
    static void HookReset();
    static inline int _concurrentSounds = 0;
    static inline int _soundWindowGeneration = 0;

    engine::Transform* _childTransform = nullptr;
    engine::Transform* _playerTransform = nullptr;
    engine::Rigidbody* _playerRigidbody = nullptr;
    engine::Rigidbody* _rigidbody = nullptr;
    engine::Weak<RiderPlayer> _riderPlayer;
    engine::Tween _scaleAnimation;
    float _speed = 0.f;
    bool _followPlayer = false;
    bool _picked = false;
};

}  // namespace skylane
