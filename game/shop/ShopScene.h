#pragma once
// The "Shop" scene: the header (counters, back button, the preview rider with its three boost
// percentages, the three tab buttons) over the scrolling grids of the open tab. Entered from the
// menu; leaves for the "Gameplay" scene.
#include <memory>
#include <string>

namespace skylane {

class ShopCollection;
class ShopTabs;

struct ShopSceneOptions {
    // The catalogue; none: the shipped one.
    std::shared_ptr<const ShopCollection> catalogue;
    // Where the item thumbnails are (PNG files named by item id); empty: the built ones.
    std::string iconDir;
    // The tab shown first (0: skins, 1: jetpacks, 2: winner animations).
    int openTab = 0;
};

// Builds the scene's objects in the current scene and returns the screen component.
ShopTabs* BuildShopScene(const ShopSceneOptions& options = {});

}  // namespace skylane
