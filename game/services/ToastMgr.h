#pragma once
// The toast: Show queues the message to the main-thread dispatcher; at its next step the panel is
// shown with the text (a second message in the same frame replaces the first) and its hide restarts.
#include <functional>
#include <string>

#include "game/services/Singleton.h"

namespace engine {
class Text;
}

namespace skylane {

class ToastMgr : public Singleton<ToastMgr> {
public:
    static constexpr const char* TypeName = "ToastMgr";
    engine::Text* toastText = nullptr;
    engine::GameObject* panel = nullptr;
    std::function<void()> callBackSponsor;

    bool WantsUpdates() const override { return false; }
    void Show(const std::string& mess, std::function<void()> callBack = nullptr);

protected:
    // The advertising facade's messages (no video) come here from now on.
    void OnSingletonAwake() override;
};

}  // namespace skylane
