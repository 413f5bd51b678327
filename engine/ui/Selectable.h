#pragma once
// Elements that react to fingers. The event system calls the pointer hooks; a finger that goes
// down and comes up on the same interactable element clicks it.
#include "engine/core/Component.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Graphic;
class RectTransform;

class Selectable : public Component {
public:
    bool interactable = true;
    Graphic* targetGraphic = nullptr;  // tinted by state; defaults to the Graphic on this object
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.6f, 0.6f, 0.6f, 0.6f};
    float pressedScale = 0.94f;  // the element shrinks a little while held

    void Awake() override;
    bool WantsUpdates() const override { return false; }

    // Held by a finger that is still over it.
    bool isPressed() const { return _pressFinger != NoFinger && _pointerInside; }
    bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
    // Tint for the target graphic in the current state.
    Color StateColor() const;

    virtual void OnPointerDown(const Finger& f);
    virtual void OnPointerDrag(const Finger& f, bool inside);
    virtual void OnPointerUp(const Finger& f, bool inside);
    virtual void OnPointerClick(const Finger&) {}
    // The pressing finger was lost (element disabled or destroyed mid-press).
    virtual void OnPointerCancel();

    static constexpr int NoFinger = -1000000;
    int pressFinger() const { return _pressFinger; }

protected:
    int _pressFinger = NoFinger;
    bool _pointerInside = false;
};

class Button : public Selectable {
public:
    UiEvent<> onClick;
    void OnPointerClick(const Finger& f) override;
};

// Reports the press and the release of a finger held on it (a throttle area, a "hold to" button).
class HoldArea : public Selectable {
public:
    HoldArea() { pressedScale = 1.f; }
    UiEvent<> onPress;
    UiEvent<> onRelease;
    bool isHeld() const { return _pressFinger != NoFinger; }
    void OnPointerDown(const Finger& f) override;
    void OnPointerUp(const Finger& f, bool inside) override;
    void OnPointerCancel() override;
};

// A 0..1 value shown as a fill (the fill rect's right anchor follows the value); draggable
// when interactable.
class Slider : public Selectable {
public:
    Slider() { pressedScale = 1.f; }
    RectTransform* fillRect = nullptr;
    RectTransform* handleRect = nullptr;
    UiEvent<float> onValueChanged;

    float value() const { return _value; }
    void SetValue(float v);                 // notifies when it changes
    void SetValueWithoutNotify(float v);

    void OnPointerDown(const Finger& f) override;
    void OnPointerDrag(const Finger& f, bool inside) override;

private:
    void Apply();
    void FromFinger(const Finger& f);
    float _value = 0.f;
};

}  // namespace engine
