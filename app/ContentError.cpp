/*
 * Turns one problem string into a fixed screen: registering stores a builder, and the builder
 * makes a canvas with a backdrop, a title in two languages, the problem split over lines, and
 * advice at the bottom.
 */
#include "app/ContentError.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace app {

namespace {

using namespace engine;

// One part of "file: entry: field: what" per line: paths have no spaces to wrap at.
std::string OnePartPerLine(const std::string& problem) {
    // "a.json: level 3: style: unknown" becomes four lines. Each cut drops the colon and space,
    // and the last part gets no line break. A colon without a space after it does not split.
    std::string out;
    size_t start = 0;
    while (start < problem.size()) {
        size_t cut = problem.find(": ", start);
        if (cut == std::string::npos) cut = problem.size();
        out += problem.substr(start, cut - start);
        if (cut < problem.size()) out += "\n";
        start = cut + 2;
    }
    return out;
}

// The text hangs from the top of its box, so a longer problem grows downwards, away from the
// titles.
Text* Label(Transform* parent, const std::string& s, float size, Vector2 anchor, Vector2 pos, Vector2 box, Color c) {
    auto* rt = CreateUiObject("Text", parent);
    rt->Place(anchor, pos, box);
    auto* t = rt->gameObject()->AddComponent<Text>();
    t->text = s;
    t->fontSize = size;
    t->color = c;
    t->alignment = TextAnchor::UpperCenter;
    return t;
}

}  // namespace

void RegisterContentErrorScene(const std::string& problem) {
    // The builder holds its own copy of the text, so it does not depend on the caller's string
    // still existing.
    SceneManager::Register("ContentError", [problem] {
        Canvas* canvas = Canvas::Create("ContentErrorCanvas");
        Transform* root = canvas->transform();
        auto* bg = CreateUiObject("Backdrop", root);
        bg->Stretch();
        bg->gameObject()->AddComponent<Image>()->color = Color::FromHex(0x10173A);
        const Color title = Color::FromHex(0xFF6B6B), body = Color(0.92f, 0.94f, 1.f, 1.f);
        Label(root, "游戏内容无法加载", 72, {0.5f, 1.f}, {0, -260}, {1000, 110}, title);
        Label(root, "The game content did not load", 44, {0.5f, 1.f}, {0, -380}, {1000, 70}, title);
        Label(root, OnePartPerLine(problem), 38, {0.5f, 1.f}, {0, -800}, {980, 600}, body);  // top at 500
        Label(root, "请重新安装游戏 · Please reinstall the game", 36, {0.5f, 0.f}, {0, 160}, {1000, 60}, body);
    });
}

}  // namespace app
