/*
 * Shows short messages on a panel. Waking installs the hook through which SDKManager reaches Show,
 * and Show posts the actual panel work to the main-thread dispatcher.
 */
#include "game/services/ToastMgr.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tasks/Tasks.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "game/localization/Localization.h"
#include "game/services/HidePanel.h"
#include "game/services/SDKManager.h"

namespace skylane {
using namespace engine;

void ToastMgr::OnSingletonAwake() {
    SDKManager::ShowToast = [](const std::string& message) {
        const bool noVideo = message == SDKManager::NoVideoToast;
        ToastMgr::Instance()->Show(noVideo ? Localization::GetString("Toast.NoVideo") : message);
    };
}

void ToastMgr::Show(const std::string& mess, std::function<void()>) {
    // The posted step may run after the toast is destroyed, so it holds a weak handle and its own
    // copy of the text.
    Weak<ToastMgr> self(this);
    MainThreadDispatcher::Post([self, mess] {
        ToastMgr* t = self.get();
        if (!t) return;
        if (t->toastText) t->toastText->text = mess;
        if (!t->panel) return;
        t->panel->SetActive(true);
        Transform* tr = t->panel->transform();
        // Ends the pop of a previous toast, so two tweens never drive the same scale.
        Tweens::Kill(tr);
        tr->SetLocalScale(Vector3(0.85f));
        Tweens::Scale(tr, 1.f, 0.18f).SetEase(Ease::OutBack);
        if (auto* hide = t->panel->GetComponent<HidePanel>()) hide->Restart();
    });
}

}  // namespace skylane
