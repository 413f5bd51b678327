#pragma once
// A number on a text element that counts to its new value: SetCount runs an integer tween from the
// value shown now to the target over CountSeconds (linear); SetCountForce shows a value at once but
// leaves a running count alone, which then ends on its own target. The text is rebuilt only when
// the shown value changes.
#include <string>

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"

namespace engine {
class Text;
}

namespace skylane {

class TextCounter : public engine::Component {
public:
    static constexpr float CountSeconds = 0.8f;

    std::string postfix;
    bool applyMoneyFormatter = true;

    bool WantsUpdates() const override { return false; }
    void Awake() override { ResolveText(); }
    void OnDestroy() override { _animation.Kill(); }

    void SetText(engine::Text* text) { _text = text; }
    engine::Text* GetText() { return ResolveText(); }
    void SetCountForce(int n);
    void SetCount(int n);
    int Count() const { return _count; }
    int CountVisual() const { return _countVisual; }
    bool IsCounting() const { return _animation.IsActive(); }
    // The text for a value: money format or plain decimal, then the postfix.
    std::string Format(int value) const;

private:
    engine::Text* ResolveText();
    void Show(int value);
    engine::Text* _text = nullptr;
    int _count = 0;
    int _countVisual = 0;
    bool _everShown = false;
    engine::Tween _animation;
};

}  // namespace skylane
