/*
 * Plays the start rule from an empty tank through the menu, the consumables popup and back to the
 * menu. Fuel and coins are written to the settings before the level loads, so the scene comes up
 * with them. The first press must open the popup and leave the race unready; buying closes it, and
 * the second press then succeeds.
 */
#include "RaceSceneFixture.h"

#include "engine/core/GameObject.h"
#include "game/flow/UIContainer.h"
#include "game/progression/PlayerController.h"
#include "game/progression/PlayerStorage.h"
#include "game/screens/ConsumablePopup.h"
#include "game/screens/MenuScreen.h"

namespace flowtest {

// Without fuel the menu does not start the race: the consumables popup opens for fuel, and with the
// stock bought back the same press starts it.
TEST_F(RaceScene, WithoutFuelTheStartOpensTheConsumablesPopup) {
    PlayerStorage storage(SettingsStore::Instance());
    storage.SetFuelAmount(0);
    storage.SetCoins(500);
    LoadRace(1, false);
    FrameLoop::Step(3, 1.f / 60.f);
    WorldController* wc = Controller();
    ASSERT_NE(wc, nullptr);
    MenuScreen* menu = CurrentWorld()->uiContainer->MenuScreen();
    ConsumablePopup* popup = GameObject::Find("UI Container")
                                 ->transform()
                                 ->Find("ConsumablePopup")
                                 ->gameObject()
                                 ->GetComponent<ConsumablePopup>();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->gameObject()->activeSelf());
    menu->StartGame();
    FrameLoop::Step(2, 1.f / 60.f);
    EXPECT_FALSE(wc->IsReadyToStart());
    EXPECT_TRUE(popup->gameObject()->activeSelf());
    EXPECT_EQ(popup->Type(), ResourceType::Fuel);
    popup->OnBuyClick();
    EXPECT_FALSE(popup->gameObject()->activeSelf());
    EXPECT_EQ(wc->PlayerController()->FuelAmount().Value(), 1);
    // The price is read from the popup instead of being fixed here, so a change of price does not
    // break the test.
    EXPECT_EQ(wc->PlayerController()->Coins().Value(), 500 - popup->Price());
    menu->StartGame();
    EXPECT_TRUE(wc->IsReadyToStart());
}

}  // namespace flowtest
