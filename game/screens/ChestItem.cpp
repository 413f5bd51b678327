/*
 * Drives one chest from hidden to opened: Awake hides it at scale zero, Start pops it in, and the
 * end of that pop schedules a single rock. A tap only announces the chest through the shared
 * subject; whoever listens sets the prize and calls OpenItem. `_opened` blocks further taps and
 * rocks, while LateUpdate keeps the model over its button throughout.
 */
#include "game/screens/ChestItem.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/screens/Formatter.h"
#include "game/screens/ModelStage.h"

namespace skylane {
using namespace engine;

namespace {
// Turns a transform by `degrees` about one of its own axes over `seconds`.
Tween TurnBy(Transform* t, Vector3 axisDegrees, float seconds) {
    return Tweens::LocalRotate(t, axisDegrees, seconds, RotateMode::LocalAxisAdd);
}
}  // namespace

void ChestItem::Awake() {
    if (chest) _chestGo = chest->gameObject();
    if (cap) _capGo = cap->gameObject();
    if (prize) prize->SetActive(false);
    if (chest) chest->SetLocalScale(Vector3(0.f));
}

void ChestItem::Start() { ShowItem(0.3f); }

// Overwrites the position every frame, so the animations here use only scale and rotation; a
// position tween on the chest would be lost.
void ChestItem::LateUpdate() {
    // The model stands over the button wherever the layout puts it.
    if (chest) chest->SetLocalPosition(ModelStage::PointOver(gameObject()->GetComponent<RectTransform>(), -25.f));
}

void ChestItem::OnDestroy() {
    if (GameObject* g = _chestGo.get()) Tweens::Kill(g);
    if (GameObject* g = _capGo.get()) Tweens::Kill(g);
}

void ChestItem::OnItemClick() {
    if (!_opened) OnChestItemClicked.OnNext(this);
}

void ChestItem::ShowItem(float delay) {
    if (!chest) return;
    // With the 0.3 s delay from Start the pop ends at 0.5 s, and the rock begins 2 s later.
    Tweens::Scale(chest, ShownScale, 0.2f).SetDelay(delay).SetEase(Ease::OutBack).OnComplete([this] { ShakeItem(2.f); });
}

void ChestItem::ShakeItem(float delay) {
    if (_isShaked || !chest || _opened) return;
    // Set when the rock is scheduled, so IsShaking is already true during the delay. With a delay
    // of 2 it clears after 2.4 s.
    _isShaked = true;
    TurnBy(chest, {10.f, 0.f, 0.f}, 0.2f).SetDelay(delay).SetEase(Ease::OutQuad);
    // Takes back the 10 degrees just added, so the chest ends upright.
    TurnBy(chest, {-10.f, 0.f, 0.f}, 0.2f).SetDelay(delay + 0.2f).SetEase(Ease::OutBack).OnComplete([this] {
        _isShaked = false;
    });
}

void ChestItem::SetResourceImage(UiIcon icon, Color color) {
    if (!resourceIcon) return;
    resourceIcon->icon = icon;
    resourceIcon->color = color;
}

void ChestItem::SetResourcePrize(int n) {
    _resourcePrize = n;
    if (resourceCost) resourceCost->text = Formatter::Money(n);
}

void ChestItem::OpenItem() {
    _opened = true;
    // Only coins and diamonds have an amount worth reading; for other types the text is hidden and
    // the icon stands alone.
    bool item = _resourceType != skylane::ResourceType::Coin && _resourceType != skylane::ResourceType::Diamond;
    if (item && resourceCost) resourceCost->gameObject()->SetActive(false);
    if (!chest) {
        if (prize) prize->SetActive(true);
        return;
    }
    // Stops a pending pop or rock before the opening turns are added. The flag is cleared here
    // rather than left to the rock's callback.
    Tweens::Kill(chest);
    _isShaked = false;
    // The chest leans towards the player while the lid swings open about its hinge.
    TurnBy(chest, {0.f, 0.f, -50.f}, 0.4f).SetEase(Ease::OutQuad);
    if (cap) TurnBy(cap, {-90.f, 0.f, 0.f}, 0.4f).SetEase(Ease::OutQuad);
    GameObject* body = chest->gameObject();
    GameObject* shown = prize;
    // Waits out the 0.4 s tilt, so the prize appears at 0.6 s. The callback captures the two
    // objects and not this component.
    Tweens::Scale(chest, 0.f, 0.2f).SetDelay(0.4f).SetEase(Ease::OutQuad).OnComplete([body, shown] {
        if (shown) shown->SetActive(true);
        body->SetActive(false);
    });
}

}  // namespace skylane
