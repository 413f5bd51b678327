#pragma once
// The sound manager's warnings, one operation each. Stateless: it exists only when logging is
// set up, and callers skip the warning when there is none.
#include <string>
#include <vector>

#include "game/audio/GameSound.h"

namespace skylane {

class SoundManagerDebugLogger {
public:
    void SoundEntries_NoneDefined() const;
    void SoundEntries_SomeNotDefined(const std::vector<GameSound>& missing) const;
    void SoundEntries_FaultyEntry_NoAudioClip(GameSound soundType) const;
    void Initialization_HadToExpedite() const;
    void PlaybackFail_NoneSoundRequested() const;
    void PlaybackFail_NoEntryDefined(GameSound soundType) const;
    void PlaybackFail_PoolExhausted() const;
    void PoolHadToGrow() const;
    void AudioSourceNeededExtraWait(int waitingCycle) const;
};

}  // namespace skylane
