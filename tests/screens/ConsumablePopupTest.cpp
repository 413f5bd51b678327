/*
 * Drives the popup that sells or gives away fuel and repair stock, using real widgets, a real
 * player controller and a settings file on disk. The fixture builds a small UI tree by hand, and
 * taps are made by calling click handlers directly. A widget opens the popup for its own resource
 * type; a purchase or a video result then changes the player's values, and the tests read back
 * those values, the shown text and the active flags. The ad service is a recorder that keeps the
 * video callback until a test calls it, so the test decides when and how a video ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/localization/Localization.h"
#include "game/progression/PlayerController.h"
#include "game/progression/PlayerStorage.h"
#include "game/screens/ConsumablePopup.h"
#include "game/screens/ConsumableResource.h"
#include "game/services/ToastMgr.h"
#include "game/services/ToogleHelper.h"

namespace popuptest {

using namespace engine;
using namespace skylane;

// Stands in for the ad service: requests are logged in call order and nothing answers by itself.
struct AdLog : ScreenAds {
    std::vector<std::string> calls;
    std::function<void(const std::string&)> pending;
    void ShowBanner(const std::string& a) override { calls.push_back("banner " + a); }
    void ShowBigNative() override { calls.push_back("bignative"); }
    void ShowInters() override { calls.push_back("inters"); }
    void ShowReward(std::function<void(const std::string&)> r) override {
        calls.push_back("reward");
        // Holds the latest callback only; a new request replaces it. It is not cleared after a
        // call, so a test can also copy it and use it late.
        pending = std::move(r);
    }
};

class Popup : public ::testing::Test {
protected:
    void SetUp() override {
        FrameLoop::ResetWorld();
        Runtime::SetRethrow(true);
        // The process id keeps test processes that run at the same time from sharing one file.
        _path = "/tmp/skylane-popup-" + std::to_string(getpid()) + ".db";
        SettingsStore::Open(_path);
        // Clears what an earlier run may have left under the same name, such as the count of popup
        // openings.
        SettingsStore::Instance().DeleteAll();
        // The profile is written before the controller is initialized from it: 250 coins, no fuel
        // and three repairs, so one widget starts empty and the other stocked.
        PlayerStorage storage(SettingsStore::Instance());
        storage.SetCoins(250);
        storage.SetFuelAmount(0);
        storage.SetRepairAmount(3);
        player = std::make_unique<PlayerController>();
        player->Initialize(storage, nullptr);
        BuildScope scope;
        auto* root = CreateUiObject("Menu", nullptr);
        fuel = MakeWidget(root->transform(), "Fuel", ResourceType::Fuel);
        repair = MakeWidget(root->transform(), "Repair", ResourceType::Repair);
        auto* popupRt = CreateUiObject("ConsumablePopup", root->transform());
        popup = popupRt->gameObject()->AddComponent<ConsumablePopup>();
        popup->advertising = &ads;
        popup->consumableAmount = Label(popupRt->transform(), "Amount");
        popup->consumablePrice = Label(popupRt->transform(), "Price");
        popup->toggle = popupRt->gameObject()->AddComponent<ToogleHelper>();
        popup->toggle->BtnClaim = CreateUiObject("Claim", popupRt->transform())->gameObject();
        popup->toggle->BtnClose = CreateUiObject("Close", popupRt->transform())->gameObject();
        popup->toggle->ObjSign = CreateUiObject("Sign", popupRt->transform())->gameObject();
        // Starts hidden, so an active popup in a test means that a tap opened it.
        popupRt->gameObject()->SetActive(false);
        auto* toast = CreateUiObject("Toast", nullptr)->gameObject();
        auto* mgr = toast->AddComponent<ToastMgr>();
        mgr->panel = CreateUiObject("Panel", toast->transform())->gameObject();
        mgr->toastText = Label(mgr->panel->transform(), "Text");
        // Hidden for the same reason: an active panel proves that a toast was shown.
        mgr->panel->SetActive(false);
        for (ConsumableResource* w : {fuel, repair}) {
            w->_popup = popup;
            w->Initialize(player.get());
        }
        // Comes after the labels, alerts, popup and player are wired. The current amount has to
        // arrive through this call, since the first test reads the text and the alert without
        // changing the stock.
        fuel->Subscribe(player->FuelAmount());
        repair->Subscribe(player->RepairAmount());
    }
    void TearDown() override {
        // The world goes first because its widgets hold a raw pointer to the player and
        // subscriptions to its values; only then is the player freed.
        FrameLoop::ResetWorld();
        player.reset();
        Runtime::SetRethrow(false);
        SettingsStore::Open("");
        // -wal and -shm are the suffixes of SQLite's side files in write-ahead mode. std::remove
        // just returns an error for a file that does not exist, so the result is ignored.
        for (const char* s : {"", "-wal", "-shm"}) std::remove((_path + s).c_str());
    }
    static Text* Label(Transform* parent, const char* name) {
        return CreateUiObject(name, parent)->gameObject()->AddComponent<Text>();
    }
    ConsumableResource* MakeWidget(Transform* parent, const char* name, ResourceType type) {
        auto* rt = CreateUiObject(name, parent);
        rt->gameObject()->AddComponent<Button>();
        auto* w = rt->gameObject()->AddComponent<ConsumableResource>();
        w->resourceType = type;
        // The purchase tests count on these numbers: 100 coins buy one unit.
        w->price = 100;
        w->priceCount = 1;
        w->amountText = Label(rt->transform(), "Amount");
        auto* alert = CreateUiObject("Alert", rt->transform());
        w->alertImage = alert->gameObject()->AddComponent<Image>();
        auto* alertBtn = CreateUiObject("AlertButton", rt->transform());
        w->alertButton = alertBtn->gameObject()->AddComponent<Button>();
        return w;
    }
    std::string Shown() const { return popup->consumableAmount->text; }
    static void Frames(int n = 2) { FrameLoop::Step(n, 1.f / 60.f); }

    std::string _path;
    AdLog ads;
    std::unique_ptr<PlayerController> player;
    ConsumableResource* fuel = nullptr;
    ConsumableResource* repair = nullptr;
    ConsumablePopup* popup = nullptr;
};

TEST_F(Popup, AnEmptyStockShowsItsAlertAndTheAlertOpensThePopup) {
    EXPECT_TRUE(fuel->alertImage->gameObject()->activeSelf());
    EXPECT_TRUE(fuel->alertButton->gameObject()->activeSelf());
    EXPECT_FALSE(repair->alertImage->gameObject()->activeSelf());
    EXPECT_EQ(repair->amountText->text, "3");
    fuel->alertButton->onClick.Invoke();
    EXPECT_TRUE(popup->gameObject()->activeSelf());
    EXPECT_EQ(popup->Type(), ResourceType::Fuel);
    EXPECT_EQ(popup->consumablePrice->text, "100");
    EXPECT_EQ(ads.calls, (std::vector<std::string>{"bignative", "inters"}));
    popup->OnCloseClick();
    EXPECT_EQ(ads.calls.back(), "banner 0");
    // The widget's own button opens the popup too, even with three repairs in stock, and the popup
    // switches to the type of the widget that was tapped.
    repair->GetComponent<Button>()->onClick.Invoke();
    EXPECT_EQ(popup->Type(), ResourceType::Repair);
}

TEST_F(Popup, TheFirstThreeOpeningsShowPlusOneAndLaterOnesPlusFiveAcrossRuns) {
    // The stored count is 3 after both the third and the fourth opening, yet only the fourth shows
    // +5. The choice therefore has to use the count from before the opening.
    const char* expected[] = {"+1", "+1", "+1", "+5", "+5"};
    for (int i = 0; i < 5; ++i) {
        fuel->OnClick();
        // The count lives in the profile, so it carries over to the next run.
        EXPECT_EQ(SettingsStore::Instance().GetInt("SetTryBuffSelected"), std::min(i + 1, 3));
        EXPECT_EQ(Shown(), expected[i]) << "opening " << i + 1;
        // The toggle starts off for the first three openings and on afterwards. Claim and Close
        // swap with it, so exactly one of the two buttons is active after an opening.
        EXPECT_EQ(popup->toggle->GetIsSelected(), i >= 3) << "opening " << i + 1;
        EXPECT_EQ(popup->toggle->BtnClaim->activeSelf(), i >= 3);
        EXPECT_EQ(popup->toggle->BtnClose->activeSelf(), i < 3);
        popup->OnCloseClick();
    }
    // The toggle switches what is shown, not what a purchase grants.
    fuel->OnClick();
    EXPECT_EQ(Shown(), "+5");
    popup->toggle->OnClickBtnToggle();
    EXPECT_EQ(Shown(), "+1");
    EXPECT_FALSE(popup->toggle->ObjSign->activeSelf());
    popup->toggle->OnClickBtnToggle();
    EXPECT_EQ(Shown(), "+5");
    popup->OnBuyClick();
    // The widget's priceCount is 1, so fuel goes from 0 to 1 although +5 is on display.
    EXPECT_EQ(player->FuelAmount().Value(), 1);
}

TEST_F(Popup, BuyingChecksTheCoinsAtTheMomentOfTheTap) {
    // The balance changes between opening and tapping. With 250 then 50 coins the purchase is
    // refused, and with 50 then 150 it goes through, so the amount noted at opening must not
    // decide.
    struct Case {
        int coinsAtOpen, coinsAtTap;
        bool bought;
    } cases[] = {{100, 100, true}, {99, 99, false}, {250, 50, false}, {50, 150, true}};
    for (const Case& c : cases) {
        player->Coins().SetValue(c.coinsAtOpen);
        player->FuelAmount().SetValue(0);
        fuel->OnClick();
        EXPECT_EQ(popup->PlayerMoneyWhenOpened(), c.coinsAtOpen);
        player->Coins().SetValue(c.coinsAtTap);
        popup->OnBuyClick();
        Frames(1);
        if (c.bought) {
            EXPECT_EQ(player->Coins().Value(), c.coinsAtTap - 100) << c.coinsAtOpen << "/" << c.coinsAtTap;
            EXPECT_EQ(player->FuelAmount().Value(), 1);
            EXPECT_FALSE(popup->gameObject()->activeSelf());
            // A new storage object reads from the settings store, so this checks what was saved
            // rather than the value in memory.
            EXPECT_EQ(PlayerStorage(SettingsStore::Instance()).GetFuelAmount(), 1);  // saved
        } else {
            EXPECT_EQ(player->Coins().Value(), c.coinsAtTap) << c.coinsAtOpen << "/" << c.coinsAtTap;
            EXPECT_EQ(player->FuelAmount().Value(), 0);
            // A refused purchase leaves the popup open and takes nothing.
            EXPECT_TRUE(popup->gameObject()->activeSelf());
            ToastMgr* toast = ToastMgr::Instance();
            EXPECT_TRUE(toast->panel->activeSelf());
            EXPECT_EQ(toast->toastText->text, Localization::GetString("Toast.NoCoins"));
            // Toast and popup are put away by hand; a panel left over from this case would make
            // the next refusal pass without a new toast.
            toast->panel->SetActive(false);
            popup->OnCloseClick();
        }
        EXPECT_GE(player->Coins().Value(), 0);
    }
}

TEST_F(Popup, AVideoGrantsFiveOnlyWhenEarnedAndNotAfterThePopupIsGone) {
    repair->OnClick();
    EXPECT_EQ(Shown(), "+1");
    popup->OnVideoClick();
    ASSERT_TRUE(ads.pending);
    ads.pending("0");  // not watched to the end
    EXPECT_EQ(player->RepairAmount().Value(), 3);
    // An unearned video grants nothing but leaves the popup open, so the video can be asked for
    // again.
    EXPECT_TRUE(popup->gameObject()->activeSelf());
    popup->OnVideoClick();
    ads.pending("1");
    // Three repairs plus the five from the video.
    EXPECT_EQ(player->RepairAmount().Value(), 8);
    EXPECT_FALSE(popup->gameObject()->activeSelf());
    // A late answer after the popup was destroyed touches nothing.
    repair->OnClick();
    popup->OnVideoClick();
    auto late = ads.pending;
    Runtime::Destroy(popup->gameObject());
    Frames(1);
    // The copied callback outlives the popup. It has to notice that the popup is gone, otherwise
    // the stock would rise from 8 to 13.
    late("1");
    EXPECT_EQ(player->RepairAmount().Value(), 8);
}

}  // namespace popuptest
