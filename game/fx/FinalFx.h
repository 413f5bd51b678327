#pragma once
// The finish celebration made at a finishing racer: a winner gets fireworks (each on its own
// timer, staggered at the start, bursting once within fireworkRadius with its sound and a
// vibration), the winner jingle and, a second later, looping dance music; a loser gets the loser
// jingle. When the treasure screen shows, the music is turned down.
#include <memory>

#include "engine/core/Component.h"
#include "engine/math/Mathf.h"
#include "engine/rx/Disposable.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace skylane {

class FinalFx : public engine::Component {
public:
    // The scene object that holds the race's post-processing volume.
    static constexpr const char* PostProcessingName = "PostProcessing";

    float fireworkRadius = 3.f;
    int fireworkCount = 5;
    float maxFireworkDelay = 2.f;
    float minFireworkDelay = 0.2f;
    std::shared_ptr<engine::AudioClip> winnerFinish, winnerDanceMusic, looserFinish;
    float soundsVolume = 1.f;
    float musicVolume = 0.7f;

    void Awake() override;
    void OnDestroy() override;
    bool WantsUpdates() const override { return false; }

    void PlayWinner();
    void PlayLooser();
    void OnTreasureShowed();

    int FireworksBurst() const { return _fireworksBurst; }
    engine::AudioSource* DanceSource() const { return _winnerDanceSource; }
    engine::AudioSource* WinnerSource() const { return _winnerFinishSource; }
    engine::AudioSource* LooserSource() const { return _looserFinish; }

    // The celebration template with the race's clips.
    static engine::GameObject* Build(engine::Transform* parent);

private:
    void CreateFirework();
    engine::AudioSource* MakeSource(const char* name, std::shared_ptr<engine::AudioClip> clip, bool loop,
                                    float volume);

    engine::AudioSource* _winnerFinishSource = nullptr;
    engine::AudioSource* _winnerDanceSource = nullptr;
    engine::AudioSource* _looserFinish = nullptr;
    engine::rx::Disposable _treasure;
    int _fireworksBurst = 0;
};

}  // namespace skylane
