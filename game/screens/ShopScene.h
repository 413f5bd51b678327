#pragma once
// The "Shop" scene: the header (counters, back button, the preview rider with its three boost
// percentages, the three tab buttons) over the scrolling grids of the open tab. Entered from the
// menu; leaves for the "Gameplay" scene.
#include <functional>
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

// Renders a still thumbnail of every skin, jetpack and dance of the catalogue into `dir` (PNG
// files named by item id) a few frames after it is built, then calls `done` with whether every
// item was written.
void BuildThumbnailScene(const std::string& dir, std::function<void(bool ok)> done,
                         std::shared_ptr<const ShopCollection> catalogue = nullptr);

}  // namespace skylane
