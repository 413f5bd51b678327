#pragma once
// The UI showcase scene: a race HUD and a level menu over a dark backdrop, with buttons, a
// slider, a 12-cell grid, a toast and Chinese labels.
namespace app {
void BuildUiDemo();
}
