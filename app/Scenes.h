#pragma once
// The scene registry: builder functions by name, what an editor scene would hold.
#include <string>

#include "app/Options.h"

namespace app {

void RegisterScenes(const Options& options);
// The scene the program opens first for these options.
std::string StartScene(const Options& options);
// Set when a gallery could not be shown; the run then ends with an error.
bool& GalleryFailed();
// Set when a thumbnail was refused or could not be written.
bool& ThumbnailsFailed();

}  // namespace app
