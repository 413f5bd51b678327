#pragma once
// Widgets that fill a label or image from the language table by key. Each registers when it starts,
// refreshes shortly after (1 ms for texts, 10 ms for images, on the main thread) and again whenever
// the language changes; it leaves the lists when destroyed, and a refresh still pending dies with it.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/tasks/Tasks.h"

namespace engine {
class Text;
class Image;
}  // namespace engine

namespace skylane {

class LocalizedText : public engine::Component {
public:
    std::string key;
    std::string suffix;  // appended to the looked-up text (a caption followed by a number)
    void Start() override;
    void OnDestroy() override;
    void SetText();
    engine::Text* Label() const { return _text; }

protected:
    void Fill();
    engine::Text* _text = nullptr;
    engine::TaskHandle _pending;
};

// The same on a rich-text label: colour tags in the table's texts are drawn as colours.
class LocalizedUGUIPro : public engine::Component {
public:
    std::string key;
    void Start() override;
    void OnDestroy() override;
    void SetText();
    engine::Text* Label() const { return _text; }

private:
    void Fill();
    engine::Text* _text = nullptr;
    engine::TaskHandle _pending;
};

class LocalizedImg : public engine::Component {
public:
    std::string key;
    void Start() override;
    void OnDestroy() override;
    void SetImage();
    engine::Image* Img() const { return _img; }

private:
    engine::Image* _img = nullptr;
    engine::TaskHandle _pending;
};

}  // namespace skylane
