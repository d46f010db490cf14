/*
 * Redeems gift codes through the real panel against a loopback backend and checks what reaches the
 * save. A test registers the reply with Serve, opens the panel, types and redeems, then pumps
 * frames until the reward popup or a new balance appears. Balances and the queue are checked
 * before the popup is claimed, because the grant must not depend on that tap. The release flag
 * lets a test hold the reply back while it changes the screen.
 */
#include <atomic>
#include <chrono>
#include <climits>
#include <thread>

#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/JsonUtility.h"
#include "foundation/SaveFile.h"
#include "engine/anim/StateMachine.h"
#include "engine/ui/Button.h"
#include "foundation/DataController.h"
#include "foundation/GlobalTimer.h"
#include "foundation/MessageManager.h"
#include "foundation/ResourceHelper.h"
#include "services/APIController.h"
#include "services/FirebaseServiceController.h"
#include "services/GiftCodePanel.h"
#include "services/ServicesPanels.h"
#include "shell/RewardPanelController.h"
#include "shell/ShellScenes.h"
#include "tests/sdk/SdkFixture.h"

namespace {

// The gift-code panel opened as the settings open it, redeeming on a loopback backend.
class GiftCodeRoad : public SdkTest {
 protected:
  VeskCore* core = nullptr;
  DataController* dc = nullptr;
  GiftCodePanel* panel = nullptr;
  // Atomic because the backend's handler polls it while the test goes on driving the game. It
  // starts true, so replies are immediate unless a test holds them.
  std::atomic<bool> release{true};

  void SetUp() override {
    SdkTest::SetUp();
    core = LoggedInCore();
    world().CreateObject("APIController")->AddComponent<APIController>();
    auto* root = world().CreateObject("Boot");
    world().CreateObject("MessageManager", root)->AddComponent<MessageManager>();
    world().CreateObject("GlobalTimer", root)->AddComponent<GlobalTimer>();
    world().CreateObject("ResourceHelper", root)->AddComponent<ResourceHelper>();
    dc = world().CreateObject("DataController", root)->AddComponent<DataController>();
    ServicesPanels::Register(world().GetCatalogue());
    ShellScenes::Register(world().GetCatalogue());
    hw.Step(1);
    dc->LoadData(false);
  }
  void TearDown() override {
    // Lets a handler that is still waiting return at once; otherwise it could hold on for up to
    // ten seconds during tear-down.
    release = true;
    FirebaseServiceController::ClearCache();
    SdkTest::TearDown();
  }
  // The backend answers the code with `gift` (a Pack's JSON), once `release` is set.
  void Serve(const std::string& code, const std::string& gift) {
    // The pack is sent as a JSON string inside the reply, not as a nested object, so dump()
    // escapes its quotes and the client has to parse twice.
    engine::OrderedJson reply = {{"code", 0}, {"result", {{"gift", gift}}}};
    const std::string body = reply.dump();
    // The body is captured by value since the handler runs after Serve has returned. The deadline
    // inside ends the wait even if a test stops early without setting release.
    backend.On("GET", "/api/giftcode/sdk/check/" + code, [this, body](const RecordedRequest&) {
      auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (!release && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      return CannedReply{200, body};
    });
  }
  void Open() {
    auto* go = world().Instantiate(GiftCodePanel::kTemplate);
    panel = go->GetComponentInChildren<GiftCodePanel>(true);
    hw.Step();
  }
  static void Tap(engine::GameObject* go) { go->GetComponent<engine::Button>()->onClick.Invoke(); }
  void TypeAndRedeem(const std::string& code) {
    panel->inputField->SetText(code);
    // The button is expected to become tappable within these 1.2 seconds after the text changes.
    // Tap invokes onClick directly, so the interactable check has to be made here.
    hw.Advance(1.2);
    ASSERT_TRUE(panel->redeemBtn->interactable);
    Tap(panel->redeemBtn->gameObject());
  }
  // The player taps the reward popup's claim button; the popup flies its rewards and goes.
  bool PopupDone() {
    auto* popup = world().FindObjectOfType<RewardPanelController>();
    if (!popup) return false;
    auto* claim = popup->gameObject()->Find("BtnClaim");
    if (!claim) return false;
    Tap(claim);
    return Pump([&] { return world().FindObjectOfType<RewardPanelController>() == nullptr; }, 10);
  }
  size_t Queue() { return dc->gameData->ListItemInQueue.size(); }
};

TEST_F(GiftCodeRoad, UnlimitedEnergyIsGrantedOnceAndNotQueued) {
  Serve("ENERGY1", R"({"Items":[{"Key":"210_4_1","Value":"1"}]})");
  Open();
  const size_t queue = Queue();
  TypeAndRedeem("ENERGY1");
  ASSERT_TRUE(Pump([&] { return world().FindObjectOfType<RewardPanelController>() != nullptr; }));
  ASSERT_TRUE(PopupDone());
  EXPECT_EQ(Queue(), queue);
  EXPECT_EQ(dc->InfinityEnergyDuration(), 300);
  // Granted with the save, not by the popup.
  auto onDisk = SaveFile::Decode(*engine::Files::Read(dc->dataPath), dc->KEY);
  ASSERT_NE(onDisk, nullptr);
  EXPECT_EQ(onDisk->InfinityEnergyDuration, 300);
}

TEST_F(GiftCodeRoad, ClosingTheWaitingViewKeepsTheGift) {
  Serve("GEMS5", R"({"Items":[{"Key":"Gem","Value":"5"}]})");
  dc->SetGem(80);
  Open();
  // Held before the code is sent, so the panel is sure to be in its waiting state when the close
  // button is looked up.
  release = false;
  TypeAndRedeem("GEMS5");
  ASSERT_EQ(panel->stateMachine->CurrentStateName(), "WaitingState");
  Tap(panel->stateMachine->CurrentState()->Find("BtnClose"));
  // The panel must be gone before the reply is released; otherwise the gift could still be
  // delivered through the open view.
  ASSERT_TRUE(Pump([&] { return world().FindObjectOfType<GiftCodePanel>() == nullptr; }));
  release = true;
  ASSERT_TRUE(Pump([&] { return dc->Gem() != 80; }));
  EXPECT_EQ(dc->Gem(), 85);
  auto onDisk = SaveFile::Decode(*engine::Files::Read(dc->dataPath), dc->KEY);
  ASSERT_NE(onDisk, nullptr);
  // Starting from 0 makes a save without a gem row fail the check, as 80 + 5 must give 85 on disk
  // too.
  int gems = 0;
  for (auto& row : onDisk->collectibles)
    if (row.id == DataController::ID_GEM) gems = row.amount;
  EXPECT_EQ(gems, 85);
  EXPECT_TRUE(dc->shouldPostData);
  ASSERT_TRUE(PopupDone());
}

// Hostile amounts: bounded, added with saturation, and the popup shows what was paid.
TEST_F(GiftCodeRoad, AmountsAreBoundedAndAddedWithSaturation) {
  // In the second case INT_MAX - 3 plus 5 would pass the top by 2, so the balance stops at
  // INT_MAX. In the last case 60 + 60 items are cut to one shared limit, while the 7 coins listed
  // after them are still paid.
  struct Case {
    const char* name;
    int gold, gems;
    std::string gift;
    int goldAfter, gemsAfter;
    size_t queued;
  } cases[] = {
      {"max coins and gems", 100, 100,
       R"({"Items":[{"Key":"Coin","Value":"2147483647"},{"Key":"Gem","Value":"2147483647"}]})",
       100 + GiftCodePanel::kMaxGiftCurrency, 100 + GiftCodePanel::kMaxGiftCurrency, 0},
      {"balances near the top", INT_MAX - 10, INT_MAX - 3,
       R"({"Items":[{"Key":"Coin","Value":"100"},{"Key":"Gem","Value":"5"},{"Key":"206_4_4","Value":"3"}]})", INT_MAX,
       INT_MAX, 0},
      {"300000 items", 0, 0, R"({"Items":[{"Key":"101_1_1","Value":"300000"}]})", 0, 0,
       static_cast<size_t>(GiftCodePanel::kMaxGiftItems)},
      {"items share one bound", 0, 0,
       R"({"Items":[{"Key":"101_1_1","Value":"60"},{"Key":"101_1_2","Value":"60"},{"Key":"Coin","Value":"7"}]})", 7, 0,
       static_cast<size_t>(GiftCodePanel::kMaxGiftItems)},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own code, CODE0 to CODE3, and so its own route on the backend.
    const std::string code = "CODE" + std::to_string(n++);
    Serve(code, c.gift);
    dc->SetGold(c.gold);
    dc->SetGem(c.gems);
    const size_t queue = Queue();
    Open();
    TypeAndRedeem(code);
    ASSERT_TRUE(Pump([&] { return world().FindObjectOfType<RewardPanelController>() != nullptr; }));
    EXPECT_EQ(dc->Gold(), c.goldAfter);
    EXPECT_EQ(dc->Gem(), c.gemsAfter);
    EXPECT_EQ(Queue() - queue, c.queued);
    ASSERT_TRUE(PopupDone());
    // The old panel has to be gone before the next round opens another, or the two would overlap.
    ASSERT_TRUE(Pump([&] { return world().FindObjectOfType<GiftCodePanel>() == nullptr; }));
  }
}

}  // namespace
