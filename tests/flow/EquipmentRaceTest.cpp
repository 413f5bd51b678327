// The race scene wears the looks: the player the stored skin and jetpack with their boosts, the
// bots skins of their own, and the chests draw item prizes from the catalogue the scene loads.
#include <set>

#include "RaceSceneFixture.h"
#include "engine/loop/FrameLoop.h"
#include "game/character/CharacterEquipment.h"
#include "game/character/JetpackEquipment.h"
#include "game/character/JetpackItem.h"
#include "game/character/RacerSkinner.h"
#include "game/progression/ChestController.h"
#include "game/progression/PlayerController.h"
#include "game/progression/PlayerStorage.h"
#include "game/race/RacerController.h"
#include "game/race/RacerPresenter.h"
#include "game/race/RiderSystem.h"
#include "game/race/WaypointsAgent.h"
#include "game/shop/ShopCollection.h"

namespace flowtest {

namespace {
RacerSkinner* SkinnerOf(RacerPresenter* r) { return r->System()->gameObject()->GetComponentInChildren<RacerSkinner>(true); }

// The world builds and initializes its controllers on its first frames.
void StartRace() {
    for (int i = 0; i < 3; ++i) FrameLoop::RunFrame(1.f / 60.f);
}
}  // namespace

class EquipmentRace : public RaceScene {};

TEST_F(EquipmentRace, AnEquippedPaidItemBoostsThePlayerAndIsWorn) {
    std::vector<std::string> errors;
    auto shop = ShopCollection::LoadFile(ShopCollection::DefaultPath(), errors);
    ASSERT_TRUE(shop);
    // A paid skin and jetpack, each with boosts in the catalogue.
    const ShopItem *skin = nullptr, *jetpack = nullptr;
    for (auto& i : shop->skins)
        if (!skin && i.coins > 0 && i.boostSpeed > 0.f && i.boostAcceleration > 0.f) skin = &i;
    for (auto& i : shop->jetpacks)
        if (!jetpack && (i.coins > 0 || i.diamonds > 0) && i.boostCoins > 0.f) jetpack = &i;
    ASSERT_TRUE(skin && jetpack);
    PlayerStorage storage(SettingsStore::Instance());
    storage.SetSkin(skin->id);
    storage.SetJetpack(jetpack->id);
    LoadRace(0);
    StartRace();
    WorldController* wc = Controller();
    ASSERT_TRUE(wc);
    PlayerController* pc = wc->PlayerController();
    EXPECT_FLOAT_EQ(pc->GetBoostSpeed(), 1.f + skin->boostSpeed * PlayerController::MaxBoostSpeed);
    EXPECT_FLOAT_EQ(pc->GetBoostAcceleration(), 1.f + skin->boostAcceleration * PlayerController::MaxBoostAcceleration);
    EXPECT_FLOAT_EQ(pc->GetBoostCoins(), 1.f + jetpack->boostCoins * PlayerController::MaxBoostCoins);
    RacerPresenter* player = nullptr;
    for (RacerPresenter* r : wc->RacerController()->GetAllRacers())
        if (r->IsPlayer()) player = r;
    ASSERT_TRUE(player);
    RacerSkinner* skinner = SkinnerOf(player);
    ASSERT_TRUE(skinner);
    EXPECT_EQ(skinner->CurrentSkin(), ParseSkinName(skin->id));
    ASSERT_TRUE(skinner->GetJetpackEquipment() && skinner->GetJetpackEquipment()->Current());
    EXPECT_EQ(skinner->GetJetpackEquipment()->Current()->GetJetpackType(), ParseJetpackType(jetpack->id));
    // The crown binding the registry uses is the one of the rig being worn.
    EXPECT_EQ(player->crownBinding, skinner->GetCurrentEquipment()->CrownBinding());
}

TEST_F(EquipmentRace, TheDefaultLookHasNoBoost) {
    LoadRace(0);
    StartRace();
    ASSERT_TRUE(Controller());
    EXPECT_FLOAT_EQ(Controller()->PlayerController()->GetBoostSpeed(), 1.f);
    EXPECT_FLOAT_EQ(Controller()->PlayerController()->GetBoostCoins(), 1.f);
}

TEST_F(EquipmentRace, BotsWearSkinsAndJetpacksOfTheirOwn) {
    LoadRace(2, true, 9);
    StartRace();
    ASSERT_TRUE(Controller());
    std::set<SkinName> skins;
    std::set<JetpackType> jetpacks;
    int bots = 0;
    for (RacerPresenter* r : Controller()->RacerController()->GetAllRacers()) {
        if (r->IsPlayer()) continue;
        ++bots;
        RacerSkinner* s = SkinnerOf(r);
        ASSERT_TRUE(s && s->CurrentSkin());
        skins.insert(*s->CurrentSkin());
        ASSERT_TRUE(s->GetJetpackEquipment() && s->GetJetpackEquipment()->Current());
        jetpacks.insert(s->GetJetpackEquipment()->Current()->GetJetpackType());
        EXPECT_EQ(r->crownBinding, s->GetCurrentEquipment()->CrownBinding());
    }
    ASSERT_GT(bots, 3);
    EXPECT_GT(skins.size(), 2u);
    EXPECT_GT(jetpacks.size(), 2u);
}

// The scene hands the loaded catalogue to the chests: unowned items are best prizes, and the
// best-prize table keeps its Shop entry while there are some.
TEST_F(EquipmentRace, ChestsDrawShopItemsFromTheLoadedCatalogue) {
    auto saved = ChestController::BestWeights();
    LoadRace(0);
    StartRace();
    ASSERT_TRUE(Controller());
    ASSERT_TRUE(CurrentWorld()->ShopCollection());
    const ShopCollection& shop = *CurrentWorld()->ShopCollection();
    int items = 0;
    for (int i = 0; i < 60; ++i) {
        ChestBox box = Controller()->ChestController()->GenerateBox();
        if (box.MaxPrize.Type != ResourceType::Skin && box.MaxPrize.Type != ResourceType::Jetpack) continue;
        ++items;
        bool inCatalogue = false;
        for (auto& item : shop.GetCollection(box.MaxPrize.Type))
            inCatalogue = inCatalogue || (item.id == box.MaxPrize.ID && item.icon == box.MaxPrize.Sprite);
        EXPECT_TRUE(inCatalogue) << box.MaxPrize.ID;
        EXPECT_NE(box.MaxPrize.ID, PlayerStorage::DefaultSkin);
        EXPECT_NE(box.MaxPrize.ID, PlayerStorage::DefaultJetpack);
    }
    EXPECT_GT(items, 0);
    bool hasShop = false;
    for (auto& [type, weight] : ChestController::BestWeights()) hasShop = hasShop || type == ResourceType::Shop;
    EXPECT_TRUE(hasShop);
    ChestController::BestWeights() = saved;
}

// The animation controller a racer's skinner hands out is the one of the rig worn now, through
// switches of rig back and forth.
TEST_F(EquipmentRace, TheAnimationControllerFollowsTheRigWorn) {
    LoadRace(0);
    StartRace();
    ASSERT_TRUE(Controller());
    RacerPresenter* player = nullptr;
    for (RacerPresenter* r : Controller()->RacerController()->GetAllRacers())
        if (r->IsPlayer()) player = r;
    ASSERT_TRUE(player);
    RacerSkinner* s = SkinnerOf(player);
    ASSERT_TRUE(s && s->stickman && s->humanoid);
    RigAnimation* stick = s->stickman->GetComponent<RigAnimation>();
    RigAnimation* human = s->humanoid->GetComponent<RigAnimation>();
    ASSERT_TRUE(stick && human);
    ASSERT_NE(stick, human);
    for (int round = 0; round < 2; ++round) {
        s->SwitchEquipmentToStickman();
        EXPECT_EQ(s->GetAnimationStateController(), stick) << round;
        FrameLoop::Step(2, 1.f / 60.f);
        EXPECT_EQ(s->GetAnimationStateController(), stick) << round;
        s->SwitchEquipmentToHumanoid();
        EXPECT_EQ(s->GetAnimationStateController(), human) << round;
    }
}

}  // namespace flowtest
