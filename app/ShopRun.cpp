/*
 * Sorts each frame's wall time into one of two lists, by whether a full-screen advertisement was
 * up, and turns them into figures. Frame does the gathering: it looks for an advertisement, reads
 * the watched renderer's running count and records once the warm-up is over. ToJson and PassTable
 * only read the result. The watched renderer is shared by the whole process, the counters belong
 * to each ShopRun.
 */
#include "app/ShopRun.h"

#include <algorithm>
#include <fmt/format.h>
#include <numeric>

#include "engine/core/GameObject.h"
#include "engine/render/Graphics.h"
#include "engine/ui/Selectable.h"
#include "game/services/AdOverlays.h"
#include "game/shop/RealtimeCharacterItemRenderer.h"

namespace app {
using namespace engine;

namespace {
Weak<skylane::RealtimeCharacterItemRenderer>& Watched() {
    static Weak<skylane::RealtimeCharacterItemRenderer> w;
    return w;
}
}  // namespace

// Takes the element at q * size, rounded down and capped at the last, with no interpolation: of 10
// values, 0.5 picks index 5 and 0.9 index 9, the largest.
double Quantile(std::vector<double>& values, double q) {
    if (values.empty()) return 0.0;
    auto nth = values.begin() + (ptrdiff_t)std::min(values.size() - 1, (size_t)(q * (double)values.size()));
    std::nth_element(values.begin(), nth, values.end());
    return *nth;
}

void ShopRun::Watch(skylane::RealtimeCharacterItemRenderer* renderer) { Watched() = renderer; }

bool ShopRun::AdvertisementShown(bool close) {
    bool shown = false;
    for (const char* name : {"UiCanvas_Inters", "UiCanvas_RewardVideo", "UiCanvas_BigNative"}) {
        GameObject* go = GameObject::Find(name);  // active ones only: a hidden overlay is not found
        auto* ad = go ? go->GetComponent<skylane::AdOverlay>() : nullptr;
        if (!ad || !ad->IsShown()) continue;
        // Set before the click, so the frame that closes an advertisement still counts as one
        // under it.
        shown = true;
        if (close && ad->BtnClose && ad->BtnClose->gameObject()->activeInHierarchy()) ad->BtnClose->onClick.Invoke();
    }
    return shown;
}

void ShopRun::Frame(double ms) {
    const bool underAd = AdvertisementShown(closeAds);
    const long renders = Watched() ? Watched()->RenderCount() : 0;
    // The count is followed through the warm-up too, so the first recorded frame is charged only
    // with its own renders; -1 means there is no earlier count yet.
    const long inFrame = _lastRenders < 0 ? 0 : renders - _lastRenders;
    _lastRenders = renders;
    if (++_frames <= WarmupFrames) {
        if (_frames == WarmupFrames && Graphics::PassTiming()) Graphics::SetPassTiming(true);  // from here on
        return;
    }
    (underAd ? _adMs : _ms).push_back(ms);
    _drawCallsMax = std::max(_drawCallsMax, Graphics::LastFrameStats().drawCalls);
    _renders += inFrame;
    _rendersMaxInFrame = std::max(_rendersMaxInFrame, inFrame);
}

std::string ShopRun::ToJson(const std::string& tab) const {
    struct Figures {
        double fps = 0, mean = 0, p50 = 0, p90 = 0, p99 = 0, max = 0;
    };
    // Works on a copy, since Quantile reorders its input and ToJson is const. The rate is frames
    // over total time: 10, 10 and 40 ms give 50 fps and a mean of 20 ms.
    auto figures = [](std::vector<double> ms) {
        Figures f;
        if (ms.empty()) return f;
        const double total = std::accumulate(ms.begin(), ms.end(), 0.0);
        f.fps = total > 0.0 ? 1000.0 * (double)ms.size() / total : 0.0;
        f.mean = total / (double)ms.size();
        f.p50 = Quantile(ms, 0.5);
        f.p90 = Quantile(ms, 0.9);
        f.p99 = Quantile(ms, 0.99);
        f.max = *std::max_element(ms.begin(), ms.end());
        return f;
    };
    const Figures a = figures(_ms), ad = figures(_adMs);
    return fmt::format(
        "{{\"tab\": \"{}\", \"frames\": {}, \"fps\": {:.1f}, \"ms_mean\": {:.3f}, \"ms_p50\": {:.3f}, "
        "\"ms_p90\": {:.3f}, \"ms_p99\": {:.3f}, \"ms_max\": {:.3f}, \"ad_frames\": {}, \"ad_fps\": {:.1f}, "
        "\"ad_ms_p50\": {:.3f}, \"ad_ms_p99\": {:.3f}, \"draw_calls_max\": {}, \"thumbnail_renders\": {}, "
        "\"thumbnail_renders_max_in_frame\": {}, \"pass_timing\": {}}}",
        tab, _ms.size(), a.fps, a.mean, a.p50, a.p90, a.p99, a.max, _adMs.size(), ad.fps, ad.p50, ad.p99,
        _drawCallsMax, _renders, _rendersMaxInFrame, Graphics::PassTiming() ? "true" : "false");
}

std::string PassTimesTable(double frames) {
    std::vector<PassTime> passes = Graphics::PassTimes();
    std::sort(passes.begin(), passes.end(), [](const PassTime& a, const PassTime& b) { return a.ms > b.ms; });
    // Keeps the ms/frame division defined when no frame was recorded.
    frames = std::max(1.0, frames);
    std::string out = fmt::format("{:<20} {:>8} {:>12} {:>12}\n", "pass", "count", "ms/pass", "ms/frame");
    for (const PassTime& p : passes)
        out += fmt::format("{:<20} {:>8} {:>12.3f} {:>12.3f}\n", p.name, p.count, p.count ? p.ms / p.count : 0.0,
                           p.ms / frames);
    return out;
}

// Frames under an advertisement count in the divisor as well.
std::string ShopRun::PassTable() const { return PassTimesTable((double)(_ms.size() + _adMs.size())); }

}  // namespace app
