#pragma once
// Sorts out what a rider body touched. An obstacle slows the racer and pushes it back (the player
// also breaks it, and with the force field only breaks it); a bot that touches the player gets a
// bomb if the player holds one, or is knocked out of the race for 0.3 s; the player flying through
// a trick ring earns a trick; the finish trigger ends the racer's run and starts its finish
// flight. Scrapes on anything but the platform throw dirt.
//
// The bomb's fuse is the countdown sound: it explodes when the sound manager reports the end of
// it. When no countdown plays (sound off, no clip), a game-time timer of the countdown's length
// stands in, and a backstop timer a little longer than the playback covers a report that never
// comes. Whichever fires first explodes the bomb; later ones find it gone and do nothing.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/math/Mathf.h"
#include "engine/rx/Disposable.h"
#include "engine/rx/Subject.h"

namespace skylane {

class RiderSystem;
class RiderPlayer;
class RacerPresenter;

struct ObstacleHit {
    float stopSpeed = 1.f;  // speed factor
    float distance = 0.f;   // units pushed back
};

class RiderCollision : public engine::Component {
public:
    static constexpr float KnockImpulse = 5.f;
    static constexpr float KnockOutSeconds = 0.3f;
    static constexpr float DefaultFuseSeconds = 2.f;  // when no countdown clip is known
    static constexpr float BackstopMargin = 1.5f;     // seconds past the countdown's report

    engine::Template dirtCollisionParticles;  // none: this racer throws no dirt
    engine::Template hitEffect;
    engine::Template bombTemplate;

    engine::rx::Subject<ObstacleHit> OnObstacleCollided;
    static inline engine::rx::Subject<engine::rx::Unit> OnTrickCollided;
    // Bombs stuck on bots and bots exploded in this process (the race report reads them).
    static inline int BombsUsed = 0, BotsExploded = 0;

    void Awake() override;
    void OnDisable() override;
    void ReportObstacle(float stopSpeed, float distance);
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionStay(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider* other) override;
    bool WantsUpdates() const override { return false; }

    bool IsPlayer() const { return _isPLayer; }
    // The contact of this bot with the player, at point p with normal n.
    void OnPlayerContact(const engine::Vector3& p, const engine::Vector3& n);
    // Seconds the countdown lasts (the fuse used when the sound does not play).
    static float CountdownSeconds();

private:
    void ThrowDirt(const engine::Collision& collision);
    void Explode(int racerId, engine::Weak<RacerPresenter> racer, engine::Weak<engine::GameObject> bomb);
    // Explodes the armed bomb if it is still bomb `serial`: the sound's report and the backstop
    // timer both call it, and the first one wins.
    void FireArmed(uint64_t serial);
    RacerPresenter* Presenter() const;

    bool _isPLayer = false;
    RiderSystem* _riderSystem = nullptr;
    RiderPlayer* _riderPlayer = nullptr;
    engine::rx::CompositeDisposable _disposable;
    engine::Weak<engine::GameObject>
        _hit;  // this bot's hit flash, made hidden with the bot and shown at every bump
    engine::Weak<engine::GameObject> _bomb;  // the bomb it gets, made hidden with it
    struct Armed {
        uint64_t serial = 0;  // 0: none ticking
        int racerId = 0;
        engine::Weak<RacerPresenter> racer;
        engine::Weak<engine::GameObject> bomb;
    } _armed;
    uint64_t _bombSerial = 0;
};

}  // namespace skylane
