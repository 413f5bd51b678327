/*
 * Samples keyed bone rotations and offsets at a given time into a Pose. Sample wraps the time,
 * Segment finds the two keys around it and the eased share between them, and the blend goes to
 * each curve's slot. ShareKeys prepares a shortcut: when all non-empty tracks have the same key
 * times and eases, one search serves the whole clip. It has to run again after the curves change,
 * because Sample then indexes the tracks by the shared grid without checking.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>

namespace engine {

// Old values do not survive a resize: every slot ends at rest.
void Pose::Resize(size_t slots) {
    rotation.resize(slots);
    offset.resize(slots);
    SetRest();
}

void Pose::SetRest() {
    std::fill(rotation.begin(), rotation.end(), Quat::Identity());
    std::fill(offset.begin(), offset.end(), Vector3(0.f));
}

// At length 2, a time of 2.5 becomes 0.5 in a looping clip and 2 in one that plays once.
float AnimationClip::WrapTime(float time) const {
    if (length <= 0.f) return 0.f;
    if (loop) return Mathf::Repeat(time, length);
    return Mathf::Clamp(time, 0.f, length);
}

namespace {

// The bones of a clip are mostly keyed at the same times with the same ease: within one sample the
// eased share of the segment is worked out once and reused while its inputs are the same.
struct ClipEaseMemo {
    Ease ease = Ease::Linear;
    // With keys inside the clip's length elapsed is never negative, so -1 makes the first call
    // miss and evaluate.
    float elapsed = -1.f, span = -1.f, value = 0.f;
    float operator()(Ease e, float el, float sp) {
        if (e != ease || el != elapsed || sp != span) {
            ease = e, elapsed = el, span = sp;
            value = Easing::Evaluate(e, el, sp);
        }
        return value;
    }
};

// Segment of `keys` that holds t: keys[i] .. next, with u in [0,1] already eased.
template <typename Key>
bool Segment(const std::vector<Key>& keys, float t, float length, bool loop, size_t& i, size_t& next,
             float& u, ClipEaseMemo& eased) {
    const size_t n = keys.size();
    // The outputs stay untouched here, and the caller leaves that part of the pose alone.
    if (n == 0) return false;
    if (n == 1 || t <= keys[0].time) {
        if (loop && n > 1 && t < keys[0].time) {
            // Before the first key of a loop: still on the way from the last key round to it.
            i = n - 1;
            next = 0;
            // The span runs over the loop's seam: with length 2 and keys at 0.5 and 1.5, t = 0.25
            // gives span 1 and elapsed 0.75.
            const float span = keys[0].time + length - keys[n - 1].time;
            const float e = t + length - keys[n - 1].time;
            u = span > 0.f ? eased(keys[i].ease, e, span) : 1.f;
            return true;
        }
        i = next = 0;
        u = 0.f;
        return true;
    }
    // Last key with time <= t.
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key& k) { return v < k.time; });
    // t is past the first key here, so the subtraction cannot go below zero. The search relies on
    // keys sorted by time.
    i = (size_t)(it - keys.begin()) - 1;
    if (i + 1 < n) {
        next = i + 1;
        const float span = keys[next].time - keys[i].time;
        u = span > 0.f ? eased(keys[i].ease, t - keys[i].time, span) : 1.f;
        return true;
    }
    if (!loop) {
        next = i;
        u = 0.f;
        return true;
    }
    next = 0;
    const float span = keys[0].time + length - keys[i].time;
    u = span > 0.f ? eased(keys[i].ease, t - keys[i].time, span) : 1.f;
    return true;
}

}  // namespace

void AnimationClip::ShareKeys() {
    // Cleared first, so an early return below leaves it empty and Sample searches track by track.
    _grid.clear();
    std::vector<PositionKey> grid;
    auto fits = [&grid](const auto& keys) {
        if (keys.empty()) return true;
        if (grid.empty()) {
            // The first non-empty track becomes the reference; only time and ease matter, the zero
            // vector is filler.
            for (const auto& k : keys) grid.push_back({k.time, Vector3(0.f), k.ease});
            return true;
        }
        if (keys.size() != grid.size()) return false;
        for (size_t i = 0; i < keys.size(); ++i)
            if (keys[i].time != grid[i].time || keys[i].ease != grid[i].ease) return false;
        return true;
    };
    for (const BoneCurve& c : curves)
        if (!fits(c.rotation) || !fits(c.position)) return;
    _grid = std::move(grid);
}

void AnimationClip::Sample(float time, Pose& out) const {
    const float t = WrapTime(time);
    ClipEaseMemo eased;
    if (!_grid.empty()) {
        size_t i = 0, j = 0;
        float u = 0.f;
        Segment(_grid, t, length, loop, i, j, u, eased);
        for (const BoneCurve& c : curves) {
            // Curves whose slot lies outside the pose are skipped. Slots without keys keep what
            // the caller put there, as the pose is not reset.
            if (c.slot < 0 || (size_t)c.slot >= out.Size()) continue;
            if (!c.rotation.empty()) {
                const Quaternion& a = c.rotation[i].rotation;
                const Quaternion& b = c.rotation[j].rotation;
                out.rotation[(size_t)c.slot] = u <= 0.f ? a : Quat::LerpUnclamped(a, b, u);
            }
            if (!c.position.empty())
                out.offset[(size_t)c.slot] = Vec3::LerpUnclamped(c.position[i].value, c.position[j].value, u);
        }
        return;
    }
    for (const BoneCurve& c : curves) {
        if (c.slot < 0 || (size_t)c.slot >= out.Size()) continue;
        size_t i = 0, j = 0;
        float u = 0.f;
        if (Segment(c.rotation, t, length, loop, i, j, u, eased)) {
            const Quaternion& a = c.rotation[i].rotation;
            const Quaternion& b = c.rotation[j].rotation;
            out.rotation[(size_t)c.slot] = u <= 0.f ? a : Quat::LerpUnclamped(a, b, u);
        }
        if (Segment(c.position, t, length, loop, i, j, u, eased))
            out.offset[(size_t)c.slot] = Vec3::LerpUnclamped(c.position[i].value, c.position[j].value, u);
    }
}

}  // namespace engine
