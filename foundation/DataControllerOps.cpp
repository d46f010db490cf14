// Data owner operations: lifecycle hooks, currencies and energy, level, unlimited energy,
// one-shot flags, inventory, reward queue, chest slot, discovery, bubble ids, purchases, named
// stamps, free gifts, token removal, the cloud-post pacing and the clock tick.
#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/World.h"
#include "foundation/DataController.h"
#include "foundation/FoundationHooks.h"
#include "foundation/GlobalTimer.h"
#include "foundation/MessageManager.h"
#include "foundation/ResourceHelper.h"
#include "foundation/ToolHelper.h"

namespace {

// Stored counts and stamps are decimal texts; a hand-edited text that is not a number reads as 0.
template <class N>
N ParseOr0(const std::string& s) {
  N v{};
  const char* b = s.data();
  const char* e = b + s.size();
  auto r = std::from_chars(b, e, v);
  // The whole text must be consumed, so "12" gives 12 while "12x", an empty text and a number too
  // large for N all give 0.
  if (r.ec != std::errc() || r.ptr != e) return N{};
  return v;
}

// The game clock's stamp; the wall clock's until the clock has started.
double ClockNow() {
  auto* t = GlobalTimer::Instance();
  if (t && t->gameObject()) return t->GetUnixTimeStampNow(false);  // the stand-by clock has no object
  return ToolHelper::ConvertToUnixTimeNow();
}

void SendDataChange() {
  if (auto* bus = MessageManager::Instance()) bus->SendMessage(Message(PimMessageType::OnDataChange));
}

// Shortest decimal text that reads back as the same double.
std::string StampText(double v) {
  // The shortest form of a double needs at most 24 characters, so the buffer cannot overflow.
  // to_chars writes no terminating zero, which is why the string is built from the two pointers.
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// Bumps the count of `packId` in a purchase list, or appends (packId, "1").
void CountPurchase(std::vector<KeyValue>& list, const std::string& packId) {
  for (auto& kv : list) {
    if (kv.Key == packId) {
      // A stored "2" becomes "3"; a count that does not parse is taken as 0 and becomes "1".
      kv.Value = std::to_string(ParseOr0<long long>(kv.Value) + 1);
      return;
    }
  }
  list.emplace_back(packId, "1");
}

bool HasKey(const std::vector<KeyValue>& list, const std::string& key) {
  return std::any_of(list.begin(), list.end(), [&](const KeyValue& kv) { return kv.Key == key; });
}

}  // namespace

// ---- lifecycle ----

GameData& DataController::Data() {
  // The record is created on first use, so the accessors work before a load. A load or a new game
  // puts another object in gameData, so a returned reference must not be kept across one.
  if (!gameData) gameData = std::make_shared<GameData>();
  return *gameData;
}

void DataController::Awake() {
  Singleton<DataController>::Awake();
  // The base Awake settles which object is the instance; a duplicate must not reset the start-up
  // flags.
  if (HasInstance() && Instance() == this) OnOwnerRegistration();
}

void DataController::OnOwnerRegistration() {
  CanDropBubble = false;
  engine::Prefs::SetInt("should_show_top_notification", 1);
  engine::Prefs::SetInt("should_play_hello", 1);
  engine::Prefs::SetInt("should_open_starter", 1);
  // The scene resources ask the owner about main tasks (the chests' "open me" hint).
  ResourceHelper::IsDoneTaskHook = [](const std::string& taskId) {
    // Nothing is captured and the instance is looked up on each call, so the hook may outlive the
    // owner and then answers false.
    return HasInstance() && Instance()->IsDoneTask(taskId);
  };
}

void DataController::OnOwnerStart() {
  if (auto* t = GlobalTimer::Instance()) t->SubcribeImmortalTimer(this);
  engine::Ref<DataController> self(this);
  GlobalTimer::NewDayDataReset = [self] {
    // The callback is static and can outlive this object, hence the test before the call.
    if (self) self->ResetNewDayData();
  };
  // Pacing counts from here: the first upload by the tick comes more than 15 seconds after this
  // stamp.
  postDataTimeStamp = ClockNow();
  listBubbleID.clear();
  FirstCheckOpen = true;
}

void DataController::FinishLoadData(bool loadSceneDeco) {
  FoundationHooks::Get().DataLoaded();
  // The board is chosen even when the caller does not want the scene loaded.
  CurrentBoard = IsDoneTutorial("901_10_1_3") ? 1 : 0;
  if (!loadSceneDeco) return;
  if (!IsDoneTutorial("10000000")) FoundationHooks::Get().TrackingFunnel(1, "lv0_open_game");
  FoundationHooks::Get().LoadScene("Decoration");
}

// Covers a day change while the game runs; the load steps clear the same three fields when the day
// changed between sessions. Nothing is saved here, so the reset reaches the file with the next
// save.
void DataController::ResetNewDayData() {
  GameData& d = Data();
  d.ListIAPDaily = {};
  d.ListFreeGift.clear();
  d.FreeType = -1;
}

// ---- currencies and energy ----

void DataController::ReportAchievementGold(int newValue) {
  // Must run before the new balance is stored, because the gain is measured against the current
  // one: 100 to 130 reports 30, and a drop reports nothing.
  int old = Gold();
  if (newValue > old) FoundationHooks::Get().AddAchievementValue(5, newValue - old);
}

void DataController::ReportAchievementGem(int newValue) {
  // The reverse of gold: only spending counts, so 50 to 20 reports 30. It too needs the old
  // balance still in place.
  int old = Gem();
  if (newValue < old) FoundationHooks::Get().AddAchievementValue(7, old - newValue);
}

void DataController::AddEnergy(int value, bool UpdateUI) {
  SetEnergy(Energy() + value);
  if (UpdateUI) SendDataChange();
}

// ---- level ----

void DataController::SetLevel(int value) {
  GameData& d = Data();
  d.Level = value;
  // The old level's daily tasks are dropped; if the list is still empty at the next load on the
  // same day, that load asks for a new set.
  d.ListCurrentDailyTasks = {};
  // The device's level mark is raised by the next successful save, never ahead of the file.
}

// ---- unlimited energy ----

void DataController::ActiveInfinityEnergy(int duration) { StartRoutine(InfinityEnergyRoutine(duration)); }

engine::Routine DataController::InfinityEnergyRoutine(int duration) {
  GameData& d = Data();
  // A stamp of -1 means no period is running. A grant during a period keeps the start and adds to
  // the length: 600 seconds from 1000 plus another 300 ends at 1900. In the other case the
  // duration is assigned, not added, because it is -1 at rest too.
  if (d.InfinityEnergyTimeStamp == -1) {
    d.InfinityEnergyTimeStamp = ClockNow();
    d.InfinityEnergyDuration = duration;
  } else {
    d.InfinityEnergyDuration += duration;
  }
  co_await engine::WaitForSeconds(1);
  IsInfinityEnergy = true;
}

int DataController::GetInfinityEnergyRemain() {
  const GameData& d = Data();
  // Seconds left, with the fraction cut off: 1000 + 600 - 1590.5 gives 9. The result is negative
  // after the end and hugely negative when both fields are -1, so test for greater than 0.
  return static_cast<int>(std::trunc(d.InfinityEnergyTimeStamp + d.InfinityEnergyDuration - ClockNow()));
}

double DataController::InfinityEnergyTimeStamp() { return Data().InfinityEnergyTimeStamp; }
// Only the record changes; IsInfinityEnergy follows on a later tick, and only for a value other
// than -1.
void DataController::InfinityEnergyTimeStamp(double v) { Data().InfinityEnergyTimeStamp = v; }
int DataController::InfinityEnergyDuration() { return Data().InfinityEnergyDuration; }
void DataController::InfinityEnergyDuration(int v) { Data().InfinityEnergyDuration = v; }

// ---- tutorial and tracking flags ----

bool DataController::IsDoneTutorial(const std::string& id) {
  const auto& t = Data().Tutorials;
  return std::find(t.begin(), t.end(), id) != t.end();
}

void DataController::AddDoneTutorial(const std::string& id) {
  // A repeated id returns here, so the list holds no duplicates from this method and no needless
  // save is made.
  if (IsDoneTutorial(id)) return;
  Data().Tutorials.push_back(id);
  SaveData(false);
}

// Tracking flags share the tutorial list; the prefix keeps tracking id "x" apart from tutorial id
// "x".
bool DataController::IsDoneTracking(const std::string& id) { return IsDoneTutorial("tracking_" + id); }
void DataController::AddDoneTracking(const std::string& id) { AddDoneTutorial("tracking_" + id); }

// ---- inventory ----

bool DataController::CanPutItemInInventory() {
  // AddItemInventory does not check the slots, so a caller bound by the limit has to ask here
  // first.
  return static_cast<int>(Data().IIDInInventory.size()) < Data().InventorySlot;
}

int DataController::GetItemValue(const IngameItemData& item) {
  auto def = GetItemDataBase(item.ID);
  if (!def) return 0;
  // Sorts by type first, then level, as long as levels stay below 1000: type 12 at level 3 gives
  // 12003. An item without a definition gets 0.
  return def->ItemTypeID * 1000 + def->ItemLevel;
}

void DataController::AddItemInventory(const IngameItemDataPtr& item) {
  // The sort below dereferences each entry, so a null must not get into the list.
  if (!item) return;
  auto& inv = Data().IIDInInventory;
  inv.push_back(item);
  // Exchange sort, ascending by item value.
  for (size_t i = 0; i < inv.size(); ++i)
    for (size_t j = i + 1; j < inv.size(); ++j)
      if (GetItemValue(*inv[j]) < GetItemValue(*inv[i])) std::swap(inv[i], inv[j]);
}

void DataController::RemoveItemInventory(const IngameItemDataPtr& item) {
  auto& inv = Data().IIDInInventory;
  // The search compares pointers, not item ids, so another item with the same id is left alone.
  // Erasing keeps the sorted order.
  auto it = std::find(inv.begin(), inv.end(), item);
  if (it != inv.end()) inv.erase(it);
}

// ---- reward item queue ----

void DataController::AddItemInQueue(const IngameItemDataPtr& item, bool autoInit) {
  if (!item) return;
  Data().ListItemInQueue.push_back(item);
  // Without autoInit the board is not told, and the item waits for a later refresh.
  if (autoInit) RefreshQueueHead();
}

void DataController::RemoveItemInQueue(const IngameItemDataPtr& item) {
  auto& q = Data().ListItemInQueue;
  auto it = std::find(q.begin(), q.end(), item);
  if (it != q.end()) q.erase(it);
  // The refresh runs even if the item was not in the queue.
  RefreshQueueHead();
}

int DataController::CountItemInQueue() { return static_cast<int>(Data().ListItemInQueue.size()); }

void DataController::RefreshQueueHead() {
  if (BoardInitInQueueItem) BoardInitInQueueItem();
}

// ---- chest being opened ----

void DataController::SetCurrentUnlockChest(const std::string& instanceId) {
  // An empty id means that no chest is being opened, and the board then gets true. The record is
  // updated first, so code reached through the callback sees the new state.
  Data().CurrentUnlockChest = instanceId;
  if (BoardEnableAllChestCanOpen) BoardEnableAllChestCanOpen(instanceId.empty());
}

void DataController::CheckCurrentUnlockChest(const std::string& instanceId) {
  // A call about some other chest leaves the occupied slot as it is.
  if (instanceId == Data().CurrentUnlockChest) SetCurrentUnlockChest("");
}

// ---- first-discovery rewards ----

bool DataController::CheckGetReward(const std::string& itemId, int level) {
  // True means that the panel was asked to show the reward, not that it was granted. Until
  // RecordDiscovery runs, another check of the same id asks again.
  const auto& found = Data().ListDiscoveryID;
  if (std::find(found.begin(), found.end(), itemId) != found.end()) return false;
  if (std::find(DiscoveryList.begin(), DiscoveryList.end(), itemId) == DiscoveryList.end()) return false;
  // The id is recorded by the panel together with its grant (RecordDiscovery), so a discovery
  // that is not paid stays open.
  FoundationHooks::Get().ShowDiscoveryReward(itemId, level);
  return true;
}

void DataController::RecordDiscovery(const std::string& itemId) {
  auto& found = Data().ListDiscoveryID;
  if (std::find(found.begin(), found.end(), itemId) == found.end()) found.push_back(itemId);
}

// ---- double bubbles on the board ----

void DataController::AddListBubbleID(const std::string& itemId) { listBubbleID.push_back(itemId); }

void DataController::RemoveListBubbleID(const std::string& itemId) {
  // Adding does not filter duplicates, and one entry is removed per call: with two bubbles of the
  // same item, the id stays listed until both are gone.
  auto it = std::find(listBubbleID.begin(), listBubbleID.end(), itemId);
  if (it != listBubbleID.end()) listBubbleID.erase(it);
}

bool DataController::IsContainInListBubbleID(const std::string& itemId) {
  return std::find(listBubbleID.begin(), listBubbleID.end(), itemId) != listBubbleID.end();
}

// ---- store purchases ----

void DataController::AddListIAP(const std::string& packId) {
  auto& list = Data().ListIAP;
  // This test has to come before CountPurchase, which fills the list; afterwards the first
  // purchase could not be recognised.
  if (list.empty()) {
    FoundationHooks::Get().LogFirstIAPAttribution();
  }
  AddListIAPDaily(packId);
  CountPurchase(list, packId);
}

void DataController::AddListIAPDaily(const std::string& packId) { CountPurchase(Data().ListIAPDaily, packId); }

bool DataController::IsBuyIAPPack(const std::string& packId) { return HasKey(Data().ListIAP, packId); }
bool DataController::IsBuyIAPDailyPack(const std::string& packId) { return HasKey(Data().ListIAPDaily, packId); }

// ---- named time stamps ----

double DataController::GetTimeStamp(const std::string& key) {
  // The first request for a key fixes its time and saves it; later requests return that same
  // stamp.
  auto& list = Data().ListTimeStamp;
  for (const auto& kv : list)
    if (kv.Key == key) return ParseOr0<double>(kv.Value);
  double now = ClockNow();
  list.emplace_back(key, StampText(now));
  SaveData(false);
  return now;
}

// ---- free gifts ----

FreeGiftData& DataController::GetFreeGiftData(int id) {
  // The result refers into the list, so do not hold it across a later addition or the daily clear.
  // An unknown id gets an entry with zero progress and quota.
  auto& list = Data().ListFreeGift;
  for (auto& g : list)
    if (g.ID == id) return g;
  list.emplace_back(id, 0, 0);
  return list.back();
}

void DataController::SetFreeGift(int id, int progress, int quota) {
  FreeGiftData& g = GetFreeGiftData(id);
  g.Progress = progress;
  g.Quota = quota;
}

int DataController::GetFreeGiftType() {
  const auto& levels = FreeGiftConfig.LevelThresholds;
  const auto& spends = FreeGiftConfig.IAPThresholds;
  // Results are 0 for no tier, 1 to L for level tiers, L + 1 for spending below the lowest
  // threshold, and L + 2 upward for spending tiers. With levels {5, 10} and spends {10, 50}, level
  // 7 without spending gives 1, a spend of 3 gives 3 and a spend of 20 gives 4. Both scans run
  // from the top and take the first match, so the thresholds must ascend.
  const int L = static_cast<int>(levels.size());
  float spent = engine::Prefs::GetFloat("total_spended", 0.f);
  // Without spending thresholds, a paying player is ranked by level like the others.
  if (spent > 0 && !spends.empty()) {
    for (int i = static_cast<int>(spends.size()) - 1; i >= 0; --i)
      if (spends[i] <= spent) return L + 2 + i;
    return L + 1;
  }
  if (levels.empty()) return 0;
  int level = Level();
  for (int i = L - 1; i >= 0; --i)
    if (levels[i] <= level) return i + 1;
  return 0;
}

// ---- end of live-ops events ----

namespace {

void RemoveWhere(IngameItemList& list, const std::vector<std::string>& ids) {
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](const IngameItemDataPtr& p) {
                              // Null entries fail the first test and stay in the list.
                              return p && std::find(ids.begin(), ids.end(), p->ID) != ids.end();
                            }),
             list.end());
}

std::vector<std::string> TokenIds(int firstType, int lastType) {
  std::vector<std::string> ids;
  // Both ends are included: 5001 to 5001 gives the five ids "5001_4_1" to "5001_4_5", and 2001 to
  // 2004 gives twenty.
  for (int t = firstType; t <= lastType; ++t)
    for (int lv = 1; lv <= 5; ++lv) ids.push_back(std::to_string(t) + "_4_" + std::to_string(lv));
  return ids;
}

}  // namespace

void DataController::RemoveTokens(const std::vector<std::string>& ids, bool isResetBoard) {
  GameData& d = Data();
  RemoveWhere(d.IIDInInventory, ids);
  RemoveWhere(d.ListItemInQueue, ids);
  // Tokens lying on the two boards are kept unless the caller asks for a board reset.
  if (isResetBoard) {
    RemoveWhere(d.IIDOnBoard, ids);
    RemoveWhere(d.IIDOnBoard1, ids);
  }
}

std::string DataController::PlayerName() { return Data().PlayerName; }
void DataController::PlayerName(const std::string& v) { Data().PlayerName = v; }
std::string DataController::PlayerAvatar() { return Data().PlayerAvatar; }
void DataController::PlayerAvatar(const std::string& v) { Data().PlayerAvatar = v; }
std::string DataController::FacebookID() { return Data().FacebookID; }
void DataController::FacebookID(const std::string& v) { Data().FacebookID = v; }
bool DataController::UseFBAvatar() { return Data().UseFBAvatar; }
void DataController::UseFBAvatar(bool v) { Data().UseFBAvatar = v; }
// Returns a reference into the record, so edits by the caller go into the next save.
LiveopsData& DataController::LiveopsData() { return Data().LiveopsData; }

void DataController::OnEndEventRanking(bool isResetBoard) { RemoveTokens(TokenIds(5001, 5001), isResetBoard); }
void DataController::OnEndEventCollect(bool isResetBoard) { RemoveTokens(TokenIds(2001, 2004), isResetBoard); }

// ---- clock tick ----

void DataController::OnTick() {
  double now = ClockNow();
  // Requests made within 15 seconds of the last upload are not lost: the flag stays set, and they
  // merge into one upload.
  if (shouldPostData && now > postDataTimeStamp + 15) {
    // Cleared before the upload, so a request raised during PostData is kept for the next round.
    shouldPostData = false;
    postDataTimeStamp = now;
    FoundationHooks::Get().PostData(false);
  }
  // isInitData is tested first because Data() would otherwise create an empty record before the
  // load.
  if (isInitData && Data().InfinityEnergyTimeStamp != -1) {
    GameData& d = Data();
    // With a start of 1000 and a length of 600 the period still holds at 1600 and ends on the
    // first tick after it. Both fields go back to -1 so that the next grant starts afresh.
    if (now > d.InfinityEnergyTimeStamp + d.InfinityEnergyDuration) {
      IsInfinityEnergy = false;
      d.InfinityEnergyTimeStamp = -1;
      d.InfinityEnergyDuration = -1;
      FoundationHooks::Get().ActiveUnlimitedEnergyUI(false);
    } else {
      // Also raises the flag again after a load, when the record holds a period that is still
      // running.
      IsInfinityEnergy = true;
    }
  }
}

void DataController::OnAddTime(int) {}

bool DataController::IsNull() { return !gameObject() || IsDestroying(); }
