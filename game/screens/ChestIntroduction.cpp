/*
 * Drives the chest introduction as a chain of tweens: Start's entrance leads to IdleState, whose
 * IdleLoop re-arms itself through a timer until a claim sets the completed flag. CompleteState
 * then stops the running model tweens, plays the exit and deactivates the object. The flag is
 * checked at each idle step because callbacks already scheduled can still arrive after the claim.
 */
#include "game/screens/ChestIntroduction.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "game/screens/ScreenKit.h"

namespace skylane {
using namespace engine;

namespace {
// Runs a plain 0 to 1 value and blends the two positions itself, so an overshooting ease carries
// the element past its goal before it settles. The game object is the target, which lets
// Tweens::Kill find the tween.
Tween Anchor(RectTransform* rt, Vector2 from, Vector2 to, float seconds) {
    return Tweens::To([] { return 0.f; }, [rt, from, to](float u) { rt->anchoredPosition = from + (to - from) * u; },
                      1.f, seconds)
        .SetTarget(rt->gameObject());
}
// The start is read when the call is made, so an exit begins wherever the element stands, even
// partway through its entrance.
Tween AnchorTo(RectTransform* rt, Vector2 to, float seconds) {
    return Anchor(rt, rt->anchoredPosition, to, seconds);
}
// The setter is empty: the tween exists only to fire the OnComplete its caller attaches.
Tween Timer(Object* target, float seconds) {
    return Tweens::To([] { return 0.f; }, [](float) {}, 1.f, seconds).SetTarget(target);
}
// Sets the roll (about the forward axis) of a model that otherwise faces the viewer.
void SetRoll(Transform* t, float degrees) { t->SetLocalEulerAngles({0.f, 0.f, degrees}); }
}  // namespace

void ChestIntroduction::OnEnable() {
    // Remembers that the requests below were skipped, so that SetLink can make up for them once.
    _enabledWithoutAds = !_link.ads;
    if (_link.ads) {
        _link.ads->ShowBanner("0");
        _link.ads->ShowInters();
    }
}

void ChestIntroduction::SetLink(const ScreenLink& link) {
    _link = link;
    // Requests already sent are not repeated for a new link, and an inactive screen sends its own
    // when it is next enabled.
    if (!_enabledWithoutAds || !isActiveAndEnabled()) return;
    OnEnable();
}

void ChestIntroduction::Start() {
    if (treasureModel) _bodyGo = treasureModel->gameObject();
    if (capModel) _capGo = capModel->gameObject();
    if (bonusGameText) Anchor(bonusGameText, {0.f, 225.f}, {0.f, -300.f}, 0.3f).SetEase(Ease::OutBack);
    if (Transform* body = treasureModel) {
        body->SetLocalPosition({-600.f, 100.f, -150.f});
        body->SetLocalScale(Vector3(50.f));
        body->SetLocalRotation(Quat::Identity());
        Tweens::LocalRotate(body, {0.f, 360.f, 0.f}, 0.5f, RotateMode::LocalAxisAdd).SetDelay(0.3f).SetEase(Ease::OutQuad);
        Tweens::LocalMove(body, {0.f, 0.f, -150.f}, 0.5f).SetDelay(0.3f).SetEase(Ease::OutQuad).OnStart([] {
            ScreenKit::PlaySound(GameSound::GameChestIntro);
        });
        Tweens::Scale(body, 150.f, 0.5f).SetDelay(0.3f).SetEase(Ease::OutBack);
    }
    if (claimButton) Anchor(claimButton, {0.f, -100.f}, {0.f, 215.f}, 0.3f).SetDelay(1.1f).SetEase(Ease::OutQuad);
    if (keyContainer)
        Anchor(keyContainer, {-504.f, 410.f}, {0.f, 410.f}, 0.3f).SetDelay(1.1f).SetEase(Ease::OutQuad).OnComplete([this] {
            IdleState();
        });
    else
        Timer(gameObject(), 1.4f).OnComplete([this] { IdleState(); });
}

void ChestIntroduction::IdleState() {
    if (completed) return;
    _idle = true;
    IdleLoop();
    if (claimButton)
        Tweens::Scale(claimButton->transform(), Vector3(1.1f, 1.1f, 1.f), 0.45f).SetEase(Ease::InOutQuad).SetLoops(-1, LoopType::Yoyo);
    for (size_t k = 0; k < keyImages.size(); ++k) {
        Transform* key = keyImages[k];
        if (!key) continue;
        // Each key starts 0.2 s after the one before, so key 1 grows (0.4 to 0.6 s) while key 0
        // shrinks back, and the pulse runs along the row once.
        float at = 0.2f + 0.2f * (float)k;
        Tweens::Scale(key, Vector3(1.3f, 1.3f, 1.f), 0.2f).SetDelay(at);
        Tweens::Scale(key, Vector3(1.f), 0.2f).SetDelay(at + 0.2f);
    }
}

void ChestIntroduction::IdleLoop() {
    if (completed) return;
    Jump();
    Shake();
    Timer(gameObject(), 1.4f).OnComplete([this] { IdleLoop(); });
}

void ChestIntroduction::Jump() {
    Transform* body = treasureModel;
    if (!body) return;
    ++_jumps;
    ScreenKit::PlaySound(GameSound::GameChestBreak);
    // The landing point is taken from where the body stands now, so the previous jump must be over
    // or the chest would creep upwards. A jump takes 0.4 s of the 1.4 s loop.
    Vector3 rest = body->localPosition();
    float h = Random::Range(0.5f, 1.f) * 60.f;
    // Leans 10 to 20 degrees to a random side; the second roll tween below brings it back to 0.
    float tilt = Random::Range(0.5f, 1.f) * 20.f * (Random::Value() < 0.5f ? -1.f : 1.f);
    Tweens::LocalMove(body, rest + Vector3(0.f, h, 0.f), 0.2f).SetEase(Ease::OutStrong);
    Tweens::To([] { return 0.f; }, [body, tilt](float u) { SetRoll(body, tilt * u); }, 1.f, 0.2f)
        .SetEase(Ease::OutQuad)
        .SetTarget(body->gameObject());
    Tweens::LocalMove(body, rest, 0.2f).SetDelay(0.2f).SetEase(Ease::OutBack);
    Tweens::To([] { return 0.f; }, [body, tilt](float u) { SetRoll(body, tilt * (1.f - u)); }, 1.f, 0.2f)
        .SetDelay(0.2f)
        .SetEase(Ease::OutQuad)
        .SetTarget(body->gameObject());
}

void ChestIntroduction::Shake() {
    Transform* lid = capModel;
    if (!lid) return;
    float a = Random::Range(0.5f, 1.f) * 10.f;
    // Up, back, up, back: the lid rattles on its hinge.
    for (int i = 0; i < 4; ++i) {
        // Even steps open the lid to the angle a (5 to 10 degrees), odd ones close it. Four steps
        // of 0.1 s end shut, together with the jump's landing.
        float from = i % 2 == 0 ? 0.f : a, to = i % 2 == 0 ? a : 0.f;
        Tweens::To([] { return 0.f; }, [lid, from, to](float u) { lid->SetLocalEulerAngles({-(from + (to - from) * u), 0.f, 0.f}); },
                   1.f, 0.1f)
            .SetDelay(0.1f * (float)i)
            .SetEase(Ease::Linear)
            .SetTarget(lid->gameObject());
    }
}

void ChestIntroduction::StopModels() {
    if (GameObject* g = _bodyGo.get()) Tweens::Kill(g);
    if (GameObject* g = _capGo.get()) Tweens::Kill(g);
}

void ChestIntroduction::OnClaimButtonClick() {
    if (completed) return;
    // Set before the action runs, so a second click, even one raised from inside the action, does
    // nothing.
    completed = true;
    if (_completeAction) _completeAction();
    CompleteState();
}

void ChestIntroduction::CompleteState() {
    // The kills come before any exit tween is created, since they would otherwise stop the new
    // ones as well; the button's looping pulse ends here too.
    StopModels();
    if (claimButton) Tweens::Kill(claimButton->gameObject());
    if (bonusGameText) AnchorTo(bonusGameText, {0.f, 225.f}, 0.3f).SetEase(Ease::InOutQuad);
    if (keyContainer) AnchorTo(keyContainer, {504.f, 410.f}, 0.3f).SetEase(Ease::InOutQuad);
    if (claimButton) AnchorTo(claimButton, {0.f, -100.f}, 0.3f).SetEase(Ease::InOutQuad);
    ScreenKit::PlaySound(GameSound::GameChestIntroComplete);
    if (Transform* body = treasureModel) {
        // A jump cut short leaves the body rolled, and the turn below is added to the current
        // rotation, so it has to start from identity. The lid is reset for the same reason.
        body->SetLocalRotation(Quat::Identity());
        Tweens::LocalRotate(body, {0.f, 0.f, -50.f}, 0.3f, RotateMode::LocalAxisAdd);
        if (capModel) {
            capModel->SetLocalRotation(Quat::Identity());
            Tweens::LocalRotate(capModel, {-90.f, 0.f, 0.f}, 0.3f, RotateMode::LocalAxisAdd);
        }
        GameObject* self = gameObject();
        // The shrink ends last, at 0.15 + 0.3 = 0.45 s against 0.3 s for the other exit tweens, so
        // deactivating here cuts none of them off.
        Tweens::Scale(body, 0.f, 0.3f).SetDelay(0.15f).SetEase(Ease::InOutQuad).OnComplete([self] { self->SetActive(false); });
    } else {
        gameObject()->SetActive(false);
    }
}

void ChestIntroduction::OnDestroy() { StopModels(); }

}  // namespace skylane
