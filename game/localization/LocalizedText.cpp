/*
 * Fills labels and images from the language tables a moment after they are asked to refresh. Start
 * registers the widget, caches its label or image and queues the first fill through Defer. The key
 * is read only when the delayed action runs, so one set after Start but before then still counts.
 */
#include "game/localization/LocalizedText.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/localization/Localization.h"

namespace skylane {
using namespace engine;

namespace {

constexpr double TextDelay = 0.001, ImageDelay = 0.010;  // seconds

// Both text widgets: a missing label is looked up again; one that stays missing is logged and skipped.
void FillLabel(Component* widget, Text*& label, const std::string& key, const std::string& suffix = {}) {
    // The label is held by reference, so one found here stays cached in the widget for later
    // fills.
    if (!label) {
        Log::Info("{} 是空的", widget->gameObject()->name);
        label = widget->GetComponent<Text>();
    }
    if (!label) {
        Log::Info("{}  key:{}", widget->gameObject()->name, key);
        Log::Error("no text label to localize on {}", widget->gameObject()->name);
        return;
    }
    // In place: a label shown again mid-race keeps its string's room.
    label->text.assign(Localization::GetString(key));
    // The assign above dropped the old suffix, so repeated refreshes don't pile it up.
    label->text += suffix;
}

// Stopping the earlier call restarts the wait: two requests 0.4 ms apart give one text fill, 1 ms
// after the second.
TaskHandle Defer(TaskHandle& pending, double seconds, std::function<void()> action) {
    pending.Stop();
    pending = Tasks::DelayedCall(seconds, std::move(action), true);
    return pending;
}

}  // namespace

void LocalizedText::Start() {
    Localization::AddText(this);
    _text = GetComponent<Text>();
    SetText();
}
void LocalizedText::OnDestroy() {
    Localization::RemoveText(this);
    // The queued action holds a bare this, so it must not outlive the widget.
    _pending.Stop();
}
void LocalizedText::SetText() { Defer(_pending, TextDelay, [this] { Fill(); }); }
void LocalizedText::Fill() { FillLabel(this, _text, key, suffix); }

void LocalizedUGUIPro::Start() {
    Localization::AddPro(this);
    _text = GetComponent<Text>();
    if (_text) _text->richText = true;
    SetText();
}
void LocalizedUGUIPro::OnDestroy() {
    Localization::RemovePro(this);
    _pending.Stop();
}
void LocalizedUGUIPro::SetText() { Defer(_pending, TextDelay, [this] { Fill(); }); }
void LocalizedUGUIPro::Fill() { FillLabel(this, _text, key); }

void LocalizedImg::Start() {
    Localization::AddImage(this);
    _img = GetComponent<Image>();
    SetImage();
}
void LocalizedImg::OnDestroy() {
    Localization::RemoveImage(this);
    _pending.Stop();
}
void LocalizedImg::SetImage() {
    Defer(_pending, ImageDelay, [this] {
        if (!_img) return;
        // With no sprite for the key, the image keeps its current one.
        if (auto sprite = Localization::GetSprite(key)) _img->sprite = std::move(sprite);
    });
}

}  // namespace skylane
