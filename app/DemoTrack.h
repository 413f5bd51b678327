#pragma once
// A look at one level's track: the level's style, its blocks chained from the catalogue, and a
// camera gliding along the waypoints above the road.
namespace app {
void BuildTrackDemo(int storedLevel);
}
