#pragma once
// What a `--shop` run measured: the wall time of each frame (the swap included), the draw calls
// and how many live dance thumbnails were rendered, in all and at most in one frame. The shop asks
// for an interstitial when it opens; a measured run closes it as a player would, as soon as its
// close button shows. Frames with a full-screen advertisement up are kept apart ("ad_" figures).
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace skylane {
class RealtimeCharacterItemRenderer;
}

namespace app {

// The driver's time per timed render pass (see --pass-times) over `frames` frames, one line each,
// the largest first.
std::string PassTimesTable(double frames);

class ShopRun {
public:
    // Frames at the start left out of the figures: the scene's build and its first renders.
    static constexpr int WarmupFrames = 30;

    // The shop scene hands over its live thumbnail renderer when it is built.
    static void Watch(skylane::RealtimeCharacterItemRenderer* renderer);

    // A measured run (--frames or --report) closes the interstitial; a played one leaves it to the player.
    bool closeAds = true;

    // After every frame, with that frame's wall time.
    void Frame(double ms);
    // Whether a full-screen advertisement is over the shop; with `close`, taps its close button
    // once that shows.
    static bool AdvertisementShown(bool close);
    std::string ToJson(const std::string& tab) const;
    // One line per timed render pass (see --pass-times), the largest first.
    std::string PassTable() const;

private:
    std::vector<double> _ms, _adMs;
    int _frames = 0;
    int _drawCallsMax = 0;
    long _lastRenders = -1;
    long _renders = 0;
    long _rendersMaxInFrame = 0;
};

// The q-quantile (0..1) of `values` (reorders them); 0 for none.
double Quantile(std::vector<double>& values, double q);

}  // namespace app
