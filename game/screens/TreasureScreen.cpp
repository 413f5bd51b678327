/*
 * Chains two stages: Start shows the introduction and hides the chest game, and the introduction's
 * completion action turns the game on. The link and the final action are passed straight down to
 * the stages.
 */
#include "game/screens/TreasureScreen.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/screens/ChestBonusGame.h"
#include "game/screens/ChestIntroduction.h"

namespace skylane {
using namespace engine;

void TreasureScreen::SetWorld(const ScreenLink& link) {
    _link = link;
    _hasWorld = true;
    if (introduction) introduction->SetLink(link);
    if (chestBonusGame) chestBonusGame->SetWorldController(link);
}

void TreasureScreen::SetCompleteAction(std::function<void()> action) {
    if (chestBonusGame) chestBonusGame->SetCompleteAction(std::move(action));
}

void TreasureScreen::Start() {
    if (introduction) {
        introduction->SetCompleteAction([this] { OnIntroductionComplete(); });
        introduction->gameObject()->SetActive(true);
    }
    if (chestBonusGame) chestBonusGame->gameObject()->SetActive(false);
    // Logged only if SetWorld came before Start; the link may also carry no log function.
    if (_hasWorld && _link.analytics.log) _link.analytics.log("Popup", "treasures");
}

void TreasureScreen::OnIntroductionComplete() {
    if (chestBonusGame) chestBonusGame->gameObject()->SetActive(true);
}

void TreasureScreen::OnDestroy() {
    // Living outside the canvas, these do not go with the screen's own hierarchy. The weak handles
    // skip those already destroyed.
    for (auto& go : stageObjects)
        if (GameObject* g = go.get()) Destroy(g);
    stageObjects.clear();
}

}  // namespace skylane
