#pragma once
// The screen shown when the game's content cannot be used: what failed, file, entry and field,
// on a plain full-screen canvas. The player can only close the window.
#include <string>

namespace app {

// Registers the "ContentError" scene showing `problem` ("file: entry: field: what").
void RegisterContentErrorScene(const std::string& problem);

}  // namespace app
