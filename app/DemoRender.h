#pragma once
// The renderer's showcase scene: sky gradient, fog, a lit ground, a row of 200 boxes, a torus, a
// particle fountain, an "Overlay" object, and a rig camera gliding along the row.
namespace app {
void BuildRenderDemo();
}
