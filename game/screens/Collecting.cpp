/*
 * Runs each flying icon as a chain of tweens whose callbacks start the next step: wait, burst,
 * flight to the end, shrink, then back to the spares or destroyed. Play numbers its flights, and
 * the number travels through the callbacks so that a newer play can ignore older arrivals. Icons
 * come from TakeIcon and leave through Land, which share the spares and the scale stored per kind.
 * Parent, image, count and positions have to be set before Play. The demo component at the end
 * does that setup in order.
 */
#include "game/screens/Collecting.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "game/screens/ScreenKit.h"

namespace skylane {
using namespace engine;

float Range2::Draw() const { return Random::Range(min, max); }

// Goes through canvas space: the centre of the element's rectangle is mapped to the canvas, then
// back through the inverse of the other element's mapping. A null argument or an element without a
// RectTransform gives the zero vector.
Vector3 PointIn(Transform* element, Transform* space) {
    auto* e = element ? element->gameObject()->GetComponent<RectTransform>() : nullptr;
    auto* s = space ? space->gameObject()->GetComponent<RectTransform>() : nullptr;
    if (!e || !s) return Vector3(0.f);
    Vector2 canvas = e->localToCanvas().Apply(e->rect().center());
    Vector2 local = s->localToCanvas().Inverse().Apply(canvas);
    return {local.x, local.y, 0.f};
}

// Raising _play before the flights start makes arrivals still in the air from an earlier call
// stale. With a count of 0 no flight starts, so neither callback runs.
void Collecting::Play(std::function<void()> completion, std::function<void(float)> progress) {
    _arrived = 0;
    ++_play;
    _completion = std::move(completion);
    _progress = std::move(progress);
    for (int i = 0; i < _count; ++i) Fly(_play);
}

void Collecting::Prepare(int kind, const Template& image, int count) {
    if (!_parent || !image) return;
    if (kind < 0) return;
    _spares.reserve(_spares.size() + (size_t)count);
    // Kinds index this table directly, so preparing kind 3 first makes four entries; the skipped
    // ones hold scale 1 until they are prepared themselves.
    if ((size_t)kind >= _kindScale.size()) _kindScale.resize((size_t)kind + 1, Vector3(1.f));
    for (int i = 0; i < count; ++i) {
        GameObject* icon = Instantiate(image, _parent);
        if (!icon) return;
        icon->SetActive(false);
        // Read while the icon still has the template's scale; a flight later overwrites it with 0,
        // so it could not be recovered from a landed icon.
        _kindScale[(size_t)kind] = icon->transform()->localScale();
        _spares.push_back({kind, icon, _kindScale[(size_t)kind]});
    }
}

// Searches from the back, so the spare that landed last is flown first. When no spare of the
// current kind is left, or the kind is -1, a new icon is made. The scale is written only when an
// icon is returned.
GameObject* Collecting::TakeIcon(Vector3& scale) {
    if (_kind >= 0)
        for (size_t i = _spares.size(); i-- > 0;)
            if (_spares[i].kind == _kind) {
                // Copied before the erase, which would invalidate a reference into the vector.
                Spare s = _spares[i];
                _spares.erase(_spares.begin() + (ptrdiff_t)i);
                s.icon->transform()->SetAsLastSibling();  // over what was shown since the build
                s.icon->SetActive(true);
                scale = s.scale;
                return s.icon;
            }
    GameObject* icon = Instantiate(_image, _parent);
    if (icon) scale = icon->transform()->localScale();
    return icon;
}

// An icon of a prepared kind joins the spares even if it was instantiated because they had run
// out, so the stock grows to the largest number flown at once. A kind without a stored scale, such
// as -1, is destroyed instead.
void Collecting::Land(GameObject* icon, int kind) {
    if (kind < 0 || (size_t)kind >= _kindScale.size()) {
        Destroy(icon);
        return;
    }
    icon->SetActive(false);
    _spares.push_back({kind, icon, _kindScale[(size_t)kind]});
}

void Collecting::Fly(int play) {
    if (!_parent) return;
    GameObject* self = gameObject();
    // A tween with an empty setter serves as a timer for the spawn delay. Image, parent and
    // positions are read only when it ends, so changes made during the delay still apply to this
    // flight.
    Tweens::To([] { return 0.f; }, [](float) {}, 1.f, _spawnDelay.Draw()).SetTarget(self).OnComplete([this, play] {
        if (!_image || !_parent) return;
        Vector3 templateScale(1.f);
        GameObject* icon = TakeIcon(templateScale);
        if (!icon) return;
        auto* rt = icon->GetComponent<RectTransform>();
        if (!rt) return;
        // Both anchors are put at the parent's centre whatever the template had, so every flight
        // measures its position from the same point.
        rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
        rt->anchoredPosition = Vector2(_startPosition);
        // Kept per flight, since SetImage may change _kind before this icon lands.
        const int kind = _kind;
        Vector2 p = Random::InsideUnitCircle();
        // With a drawn radius of 0.5 the reach is 100 pixels, and a random point of (0.6, 0) puts
        // the burst 60 pixels to the right of the start.
        float r = _radius.Draw() * RadiusUnit;
        float d = _circleDuration.Draw();
        float s = _scale.Draw();
        ScreenKit::PlaySound(GameSound::UIFinishPrecollect);
        icon->transform()->SetLocalScale(Vector3(0.f));
        // Growth takes the same time as the burst, so the icon reaches full size where the burst
        // ends.
        Tweens::Scale(icon->transform(), templateScale * s, d).SetEase(Ease::Linear);
        Vector2 from = Vector2(_startPosition), burst = from + p * r, end = Vector2(_endPosition);
        float circleDelay = _circleDelay.Draw(), finish = _finishDuration.Draw();
        Tweens::To([rt] { return rt->anchoredPosition; }, [rt](Vector2 v) { rt->anchoredPosition = v; }, burst, d)
            .SetEase(Ease::OutQuad)
            .SetTarget(icon)
            .OnComplete([this, play, rt, icon, kind, end, circleDelay, finish] {
                Tweens::To([rt] { return rt->anchoredPosition; }, [rt](Vector2 v) { rt->anchoredPosition = v; }, end,
                           finish)
                    .SetDelay(circleDelay)
                    .SetEase(Ease::OutQuad)
                    .SetTarget(icon)
                    .OnComplete([this, play, icon, kind] {
                        Tweens::Kill(icon);
                        // Started before the check of the play number, so icons of an older play
                        // also shrink and are given back.
                        Tweens::Scale(icon->transform(), 0.f, ShrinkSeconds).OnComplete([this, icon, kind] {
                            Land(icon, kind);
                        });
                        // After a second Play, flights carrying 1 meet _play at 2 and stop here
                        // without adding to the new count.
                        if (play != _play) return;
                        ++_arrived;
                        if (_progress) _progress((float)_arrived / (float)_count);
                        if (_arrived == _count) {
                            ScreenKit::PlaySound(GameSound::UIFinishCollect);
                            // Moved out and cleared before the call, so a completion that starts
                            // another Play can store a new one without it being overwritten or
                            // replacing the function still running.
                            auto done = std::move(_completion);
                            _completion = nullptr;
                            if (done) done();
                        }
                    });
            });
    });
}

// SetImage is called without a kind, so the demo's icons are created as they fly and destroyed on
// landing.
void CollectingDemo::Awake() {
    auto* c = gameObject()->GetComponent<Collecting>();
    if (!c) c = gameObject()->AddComponent<Collecting>();
    c->SetParent(parent);
    c->SetImage(image);
    c->SetCount(count);
    c->SetRadius(radius);
    c->SetScale(scale);
    c->SetSpawnDelay(spawnDelay);
    c->SetCircleDelay(circleDelay);
    c->SetCircleDuration(circleDuration);
    c->SetFinishDuration(finishDuration);
}

void CollectingDemo::Start() {
    auto* c = gameObject()->GetComponent<Collecting>();
    if (!c) return;
    c->SetStartPosition(PointIn(diamondSource, parent));
    c->SetEndPosition(PointIn(diamondCounter, parent));
    c->Play();
}

}  // namespace skylane
