/*
 * Turns SDL events and simulated calls into a finger list and key states that change once per
 * frame. HandleSdlEvent translates platform events into the Simulate calls, which queue finger
 * events and mark keys as pending; Update then applies both, runs the previews and sends a
 * snapshot of the fingers to the subscribers. Axes and the screen size bypass the queue and change
 * at once. Everything lives in one shared State without locking, so the calls belong on one
 * thread. Init has to run before the frame loop will call Update.
 */
#include "engine/input/Input.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/loop/FrameLoop.h"

namespace engine {
namespace {

enum class EvType { Down, Move, Up };
struct Ev {
    EvType type;
    int id;
    Vector2 pos;
};

struct Preview {
    int id;
    std::function<void(Finger&)> fn;
};

struct State {
    rx::Subject<Finger> onFinger;
    std::vector<Preview> previews;
    int nextPreview = 1;
    std::vector<Ev> queue, deferred, work;  // work: this frame's events (kept to avoid allocations)
    // Ids whose remaining events must wait for the next frame; rebuilt by each Update.
    std::vector<int> blocked;
    std::vector<Finger> snapshot;
    std::vector<Finger> fingers;  // on the screen this frame, lifted ones included until the end of Update
    int width = 1080, height = 1920;
    float dpi = 0.f;
    float pointScale = 1.f;
    bool hooked = false;
    // keysPending follows the latest event, while keys and keysPrev change only in Update and
    // Reset, so queries give the same answer throughout a frame.
    bool keys[(int)Key::Count] = {}, keysPrev[(int)Key::Count] = {}, keysPending[(int)Key::Count] = {};
    bool keysTapped[(int)Key::Count] = {};  // went down since the last frame (even if already up again)
    std::unordered_map<int64_t, int> sdlFingerIds;  // SDL touch finger id -> our small id
    float axes[(int)Axis::Count] = {};
    // 1 while the right trigger counts as pressed, else 0; lets the event handler forward changes
    // only.
    float triggerHeld = 0.f;
    std::vector<void*> controllers;  // SDL_GameController*
    std::function<void(const FingerEvent&)> recorder;
    int nextSdlFinger = 0;
};

State& S() {
    static State* s = new State;  // outlives static teardown of listeners
    return *s;
}

// The pointer refers into the vector, so adding or erasing fingers invalidates it.
Finger* Find(std::vector<Finger>& v, int id) {
    for (auto& f : v)
        if (f.Index == id) return &f;
    return nullptr;
}

// With create false an unknown finger gives -1000, which callers reject by testing id >= 0. Real
// ids start at 0 and so cannot collide with MouseFingerId.
int SdlFingerId(int64_t sdlId, bool create) {
    auto& s = S();
    auto it = s.sdlFingerIds.find(sdlId);
    if (it != s.sdlFingerIds.end()) return it->second;
    if (!create) return -1000;
    // Reuse the smallest free id so ids stay small (0, 1, 2 ...).
    int id = 0;
    // With ids 0, 1 and 2 in use, lifting 1 makes the next touch 1 again. That can happen before
    // Update has dropped the old finger; Update then holds the new Down back.
    for (;; ++id) {
        bool used = false;
        for (auto& [k, v] : s.sdlFingerIds) used |= v == id;
        if (!used) break;
    }
    s.sdlFingerIds[sdlId] = id;
    return id;
}

// Key::Count stands for an unmapped key, and SimulateKey ignores it.
Key SdlKey(int sym) {
    switch (sym) {
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_SPACE: return Key::Space;
        case SDLK_ESCAPE: return Key::Escape;
        case SDLK_RETURN: return Key::Return;
        case SDLK_AC_BACK: return Key::Back;
        case SDLK_m: return Key::M;
        case SDLK_p: return Key::P;
        case SDLK_r: return Key::R;
        case SDLK_w: return Key::W;
        case SDLK_a: return Key::A;
        case SDLK_s: return Key::S;
        case SDLK_d: return Key::D;
        case SDLK_F11: return Key::F11;
        default: return Key::Count;
    }
}

}  // namespace

rx::Subject<Finger>& Input::OnFingerUpdate() { return S().onFinger; }

// Ids grow and are not reused, so removing an id twice cannot hit a later listener.
int Input::AddPreview(std::function<void(Finger&)> fn) {
    auto& s = S();
    s.previews.push_back({s.nextPreview, std::move(fn)});
    return s.nextPreview++;
}

void Input::RemovePreview(int id) {
    std::erase_if(S().previews, [id](const Preview& p) { return p.id == id; });
}

void Input::Init() {
    auto& s = S();
    // A second hook would run Update twice per frame, and the second run would clear the Down
    // flags early. Reset leaves this flag set because the hook stays registered.
    if (s.hooked) return;
    s.hooked = true;
    FrameLoop::AddHook(Phase::Input, [] { Update(); }, 0);
    // Without SDL video, or when the query fails, dpi keeps its earlier value; at 0 the scaling
    // factor is 1.
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        float ddpi = 0.f;
        if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0 && ddpi > 0.f) s.dpi = ddpi;
    }
    Log::Info("[Input] screen density {} dpi, touch scaling factor {}", s.dpi, ScalingFactor());
}

// Listeners, previews, the recorder, open controllers and screen settings survive. As the SDL id
// map is emptied, a finger still held on the glass is ignored until it touches again.
void Input::Reset() {
    auto& s = S();
    s.queue.clear();
    s.deferred.clear();
    s.fingers.clear();
    s.sdlFingerIds.clear();
    std::fill(std::begin(s.keys), std::end(s.keys), false);
    std::fill(std::begin(s.keysPrev), std::end(s.keysPrev), false);
    std::fill(std::begin(s.keysPending), std::end(s.keysPending), false);
    std::fill(std::begin(s.keysTapped), std::end(s.keysTapped), false);
    std::fill(std::begin(s.axes), std::end(s.axes), 0.f);
}

void Input::Update() {
    auto& s = S();
    float scale = ScalingFactor();
    float dt = Time::UnscaledDeltaTime();

    // Keys: what arrived since the last frame becomes this frame's state.
    std::copy(std::begin(s.keys), std::end(s.keys), std::begin(s.keysPrev));
    // A key pressed and released between two frames still counts as down for one frame.
    for (int k = 0; k < (int)Key::Count; ++k) {
        // For a press and release between frames, pending is false but tapped is true, so the key
        // reads down now. The next frame finds both false, and GetKeyUp reports the release.
        s.keys[k] = s.keysPending[k] || s.keysTapped[k];
        s.keysTapped[k] = false;
    }

    // Runs before the events are applied, so Down lasts a single frame and a new finger keeps Age
    // 0 during its first one.
    for (auto& f : s.fingers) {
        f.LastScreenPosition = f.ScreenPosition;
        f.Down = false;
        f.Age += dt;
    }

    // A finger that touches and lifts between two frames still gets a Down frame and then an Up
    // frame: events that cannot apply this frame wait, with the rest of that finger's events.
    if (s.recorder)
        for (const Ev& e : s.queue)
            s.recorder({e.type == EvType::Down ? FingerEvent::Kind::Down
                        : e.type == EvType::Move ? FingerEvent::Kind::Move
                                                 : FingerEvent::Kind::Up,
                        e.id, e.pos});
    auto& events = s.work;
    // Deferred events go first to keep each finger's events in arrival order. Take Down, Up, Down
    // for one id in a single frame: frame 1 applies the first Down, frame 2 applies the Up, and
    // frame 3 applies the second Down.
    events.assign(s.deferred.begin(), s.deferred.end());
    events.insert(events.end(), s.queue.begin(), s.queue.end());
    // Emptied before any preview or subscriber runs, so input they simulate is kept for the next
    // frame.
    s.queue.clear();
    s.deferred.clear();
    auto& blocked = s.blocked;
    blocked.clear();
    for (const Ev& e : events) {
        // Once one event of a finger waits, its later ones must wait too, or a Move or Down could
        // overtake the postponed Up.
        if (std::find(blocked.begin(), blocked.end(), e.id) != blocked.end()) {
            s.deferred.push_back(e);
            continue;
        }
        Finger* f = Find(s.fingers, e.id);
        switch (e.type) {
            case EvType::Down:
                if (f) {  // still listed: it lifts this frame, or a lost Up; wait for next frame
                    if (!f->Up) f->Up = true;
                    blocked.push_back(e.id);
                    s.deferred.push_back(e);
                    break;
                }
                {
                    Finger n;
                    n.Index = e.id;
                    // The delta starts from the touch point, so it is zero in the first frame
                    // unless a Move follows in the same batch.
                    n.ScreenPosition = n.LastScreenPosition = n.StartScreenPosition = e.pos;
                    n.Down = true;
                    s.fingers.push_back(n);
                }
                break;
            case EvType::Move:
                // Several moves in one frame collapse into the last position. Moves for unknown or
                // already lifted fingers are dropped.
                if (f && !f->Up) f->ScreenPosition = e.pos;
                break;
            case EvType::Up:
                if (!f || f->Up) break;
                // The finger touched this frame, so the Up waits; otherwise subscribers would get
                // Down and Up together.
                if (f->Down) {
                    blocked.push_back(e.id);
                    s.deferred.push_back(e);
                    break;
                }
                f->Up = true;
                break;
        }
    }

    // Computed once after all events, so the delta covers the whole frame's motion. At 400 dpi the
    // scale is 200 / 400 = 0.5, and 30 pixels become 15.
    for (auto& f : s.fingers) {
        f.ScreenDelta = f.ScreenPosition - f.LastScreenPosition;
        f.ScaledDelta = f.ScreenDelta * scale;
    }
    // Previews edit the live fingers so that their marks reach the snapshot and stay on the finger
    // in later frames. A preview must not call Reset, since that empties the list being walked.
    for (auto& f : s.fingers)
        for (size_t i = 0; i < s.previews.size(); ++i) {
            // The copy keeps the callable alive if the preview removes itself or adds another
            // while it runs.
            auto fn = s.previews[i].fn;
            fn(f);
        }
    // Copy: a handler may simulate input or reset while we iterate.
    s.snapshot.assign(s.fingers.begin(), s.fingers.end());
    for (size_t i = 0; i < s.snapshot.size(); ++i) s.onFinger.OnNext(s.snapshot[i]);
    // Lifted fingers go only after the subscribers have seen Up. This also frees the id for a Down
    // that was held back.
    std::erase_if(s.fingers, [](const Finger& f) { return f.Up; });
}

void Input::SetScreenSize(int width, int height) {
    S().width = width;
    S().height = height;
}
int Input::ScreenWidth() { return S().width; }
int Input::ScreenHeight() { return S().height; }
void Input::SetScreenDpi(float dpi) { S().dpi = dpi; }
// Zero or negative factors fall back to 1, which would otherwise collapse or mirror mouse
// positions.
void Input::SetPointScale(float k) { S().pointScale = k > 0.f ? k : 1.f; }
float Input::ScreenDpi() { return S().dpi; }
float Input::ScalingFactor() { return S().dpi > 0.f ? ReferenceDpi / S().dpi : 1.f; }

// The flip is its own inverse, so both directions share one formula: at height 1920, y 100 becomes
// 1820 and back. SetScreenSize must be current for it to be right.
Vector2 Input::FromTopLeft(Vector2 p) { return {p.x, (float)S().height - p.y}; }
Vector2 Input::ToTopLeft(Vector2 p) { return {p.x, (float)S().height - p.y}; }

void Input::SimulateFingerDown(int id, Vector2 position) { S().queue.push_back({EvType::Down, id, position}); }
void Input::SimulateFingerMove(int id, Vector2 position) { S().queue.push_back({EvType::Move, id, position}); }
void Input::SimulateFingerUp(int id) { S().queue.push_back({EvType::Up, id, Vector2{0.f}}); }

const std::vector<Finger>& Input::Fingers() { return S().fingers; }
// Returns null for an unknown id. The pointer is good only until the list next changes, so don't
// keep it across frames.
const Finger* Input::GetFinger(int id) { return Find(S().fingers, id); }

// Key::Count is rejected first because it would index one past the end of the arrays.
bool Input::GetKey(Key k) { return k != Key::Count && S().keys[(int)k]; }
bool Input::GetKeyDown(Key k) { return k != Key::Count && S().keys[(int)k] && !S().keysPrev[(int)k]; }
bool Input::GetKeyUp(Key k) { return k != Key::Count && !S().keys[(int)k] && S().keysPrev[(int)k]; }
// Takes effect at the next Update. Repeated down events from a held key raise no new GetKeyDown,
// because keysPrev is already true by then.
void Input::SimulateKey(Key k, bool down) {
    if (k == Key::Count) return;
    S().keysPending[(int)k] = down;
    if (down) S().keysTapped[(int)k] = true;
}

float Input::GetAxis(Axis a) { return a == Axis::Count ? 0.f : S().axes[(int)a]; }
void Input::SimulateAxis(Axis a, float v) {
    if (a != Axis::Count) S().axes[(int)a] = Mathf::Clamp(v, -1.f, 1.f);
}
bool Input::HasController() { return !S().controllers.empty(); }
void Input::SetRecorder(std::function<void(const FingerEvent&)> fn) { S().recorder = std::move(fn); }

namespace {
// Rescales what lies outside the dead zone so the output starts at 0 instead of jumping: 0.2 gives
// 0, 0.6 gives (0.6 - 0.2) / 0.8 = 0.5, and 1 gives 1. The clamp catches raw -32768, which falls
// just below -1.
float StickValue(int raw) {
    constexpr float DeadZone = 0.2f;
    float v = Mathf::Clamp((float)raw / 32767.f, -1.f, 1.f);
    if (std::abs(v) < DeadZone) return 0.f;
    return (v - (v > 0.f ? DeadZone : -DeadZone)) / (1.f - DeadZone);
}
}  // namespace

void Input::HandleSdlEvent(const void* sdlEvent) {
    if (!sdlEvent) return;
    const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
    auto& s = S();
    // SDL reports touches as fractions of the window. On 1080 x 1920, (0.5, 0.25) is (540, 480)
    // from the top-left and becomes (540, 1440).
    auto touchPos = [&](float nx, float ny) { return FromTopLeft({nx * (float)s.width, ny * (float)s.height}); };
    switch (e.type) {
        case SDL_FINGERDOWN:
            SimulateFingerDown(SdlFingerId(e.tfinger.fingerId, true), touchPos(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERMOTION: {
            int id = SdlFingerId(e.tfinger.fingerId, false);
            // Motion never creates an id, so a finger whose Down was not seen stays unknown.
            if (id >= 0) SimulateFingerMove(id, touchPos(e.tfinger.x, e.tfinger.y));
            break;
        }
        case SDL_FINGERUP: {
            int id = SdlFingerId(e.tfinger.fingerId, false);
            if (id >= 0) {
                // Up carries no position, so a Move goes first to deliver the final one. The id is
                // released last because both calls need it.
                SimulateFingerMove(id, touchPos(e.tfinger.x, e.tfinger.y));
                SimulateFingerUp(id);
                s.sdlFingerIds.erase(e.tfinger.fingerId);
            }
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
            // SDL also synthesises mouse events from touches; letting them through would report
            // one touch as two fingers.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            // Scaled to pixels before the flip, because the flip subtracts from a height in
            // pixels.
            SimulateFingerDown(MouseFingerId, FromTopLeft(Vector2((float)e.button.x, (float)e.button.y) * s.pointScale));
            break;
        case SDL_MOUSEMOTION:
            // Hovering without the left button is no finger, so it queues nothing.
            if (e.motion.which == SDL_TOUCH_MOUSEID || !(e.motion.state & SDL_BUTTON_LMASK)) break;
            SimulateFingerMove(MouseFingerId, FromTopLeft(Vector2((float)e.motion.x, (float)e.motion.y) * s.pointScale));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            SimulateFingerMove(MouseFingerId, FromTopLeft(Vector2((float)e.button.x, (float)e.button.y) * s.pointScale));
            SimulateFingerUp(MouseFingerId);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            SimulateKey(SdlKey(e.key.keysym.sym), e.type == SDL_KEYDOWN);
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) SetScreenSize(e.window.data1, e.window.data2);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // For this event `which` is a device index, whereas the removal event below carries an
            // instance id. That is why removal looks the id up through the joystick.
            if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
                s.controllers.push_back(c);
                Log::Info("[Input] controller \"{}\" connected", SDL_GameControllerName(c));
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            for (size_t i = 0; i < s.controllers.size(); ++i) {
                auto* c = static_cast<SDL_GameController*>(s.controllers[i]);
                if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == e.cdevice.which) {
                    SDL_GameControllerClose(c);
                    s.controllers.erase(s.controllers.begin() + (long)i);
                    // A removed stick sends no further motion, so its last deflection would
                    // otherwise stay in the axes.
                    std::fill(std::begin(s.axes), std::end(s.axes), 0.f);
                    break;
                }
            }
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) SimulateAxis(Axis::LeftX, StickValue(e.caxis.value));
            // SDL's stick y grows downward; negating it gives the y-up convention of Axis.
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) SimulateAxis(Axis::LeftY, -StickValue(e.caxis.value));
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
                const bool held = e.caxis.value > 8000;
                // Forwards only crossings of the threshold: readings of 7000, 9000 and 12000 make
                // one press. Sending every reading would let a barely moving trigger release a
                // Space held by another button.
                if (held != (s.triggerHeld > 0.f)) SimulateKey(Key::Space, held);
                s.triggerHeld = held ? 1.f : 0.f;
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            switch (e.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_A: SimulateKey(Key::Space, down); break;
                case SDL_CONTROLLER_BUTTON_B:
                case SDL_CONTROLLER_BUTTON_BACK:
                case SDL_CONTROLLER_BUTTON_START: SimulateKey(Key::Escape, down); break;
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT: SimulateKey(Key::Left, down); break;
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: SimulateKey(Key::Right, down); break;
                case SDL_CONTROLLER_BUTTON_DPAD_UP: SimulateKey(Key::Up, down); break;
                case SDL_CONTROLLER_BUTTON_DPAD_DOWN: SimulateKey(Key::Down, down); break;
                default: break;
            }
            break;
        }
        default:
            break;
    }
}

}  // namespace engine
