/*
 * Translates between layer names and numbers through one fixed table, and builds bit masks from
 * names.
 */
#include "engine/physics/LayerMask.h"

#include <array>

namespace engine {
namespace {
const std::array<std::string, LayerMask::LayerCount>& Names() {
    // Built once, on the first call, and shared by every later lookup.
    static const std::array<std::string, LayerMask::LayerCount> names = [] {
        std::array<std::string, LayerMask::LayerCount> n{};
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        n[8] = "Obstacles";
        n[9] = "Overlay";
        n[10] = "Platform";
        n[11] = "Racer";
        n[12] = "Pickup";
        n[13] = "Track";
        n[14] = "Finish";
        return n;
    }();
    return names;
}
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed slots hold empty strings, so without this check an empty name would match layer 3.
    if (name.empty()) return -1;
    const auto& n = Names();
    for (int i = 0; i < LayerCount; ++i)
        if (n[(size_t)i] == name) return i;
    return -1;
}

const std::string& LayerMask::LayerToName(int layer) {
    // Static, so the returned reference outlives the call.
    static const std::string empty;
    if (layer < 0 || layer >= LayerCount) return empty;
    return Names()[(size_t)layer];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (std::string_view s : names) {
        int l = NameToLayer(s);
        // Skipping -1 also avoids a shift by a negative count. "Water" and "UI" give 16 + 32 = 48.
        if (l >= 0) mask |= 1 << l;
    }
    return mask;
}

}  // namespace engine
