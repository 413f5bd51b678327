#pragma once
// The boot scene: sets the SDK's login callbacks, logs in and shows the splash once per run, builds
// the language tables, waits two seconds on the first pass (the title and a loading tip show; behind
// them the shaders are warmed and the run's shared meshes and maps made, see LoadAhead),
// starts the reward countdown at 120 s and loads the race scene; five seconds after boot it asks
// for a banner unless StopShowBanner came first.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tasks/Tasks.h"
#include "game/services/IClientEventListener.h"

namespace engine {
class GameObject;
class Slider;
}  // namespace engine

namespace skylane {

class FirstIn : public engine::Component, public IClientEventListener {
public:
    static constexpr const char* GameScene = "Gameplay";
    static constexpr double FirstWaitSeconds = 2.0, BannerDelaySeconds = 5.0;
    static constexpr double WarmSliceMs = 12.0;  // shader warm-up per boot frame
    engine::TaskHandle cor;                  // the banner routine
    engine::GameObject* ObjTip = nullptr;    // the loading tip of the boot screen
    engine::Slider* loadingBar = nullptr;    // fills during the first wait
    std::string language;                    // the run's language (empty: the tables' default)

    void Awake() override;
    void OnDestroy() override;
    bool WantsUpdates() const override { return false; }
    void OnClientEventHandler(ClientEventType type, const ClientEventParams& param) override;
    bool LoadStarted() const { return _loadStarted; }

private:
    engine::Routine Loading();
    engine::Routine Banner();
    engine::TaskGroup _tasks;
    engine::Weak<engine::GameObject> _tip;
    engine::Weak<engine::Slider> _bar;
    bool _loadStarted = false;
};

}  // namespace skylane
