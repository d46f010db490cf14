#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/App.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Screen.h"
#include "foundation/DataController.h"
#include "foundation/GlobalTimer.h"
#include "foundation/MessageManager.h"
#include "foundation/SaveFile.h"
#include "foundation/TryInstance.h"
#include "liveops/Event1001Controller.h"
#include "liveops/LiveopsController.h"
#include "liveops/dice/Event1001ShopController.h"
#include "progression/DecorationItemEvent.h"
#include "tests/support/HeadlessWorld.h"
#include "tests/support/GameBoot.h"

namespace {

struct Recorder : IMessageHandle {
  std::vector<Message> got;
  void Handle(const Message& m) override { got.push_back(m); }
};

// The whole game through its real scenes: the dice board's point shop sells a furniture and
// the restaurant builds it.
class EventFurnitureSession : public HeadlessTest {
 protected:
  Recorder arrivals, skins;
  std::string key_;  // the save's scrambling key

  void Boot() {
    engine::Screen::SetSize(540, 960);
    BootGame(world());
    arrivals.got.clear();
    skins.got.clear();
    MessageManager::Instance()->AddSubcriber(PimMessageType::OnLoadingCompleted, &arrivals);
    MessageManager::Instance()->AddSubcriber(PimMessageType::OnChangeFurnitureSkin, &skins);
  }
  void WaitForArrival(size_t n) {
    for (int i = 0; i < 60 * 20 && arrivals.got.size() < n; ++i) hw.Step(1);
    ASSERT_EQ(arrivals.got.size(), n);
    key_ = DataController::Instance()->KEY;
    hw.Advance(1);  // the arrival's level check and chain
  }
  void Restart() {
    Unsubscribe();
    hw.Restart();
  }
  void Unsubscribe() {
    if (auto* bus = MessageManager::Instance()) {
      bus->RemoveSubcriber(PimMessageType::OnLoadingCompleted, &arrivals);
      bus->RemoveSubcriber(PimMessageType::OnChangeFurnitureSkin, &skins);
    }
  }
  void TearDown() override { Unsubscribe(); }
  std::shared_ptr<GameData> OnDisk() {
    auto raw = engine::Files::Read(engine::Files::Join(hw.PersistentDir(), "data.dat"));
    return raw ? SaveFile::Decode(*raw, key_) : nullptr;
  }
  static int Skin(const GameData& g, int id) {
    for (const auto& s : g.decorationStates)
      if (s.id == id) return s.Skin();
    return -1;
  }
  // Builds of a furniture with its first skin, announced on the bus (the skin panel's
  // previews of it play no appear animation).
  int Builds(int id) {
    int n = 0;
    for (const auto& m : skins.got)
      if (m.TryGet<int>(0).value_or(0) == id && m.TryGet<int>(1).value_or(0) == 1 && m.TryGet<bool>(2).value_or(false))
        ++n;
    return n;
  }
  DecorationItemEvent* Piece(int id) {
    for (auto* p : world().FindObjectsOfType<DecorationItemEvent>())
      if (p->id == id) return p;
    return nullptr;
  }
  std::string Look(int id) {
    auto* p = Piece(id);
    if (!p || !p->activeSkin) return "none";
    auto* r = p->activeSkin->GetComponent<engine::SpriteRenderer>();
    return r ? r->sprite : "none";
  }
};

TEST_F(EventFurnitureSession, AFurnitureBoughtBeforeACrashIsBuiltOnceAtTheNextHubArrivalAndStays) {
  // A player of level 10 in the first zone of the dice event, with points to spend.
  Boot();
  WaitForArrival(1);
  auto* dc = DataController::Instance();
  GameData& g = *dc->GetGameData();
  g.Level = 10;
  auto& dice = g.LiveopsData.Event1001;
  dice.Zone = 1;
  dice.EndTime = GlobalTimer::Instance()->GetUnixTimeStampNow(false) + 6 * 86400;
  dice.Point = 1000;
  ASSERT_TRUE(dc->SaveDataAndWait(false));
  Restart();
  Boot();
  WaitForArrival(1);
  auto* lo = TryInstance<LiveopsController>();
  ASSERT_TRUE(lo->IsInEvent1001);
  ASSERT_NE(Piece(1101), nullptr) << "the hub holds the event furniture";
  EXPECT_EQ(Look(1101), "ResDecoEvent/1001_1101_0");

  // On the board, the point shop sells the fountain; the game stops before the hub is back.
  lo->OnClickEvent1001Btn();
  WaitForArrival(2);
  auto* board = Event1001Controller::Instance();
  ASSERT_NE(board, nullptr);
  board->OnClickShopBtn();
  hw.Step(3);
  auto* shop = world().FindObjectOfType<Event1001ShopController>();
  ASSERT_NE(shop, nullptr);
  ASSERT_FALSE(shop->ListElement.empty());
  auto* item = shop->ListElement[0]->shopItems[1].Get();
  ASSERT_EQ(item->decorationID, 1101);
  ASSERT_TRUE(item->OnClickBuy());
  Restart();
  auto disk = OnDisk();
  ASSERT_NE(disk, nullptr);
  EXPECT_EQ(disk->LiveopsData.Event1001.ListPendingDecoration, std::vector<int>{1101});
  EXPECT_EQ(Skin(*disk, 1101), 0);

  // The next start arrives in the hub, which builds it and drops it from the pending list in
  // the same save.
  Boot();
  WaitForArrival(1);
  hw.Advance(3);
  EXPECT_EQ(Builds(1101), 1);
  disk = OnDisk();
  ASSERT_NE(disk, nullptr);
  EXPECT_EQ(Skin(*disk, 1101), 1);
  EXPECT_TRUE(disk->LiveopsData.Event1001.ListPendingDecoration.empty());
  EXPECT_EQ(Look(1101), "ResDecoEvent/1001_1101_1");
  EXPECT_FALSE(Piece(1101)->taskBubble->ActiveSelf()) << "a bought piece has no price bubble";
  EXPECT_EQ(TryInstance<LiveopsController>()->Event1001DecorationID, 0);

  // It stays built, and is not built again.
  Restart();
  Boot();
  WaitForArrival(1);
  hw.Advance(3);
  EXPECT_EQ(Builds(1101), 0);
  EXPECT_EQ(Look(1101), "ResDecoEvent/1001_1101_1");
  disk = OnDisk();
  ASSERT_NE(disk, nullptr);
  EXPECT_EQ(Skin(*disk, 1101), 1);
  EXPECT_TRUE(disk->LiveopsData.Event1001.ListPendingDecoration.empty());
}

}  // namespace
