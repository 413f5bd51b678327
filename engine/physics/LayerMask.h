#pragma once
// The 32 object layers. Mask bit i stands for layer i; the table of names is fixed at build time
// (engine layers first, the game's from 8 up).
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

struct LayerMask {
    int value = 0;

    static constexpr int LayerCount = 32;
    static constexpr int Everything = ~0;

    // -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    // "" for an unnamed or out-of-range layer.
    static const std::string& LayerToName(int layer);
    // Bits of the named layers ORed together; unknown names add nothing.
    static int GetMask(std::initializer_list<std::string_view> names);
    template <typename... S>
    static int GetMask(const S&... names) {
        return GetMask({std::string_view(names)...});
    }

    bool Contains(int layer) const { return layer >= 0 && layer < LayerCount && (value & (1 << layer)) != 0; }
};

}  // namespace engine
