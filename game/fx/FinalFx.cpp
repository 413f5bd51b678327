/*
 * Plays the end of the race: PlayWinner schedules firework bursts and starts a jingle followed by
 * looping dance music, while PlayLooser plays one jingle. Awake creates the three audio sources,
 * so it must run before either of them. When the treasure screen shows up, the music is turned
 * down to make room.
 */
#include "game/fx/FinalFx.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/tween/Tween.h"
#include "game/audio/SoundContent.h"
#include "game/audio/SoundManager.h"
#include "game/fx/FeedbackManager.h"
#include "game/fx/ParticlePool.h"
#include "game/progression/LevelController.h"
#include "game/services/AppTool.h"

namespace skylane {
using namespace engine;

// Each source gets a child object of its own at this position, and stays silent until it is played
// explicitly.
AudioSource* FinalFx::MakeSource(const char* name, std::shared_ptr<AudioClip> clip, bool loop, float volume) {
    GameObject* go = GameObject::Create(name, transform());
    go->transform()->SetPosition(transform()->position());
    auto* s = go->AddComponent<AudioSource>();
    s->playOnAwake = false;
    s->SetClip(std::move(clip));
    s->SetLoop(loop);
    s->SetVolume(volume);
    return s;
}

void FinalFx::Awake() {
    _winnerFinishSource = MakeSource("WinnerFinish", winnerFinish, false, soundsVolume);
    _winnerDanceSource = MakeSource("WinnerDance", winnerDanceMusic, true, musicVolume);
    _looserFinish = MakeSource("LooserFinish", looserFinish, false, soundsVolume);
    _treasure = LevelController::OnTreasureShowup.Subscribe([this](const rx::Unit&) { OnTreasureShowed(); });
}

void FinalFx::OnDestroy() {
    if (_treasure) _treasure->Dispose();
    // The tweens carry this object as their target, so this call stops pending bursts before their
    // callbacks can reach a destroyed object.
    Tweens::Kill(this);
}

void FinalFx::PlayWinner() {
    float stagger = 0.f;
    for (int i = 0; i < fireworkCount; ++i) {
        const float duration = Random::Range(minFireworkDelay, maxFireworkDelay);
        int tick = 0;
        // The tween changes nothing and serves as a timer: with a delay of 0.2 and a duration of
        // 0.7 the burst comes after 0.9 seconds.
        Tweens::To([tick] { return tick; }, [](int) {}, 1, duration)
            .SetDelay(stagger)
            .SetEase(Ease::Linear)
            .SetTarget(this)
            .OnComplete([this] { CreateFirework(); });
        // With delays from 0.2 to 1.0 the bursts start waiting at 0, 0.2, 0.4 and so on; from 1.0
        // on the stagger stays there and only the random duration separates them.
        stagger = Mathf::Clamp(stagger + minFireworkDelay, minFireworkDelay, maxFireworkDelay);
    }
    // The sound setting silences only the jingle and the music started here; the bursts are
    // scheduled either way.
    if (AppTool::IsOpenSound()) {
        _winnerFinishSource->Play();
        AudioSource* dance = _winnerDanceSource;
        Tweens::To([] { return 0.f; }, [](float) {}, 1.f, 1.f).SetTarget(this).OnComplete([dance] {
            dance->Play();
        });
    }
}

void FinalFx::PlayLooser() {
    if (AppTool::IsOpenSound()) _looserFinish->Play();
}

void FinalFx::CreateFirework() {
    ++_fireworksBurst;
    const Vector3 position = transform()->position() + Random::InsideUnitSphere() * fireworkRadius;
    // One draw picks both the particles and the sound, so the two match.
    const bool four = Random::Range(0, 2) == 1;
    const ParticleFx kind = four ? ParticleFx::FinishBoomFourStars : ParticleFx::FinishBoomStars;
    if (ParticlePool* pool = ParticlePool::Instance()) pool->Play(position, kind);
    if (SoundManager::HasInstance())
        SoundManager::Instance()->PlaySoundPositioned(
            four ? GameSound::GameEasyFirework : GameSound::GameFirework, position);
    if (FeedbackManager* feedback = FeedbackManager::Instance()) feedback->PlayFinishFeedback();
}

void FinalFx::OnTreasureShowed() {
    // Both sources are lowered without checking which one is playing; the winner's jingle keeps
    // its volume.
    for (AudioSource* s : {_winnerDanceSource, _looserFinish}) {
        Tweens::To([s] { return s->volume(); }, [s](float v) { s->SetVolume(v); }, 0.1f, 0.2f)
            .SetTarget(this);
    }
}

GameObject* FinalFx::Build(Transform* parent) {
    BuildScope scope;
    GameObject* go = GameObject::Create("FinalFx", parent);
    auto* fx = go->AddComponent<FinalFx>();
    const SoundContent& sounds = SoundContent::Shared();
    // Awake passes these clips to the sources, so they have to be set before it runs.
    fx->winnerFinish = sounds.Clip("winnerJingle");
    fx->winnerDanceMusic = sounds.Clip("winnerDanceLoop");
    fx->looserFinish = sounds.Clip("loserJingle");
    return go;
}

}  // namespace skylane
