// What the shop sells is what the next race shows: the player's rider wears the bought skin and
// jetpack, their boosts apply, and the menu's percentages include them.
#include "RaceSceneFixture.h"
#include "engine/loop/FrameLoop.h"
#include "engine/ui/Selectable.h"
#include "game/character/JetpackEquipment.h"
#include "game/character/JetpackItem.h"
#include "game/character/RacerSkinner.h"
#include "game/progression/PlayerController.h"
#include "game/progression/PlayerStorage.h"
#include "game/race/RacerController.h"
#include "game/race/RacerPresenter.h"
#include "game/race/RiderSystem.h"
#include "game/shop/ShopCollection.h"
#include "game/screens/ShopPresenters.h"
#include "game/screens/ShopScene.h"
#include "game/screens/ShopTabs.h"

namespace flowtest {

class ShopToRace : public RaceScene {};

TEST_F(ShopToRace, BoughtItemsAreWornAndBoostTheNextRace) {
    std::vector<std::string> errors;
    auto shop = ShopCollection::LoadFile(ShopCollection::DefaultPath(), errors);
    ASSERT_TRUE(shop);
    const ShopItem *skin = nullptr, *jetpack = nullptr;
    // Takes the first skin that costs coins and also raises speed. A free or boostless one would
    // leave the balance and boost checks below with nothing to measure. The pointer refers into
    // the shop's own list, so the collection has to outlive it.
    for (auto& i : shop->skins)
        if (!skin && i.coins > 0 && i.boostSpeed > 0.f) skin = &i;
    for (auto& i : shop->jetpacks)
        if (!jetpack && i.diamonds > 0 && i.boostCoins > 0.f) jetpack = &i;
    ASSERT_TRUE(skin && jetpack);
    PlayerStorage storage(SettingsStore::Instance());
    // Each balance is set to exactly one price, so a charge in the wrong currency or a second
    // charge would show in the zero checks after the purchases.
    storage.SetCoins(skin->coins);
    storage.SetDiamonds(jetpack->diamonds);
    ShopTabs* tabs = nullptr;
    {
        BuildScope scope;
        ShopSceneOptions o;
        o.iconDir = "/nonexistent-shop-icons";
        tabs = BuildShopScene(o);
    }
    FrameLoop::Step(2, 1.f / 60.f);
    for (const auto& [id, type] : {std::pair{skin->id, ResourceType::Skin}, std::pair{jetpack->id, ResourceType::Jetpack}}) {
        ShopItemPresenter* cell = tabs->Find(id, type);
        ASSERT_TRUE(cell) << id;
        // Two clicks in a row take the cell from unbought to worn, with no frame stepped between
        // them.
        cell->button->onClick.Invoke();
        cell->button->onClick.Invoke();
        EXPECT_EQ(cell->GetState(), ShopItemState::Used) << id;
    }
    EXPECT_EQ(storage.GetCoins(), 0);
    EXPECT_EQ(storage.GetDiamonds(), 0);

    // The race is loaded only after the purchases, because its player has to pick up the skin,
    // jetpack and boosts from what the shop stored.
    LoadRace(0);
    for (int i = 0; i < 3; ++i) FrameLoop::RunFrame(1.f / 60.f);
    WorldController* wc = Controller();
    ASSERT_TRUE(wc);
    PlayerController* pc = wc->PlayerController();
    // An item's boost is a fraction of the maximum, added to a base multiplier of 1. With a
    // fraction of 0.5 and a maximum of 0.2, for example, the result would be 1 + 0.5 * 0.2 = 1.1.
    EXPECT_FLOAT_EQ(pc->GetBoostSpeed(), 1.f + skin->boostSpeed * PlayerController::MaxBoostSpeed);
    EXPECT_FLOAT_EQ(pc->GetBoostCoins(), 1.f + jetpack->boostCoins * PlayerController::MaxBoostCoins);
    // The menu's speed card counts the skin's boost on top of the bought upgrades (none here).
    EXPECT_FLOAT_EQ(pc->SpeedPercent().Value(), skin->boostSpeed * PlayerController::MaxBoostSpeed / PlayerController::MaxBoostSpeed);
    EXPECT_GT(pc->CoinBonusPercent().Value(), 0.f);
    RacerPresenter* player = nullptr;
    for (RacerPresenter* r : wc->RacerController()->GetAllRacers())
        if (r->IsPlayer()) player = r;
    ASSERT_TRUE(player);
    RacerSkinner* skinner = player->System()->gameObject()->GetComponentInChildren<RacerSkinner>(true);
    ASSERT_TRUE(skinner);
    EXPECT_EQ(skinner->CurrentSkin(), ParseSkinName(skin->id));
    // Checks the equipment and its current item first, since the next line dereferences both.
    ASSERT_TRUE(skinner->GetJetpackEquipment() && skinner->GetJetpackEquipment()->Current());
    EXPECT_EQ(skinner->GetJetpackEquipment()->Current()->GetJetpackType(), ParseJetpackType(jetpack->id));
}

}  // namespace flowtest
