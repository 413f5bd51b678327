/*
 * Turns physics callbacks on a rider body into race effects: slowdowns, tricks, bombs, knock-outs
 * and the finish. Contact between a bot and the player is handled on the bot's side, in
 * OnPlayerContact, which either arms a bomb or takes the bot out of the registry briefly. An armed
 * bomb waits in one record stamped with a serial; the countdown sound and a timer both lead to
 * FireArmed, which empties the record before calling Explode. Timers live in a container that is
 * cleared when the component is disabled.
 */
#include "game/pickups/RiderCollision.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/rx/Observable.h"
#include "game/audio/SoundManager.h"
#include "game/race/RaceContext.h"
#include "game/fx/FeedbackManager.h"
#include "game/fx/ParticlePool.h"
#include "game/pickups/ObstacleAttribute.h"
#include "game/pickups/RacerFinish.h"
#include "game/pickups/RiderPlayer.h"
#include "game/pickups/SimpleMeshExploder.h"
#include "game/progression/PlayerController.h"
#include "game/race/RacerController.h"
#include "game/race/RacerPresenter.h"
#include "game/race/RiderAnimation.h"
#include "game/race/RiderSystem.h"
#include "game/race/WaypointsAgent.h"
#include "game/race/WaypointsMover.h"

namespace skylane {
using namespace engine;

// Having a RiderPlayer on the same object is what makes this the player; the other callbacks
// branch on that flag.
void RiderCollision::Awake() {
    _riderPlayer = GetComponent<RiderPlayer>();
    _isPLayer = _riderPlayer != nullptr;
    _riderSystem = GetComponent<RiderSystem>();
    _disposable.Reserve(16);
    // A bot's hit flash and the bomb it may get are made with it, hidden until needed: bumping and
    // bombing allocate nothing.
    if (!_isPLayer && _riderSystem) {
        BuildScope scope;
        if (hitEffect && !_hit.get())
            if (GameObject* hit = Instantiate(hitEffect, _riderSystem->transform())) {
                hit->SetActive(false);
                _hit = hit;
            }
        if (bombTemplate && !_bomb.get())
            if (GameObject* bomb = Instantiate(bombTemplate, _riderSystem->transform())) {
                bomb->SetActive(false);
                _bomb = bomb;
            }
        // Their particles wake only when first shown: their room is made now.
        std::vector<ParticleSystem*> systems;
        for (GameObject* go : {_hit.get(), _bomb.get()})
            if (go) go->GetComponentsInChildren(systems, true);
        for (ParticleSystem* ps : systems) ps->Reserve();
    }
}

// The bomb timer captures this component directly, so it must not outlive it. Clearing, unlike
// disposing, leaves the container able to take new timers after the component is enabled again.
void RiderCollision::OnDisable() { _disposable.Clear(); }

void RiderCollision::ThrowDirt(const Collision& c) {
    // The template serves only as an on/off switch here; the particles themselves come from the
    // shared pool.
    if (!dirtCollisionParticles || c.contactCount() == 0 || !c.gameObject ||
        c.gameObject->CompareTag("Platform"))
        return;
    if (ParticlePool* pool = ParticlePool::Instance())
        pool->Play(c.GetContact(0).point, ParticleFx::DirtParticles);
}

void RiderCollision::ReportObstacle(float stopSpeed, float distance) {
    // The rider body is pushed back first, then the listeners hear of the hit.
    if (_riderSystem) _riderSystem->OnPlayerCollidedWithObstacle(stopSpeed, distance);
    OnObstacleCollided.OnNext({stopSpeed, distance});
}

void RiderCollision::OnCollisionEnter(const Collision& c) {
    ThrowDirt(c);
    if (!c.gameObject) return;
    // Searching the parents lets a hit on any child collider of an obstacle count as a hit on the
    // obstacle.
    if (auto* obstacle = c.gameObject->GetComponentInParent<ObstacleAttribute>()) {
        if (_isPLayer) {
            const bool forceField = _riderPlayer->IsForceFieldModeActive();
            obstacle->Damaged(forceField, SimpleMeshExploder::Instance());
            // With the force field the obstacle has been damaged, but returning here spares the
            // player the slowdown and the push back.
            if (forceField) return;
        }
        ReportObstacle(obstacle->GetStopSpeed(), obstacle->GetDistance());
        return;
    }
    // Only the bot acts on this pair. The player's own callback for the same contact matches no
    // branch, so one bump is not handled twice.
    if (!_isPLayer && c.collider && c.collider->GetComponent<RiderPlayer>() && c.contactCount() > 0) {
        const ContactPoint& contact = c.GetContact(0);
        Vector3 p = contact.point;
        // Moves the point onto the bot's own collider, so that the flash and the bomb sit on its
        // surface.
        if (auto* own = GetComponent<Collider>()) p = own->ClosestPoint(contact.point);
        OnPlayerContact(p, contact.normal);
    }
}

void RiderCollision::OnCollisionStay(const Collision& c) {
    // Only the player keeps throwing dirt while scraping along; a bot does so just on first
    // contact.
    if (_isPLayer) ThrowDirt(c);
    if (!c.gameObject) return;
    // The obstacle is still there (a frame, or one that only the force field breaks).
    if (auto* obstacle = c.gameObject->GetComponentInParent<ObstacleAttribute>())
        ReportObstacle(obstacle->GetStopSpeed(), obstacle->GetDistance());
}

void RiderCollision::OnTriggerEnter(Collider* other) {
    if (!other) return;
    // Tricks belong to the player alone, and a ring never goes on to the finish check below.
    if (_isPLayer && other->gameObject()->GetComponentInParent<TrickAttribute>()) {
        if (OnTrickCollided.HasObservers()) OnTrickCollided.OnNext(rx::Unit{});
        // The rider shows the trick it was paid for.
        if (_riderSystem && _riderSystem->RacerSkinner()) _riderSystem->RacerSkinner()->TrickAnimation();
        return;
    }
    if (other->gameObject()->CompareTag("Finish") && _riderSystem) {
        if (WaypointsAgent* agent = _riderSystem->MoveAgent())
            if (WaypointsMover* mover = agent->WaypointsMover()) mover->Finished();
        if (auto* finish = _riderSystem->GetComponent<RacerFinish>()) finish->Finish();
    }
}

RacerPresenter* RiderCollision::Presenter() const {
    return _riderSystem ? _riderSystem->gameObject()->GetComponentInParent<RacerPresenter>(true) : nullptr;
}

// Clip length divided by the mean of the pitch range, as a higher pitch plays faster: a 3 s clip
// with pitches 1 to 2 lasts 3 / 1.5 = 2 s. A missing clip, zero length or zero pitch falls back to
// the default fuse.
float RiderCollision::CountdownSeconds() {
    if (SoundManager::HasInstance())
        if (const auto* entries = SoundManager::Instance()->EntriesFor(GameSound::GameBombCountDown))
            if (!entries->empty() && entries->front().audioClip) {
                const float pitch = 0.5f * (entries->front().pitchLow + entries->front().pitchHigh);
                const float length = entries->front().audioClip->length();
                if (length > 0.f && pitch > 0.f) return length / pitch;
            }
    return DefaultFuseSeconds;
}

void RiderCollision::OnPlayerContact(const Vector3& p, const Vector3& n) {
    if (!_riderSystem) return;
    IRaceContext* wc = _riderSystem->Race();
    if (!wc) return;
    RacerController* registry = wc->Racers();
    const int id = _riderSystem->GetId();
    RacerPresenter* racer = Presenter();
    // A knocked-out bot is absent from the registry, so further bumps before its return are
    // ignored; one that already carries a bomb is turned away too.
    if (!registry->HasRacer(id) || !racer || racer->IsBombed()) return;
    Transform* body = _riderSystem->transform();
    if (GameObject* hit = _hit.get()) {
        hit->SetActive(false);  // showing it again replays it
        hit->transform()->SetPosition(p);
        hit->SetActive(true);
    } else if (hitEffect) {
        _hit = Instantiate(hitEffect, p, Quat::Identity(), body);
    }
    auto* rigidbody = GetComponent<Rigidbody>();
    // Normalizing first gives the push a strength of 5 whatever the length of the normal passed
    // in.
    const Vector3 push = Vec3::Normalize(n) * KnockImpulse;
    PlayerController* player = wc->Player();
    // TryBomb is asked only after the checks above, so an ignored contact cannot use up a bomb.
    if (player && player->TryBomb()) {
        ++BombsUsed;
        racer->Bombed();
        GameObject* bomb = _bomb.get();
        if (bomb) {
            bomb->transform()->SetPositionAndRotation(p, body->rotation());
            bomb->SetActive(true);
        } else if (bombTemplate) {
            bomb = Instantiate(bombTemplate, p, body->rotation(), body);
        }
        if (rigidbody) rigidbody->AddForceAtPosition(push, p, ForceMode::Impulse);
        // Serials start at 1, because 0 in the record means that nothing is ticking.
        const uint64_t serial = ++_bombSerial;
        _armed = Armed{serial, id, Weak<RacerPresenter>(racer), Weak<GameObject>(bomb)};
        const float fuse = CountdownSeconds();
        bool counting = false;
        if (SoundManager::HasInstance()) {
            SoundManager* sounds = SoundManager::Instance();
            sounds->PlaySoundPositioned(GameSound::GameBombAttach, p);
            // The sound may end after this bot is gone, so its callback holds a weak reference.
            // The serial keeps a late report from setting off a newer bomb.
            Weak<RiderCollision> self(this);
            counting = sounds->PlaySoundPositioned(GameSound::GameBombCountDown, p, [self, serial](GameSound) {
                if (RiderCollision* me = self.get()) me->FireArmed(serial);
            }) != nullptr;
        }
        // With a 2 s fuse the timer runs 2 s when no sound plays. When one does, it waits 3.5 s
        // plus the release margin, leaving the sound's own report to come first.
        const double wait = counting ? fuse + SoundManager::RELEASE_MARGIN + BackstopMargin : fuse;
        _disposable.Add(rx::Observable::Timer(wait).Subscribe([this, serial](int64_t) { FireArmed(serial); }));
        return;
    }
    // No bomb was available, so the bot leaves the registry, is pushed away and is added back
    // after the knock-out time, provided its presenter still exists.
    registry->RemoveRacer(id);
    if (rigidbody) rigidbody->AddForce(push, ForceMode::Impulse);
    Weak<RacerPresenter> racerRef(racer);
    _disposable.Add(rx::Observable::Timer(KnockOutSeconds).Subscribe([registry, racerRef](int64_t) {
        if (RacerPresenter* r = racerRef.get()) registry->AddRacer(r);
    }));
}

void RiderCollision::FireArmed(uint64_t serial) {
    // If bomb 3 is armed, a call with 2 is stale and returns. After 3 has fired the record holds
    // 0, so a second call with 3 returns as well.
    if (serial == 0 || _armed.serial != serial) return;
    // The record is emptied before the explosion, so anything that calls back in during it finds
    // no bomb armed.
    Armed armed = std::move(_armed);
    _armed = Armed{};
    Explode(armed.racerId, std::move(armed.racer), std::move(armed.bomb));
}

void RiderCollision::Explode(int racerId, Weak<RacerPresenter> racerRef, Weak<GameObject> bombRef) {
    RacerPresenter* racer = racerRef.get();
    // The weak reference is empty if the racer was destroyed while the bomb ticked; nothing is
    // counted or played then.
    if (!racer || !_riderSystem) return;
    ++BotsExploded;
    if (IRaceContext* wc = _riderSystem->Race()) {
        RacerController* registry = wc->Racers();
        registry->RemoveRacer(racerId);
        // The leader's crown rides on its head: it stays in the race when its wearer blows up.
        if (Transform* crown = registry->Crown(); crown && crown->IsChildOf(racer->transform()))
            crown->SetParent(nullptr, true);
    }
    GameObject* bomb = bombRef.get();
    // Falls back to the rider's own position when the bomb object has gone.
    const Vector3 at = bomb ? bomb->transform()->position() : transform()->position();
    if (ParticlePool* pool = ParticlePool::Instance()) pool->Play(at, ParticleFx::BombFx);
    if (SoundManager::HasInstance())
        SoundManager::Instance()->PlaySoundPositioned(GameSound::GameBombExplosion, at);
    if (FeedbackManager* feedback = FeedbackManager::Instance()) feedback->PlayExplodeFeedback();
    // Destruction comes last, as the crown check and the blast position above still read these
    // objects.
    Destroy(racer->gameObject());
    if (bomb) Destroy(bomb);
}

}  // namespace skylane
