#pragma once
// What every game frame runs besides its scene: the canvases drawn through the screen renderer,
// the UI event system (which lays the canvases out each frame) and the advertising facade the
// screens show. The game starts them; the race benchmark starts the same, so it times the
// frame a player gets.
namespace app {

void StartFrameServices();

}  // namespace app
