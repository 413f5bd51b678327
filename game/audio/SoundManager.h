#pragma once
// Plays the game's short effects. A request names a GameSound; the manager picks one of its
// clips at random, draws volume and pitch from the clip's ranges and plays it on a player taken
// from a pool (a stack: the most recently released player goes out first). The pool grows by one
// when it is empty and growth is allowed. The sound switch in the settings store is read on every
// request. The manager is also the routine runner of its players' release routines.
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/math/Mathf.h"
#include "engine/tasks/Tasks.h"
#include "game/audio/LoggingType.h"
#include "game/audio/PlayMode.h"
#include "game/audio/SceneSingleton.h"
#include "game/audio/SoundEntity.h"
#include "game/audio/SoundManagerDebugLogger.h"
#include "game/audio/SoundManagerSetup.h"
#include "game/audio/SoundPlayer.h"

namespace skylane {

class SoundManager : public SceneSingleton<SoundManager> {
public:
    static constexpr const char* TypeName = "SoundManager";
    static constexpr float RELEASE_MARGIN = SoundPlayer::RELEASE_MARGIN;
    static constexpr float RETRYRELEASE_WAIT = SoundPlayer::RETRYRELEASE_WAIT;
    static constexpr const char* SOUNDPLAYER_GO_NAMEBASE = "SoundPlayer";
    using Callback = SoundPlayer::Callback;

    SoundManager() = default;
    explicit SoundManager(SoundManagerSetup setup);

    engine::AudioSource* PlaySound(GameSound soundType, Callback playFinishedCallback = nullptr);
    engine::AudioSource* PlaySound(GameSound soundType, float volumeMultiplier, float pitchMultiplier,
                                   Callback playFinishedCallback = nullptr);
    engine::AudioSource* PlaySoundPositioned(GameSound soundType, const engine::Vector3& soundPosition,
                                             Callback playFinishedCallback = nullptr);
    engine::AudioSource* PlaySoundPositioned(GameSound soundType, float volumeMultiplier, float pitchMultiplier,
                                             const engine::Vector3& soundPosition,
                                             Callback playFinishedCallback = nullptr);
    engine::AudioSource* PlaySoundPositioned(GameSound soundType, engine::Transform* targetTransform,
                                             Callback playFinishedCallback = nullptr);
    engine::AudioSource* PlaySoundPositioned(GameSound soundType, float volumeMultiplier, float pitchMultiplier,
                                             engine::Transform* targetTransform,
                                             Callback playFinishedCallback = nullptr);
    engine::AudioSource* Play_Internal(GameSound soundType, float volumeMultiplier, float pitchMultiplier,
                                       PlayMode playMode, engine::Transform* targetTransform,
                                       const engine::Vector3& targetPosition, Callback playFinishedCallback);

    // The routine runner of the players.
    engine::TaskHandle StartRoutine(engine::Routine routine);
    void StopRoutine(const engine::TaskHandle& handle);

    void Awake() override;
    void OnDestroy() override;
    bool WantsUpdates() const override { return false; }

    // Whether the program runs as a development build (what LogOnlyInEditor keys on).
    static bool RunningInEditor();

    // Inspection for tools and tests.
    bool Initialized() const { return _initialized; }
    size_t IdleCount() const { return _soundPlayerPool.size(); }
    size_t PlayerCount() const { return _players.size(); }
    const SoundPlayer* PeekIdle() const { return _soundPlayerPool.empty() ? nullptr : _soundPlayerPool.back(); }
    const std::vector<SoundEntity>* EntriesFor(GameSound s) const;
    bool HasLogger() const { return _log != nullptr; }

private:
    void Initialize();
    void SetupLogging();
    void PopulateMap();
    void GrowPool(int n);
    SoundPlayer* CreatePlayer();
    const std::vector<SoundEntity>* SoundPlayPreChecks(GameSound soundType);
    void ReturnToPool(SoundPlayer* player) { _soundPlayerPool.push_back(player); }

    int _initialPoolSize = 10;
    bool _canGrowPool = true;
    LoggingType _loggingType = LoggingType::LogOnlyInEditor;
    bool _checkUnassignedSounds = true;
    std::vector<SoundEntity> _soundList;
    std::map<GameSound, std::vector<SoundEntity>> _soundMap;
    std::vector<SoundPlayer*> _soundPlayerPool;  // used as a stack: back() is the top
    bool _poolCreated = false;
    bool _initialized = false;
    engine::Vector3 _zeroVector{0.f, 0.f, 0.f};
    int _soundPlayerNameIndex = 0;
    std::unique_ptr<SoundManagerDebugLogger> _log;

    std::vector<std::unique_ptr<SoundPlayer>> _players;  // owns every player, idle or busy
    engine::TaskGroup _routines;
};

}  // namespace skylane
