/*
 * Counts the hits on an obstacle and, on the one that breaks it, notifies the observers, plays the
 * crash feedback and sound, and hands the object to the exploder.
 */
#include "game/pickups/ObstacleAttribute.h"

#include "engine/core/GameObject.h"
#include "game/audio/SoundManager.h"
#include "game/fx/FeedbackManager.h"
#include "game/pickups/SimpleMeshExploder.h"

namespace skylane {

bool ObstacleAttribute::Damaged(bool isForceField, SimpleMeshExploder* exploder) {
    ++_currentHits;
    ++HitCount;
    if (_hitted || !(isForceField || (maxHits > 0 && _currentHits > 0))) return false;
    // Set before anyone is notified, so an observer that calls Damaged again gets false and the
    // obstacle breaks once.
    _hitted = true;
    ++BrokenCount;
    if (!isForceField && OnPlayerDamaged.HasObservers()) OnPlayerDamaged.OnNext(engine::rx::Unit{});
    if (FeedbackManager* feedback = FeedbackManager::Instance()) feedback->PlayCrashFeedback();
    if (SoundManager::HasInstance())
        SoundManager::Instance()->PlaySoundPositioned(GameSound::GameObstacleBreak, transform()->position());
    if (exploder) exploder->Explode(transform());
    return true;
}

}  // namespace skylane
