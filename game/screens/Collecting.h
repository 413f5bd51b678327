#pragma once
// The swarm of flying icons that carries a prize into a balance. Play starts `_count` flights at
// once; each waits a random spawn delay, appears at the start, bursts out to a random point of a
// circle (radius drawn from `_radius`, in units of RadiusUnit reference pixels) while it grows to
// its drawn scale, waits a random circle delay and flies to the end. Every arrival reports the
// share arrived; the last one plays the collect sound and runs the completion. Positions are in the
// parent's own rectangle space (reference pixels from its pivot). Ranges are drawn uniformly, both
// ends included; times in seconds.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/math/Mathf.h"

namespace skylane {

struct Range2 {
    float min = 0.f, max = 0.f;
    float Draw() const;
};

class Collecting : public engine::Component {
public:
    // One unit of burst radius on the screen.
    static constexpr float RadiusUnit = 200.f;
    static constexpr float ShrinkSeconds = 0.1f;

    bool WantsUpdates() const override { return false; }
    void SetParent(engine::Transform* parent) { _parent = parent; }
    // `kind` names the image for the icons made ahead by Prepare; -1: icons made as they fly.
    void SetImage(engine::Template image, int kind = -1) {
        _image = std::move(image);
        _kind = kind;
    }
    // Makes `count` hidden icons of an image under the parent ahead of time (at the screen's
    // build), so a play mid-race creates nothing. Landed icons go back to be flown again.
    void Prepare(int kind, const engine::Template& image, int count);
    void SetCount(int count) { _count = count; }
    void SetStartPosition(engine::Vector3 p) { _startPosition = p; }
    void SetEndPosition(engine::Vector3 p) { _endPosition = p; }
    void SetRadius(Range2 r) { _radius = r; }
    void SetScale(Range2 r) { _scale = r; }
    void SetCircleDelay(Range2 r) { _circleDelay = r; }
    void SetCircleDuration(Range2 r) { _circleDuration = r; }
    void SetFinishDuration(Range2 r) { _finishDuration = r; }
    void SetSpawnDelay(Range2 r) { _spawnDelay = r; }

    void Play(std::function<void()> completion = nullptr, std::function<void(float)> progress = nullptr);
    int Count() const { return _count; }
    int Arrived() const { return _arrived; }
    engine::Transform* Parent() const { return _parent; }

private:
    struct Spare {
        int kind;
        engine::GameObject* icon;
        engine::Vector3 scale;  // the template's own scale: the landing shrinks the icon to 0
    };
    void Fly(int play);
    engine::GameObject* TakeIcon(engine::Vector3& scale);
    void Land(engine::GameObject* icon, int kind);
    std::vector<Spare> _spares;
    std::vector<engine::Vector3> _kindScale;  // per kind
    int _kind = -1;
    engine::Transform* _parent = nullptr;
    engine::Template _image;
    engine::Vector3 _startPosition{0.f}, _endPosition{0.f};
    Range2 _radius{0.5f, 1.f}, _scale{1.f, 1.1f}, _spawnDelay{0.1f, 0.2f}, _circleDelay{0.1f, 0.2f},
        _circleDuration{0.3f, 0.4f}, _finishDuration{0.3f, 0.4f};
    int _count = 10;
    int _arrived = 0;
    int _play = 0;  // flights of an older play report nothing
    std::function<void()> _completion;
    std::function<void(float)> _progress;
};

// Plays the swarm once on its own, for previewing a layout.
class CollectingDemo : public engine::Component {
public:
    engine::Transform* diamondCounter = nullptr;
    engine::Transform* diamondSource = nullptr;
    engine::Transform* parent = nullptr;
    engine::Template image;
    Range2 radius{0.5f, 1.f}, scale{1.f, 1.1f}, spawnDelay{0.1f, 0.2f}, circleDelay{0.1f, 0.2f},
        circleDuration{0.3f, 0.4f}, finishDuration{0.3f, 0.4f};
    int count = 10;

    void Awake() override;
    void Start() override;
};

// Centre of a UI element in the space of another element's rectangle (reference pixels from its
// pivot); both must share a canvas size (every screen canvas fills the screen).
engine::Vector3 PointIn(engine::Transform* element, engine::Transform* space);

}  // namespace skylane
