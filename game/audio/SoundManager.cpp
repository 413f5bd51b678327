/*
 * Turns a request for a sound into a clip playing on a pooled source. All the public play calls
 * end in Play_Internal, which reads the sound switch, runs the prechecks, pops an idle player and
 * picks one of the sound's entries. The player returns to the pool through its own
 * PlaybackComplete event, so callers never hand it back. Setup runs once, from Awake or from an
 * earlier play request, and builds the logger first because filling the map and creating players
 * both use it.
 */
#include "game/audio/SoundManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/audio/SoundRandom.h"
#include "game/services/AppTool.h"

namespace skylane {

using engine::AudioSource;
using engine::Transform;
using engine::Vector3;

SoundManager::SoundManager(SoundManagerSetup setup)
    : _initialPoolSize(setup.initialPoolSize),
      _canGrowPool(setup.canGrowPool),
      _loggingType(setup.loggingType),
      _checkUnassignedSounds(setup.checkUnassignedSounds),
      _soundList(std::move(setup.soundList)) {}

// Decided at build time by NDEBUG, so LogOnlyInEditor creates no logger in a build that defines
// it.
bool SoundManager::RunningInEditor() {
#ifdef NDEBUG
    return false;
#else
    return true;
#endif
}

// A duplicate leaves here before it builds a map or a pool.
void SoundManager::Awake() {
    if (!RegisterSingleton()) return;
    Initialize();
}

// Order matters: the release routines work on the players, so they are disposed first. The pool's
// raw pointers go next, and only then the players they point to.
void SoundManager::OnDestroy() {
    _routines.Dispose();
    _soundPlayerPool.clear();
    _players.clear();
    SceneSingleton<SoundManager>::OnDestroy();
}

// May be reached before Awake through a play request, so it registers the instance itself. When
// Awake follows, registration succeeds again for the same instance and the _initialized check
// keeps the pool from being built twice.
void SoundManager::Initialize() {
    if (!RegisterSingleton()) return;
    if (_initialized) return;
    SetupLogging();
    PopulateMap();
    GrowPool(_initialPoolSize);
    // Every sound that plays waits in a routine: room for a busy moment's worth, made up front.
    _routines.Reserve(std::max(64, 2 * _initialPoolSize));
    _initialized = true;
}

// Replaces any existing logger. It has to run before the first player is created, since each
// player keeps the raw pointer taken from _log.
void SoundManager::SetupLogging() {
    switch (_loggingType) {
        case LoggingType::None: _log.reset(); break;
        case LoggingType::LogAlways: _log = std::make_unique<SoundManagerDebugLogger>(); break;
        case LoggingType::LogOnlyInEditor:
            if (RunningInEditor())
                _log = std::make_unique<SoundManagerDebugLogger>();
            else
                _log.reset();
            break;
        default:
            engine::Log::Error("Unknown logging type '{0}' encountered. Cannot set up logging behavior.",
                               static_cast<int>(_loggingType));
            _log.reset();
            break;
    }
}

// Groups the usable entries by sound. A key appears only together with its first entry, so a list
// found in the map is never empty, and the random pick in Play_Internal relies on that.
void SoundManager::PopulateMap() {
    if (_soundList.empty()) {
        if (_log) _log->SoundEntries_NoneDefined();
        return;
    }
    for (const SoundEntity& entry : _soundList) {
        if (entry.soundType == GameSound::None) continue;
        if (!entry.audioClip) {
            if (_log) _log->SoundEntries_FaultyEntry_NoAudioClip(entry.soundType);
            continue;
        }
        _soundMap[entry.soundType].push_back(entry);
    }
    if (_checkUnassignedSounds && _log) {
        std::vector<GameSound> missing;
        // Looks up with count, because operator[] would insert an empty list and make the sound
        // look playable. A sound whose only entries lack a clip is reported here as well.
        for (GameSound s : AllGameSounds())
            if (s != GameSound::None && !_soundMap.count(s)) missing.push_back(s);
        if (!missing.empty()) _log->SoundEntries_SomeNotDefined(missing);
    }
}

void SoundManager::GrowPool(int n) {
    if (!_poolCreated) {
        size_t room = static_cast<size_t>(std::max(n, _initialPoolSize));
        // Room for growth: an initial size of 10 reserves 20 slots, so the vectors do not
        // reallocate until a 21st player is needed.
        if (_canGrowPool) room *= 2;
        _soundPlayerPool.reserve(room);
        _players.reserve(room);
        _poolCreated = true;
    }
    for (int i = 0; i < n; ++i) _soundPlayerPool.push_back(CreatePlayer());
}

SoundPlayer* SoundManager::CreatePlayer() {
    ++_soundPlayerNameIndex;
    auto* go = engine::GameObject::Create(SOUNDPLAYER_GO_NAMEBASE + std::to_string(_soundPlayerNameIndex),
                                          transform());
    auto* source = go->AddComponent<AudioSource>();
    auto player = std::make_unique<SoundPlayer>(source, this, _log.get());
    SoundPlayer* raw = player.get();
    // The subscription lives as long as the player (both belong to this manager).
    raw->PlaybackComplete.Subscribe([this](SoundPlayer* p) { ReturnToPool(p); });
    _players.push_back(std::move(player));
    return raw;
}

// Returns the sound's entries, or null when the request cannot be played. A non-null result also
// guarantees an idle player on the stack, which Play_Internal pops without checking.
const std::vector<SoundEntity>* SoundManager::SoundPlayPreChecks(GameSound soundType) {
    if (!_initialized) {
        // The logger is part of initialization; set it up first so this warning can be seen.
        SetupLogging();
        if (_log) _log->Initialization_HadToExpedite();
        Initialize();
    }
    if (soundType == GameSound::None) {
        if (_log) _log->PlaybackFail_NoneSoundRequested();
        return nullptr;
    }
    auto it = _soundMap.find(soundType);
    if (it == _soundMap.end()) {
        if (_log) _log->PlaybackFail_NoEntryDefined(soundType);
        return nullptr;
    }
    if (_soundPlayerPool.empty()) {
        if (_canGrowPool) {
            if (_log) _log->PoolHadToGrow();
            // With 10 players all busy, the eleventh request creates SoundPlayer11. Added players
            // stay until OnDestroy, so the pool keeps its peak size.
            GrowPool(1);
        } else {
            if (_log) _log->PlaybackFail_PoolExhausted();
            return nullptr;
        }
    }
    return &it->second;
}

AudioSource* SoundManager::Play_Internal(GameSound soundType, float volumeMultiplier, float pitchMultiplier,
                                         PlayMode playMode, Transform* targetTransform, const Vector3& targetPosition,
                                         Callback playFinishedCallback) {
    // With the switch off the request ends before any late initialization, and the finished
    // callback is dropped without being called.
    if (!AppTool::IsOpenSound()) return nullptr;
    if (std::string_view name = NameOf(soundType); !name.empty())
        engine::Log::Info("播放音效：{}", name);
    else
        engine::Log::Info("播放音效：{}", static_cast<int>(soundType));
    const std::vector<SoundEntity>* entries = SoundPlayPreChecks(soundType);
    if (!entries) return nullptr;
    SoundPlayer* player = _soundPlayerPool.back();
    _soundPlayerPool.pop_back();
    // The upper bound is exclusive: three entries give an index of 0, 1 or 2.
    const SoundEntity& entry = (*entries)[SoundRandom::Range(0, static_cast<int>(entries->size()))];
    try {
        return player->Play(entry, volumeMultiplier, pitchMultiplier, playMode, targetTransform, targetPosition,
                            std::move(playFinishedCallback));
    } catch (...) {
        _soundPlayerPool.push_back(player);  // refused before it started: still idle
        throw;
    }
}

AudioSource* SoundManager::PlaySound(GameSound soundType, Callback cb) {
    return Play_Internal(soundType, 1.f, 1.f, PlayMode::Simple, nullptr, _zeroVector, std::move(cb));
}

AudioSource* SoundManager::PlaySound(GameSound soundType, float volumeMultiplier, float pitchMultiplier, Callback cb) {
    return Play_Internal(soundType, volumeMultiplier, pitchMultiplier, PlayMode::Simple, nullptr, _zeroVector,
                         std::move(cb));
}

AudioSource* SoundManager::PlaySoundPositioned(GameSound soundType, const Vector3& soundPosition, Callback cb) {
    return Play_Internal(soundType, 1.f, 1.f, PlayMode::Positioned, nullptr, soundPosition, std::move(cb));
}

AudioSource* SoundManager::PlaySoundPositioned(GameSound soundType, float volumeMultiplier, float pitchMultiplier,
                                               const Vector3& soundPosition, Callback cb) {
    return Play_Internal(soundType, volumeMultiplier, pitchMultiplier, PlayMode::Positioned, nullptr, soundPosition,
                         std::move(cb));
}

// Tracking follows the target's transform, so the zero vector only fills the unused position
// argument.
AudioSource* SoundManager::PlaySoundPositioned(GameSound soundType, Transform* targetTransform, Callback cb) {
    return Play_Internal(soundType, 1.f, 1.f, PlayMode::Tracking, targetTransform, _zeroVector, std::move(cb));
}

AudioSource* SoundManager::PlaySoundPositioned(GameSound soundType, float volumeMultiplier, float pitchMultiplier,
                                               Transform* targetTransform, Callback cb) {
    return Play_Internal(soundType, volumeMultiplier, pitchMultiplier, PlayMode::Tracking, targetTransform,
                         _zeroVector, std::move(cb));
}

engine::TaskHandle SoundManager::StartRoutine(engine::Routine routine) { return _routines.Start(std::move(routine)); }

void SoundManager::StopRoutine(const engine::TaskHandle& handle) { handle.Stop(); }

// Uses find so that asking about an unknown sound adds nothing to the map. The result is null
// before initialization too, and the pointer belongs to this manager.
const std::vector<SoundEntity>* SoundManager::EntriesFor(GameSound s) const {
    auto it = _soundMap.find(s);
    return it == _soundMap.end() ? nullptr : &it->second;
}

}  // namespace skylane
