#pragma once
// The race's vibration feedback: finish, explosion and crash patterns played through the
// platform haptics. Consults no setting. The first one in a scene is the Instance.
#include "engine/core/Component.h"
#include "engine/platform/Haptics.h"

namespace skylane {

class FeedbackManager : public engine::Component {
public:
    engine::HapticPattern finishFeedback = engine::HapticPattern::Finish;
    engine::HapticPattern explodeFeedback = engine::HapticPattern::Explode;
    engine::HapticPattern crashFeedback = engine::HapticPattern::Crash;

    static FeedbackManager* Instance() { return _instance.get(); }

    void Awake() override;
    void OnDestroy() override;
    bool WantsUpdates() const override { return false; }

    void PlayFinishFeedback() { engine::Haptics::Instance().Play(finishFeedback); }
    void PlayExplodeFeedback() { engine::Haptics::Instance().Play(explodeFeedback); }
    void PlayCrashFeedback() { engine::Haptics::Instance().Play(crashFeedback); }

private:
    static inline engine::Weak<FeedbackManager> _instance;
};

}  // namespace skylane
