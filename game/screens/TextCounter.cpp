/*
 * Keeps two numbers apart: the target, stored at once, and the value on screen, which a tween
 * walks towards it. Both setters and the tween draw through Show.
 */
#include "game/screens/TextCounter.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/screens/Formatter.h"

namespace skylane {
using namespace engine;

Text* TextCounter::ResolveText() {
    if (!_text) _text = gameObject()->GetComponent<Text>();
    return _text;
}

std::string TextCounter::Format(int value) const {
    std::string s = applyMoneyFormatter ? Formatter::Money(value) : fmt::format("{}", value);
    if (!postfix.empty()) s += postfix;
    return s;
}

void TextCounter::Show(int value) {
    Text* t = ResolveText();
    // The integer tween can yield one value on several frames; repeats stop here unless the text
    // was emptied.
    if (_everShown && value == _countVisual && t && !t->text.empty()) return;
    _countVisual = value;
    _everShown = true;
    if (t) t->text = Format(value);
}

void TextCounter::SetCountForce(int n) {
    _count = n;
    _everShown = false;  // force a redraw even when the value is the one shown
    Show(n);
}

void TextCounter::SetCount(int n) {
    _count = n;
    // One count at a time: at 30 on the way to 100, SetCount(50) goes on from 30 to 50.
    _animation.Kill();
    _animation = Tweens::To(std::function<int()>([this] { return _countVisual; }),
                            std::function<void(int)>([this](int v) { Show(v); }), n, CountSeconds)
                     .SetEase(Ease::Linear)
                     .SetTarget(gameObject());
}

}  // namespace skylane
