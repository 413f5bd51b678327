#pragma once
// An authored content marker inside a block template: a pickup, a coin row, an obstacle or a
// trick ring with its parameters. The marker's transform is where the thing sits; the systems
// that make them live read these components when the track is built.
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Mathf.h"

namespace skylane {

enum class ContentKind { Coin, Magnet, ForceField, SuperSpeed, Bomb, Key, CoinRow, Obstacle, TrickRing };
enum class ObstacleKind { Blocker, Pipe, Wall, Tunnel };
enum class ObstacleAnimationKind { None, Rotate, Slide };

std::optional<ContentKind> ContentKindFromName(std::string_view name);
std::optional<ObstacleKind> ObstacleKindFromName(std::string_view name);
std::optional<ObstacleAnimationKind> ObstacleAnimationFromName(std::string_view name);
std::string_view ContentKindName(ContentKind kind);

// A key of a 0..1 curve (time, value) for coin rows.
struct CurveKey {
    float time = 0.f;
    float value = 1.f;
};

// The authored parameters; the loader fills one per marker and the template copies it.
struct ContentParams {
    ContentKind kind = ContentKind::Coin;

    // Coin rows: a row laid ahead along the marker's forward axis.
    int count = 5;
    float forwardOffset = 20.f;
    float maxHorizontal = 8.f;
    float maxVertical = 8.f;
    std::vector<CurveKey> horizontalCurve{{0.f, 1.f}, {1.f, 1.f}};
    std::vector<CurveKey> verticalCurve{{0.f, 1.f}, {1.f, 1.f}};
    bool randomizeCurves = false;

    // Obstacles: what it is, how hard it stops and pushes back a rider, how many hits break it
    // (0 = unbreakable), and how it moves.
    ObstacleKind obstacle = ObstacleKind::Blocker;
    float stopSpeed = 0.5f;         // fraction of speed kept on a hit
    float backwardDistance = 5.f;   // units pushed back
    int maxHits = 3;
    ObstacleAnimationKind animation = ObstacleAnimationKind::None;
    float animationAmplitude = 0.f;  // degrees per second (rotate) or units (slide)
    float animationPeriod = 0.f;     // seconds for one slide cycle

    // Trick rings: inner radius a rider flies through.
    float radius = 4.f;
};

class BlockContent : public engine::Component, public ContentParams {
public:
    BlockContent() = default;
    explicit BlockContent(const ContentParams& p) : ContentParams(p) {}
    bool WantsUpdates() const override { return false; }
};

}  // namespace skylane
