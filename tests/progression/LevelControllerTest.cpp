/*
 * Checks what finishing a level pays, stores and asks for next. The fixture joins a level
 * controller to a player controller over a real settings store and replaces the screens with hooks
 * that count or record their calls. Stored values have to be in place before Start, because the
 * player is initialised from the store there. Results are read both from the player's live values
 * and from the store.
 */
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TestProfile.h"
#include "game/progression/LevelController.h"
#include "game/progression/PlayerController.h"
#include "game/shop/ShopCollection.h"

using namespace skylane;
using testprofile::LogCapture;

class LevelControllerTest : public testprofile::ProfileTest {
protected:
    // Builds a new player and a new level controller on each call, so a test can run several cases
    // in a row. Each hook records into a member of the fixture.
    void Start(const ShopCollection* shop = nullptr) {
        player = std::make_unique<PlayerController>();
        player->Initialize(PlayerStorage(*store), shop, {});
        level = std::make_unique<LevelController>();
        LevelFlow flow;
        flow.Reload = [this] { ++reloads; };
        // Keeps the completion callback instead of running it, so a test decides when the treasure
        // screen ends.
        flow.ShowTreasure = [this](std::function<void()> done) {
            ++treasures;
            treasureDone = std::move(done);
        };
        flow.LogBonusCurrencyEarned = [this](const std::string& c, int n) { reports.emplace_back(c, n); };
        level->Initialize({}, {}, player.get(), flow);
    }
    std::unique_ptr<PlayerController> player;
    // Declared after player and so destroyed before it, as it was given a raw pointer to the
    // player.
    std::unique_ptr<LevelController> level;
    // Start does not reset these counts or the reports; a test that starts more than once clears
    // them itself.
    int reloads = 0, treasures = 0;
    std::function<void()> treasureDone;
    std::vector<std::pair<std::string, int>> reports;
};

TEST_F(LevelControllerTest, DiamondAwardsByPlace) {
    Start();
    // The prize falls to 2 at fifth place and stays there, with 40 standing for any late place.
    // The bonus is 50 whatever the place.
    const std::pair<int, int> cases[] = {{1, 20}, {2, 15}, {3, 10}, {4, 5}, {5, 2}, {6, 2}, {7, 2}, {40, 2}};
    for (auto [place, prize] : cases) {
        EXPECT_EQ(level->GetDiamondsPrize(place), prize) << place;
        EXPECT_EQ(level->GetDiamondsBonus(place), 50) << place;
    }
}

TEST_F(LevelControllerTest, DiamondCollectsPayThePlaceAndTheVideoBonus) {
    Start();
    // The place is set first because the prize depends on it: second place pays 15, and the bonus
    // brings the total to 65. The bonus alone is reported.
    player->OnPlaceChanged(2);
    level->OnDiamondsPrizeCollect();
    EXPECT_EQ(player->Diamonds().Value(), 15);
    level->OnDiamondsBonusCollect();
    EXPECT_EQ(player->Diamonds().Value(), 65);
    EXPECT_EQ(reports, (std::vector<std::pair<std::string, int>>{{"Diamonds", 50}}));
}

struct CoinCase {
    float coinUpgrade;  // stored coin-bonus upgrade value
    int picked;
    // prize is the total shown, with the coins picked on the track, while prizeCollected is what
    // collecting adds. In the first case 37 + 300 = 337 is shown and 300 is paid, since the 37
    // were paid as they were picked.
    int prize, bonus, prizeCollected;
};

TEST_F(LevelControllerTest, BonusLevelCoinsScaleWithTheMultiplier) {
    // The base amounts 300 and 2500 are multiplied by one plus the upgrade: 0.1 gives 330 and
    // 2750.
    const CoinCase cases[] = {
        {0.f, 37, 337, 2500, 300},
        {0.1f, 0, 330, 2750, 330},
        {0.125f, 5, 5 + 338, 2812, 338},  // 337.5 and 2812.5 round to even
    };
    for (auto& c : cases) {
        store->DeleteAll();
        store->SetInt("coins", 500);
        store->SetFloat("boost_bonus_coins", c.coinUpgrade);
        Start();
        reports.clear();
        level->SetIsBonus(true);
        for (int i = 0; i < c.picked; ++i) player->OnCoinCollected();
        EXPECT_EQ(level->GetCoinsPrize(), c.prize) << c.coinUpgrade;
        EXPECT_EQ(level->GetCoinsBonus(), c.bonus) << c.coinUpgrade;
        // Taken after the pickups, so the differences below hold the two payments and nothing
        // else.
        int before = player->Coins().Value();
        level->OnCoinsPrizeCollect();
        EXPECT_EQ(player->Coins().Value() - before, c.prizeCollected);
        LogCapture log;
        level->OnCoinsBonusCollect();
        EXPECT_EQ(player->Coins().Value() - before, c.prizeCollected + c.bonus);
        EXPECT_TRUE(log.Has("胜利增加奖励：" + std::to_string(c.bonus)));
        EXPECT_EQ(reports, (std::vector<std::pair<std::string, int>>{{"Coins", c.bonus}}));
    }
}

// One finished level: the stored amounts and events before it, then what must be stored after it.
// The level starts at 7 in each case.
struct CompleteCase {
    const char* name;
    int place;
    bool bonus;
    int fuel, repair, crashes, keys;
    int level;  // stored level after
    int fuelAfter, repairAfter;
    bool treasure;
};

TEST_F(LevelControllerTest, CompleteLevelPaths) {
    // First place or a bonus level moves on to level 8. Finishing costs one fuel and each crash
    // one repair, and neither goes below 0: 2 repairs and 5 crashes leave 0. Three keys open the
    // treasure in place of the reload.
    const CompleteCase cases[] = {
        {"win", 1, false, 4, 10, 2, 0, 8, 3, 8, false},
        {"second place repeats", 2, false, 4, 10, 3, 0, 7, 3, 7, false},
        {"bonus level advances in any place", 4, true, 4, 10, 0, 1, 8, 3, 10, false},
        {"fuel 0 stays 0", 1, false, 0, 10, 0, 0, 8, 0, 10, false},
        {"repair floor", 3, false, 2, 2, 5, 0, 7, 1, 0, false},
        {"two keys reload", 1, false, 4, 10, 0, 2, 8, 3, 10, false},
        {"three keys open the treasure", 2, false, 4, 10, 1, 3, 7, 3, 9, true},
    };
    for (auto& c : cases) {
        store->DeleteAll();
        store->SetInt("level", 7);
        store->SetInt("fuel_amount", c.fuel);
        store->SetInt("repair_amount", c.repair);
        store->SetInt("keys", c.keys);
        reloads = treasures = 0;
        Start();
        level->SetIsBonus(c.bonus);
        player->OnPlaceChanged(c.place);
        for (int i = 0; i < c.crashes; ++i) level->OnPlayerDamaged();
        int showups = 0;
        auto sub = LevelController::OnTreasureShowup.Subscribe([&](const engine::rx::Unit&) { ++showups; });
        level->OnCompleteLevel();
        // The event is static and the callback counts into a local of this pass, so it is released
        // before the next case.
        sub->Dispose();
        SCOPED_TRACE(c.name);
        EXPECT_EQ(store->GetInt("level", -1), c.level);
        EXPECT_EQ(player->Level().Value(), c.level);
        EXPECT_EQ(store->GetInt("fuel_amount", -1), c.fuelAfter);
        EXPECT_EQ(store->GetInt("repair_amount", -1), c.repairAfter);
        EXPECT_EQ(store->GetInt("keys", -1), c.keys) << "keys are kept until the treasure completes";
        EXPECT_EQ(treasures, c.treasure ? 1 : 0);
        EXPECT_EQ(showups, c.treasure ? 1 : 0);
        // A finished level asks for the treasure or for a reload, not both at once.
        EXPECT_EQ(reloads, c.treasure ? 0 : 1);
        EXPECT_EQ(level->IsReloadRequested(), !c.treasure);
        EXPECT_EQ(level->IsTreasureRequested(), c.treasure);
    }
}

TEST_F(LevelControllerTest, TreasureOpensAfterTheFinishScreenIsHidden) {
    store->SetInt("keys", 3);
    player = std::make_unique<PlayerController>();
    player->Initialize(PlayerStorage(*store), nullptr, {});
    std::vector<std::string> order;
    LevelFlow flow;
    flow.DeactivateFinishScreen = [&] { order.push_back("hide finish"); };
    // Drops the completion callback, so the treasure never ends in this test and no reload may
    // appear in the list.
    flow.ShowTreasure = [&](std::function<void()>) { order.push_back("treasure"); };
    flow.Reload = [&] { order.push_back("reload"); };
    auto sub = LevelController::OnTreasureShowup.Subscribe([&](const engine::rx::Unit&) { order.push_back("showup"); });
    LevelController lc;
    lc.Initialize({}, {}, player.get(), flow);
    lc.OnCompleteLevel();
    sub->Dispose();
    EXPECT_EQ(order, (std::vector<std::string>{"hide finish", "showup", "treasure"}));
}

TEST_F(LevelControllerTest, TreasureCompletionSpendsTheKeysSavesAndReloads) {
    store->SetInt("keys", 3);
    Start();
    player->OnPlaceChanged(1);
    level->OnCompleteLevel();
    // Calling an empty std::function would throw, so the test stops here if the treasure was not
    // requested.
    ASSERT_TRUE(treasureDone);
    player->AddDiamonds(800);  // a chest prize, written by the save that follows
    treasureDone();
    EXPECT_EQ(player->Keys().Value(), 0);
    EXPECT_EQ(store->GetInt("keys", -1), 0);
    // Exactly the 800 added above: the diamond prize for the place is paid when it is collected,
    // not when the level completes.
    EXPECT_EQ(store->GetInt("diamonds", -1), 800);
    EXPECT_EQ(reloads, 1);
    treasureDone();
    EXPECT_EQ(reloads, 1) << "the completion runs once";
}

TEST_F(LevelControllerTest, WithoutHooksTheRequestsAreFlags) {
    store->SetInt("keys", 3);
    player = std::make_unique<PlayerController>();
    player->Initialize(PlayerStorage(*store), nullptr, {});
    LevelController lc;
    // Initialised without a flow, so the flags are the one way to learn what was asked for. The
    // reload flag stays down until the treasure is completed.
    lc.Initialize({}, {}, player.get());
    lc.OnCompleteLevel();
    EXPECT_TRUE(lc.IsTreasureRequested());
    EXPECT_FALSE(lc.IsReloadRequested());
    lc.CompleteTreasure();
    EXPECT_TRUE(lc.IsReloadRequested());
    EXPECT_EQ(store->GetInt("keys", -1), 0);
}

TEST_F(LevelControllerTest, CrashesComeFromTheRaceEventHook) {
    player = std::make_unique<PlayerController>();
    player->Initialize(PlayerStorage(*store), nullptr, {});
    engine::rx::Subject<engine::rx::Unit> damaged;
    int left = 0;
    {
        LevelController lc;
        LevelFlow flow;
        // The controller passes itself to this hook and keeps the returned disposable, which it
        // releases when it is destroyed.
        flow.subscribeRaceEvents = [&](LevelController& self) {
            auto inner = damaged.Subscribe([&self](const engine::rx::Unit&) { self.OnPlayerDamaged(); });
            // Holds inner by value, which keeps the subscription within reach until it is
            // disposed.
            return engine::rx::MakeDisposable([inner, &left] {
                inner->Dispose();
                ++left;
            });
        };
        lc.Initialize({}, {}, player.get(), flow);
        damaged.OnNext({});
        damaged.OnNext({});
        EXPECT_EQ(lc.CrashesCount(), 2);
    }
    // Checked after the block, when the controller is gone: the hook was undone once and the
    // subject has no observers left.
    EXPECT_EQ(left, 1);
    EXPECT_FALSE(damaged.HasObservers());
}

// Each grant of the finish screen is on disk the moment it is paid: a process killed right after it
// (no shutdown, no later save) leaves a profile that holds the prize.
TEST_F(LevelControllerTest, AGrantSurvivesAKillRightAfterIt) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, as lambdas without captures convert to it.
        void (*grant)(LevelController&);
        const char* key;
        int expected;  // 30 coins collected on the track, second place
    };
    const Case cases[] = {
        {"diamond prize", [](LevelController& l) { l.OnDiamondsPrizeCollect(); }, "diamonds", 15},
        {"diamond bonus", [](LevelController& l) { l.OnDiamondsBonusCollect(); }, "diamonds", 50},
        {"coin prize", [](LevelController& l) { l.OnCoinsPrizeCollect(); }, "coins", 30 + 300},
        {"coin bonus", [](LevelController& l) { l.OnCoinsBonusCollect(); }, "coins", 30 + 2500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store->DeleteAll();
        // The wipe must be on disk before the child opens the file, or it could read values from
        // the case before.
        store->Flush();
        // A SQLite connection must not be carried across a fork, so the parent closes its store
        // first.
        store.reset();  // the child opens its own connection
        // The child sends one byte through the pipe after the grant, so the kill cannot come too
        // early.
        int pipefd[2];
        ASSERT_EQ(pipe(pipefd), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(pipefd[0]);
            store = std::make_unique<engine::SettingsStore>(path);
            Start();
            // The coin cases run as a bonus level and the diamond cases as a normal one.
            level->SetIsBonus(std::string(c.key) == "coins");
            player->OnPlaceChanged(2);
            for (int i = 0; i < 30; ++i) player->OnCoinCollected();
            c.grant(*level);
            char ok = 1;
            // _exit skips destructors and exit handlers, so a failed write cannot save anything on
            // the way out.
            if (write(pipefd[1], &ok, 1) != 1) _exit(2);
            for (;;) pause();  // killed here: no destructor, no flush at exit
        }
        // With its own write end closed, the parent reads end of file if the child dies early,
        // instead of waiting for ever.
        close(pipefd[1]);
        char ok = 0;
        ASSERT_EQ(read(pipefd[0], &ok, 1), 1);
        close(pipefd[0]);
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // Confirms that the signal ended the child; a normal exit could have flushed the store and
        // hidden a grant that was not saved.
        ASSERT_TRUE(WIFSIGNALED(status));
        store = std::make_unique<engine::SettingsStore>(path);
        // For the coin prize this is 30 picked plus 300 paid, 330 in all.
        EXPECT_EQ(store->GetInt(c.key, -1), c.expected);
    }
}
