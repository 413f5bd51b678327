#pragma once
// Fingers and keys. Platform events (SDL touch, mouse, keyboard) and synthetic fingers are queued
// as they arrive and applied once per frame in Phase::Input:
//   1. queued events move, add and lift fingers;
//   2. preview listeners (the UI event system) see every finger and may mark it as over the UI;
//   3. OnFingerUpdate is sent once for every finger on the screen, including the frame it touched
//      (Down) and the frame it lifted (Up);
//   4. lifted fingers are dropped.
// Finger positions are window pixels with the origin at the bottom-left and y up, so a finger
// moving up has a positive delta y. The mouse's left button is the finger with id MouseFingerId.
#include <functional>
#include <vector>

#include "engine/math/Mathf.h"
#include "engine/rx/Subject.h"

namespace engine {

struct Finger {
    int Index = 0;                 // stable id while the finger is on the screen
    Vector2 ScreenPosition{0.f};   // pixels, origin bottom-left, y up
    Vector2 LastScreenPosition{0.f};
    Vector2 StartScreenPosition{0.f};
    Vector2 ScreenDelta{0.f};      // pixels moved since the previous frame
    Vector2 ScaledDelta{0.f};      // ScreenDelta x Input::ScalingFactor()
    bool Down = false;             // touched down this frame
    bool Up = false;               // lifted this frame
    bool IsOverGui = false;        // went down on the UI: not a steering touch
    float Age = 0.f;               // unscaled seconds on the screen
};

enum class Key { Left, Right, Up, Down, Space, Escape, Return, Back, M, P, R, W, A, S, D, F11, Count };

// A game controller's analog axes, each in -1..1 (y up), dead zone removed.
enum class Axis { LeftX, LeftY, Count };

// One queued finger event as a platform or a simulation delivered it (for recording input).
struct FingerEvent {
    enum class Kind { Down, Move, Up };
    Kind kind = Kind::Down;
    int id = 0;
    Vector2 position{0.f};  // finger convention; unused for Up
};

class Input {
public:
    static constexpr int MouseFingerId = -1;
    // Pixel density the scaled deltas are normalised to.
    static constexpr float ReferenceDpi = 200.f;

    // Called once per frame for every finger on the screen.
    static rx::Subject<Finger>& OnFingerUpdate();
    // Called before OnFingerUpdate with a mutable finger (the UI marks fingers it owns).
    // Returns an id for RemovePreview.
    static int AddPreview(std::function<void(Finger&)> fn);
    static void RemovePreview(int id);

    // Registers the Phase::Input hook (idempotent). Called by the app; tests call it too.
    static void Init();
    // Applies queued events and notifies; the Phase::Input hook calls this.
    static void Update();
    // Drops every finger, key and queued event (scene resets, tests).
    static void Reset();

    // Window size in pixels (needed to flip SDL's top-left y) and the screen's density (0 = unknown).
    static void SetScreenSize(int width, int height);
    static int ScreenWidth();
    static int ScreenHeight();
    // Screen pixels per window point for mouse events (high-density displays).
    static void SetPointScale(float pixelsPerPoint);
    static void SetScreenDpi(float dpi);
    static float ScreenDpi();
    // ReferenceDpi / screen dpi, 1 when the screen reports none.
    static float ScalingFactor();

    // Translates one SDL_Event (passed as const void* so callers need no SDL headers).
    static void HandleSdlEvent(const void* sdlEvent);

    // Synthetic fingers, positions in the finger convention (bottom-left origin, y up).
    static void SimulateFingerDown(int id, Vector2 position);
    static void SimulateFingerMove(int id, Vector2 position);
    static void SimulateFingerUp(int id);
    // Same, with positions in window pixels from the top-left (as the screen and UI draw them).
    static Vector2 FromTopLeft(Vector2 topLeftPixels);
    static Vector2 ToTopLeft(Vector2 fingerPosition);

    // Fingers currently on the screen (after this frame's update; lifted ones are gone).
    static const std::vector<Finger>& Fingers();
    static const Finger* GetFinger(int id);

    static bool GetKey(Key k);
    static bool GetKeyDown(Key k);  // pressed this frame
    static bool GetKeyUp(Key k);    // released this frame
    static void SimulateKey(Key k, bool down);

    // Game controllers (SDL's controller interface): the left stick (or d-pad) is an axis pair,
    // A and the right trigger hold Space, B and Back press Escape, Start presses Escape too.
    static float GetAxis(Axis a);
    static void SimulateAxis(Axis a, float value);
    static bool HasController();

    // Sees every finger event as this frame's update takes it from the queue (null: none).
    static void SetRecorder(std::function<void(const FingerEvent&)> fn);
};

}  // namespace engine
