#pragma once
// Picture grids of the riders' looks, one labelled cell per id: every skin (front and back), every
// jetpack (from behind, flames lit) or every winner dance.
#include <string>

namespace app {

// "skins", "jetpacks" or "dances".
bool IsGalleryKind(const std::string& kind);
// Builds the gallery scene of that kind; false (logged) when it cannot be shown.
bool BuildGallery(const std::string& kind);

}  // namespace app
