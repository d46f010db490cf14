/*
 * Picks the timed offer shown by the hub button and opens its panel. A refresh, on activation or a
 * data change, puts the starter offer first and otherwise steps the progress series on; either
 * path sets packLifeTime and restarts the one countdown routine that uses it up. Clicks follow the
 * same priority and work out the time left anew from saved stamps. The series is saved as a row
 * index and a start stamp, with -1 for none running.
 */
#include "shop/StarterPackIcon.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/JsonUtility.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "foundation/DataController.h"
#include "foundation/GlobalTimer.h"
#include "foundation/MessageManager.h"
#include "foundation/ToolHelper.h"
#include "foundation/TryInstance.h"
#include "engine/ui/Graphic.h"
#include "liveops/LiveopsController.h"
#include "platform/StorePurchaseButton.h"
#include "shell/InteractionWidgets.h"
#include "shop/Packs.h"

namespace {

// No panel template in this scene.
void Offer(const std::string& what) { engine::Log::Info("offer panel requested (not built yet): " + what); }

int PlayerLevel() {
  auto* dc = TryInstance<DataController>();
  return dc ? dc->Level() : 0;
}

}  // namespace

namespace {

double ClockNow() {
  if (auto* t = GlobalTimer::Instance(); t && t->gameObject()) return t->GetUnixTimeStampNow(false);
  return ToolHelper::ConvertToUnixTimeNow();
}

void Show(const engine::Ref<engine::GameObject>& go, bool on) {
  if (auto* g = go.Get()) g->SetActive(on);
}

}  // namespace

double StarterPackIcon::LifeTime(const std::string& packId) {
  const Pack* p = IAPPackHelper::GetPack(packId);
  if (!p || p->packLifeTime <= 0) {
    engine::Log::Error("pack " + packId + ": no positive life time in IAP_Config; a day is used");
    return kDefaultLifeTime;
  }
  return p->packLifeTime;
}

double StarterPackIcon::WindowRemain(double lifeTime, double stamp, double now) {
  // The negated test also catches NaN; fmod below needs a positive divisor.
  if (!(lifeTime > 0)) lifeTime = kDefaultLifeTime;
  // fmod keeps the sign of its first argument, so past the first window one lifeTime is added,
  // giving a result above 0 and up to lifeTime. With lifeTime 100, stamp 0 and now 250, fmod(-150,
  // 100) is -50 and 50 seconds are left; at now 200 a full 100 are.
  double r = std::fmod(lifeTime + stamp - now, lifeTime);
  if (r <= 0) r += lifeTime;
  return r;
}

void StarterPackIcon::Start() {
  // A second copy removes itself before subscribing, so subscribed_ stays false and its OnDestroy
  // leaves the bus alone.
  if (Instance() != this) {
    GetWorld().Destroy(gameObject());
    return;
  }
  if (auto* bus = MessageManager::Instance()) {
    bus->AddSubcriber(PimMessageType::OnDataChange, this);
    subscribed_ = true;
  }
  Refresh(true);
}

void StarterPackIcon::OnEnable() {
  if (subscribed_) Refresh(true);
}

void StarterPackIcon::OnDestroy() {
  if (subscribed_)
    if (auto* bus = MessageManager::Instance()) bus->RemoveSubcriber(PimMessageType::OnDataChange, this);
  subscribed_ = false;
  Singleton<StarterPackIcon>::OnDestroy();
}

void StarterPackIcon::Handle(const Message& message) {
  if (message.type == PimMessageType::OnDataChange) Refresh(false);
}

void StarterPackIcon::Refresh(bool activation) {
  if (isInMergePlay) return;
  auto* dc = TryInstance<DataController>();
  if (!dc || !dc->GetGameData()) return;
  if (IsStarterPackActive()) {
    Show(StarterpackBtn, true);
    Show(ClockCountDown, true);
    SetIconActive(true);
    SetClockStarterPack();
    return;
  }
  // No starter offer runs here, so a stored request for CheckOpenPanelStater to open it is
  // dropped.
  if (activation) engine::Prefs::SetInt(SHOULD_OPEN_STARTER, 0);
  Show(StarterpackBtn, false);
  // A data change hides every progress button first; SetProgressPack then shows only the running
  // row, so a finished pack's button does not linger.
  if (!activation) {
    Show(ClockCountDown, false);
    for (auto& b : ProgressBtn) Show(b, false);
  }
  SetProgressPack();
}

bool StarterPackIcon::IsStarterPackActive() const {
  auto* dc = TryInstance<DataController>();
  if (!dc || !dc->GetGameData()) return false;
  bool bought = std::any_of(starterPackIds.begin(), starterPackIds.end(),
                            [&](const std::string& id) { return dc->IsBuyIAPPack(id); });
  return !bought && dc->Level() > 3;
}

int StarterPackIcon::GetActivePack() const {
  auto* dc = TryInstance<DataController>();
  if (!dc || !dc->GetGameData() || starterPackIds.empty()) return 0;
  const double s = dc->GetTimeStamp(IAPPackHelper::GetTimeStampKey(starterPackIds[0]));
  // The comparison is strict: with a life time of 86400 and a stamp of 1000, index 0 holds through
  // 87400 and index 1 follows. A list of one id stays at 0.
  return ToolHelper::ConvertToUnixTimeNow() - s > LifeTime(starterPackIds[0]) && starterPackIds.size() > 1 ? 1 : 0;
}

bool StarterPackIcon::IsPackActive() const {
  if (IsStarterPackActive()) return true;
  auto* dc = TryInstance<DataController>();
  // Goes by the stored stamp alone, so a pack past its 72 hours counts until SetProgressPack
  // clears the stamp.
  return dc && dc->gameData && dc->gameData->ProgressPackTimeStamp != -1;
}

void StarterPackIcon::SetClockStarterPack() {
  auto* dc = TryInstance<DataController>();
  if (!dc || !dc->GetGameData()) return;
  const int a = GetActivePack();
  if (auto* t = saleText.Get()) t->text = std::to_string(saleValues[static_cast<size_t>(a) % saleValues.size()]) + "%\nOff";
  const std::string& id = starterPackIds[static_cast<size_t>(a)];
  const double s = dc->GetTimeStamp(IAPPackHelper::GetTimeStampKey(id));
  packLifeTime = static_cast<float>(WindowRemain(LifeTime(id), s, ClockNow()));
  // Two routines would both take seconds off packLifeTime and run the clock at double speed, so
  // the old one stops first; id 0 means none.
  if (countdownRoutine_) StopRoutine(countdownRoutine_);
  countdownRoutine_ = StartRoutine(Countdown());
}

engine::Routine StarterPackIcon::Countdown() {
  Show(ClockCountDown, true);
  for (;;) {
    // The value is shown before it is reduced: from 2.5 the label gets 2.5, 1.5 and 0.5, then -0.5
    // hides the label's parent and ends the routine. The next window needs another refresh.
    if (packLifeTime > 0) {
      if (auto* t = coundownText.Get()) t->text = ToolHelper::GetTextTime(packLifeTime);
      packLifeTime -= 1;
    } else {
      if (auto* t = coundownText.Get())
        if (auto* parent = t->gameObject()->Parent()) parent->SetActive(false);
      co_return;
    }
    co_await engine::WaitForSeconds(1);
  }
}

void StarterPackIcon::SetProgressPack() {
  auto* dc = TryInstance<DataController>();
  if (!dc || !dc->GetGameData()) return;
  GameData& d = *dc->GetGameData();
  const double now = ClockNow();
  const auto config = ReadProgressPackConfig();
  // Each pass changes one state and looks again, at most 64 times. If row 0 has run out and the
  // level for row 1 is reached, the first pass clears the stamp, the second starts row 1 at now,
  // and the third shows it with 259200 seconds left. Every break ends at the inactive icon below.
  for (int guard = 0; guard < 64; ++guard) {
    if (d.ProgressPackTimeStamp != -1) {
      if (now > d.ProgressPackTimeStamp + kProgressLifeTime) {
        d.ProgressPackTimeStamp = -1;
        dc->SaveData(false);
        continue;
      }
      const int i = d.CurrentProgressPack;
      if (i < 0 || i >= static_cast<int>(config.size())) break;
      if (i < static_cast<int>(ProgressBtn.size())) Show(ProgressBtn[static_cast<size_t>(i)], true);
      double left = d.ProgressPackTimeStamp + kProgressLifeTime - now;
      if (left <= 0) left += kProgressLifeTime;
      packLifeTime = static_cast<float>(left);
      if (countdownRoutine_) StopRoutine(countdownRoutine_);
      countdownRoutine_ = StartRoutine(Countdown());
      SetIconActive(true);
      return;
    }
    const int i = d.CurrentProgressPack;
    if (i + 1 >= static_cast<int>(config.size())) break;
    // The index stays on the last started row while the level is too low, so the same next row is
    // tried at each later refresh.
    if (d.Level < config[static_cast<size_t>(i + 1)].GetKeyToInt()) {
      if (i >= 0 && i < static_cast<int>(ProgressBtn.size())) Show(ProgressBtn[static_cast<size_t>(i)], false);
      break;
    }
    // The 72 hours start when this check first finds the level reached, not at the level-up
    // itself.
    d.ProgressPackTimeStamp = now;
    d.CurrentProgressPack = i + 1;
    dc->SaveData(false);
  }
  SetIconActive(false);
}

void StarterPackIcon::SetIconActive(bool active) {
  auto* menu = goBtnPackMenu.Get();
  if (!menu) return;
  // Only a flip of the state moves the menu, so repeated refreshes keep its place. As
  // hasPackActive defaults to true, the first move is then to the end.
  if (active && !hasPackActive) {
    hasPackActive = true;
    menu->SetAsFirstSibling();
  } else if (!active && hasPackActive) {
    hasPackActive = false;
    menu->SetAsLastSibling();
  }
}

engine::GameObject* StarterPackIcon::OpenPanel(const std::string& productId, const std::string& what, double lifeTime,
                                               std::function<void()> callbackWhenClose) {
  auto& world = engine::World::Current();
  const std::string address = PanelAddress(productId);
  if (!world.GetCatalogue().HasTemplate(address)) {
    // The callback must still run, as CheckOpenPanelStater chains the event popups to the panel's
    // closing.
    Offer(what + " (" + productId + ")");
    if (callbackWhenClose) callbackWhenClose();
    return nullptr;
  }
  auto* panel = world.Instantiate(address);
  if (auto* cd = panel->GetComponentInChildren<PackCountDown>(true)) cd->packLifeTime = static_cast<float>(lifeTime);
  if (callbackWhenClose) {
    auto* hook = panel->GetComponent<CallbackWhenClose>();
    if (!hook) hook = panel->AddComponent<CallbackWhenClose>();
    hook->SetActionAfterClose(std::move(callbackWhenClose));
  }
  return panel;
}

void StarterPackIcon::OnClick(std::function<void()> callbackWhenClose) {
  auto* dc = TryInstance<DataController>();
  if (!dc || !dc->GetGameData()) return;
  if (IsStarterPackActive()) {
    const std::string& id = starterPackIds[static_cast<size_t>(GetActivePack())];
    const double s = dc->GetTimeStamp(IAPPackHelper::GetTimeStampKey(id));
    OpenPanel(id, "starter pack", WindowRemain(LifeTime(id), s, ToolHelper::ConvertToUnixTimeNow()),
              std::move(callbackWhenClose));
    return;
  }
  const auto config = ReadProgressPackConfig();
  const int i = dc->GetGameData()->CurrentProgressPack;
  if (i < 0 || i >= static_cast<int>(config.size())) {
    engine::Log::Warning("StarterPackIcon: no progress pack " + std::to_string(i) + " to open");
    if (callbackWhenClose) callbackWhenClose();
    return;
  }
  double left = dc->GetGameData()->ProgressPackTimeStamp + kProgressLifeTime - ClockNow();
  if (left <= 0) left += kProgressLifeTime;
  OpenPanel(config[static_cast<size_t>(i)].Value, "progress pack", left, std::move(callbackWhenClose));
}

void StarterPackIcon::OnBtnProgressPackClick(int packNo) {
  const auto config = ReadProgressPackConfig();
  if (packNo < 0 || packNo >= static_cast<int>(config.size())) return;
  OpenPanel(config[static_cast<size_t>(packNo)].Value, "progress pack", kProgressLifeTime, nullptr);
}

void StarterPackIcon::CheckOpenPanelStater() {
  Invoke(
      [this] {
        // Read after the delay and cleared before opening, so one request opens at most one panel.
        if (engine::Prefs::GetInt(SHOULD_OPEN_STARTER, 0) != 1) return;
        engine::Prefs::SetInt(SHOULD_OPEN_STARTER, 0);
        if (IsStarterPackActive())
          OnClick([] {
            if (auto* lc = TryInstance<LiveopsController>()) lc->ShowEventPopups(0);
          });
      },
      0.15f, /*unscaled=*/true);
}

void StarterPackIcon::SpawnInventoryPack() {
  auto* dc = TryInstance<DataController>();
  if (!dc || !dc->GetGameData() || dc->Level() < 4) return;
  const double now = ClockNow();
  if (dc->inventoryPackTimeStamp != 0 && now < dc->inventoryPackTimeStamp + IAPPackHelper::GetInventoryOfferCooldown())
    return;
  // Stamped before a pack is chosen, so the cooldown starts even when no id is found.
  dc->inventoryPackTimeStamp = now;
  std::string id;
  for (const auto& p : inventoryPackIds)
    if (!dc->IsBuyIAPPack(p)) {
      id = p;
      break;
    }
  // With all packs bought the fourth is offered again; a list of three or fewer then offers
  // nothing.
  if (id.empty() && inventoryPackIds.size() > 3) id = inventoryPackIds[3];
  if (id.empty()) return;
  OpenPanel(id, "inventory pack", LifeTime(id), nullptr);
}

bool StarterPackIcon::SpwanMiniPack(engine::GameObject* parent) {
  if (!parent) return false;
  auto* dc = TryInstance<DataController>();
  if (!dc || !dc->GetGameData()) return false;
  std::string address;
  if (IsStarterPackActive()) {
    address = MiniPackAddress(starterPackIds[static_cast<size_t>(GetActivePack())]);
  } else if (IsPackActive()) {
    // The starter offer is ruled out by now, so this branch means a progress stamp is set.
    const auto config = ReadProgressPackConfig();
    const int i = dc->GetGameData()->CurrentProgressPack;
    if (i >= 0 && i < static_cast<int>(config.size())) address = MiniPackAddress(config[static_cast<size_t>(i)].Value);
  } else if (PlayerLevel() < 4) {
    return false;
  } else {
    address = miniPackDefault;
  }
  auto& world = engine::World::Current();
  if (address.empty() || !world.GetCatalogue().HasTemplate(address)) {
    engine::Log::Warning("StarterPackIcon: no mini pack \"" + address + "\"");
    return false;
  }
  ToolHelper::SetDefaultTransform(world.Instantiate(address, parent));
  return true;
}

// ---- pack countdown ----

void PackCountDown::OnEnable() {
  // A purchase button below this object, inactive ones included, or else below its parent supplies
  // the id that Start uses; with neither, packId keeps its value.
  if (auto* b = gameObject()->GetComponentInChildren<platform::StorePurchaseButton>(true)) packId = b->productId;
  else if (auto* parent = gameObject()->Parent())
    if (auto* pb = parent->GetComponentInChildren<platform::StorePurchaseButton>(true)) packId = pb->productId;
}

void PackCountDown::Start() {
  auto* dc = TryInstance<DataController>();
  if (!dc || !dc->GetGameData()) return;
  const double now = ClockNow();
  double r = packLifeTime;
  if (packType == PACK_TYPE::normal) {
    const double L = StarterPackIcon::LifeTime(packId);
    const double s = dc->GetTimeStamp(IAPPackHelper::GetTimeStampKey(packId));
    // With L 86400, s 1000 and now 90000 this is -2600. Repeating, it becomes 83800 seconds of the
    // current window; otherwise 0, and Countdown hides its root at once.
    r = L + s - now;
    if (shouldResetPackCountdown)
      r = StarterPackIcon::WindowRemain(L, s, now);
    else
      r = std::max(r, 0.0);
  } else if (packType == PACK_TYPE::progress) {
    r = dc->GetGameData()->ProgressPackTimeStamp + StarterPackIcon::kProgressLifeTime - now;
    if (r <= 0) r += StarterPackIcon::kProgressLifeTime;
  }
  packLifeTime = static_cast<float>(r);
  if (r > 0)
    if (auto* t = coundownText.Get()) t->text = ToolHelper::GetTextTime(r);
  StartRoutine(Countdown());
}

engine::Routine PackCountDown::Countdown() {
  while (packLifeTime > 0) {
    if (auto* t = coundownText.Get()) t->text = ToolHelper::GetTextTime(packLifeTime);
    packLifeTime -= 1;
    co_await engine::WaitForSeconds(1);
  }
  if (auto* root = countDownRoot.Get()) root->SetActive(false);
}

std::vector<KeyValue> StarterPackIcon::ReadProgressPackConfig() {
  std::vector<KeyValue> out;
  auto text = engine::Resources::LoadText("ProgressPackConfig");
  if (!text) {
    engine::Log::Error("StarterPackIcon: no ProgressPackConfig");
    return out;
  }
  // Exceptions are off, so unparsable text yields a discarded value that fails the array test.
  auto j = engine::OrderedJson::parse(*text, nullptr, false);
  if (!j.is_array()) {
    engine::Log::Error("StarterPackIcon: ProgressPackConfig is not a list");
    return out;
  }
  for (const auto& row : j) {
    KeyValue kv;
    if (row.is_object()) engine::JsonUtility::FromJsonValue(row, kv);
    int level = 0;
    if (!numtext::TryParseInt(kv.Key, level) || kv.Value.empty()) {
      engine::Log::Error("StarterPackIcon: ProgressPackConfig row \"" + kv.Key + "\" dropped");
      continue;
    }
    // CurrentProgressPack indexes this filtered list, so dropping a row shifts the later ones
    // down: without row 1, row 2 becomes 1.
    out.push_back(kv);
  }
  return out;
}

// Tells whether the id belongs to the series; purchase records are not consulted.
bool StarterPackIcon::IsBuyProgressPack(const std::string& pId) {
  for (const auto& kv : ReadProgressPackConfig())
    if (kv.Value == pId) return true;
  return false;
}
