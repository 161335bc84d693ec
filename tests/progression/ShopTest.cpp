// The shop and the lifetime tasks: what each unlock type asks for and
// charges, what time warps and boosts pay, task-driven grants (at once and
// at start-up), the failure logs, the buy action of the shop's cards, and
// what the shipped tables give.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../world/WorldFixture.h"
#include "TableRows.h"
#include "core/LocalSave.h"
#include "core/ScenarioHooks.h"
#include "core/ToolMgr.h"
#include "progression/BoostMgr.h"
#include "progression/ShopActions.h"
#include "progression/ShopMgr.h"
#include "progression/ShopSpinDump.h"
#include "progression/SignMgr.h"
#include "progression/SpinMgr.h"
#include "progression/TaskMgr.h"
#include "refdata/RefBoost.h"
#include "refdata/RefShop.h"
#include "refdata/RefTask.h"
#include "routes/LineProxy.h"
#include "ui/MsgTipWindow.h"
#include "ui/WindowMgr.h"

namespace {

constexpr int64_t T0 = 1'700'000'000;

using tablerows::ShopRow;

// Time warps 1-3, boosts 4-5, task rows 6-8 and one kept good (9).
const std::vector<ShopRow> kShop = {
    {1, UnLockType::Diamond, ItemType::TimeWarp, 50, 3600, "Time warp 1 h"},
    {2, UnLockType::Gold, ItemType::TimeWarp, 1000, 600, "Time warp 10 min"},
    {3, UnLockType::None, ItemType::TimeWarp, 0, 60, "Time warp 1 min"},
    {4, UnLockType::Diamond, ItemType::Boost, 10, 1, "x2 profit"},
    {5, UnLockType::Gold, ItemType::Boost, 1000, 2, "x4 profit"},
    {6, UnLockType::Task, ItemType::TimeWarp, 7, 100, "Task warp"},
    {7, UnLockType::Task, ItemType::Boost, 7, 1, "Task boost"},
    {8, UnLockType::Task, ItemType::TimeWarp, 8, 10, "Other task warp"},
    {9, UnLockType::None, static_cast<ItemType>(2), 0, 0, "Kept good"},
};

struct ShopTest : WorldFixture {
    void SetUp() override {
        WorldFixture::SetUp();
        engine::WallClock::Simulate(static_cast<double>(T0));
    }

    // The tables (the task table is the test's own: the game does not load
    // one), then the managers in their start-up order.
    void StartAll(const std::vector<ShopRow>& shop = kShop) {
        Singletons::ResetAllForTests();
        RefDataMgr::ClearTables();
        ThreeAreas();
        AddBoost(1, BoostType::Boost_x2, 2.0f, 1800);
        AddBoost(2, BoostType::Boost_x4, 4.0f, 1200);
        tablerows::AddShop(shop);
        AddTask(7, TaskType::SignInDay, 3);
        AddTask(8, TaskType::BestScore, 100);
        GradeMgr::Instance().Init();
        CurrencyMgr::Instance().Init();
        ScoreMgr::Instance().Init();
        BoostMgr::Instance().Init();
        ShopMgr::Instance().Init();
        TaskMgr::Instance().Init();
        GuideMgr::Instance().Init();
        WorldMgr::Instance().Init();
    }
    static void AddBoost(int index, BoostType type, float multiple, int time) {
        tablerows::AddBoost(index, type, multiple, time);
    }
    static void AddTask(int id, TaskType type, int condition) {
        auto row = std::make_unique<RefTask>();
        row->TaskId = id;
        row->TaskType = type;
        row->Condition = condition;
        RefTask::cacheMap.Set(id, std::move(row));
    }
    // A route between airports 1 and 2, so that the world earns.
    static void Earn() {
        auto line = std::make_unique<LineProxy>(std::vector<engine::Vector3>{{0, 0, 0}, {0, 0, 50}}, &Airport(1),
                                                &Airport(2), nullptr);
        Send::Post(SendType::AddLine, 1, line.release());
        ASSERT_GT(World().SecondIncome(), 0.0);
    }
    static ShopItemInfo& Item(int id) { return *ShopMgr::Instance().GetItemInfo(id); }
    static double Diamond() { return CurrencyMgr::Instance().Diamond(); }
    static void SetWallet(double gold, double diamond) {
        CurrencyMgr::Instance().SetGold(gold);
        CurrencyMgr::Instance().SetDiamond(diamond);
    }
    // Closes the tip, so that the next check sees only what follows.
    static void DropTip() { WindowMgr::Instance().CloseWindow(MsgTipWindow::kTypeName); }
    static std::string MoneyTip(double gain) { return "Get " + ToolMgr::Instance().ACNum(gain, false, 3) + " money!"; }
};

}  // namespace

TEST_F(ShopTest, ItemsAreGroupedByTypeInTableOrder) {
    StartAll();
    auto ids = [](ItemType t) {
        std::vector<int> out;
        for (ShopItemInfo* i : ShopMgr::Instance().GetTypeList(t)) out.push_back(i->refShop->ItemId);
        return out;
    };
    EXPECT_EQ(ids(ItemType::TimeWarp), (std::vector<int>{1, 2, 3, 6, 8}));
    EXPECT_EQ(ids(ItemType::Boost), (std::vector<int>{4, 5, 7}));
    EXPECT_TRUE(ShopMgr::Instance().GetTypeList(static_cast<ItemType>(3)).empty());
    EXPECT_EQ(ShopMgr::Instance().GetItemInfo(99), nullptr);
    for (int id = 1; id <= 9; ++id) EXPECT_EQ(Item(id).itemState, ShopItemState::Lock) << id;
}

TEST_F(ShopTest, EachUnlockTypeAsksForItsConditionAndCashAndDiamondPricesAreCharged) {
    StartAll();
    Earn();
    const double income = World().SecondIncome();
    struct Case {
        int item;
        double gold, diamond;
        bool bought;
        double goldAfter, diamondAfter;
        std::optional<std::string> tip;
    };
    const std::vector<Case> cases = {
        {1, 0, 50, true, income * 3600, 0, MoneyTip(income * 3600)},
        {1, 0, 49, false, 0, 49, "Not enough diamonds"},
        {2, 5000, 0, true, 5000 - 1000 + income * 600, 0, MoneyTip(income * 600)},
        {2, 999, 0, false, 999, 0, "Not enough money!"},
        {3, 0, 0, true, income * 60, 0, MoneyTip(income * 60)},
        {6, 0, 0, false, 0, 0, std::nullopt},  // its task is not done
    };
    for (const Case& c : cases) {
        SetWallet(c.gold, c.diamond);
        DropTip();
        posts.clear();
        EXPECT_TRUE(ActBuy(c.item));
        EXPECT_DOUBLE_EQ(Gold(), c.goldAfter) << c.item;
        EXPECT_DOUBLE_EQ(Diamond(), c.diamondAfter) << c.item;
        EXPECT_EQ(MsgTipWindow::ShownText(), c.tip) << c.item;
        EXPECT_EQ(Count("UnLockItemSuccess enum"), c.bought ? 1u : 0u) << c.item;
        // Time warps are never used up.
        EXPECT_EQ(Item(c.item).itemState, ShopItemState::Lock);
    }
}

TEST_F(ShopTest, ATimeWarpPaysTheCurrentIncomeAndStillChargesWithoutIncome) {
    StartAll();
    SetWallet(100, 120);
    ASSERT_DOUBLE_EQ(World().SecondIncome(), 0.0);
    ActBuy(1);
    EXPECT_DOUBLE_EQ(Gold(), 100.0);
    EXPECT_DOUBLE_EQ(Diamond(), 70.0);
    EXPECT_EQ(MsgTipWindow::ShownText(), MoneyTip(0.0));
    Earn();
    ActBuy(1);
    EXPECT_DOUBLE_EQ(Gold(), 100.0 + World().SecondIncome() * 3600);
    EXPECT_DOUBLE_EQ(Diamond(), 20.0);
    // Each card click: the grant (the page refreshes on it), then 20 flying coins.
    EXPECT_EQ(PostsOf({"UnLockItemSuccess", "ShowFlyCoin"}),
              (std::vector<std::string>{"UnLockItemSuccess enum", "ShowFlyCoin enum ? 20", "UnLockItemSuccess enum",
                                        "ShowFlyCoin enum ? 20"}));
}

TEST_F(ShopTest, ABoostRowExtendsItsTimerAndRaisesTheMultiplier) {
    StartAll();
    SetWallet(0, 20);
    BoostTimer& x2 = *BoostMgr::Instance().GetTimer(BoostType::Boost_x2);
    ASSERT_FALSE(x2.inUse);
    posts.clear();
    EXPECT_TRUE(ActBuy(4));
    EXPECT_TRUE(x2.inUse);
    EXPECT_EQ(x2.TotalTime(), T0 + 1800);
    EXPECT_FLOAT_EQ(BoostMgr::Instance().GetTotalMul(), 2.0f);
    EXPECT_EQ(MsgTipWindow::ShownText(), "Get x2 profit boost!");
    EXPECT_EQ(PostsOf({"EnableProfitUI", "UnLockItemSuccess", "ShowFlyCoin"}),
              (std::vector<std::string>{"EnableProfitUI true", "UnLockItemSuccess enum"}));
    // Bought again: the running boost lasts longer, the stock is spent at once.
    EXPECT_TRUE(ActBuy(4));
    EXPECT_EQ(x2.TotalTime(), T0 + 3600);
    EXPECT_EQ(BoostMgr::Instance().GetInfo(1)->BoostBackpack(), 0);
    EXPECT_DOUBLE_EQ(Diamond(), 0.0);
    // A cash boost costs its cash; the multiples add.
    SetWallet(1000, 0);
    EXPECT_TRUE(ActBuy(5));
    EXPECT_DOUBLE_EQ(Gold(), 0.0);
    EXPECT_FLOAT_EQ(BoostMgr::Instance().GetTotalMul(), 6.0f);
    const int64_t x4End = BoostMgr::Instance().GetTimer(BoostType::Boost_x4)->TotalTime();
    // Spent, it cannot be taken again for nothing.
    DropTip();
    EXPECT_TRUE(ActBuy(5));
    EXPECT_EQ(MsgTipWindow::ShownText(), "Not enough money!");
    EXPECT_EQ(BoostMgr::Instance().GetTimer(BoostType::Boost_x4)->TotalTime(), x4End);
}

TEST_F(ShopTest, ACompletedTaskGrantsItsRowsOnceByItself) {
    LocalSave::SetInt("SignInDay", 2);
    StartAll();
    Earn();
    const double income = World().SecondIncome();
    TaskInfo& task = *TaskMgr::Instance().GetTaskInfo(7);
    EXPECT_EQ(task.taskState, TaskState::Doing);
    EXPECT_EQ(task.CurValue(), 2);
    EXPECT_FALSE(Item(6).CanUnLock());
    SetWallet(0, 0);
    posts.clear();
    // The counter's owner writes the key first, then announces the change.
    LocalSave::SetInt("SignInDay", 3);
    Send::Post(SendType::TaskValueChange, TaskType::SignInDay);
    EXPECT_EQ(task.taskState, TaskState::Complete);
    EXPECT_TRUE(LocalSave::GetBool("TaskComplete7"));
    EXPECT_EQ(Count("TaskComplete 7"), 1u);
    EXPECT_DOUBLE_EQ(Gold(), income * 100);
    EXPECT_TRUE(BoostMgr::Instance().GetTimer(BoostType::Boost_x2)->inUse);
    EXPECT_EQ(Count("UnLockItemSuccess enum"), 2u);
    // Task 8 (best score) was not touched; later changes grant nothing again.
    EXPECT_EQ(TaskMgr::Instance().GetTaskInfo(8)->taskState, TaskState::Doing);
    LocalSave::SetInt("SignInDay", 4);
    Send::Post(SendType::TaskValueChange, TaskType::SignInDay);
    EXPECT_EQ(task.CurValue(), 4);
    EXPECT_EQ(Count("TaskComplete 7"), 1u);
    EXPECT_DOUBLE_EQ(Gold(), income * 100);
    // Once the task is done the row can also be bought.
    EXPECT_TRUE(ActBuy(6));
    EXPECT_DOUBLE_EQ(Gold(), income * 200);
}

TEST_F(ShopTest, ATaskAlreadyReachedCompletesAtStartButOnlyInItsFirstRun) {
    LocalSave::SetInt("BestScore", 150);
    StartAll();
    EXPECT_EQ(TaskMgr::Instance().GetTaskInfo(8)->taskState, TaskState::Complete);
    EXPECT_EQ(Count("TaskComplete 8"), 1u);
    // Granted during the tasks' start, before the world earns: a warp of 0.
    EXPECT_EQ(Count("UnLockItemSuccess enum"), 1u);
    posts.clear();
    StartAll();
    EXPECT_EQ(TaskMgr::Instance().GetTaskInfo(8)->taskState, TaskState::Complete);
    EXPECT_EQ(TaskMgr::Instance().GetTaskInfo(8)->CurValue(), 150);
    EXPECT_EQ(Count("TaskComplete 8"), 0u);
    EXPECT_EQ(Count("UnLockItemSuccess enum"), 0u);
}

TEST_F(ShopTest, FailuresAreLoggedAndChangeNothing) {
    std::vector<ShopRow> shop = kShop;
    shop.push_back({10, static_cast<UnLockType>(9), ItemType::TimeWarp, 0, 60, "Odd"});
    shop.push_back({11, UnLockType::Task, ItemType::TimeWarp, 42, 60, "No task"});
    StartAll(shop);
    SetWallet(0, 10);
    posts.clear();
    ShopMgr::Instance().TryUnLockItem(99);
    EXPECT_TRUE(Logged("iteminfo is null:99"));
    ShopMgr::Instance().TryUnLockItem(1);
    EXPECT_TRUE(Logged("Condition is Fail:1"));
    EXPECT_FALSE(Item(10).CanUnLock());
    EXPECT_TRUE(Logged("not define type:9"));
    EXPECT_FALSE(Item(11).CanUnLock());
    EXPECT_TRUE(Logged("taskinfo is null:42"));
    EXPECT_DOUBLE_EQ(Diamond(), 10.0);
    EXPECT_EQ(Count("UnLockItemSuccess enum"), 0u);
    // No card for those: the page shows time warps and boosts only.
    EXPECT_FALSE(ActBuy(99));
    EXPECT_FALSE(ActBuy(9));
}

TEST_F(ShopTest, KeptGoodsAndTheItemInUseFollowTheirKeys) {
    StartAll();
    ShopItemInfo& kept = Item(9);
    EXPECT_EQ(kept.TryUnLockItem(), UnLockItemResult::Success);  // through the shop's handler
    EXPECT_TRUE(LocalSave::GetBool("UnLockItemId9"));
    EXPECT_EQ(kept.itemState, ShopItemState::CanUse);
    EXPECT_EQ(kept.TryUnLockItem(), UnLockItemResult::Unlocked);
    SetWallet(0, 0);
    EXPECT_EQ(Item(1).TryUnLockItem(), UnLockItemResult::Fail);

    posts.clear();
    ShopMgr::Instance().SetUseItemId(9);
    EXPECT_EQ(LocalSave::GetInt("UseItemID"), 9);
    EXPECT_EQ(posts, (std::vector<std::string>{"UseItemChange 9"}));
    kept.Refresh();
    EXPECT_EQ(kept.itemState, ShopItemState::InUse);
    // A new run reads both keys back.
    StartAll();
    EXPECT_EQ(Item(9).itemState, ShopItemState::InUse);
    ShopMgr::Instance().SetUseItemId(0);
    Item(9).Refresh();
    EXPECT_EQ(Item(9).itemState, ShopItemState::CanUse);
}

TEST_F(ShopTest, TheDumpListsItemsAndTasks) {
    LocalSave::SetInt("BestScore", 150);
    StartAll();
    const auto shop = ShopDumpSection();
    ASSERT_EQ(shop.size(), kShop.size());
    EXPECT_EQ(shop[0].dump(), R"({"itemId":1,"itemType":"TimeWarp","unlockType":"Diamond","state":"Lock"})");
    EXPECT_EQ(TasksDumpSection().dump(),
              R"([{"taskId":7,"state":"Doing","cur":0},{"taskId":8,"state":"Complete","cur":150}])");
}

TEST_F(ShopTest, TheShippedTablesFillTheShopAndWheelButNoTasksOrSignIn) {
    Singletons::ResetAllForTests();
    engine::Resources::ClearCache();
    RefDataMgr::Instance().InitBasic();
    CurrencyMgr::Instance().Init();
    BoostMgr::Instance().Init();
    ShopMgr::Instance().Init();
    TaskMgr::Instance().Init();
    EXPECT_EQ(ShopMgr::Instance().GetTypeList(ItemType::TimeWarp).size(), 4u);
    EXPECT_EQ(ShopMgr::Instance().GetTypeList(ItemType::Boost).size(), 11u);
    // The task table ships but is not loaded: a task row could never be granted.
    EXPECT_TRUE(TaskMgr::Instance().taskInfoList.empty());
    EXPECT_TRUE(RefTask::cacheMap.empty());
    // The wheel is loaded, the sign-in is dormant: no rows, nothing to claim.
    SpinMgr::Instance().Init();
    SignMgr::Instance().Init();
    EXPECT_EQ(SpinMgr::Instance().infoList.size(), 8u);
    EXPECT_EQ(SpinMgr::Instance().totalProbability, 100);
    EXPECT_TRUE(SignMgr::Instance().signInfoList.empty());
    EXPECT_FALSE(SignMgr::Instance().HasCanSign());
    // Every boost row of the shop names a boost the player can be given.
    for (ShopItemInfo* item : ShopMgr::Instance().GetTypeList(ItemType::Boost))
        EXPECT_NE(BoostMgr::Instance().GetInfo(item->refShop->Value), nullptr) << item->refShop->ItemId;
}
