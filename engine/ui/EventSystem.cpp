/*
 * Turns each finger's down, move and up into calls on the Selectable beneath it. Process keeps one
 * Pointer per finger index, made on the down and erased on the up, which remembers whether the
 * finger began on the UI and what it pressed.
 */
#include "engine/ui/EventSystem.h"

#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"

namespace engine {
namespace {

struct Pointer {
    bool overUi = false;
    Weak<Selectable> pressed;
};

struct State {
    std::unordered_map<int, Pointer> pointers;
    bool hooked = false;
    int lastLayoutFrame = -1;
};

State& S() {
    static State* s = new State;
    return *s;
}

Canvas::Hit RaycastAll(Vector2 p) {
    const auto& all = Canvas::All();
    // All() puts the lowest sortingOrder first, so the reverse walk tries the frontmost canvas
    // first.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (!(*it)->isActiveAndEnabled()) continue;
        Canvas::Hit h = (*it)->Raycast(p);
        if (h.graphic) return h;
    }
    return {};
}

}  // namespace

void EventSystem::Init() {
    Canvas::Init();
    if (S().hooked) return;
    S().hooked = true;
    Input::AddPreview([](Finger& f) { Process(f); });
}

void EventSystem::Reset() { S().pointers.clear(); }

bool EventSystem::IsPointerOverUI(int fingerId) {
    auto it = S().pointers.find(fingerId);
    return it != S().pointers.end() && it->second.overUi;
}

Selectable* EventSystem::PressedBy(int fingerId) {
    auto it = S().pointers.find(fingerId);
    return it == S().pointers.end() ? nullptr : it->second.pressed.get();
}

void EventSystem::CancelPress(int fingerId) {
    auto it = S().pointers.find(fingerId);
    if (it == S().pointers.end()) return;
    if (Selectable* sel = it->second.pressed.get()) sel->OnPointerCancel();
    // The record itself stays, so the finger still counts as over the UI until it lifts.
    it->second.pressed.reset();
}

void EventSystem::Process(Finger& f) {
    auto& s = S();
    if (f.Down) {
        // Layout as the player sees it: objects built since the last frame have no rects yet.
        Canvas::RebuildAll();
        Pointer p;
        Canvas::Hit h = RaycastAll(f.ScreenPosition);
        p.overUi = h.graphic != nullptr;
        if (h.selectable && h.interactable) {
            p.pressed = h.selectable;
            h.selectable->OnPointerDown(f);
        }
        s.pointers[f.Index] = p;
    }
    auto it = s.pointers.find(f.Index);
    // A finger whose record was dropped by Reset passes through unchanged until its next down.
    if (it == s.pointers.end()) return;
    Pointer& p = it->second;
    f.IsOverGui = p.overUi;
    Selectable* sel = p.pressed.get();
    if (sel && !sel->IsInteractable()) {  // disabled mid-press: let go without a click
        sel->OnPointerCancel();
        p.pressed.reset();
        sel = nullptr;
    }
    if (!f.Down && !f.Up && sel) {
        Canvas::Hit h = RaycastAll(f.ScreenPosition);
        // The press stays with its first Selectable: sliding off passes false, sliding back passes
        // true again.
        sel->OnPointerDrag(f, h.selectable == sel);
    }
    if (f.Up) {
        if (sel) {
            Canvas::Hit h = RaycastAll(f.ScreenPosition);
            bool inside = h.selectable == sel && h.interactable;
            sel->OnPointerUp(f, inside);
            // OnPointerUp may have destroyed the Selectable or cancelled the press, so the weak
            // reference is tested again before the click.
            if (inside && p.pressed) sel->OnPointerClick(f);
        }
        s.pointers.erase(f.Index);
    }
}

}  // namespace engine
