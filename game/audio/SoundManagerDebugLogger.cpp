/*
 * Writes the sound manager's problems to the engine log as warnings. Each method builds one
 * message and leaves playback itself untouched. The messages cover checking the sound entries,
 * starting a playback, growing the pool and releasing a source. Where a message names a sound or a
 * count, the value comes from the caller.
 */
#include "game/audio/SoundManagerDebugLogger.h"

#include "engine/core/Log.h"

namespace skylane {

using engine::Log;

void SoundManagerDebugLogger::SoundEntries_NoneDefined() const {
    Log::Warning("No sound entries are defined for the SoundManager. Won't be able to play any sounds.");
}

// Joins the names into one warning instead of logging one per sound. An empty list still logs,
// with nothing after the colon, so call it only when something is missing.
void SoundManagerDebugLogger::SoundEntries_SomeNotDefined(const std::vector<GameSound>& missing) const {
    std::string names;
    for (size_t i = 0; i < missing.size(); ++i) {
        // The separator goes before each name but the first, so two names give "A, B".
        if (i) names += ", ";
        names += ToString(missing[i]);
    }
    Log::Warning(
        "SoundManager initialization didn't find any valid sound entries for the following sound types (these "
        "sounds cannot play): {}",
        names);
}

void SoundManagerDebugLogger::SoundEntries_FaultyEntry_NoAudioClip(GameSound soundType) const {
    Log::Warning("An entry for soundtype '{}' missing its {}. This entry will be ignored.", ToString(soundType),
                 "AudioClip");
}

void SoundManagerDebugLogger::Initialization_HadToExpedite() const {
    Log::Warning("Sound playback was requested before SoundManager was initialized. Initializing now.");
}

void SoundManagerDebugLogger::PlaybackFail_NoneSoundRequested() const {
    Log::Warning("Sound playback failed. Soundtype 'None' was requested to play. Specify a valid soundtype.");
}

void SoundManagerDebugLogger::PlaybackFail_NoEntryDefined(GameSound soundType) const {
    Log::Warning("Sound playback failed. Soundtype '{}' has no sounds assigned to it.", ToString(soundType));
}

void SoundManagerDebugLogger::PlaybackFail_PoolExhausted() const {
    Log::Warning(
        "Sound playback failed, because no AudioSource was available. Increase the initial pool of AudioSources, "
        "or enable the on-demand creation of AudioSources.");
}

void SoundManagerDebugLogger::PoolHadToGrow() const {
    Log::Warning(
        "All AudioSources were busy. New AudioSource had to be instantiated for playback. If you see this often, "
        "it's advisable to increase the initial pool of AudioSources.");
}

// SoundPlayer counts from 1 within each playback, so 3 means the third late check of the same
// sound.
void SoundManagerDebugLogger::AudioSourceNeededExtraWait(int waitingCycle) const {
    Log::Warning(
        "{} wasn't ready for release at the expected time. Waiting cycle: {}. \nIf you see this often, consider "
        "increasing the RELEASE_MARGIN constant.",
        "AudioSource", waitingCycle);
}

}  // namespace skylane
