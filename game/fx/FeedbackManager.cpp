#include "game/fx/FeedbackManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Haptics.h"

namespace skylane {

void FeedbackManager::Awake() {
    if (FeedbackManager* first = _instance.get(); first && first != this) {
        engine::Destroy(gameObject());
        return;
    }
    _instance = this;
    engine::Haptics::Instance();  // made with the race rather than at its first coin
}

void FeedbackManager::OnDestroy() {
    if (_instance.get() == this) _instance = nullptr;
}

}  // namespace skylane
