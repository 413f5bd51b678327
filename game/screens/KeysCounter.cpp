/*
 * Lights slots by index up to the count and lets the newest one pop through two chained scale
 * tweens.
 */
#include "game/screens/KeysCounter.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"

namespace skylane {
using namespace engine;

void KeysCounter::SetCount(int n, bool force) {
    // A repeated count returns here, so the pop is not played twice for one key.
    if (n == _count) return;
    _count = n;
    for (int k = 0; k < (int)images.size(); ++k) {
        GameObject* slot = images[(size_t)k];
        if (!slot) continue;
        slot->SetActive(false);
        // With n = 2, slot 0 is lit, slot 1 is the newest and slot 2 stays dark.
        if (k < n - 1) {
            slot->SetActive(true);
        } else if (k == n - 1) {
            if (force)
                slot->SetActive(true);
            else
                ShowAnimation(slot);
        }
    }
}

void KeysCounter::ShowAnimation(GameObject* slot) {
    slot->SetActive(true);
    Tweens::Kill(slot);
    // A pop cut short by the next one may have left the slot enlarged.
    slot->transform()->SetLocalScale(Vector3(1.f));
    Transform* t = slot->transform();
    Tweens::Scale(t, startSize, 0.3f).SetEase(Ease::OutQuad).OnComplete([t] {
        Tweens::Scale(t, 1.f, 0.3f).SetEase(Ease::Linear);
    });
}

void KeysCounter::OnDestroy() {
    for (GameObject* slot : images)
        if (slot) Tweens::Kill(slot);
}

}  // namespace skylane
