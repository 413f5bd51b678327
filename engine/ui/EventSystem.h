#pragma once
// Routes fingers to the canvas. Runs as an input preview, before anyone hears the finger:
//   down: the topmost raycast target under the finger takes it (the finger is marked IsOverGui
//         for its whole life, so it does not also steer); an interactable selectable owning the
//         target is pressed;
//   move: the pressed selectable is told (sliders drag; buttons show pressed only while inside);
//   up:   the pressed selectable is released, and clicked if the finger is still over it.
#include "engine/input/Input.h"

namespace engine {

class Selectable;

class EventSystem {
public:
    // Hooks into Input (idempotent). Canvas::Init is called too.
    static void Init();
    // Did this finger go down on the UI? (false for unknown fingers)
    static bool IsPointerOverUI(int fingerId);
    // The selectable a finger is pressing, if any.
    static Selectable* PressedBy(int fingerId);
    // Lets go of what a finger presses, without a click (a drag became a scroll).
    static void CancelPress(int fingerId);
    // Forgets every finger (scene changes).
    static void Reset();
    // The preview itself (Init registers it).
    static void Process(Finger& f);
};

}  // namespace engine
