// The tester tools of the settings panel.
#include <algorithm>
#include <charconv>
#include <climits>
#include <optional>
#include <string>

#include "devtools/CheatController.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/ui/Button.h"
#include "foundation/ConfigRecords.h"
#include "foundation/DataController.h"
#include "foundation/DecorationState.h"
#include "foundation/KeyValue.h"
#include "foundation/MessageManager.h"
#include "foundation/TryInstance.h"
#include "liveops/LiveopsController.h"
#include "progression/DecorationDataController.h"
#include "shell/SceneController.h"
#include "shell/SettingPanelController.h"

namespace {

// Accepts null, so a button that was not wired up or is already gone is skipped.
void Show(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}

// Shows the "show" button for "false" and the "hide" button for "true"; any other text shows neither.
void ShowPair(const char* key, engine::GameObject* show, engine::GameObject* hide) {
  // A key that was not written yet reads as "false", so a new player starts with the "show"
  // button.
  const std::string v = engine::Prefs::GetString(key, "false");
  Show(show, v == "false");
  Show(hide, v == "true");
}

void CheckEvents() {
  if (auto* live = TryInstance<LiveopsController>()) live->CheckEvent();
}

// A whole signed number, or nothing.
std::optional<long long> WholeNumber(const std::string& s) {
  long long v = 0;
  // The parse has to use up the whole text: "12a" stops at the "a" and is refused, as are a
  // leading space or plus sign and a number too large for the type. "-50" is accepted.
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return v;
}

void AddToBalance(int id, const std::string& input) {
  auto* dc = TryInstance<DataController>();
  auto amount = WholeNumber(input);
  // Bad input or data that is not loaded leaves the balance, the save and the listeners untouched.
  if (!dc || !dc->gameData || !amount) return;
  Collectible& c = dc->GetCollectibleById(id);
  long long next = static_cast<long long>(c.amount) + *amount;
  // The result is held between 0 and INT_MAX: a balance of 100 with the input "-250" would be -150
  // and is stored as 0.
  c.amount = static_cast<int>(std::clamp<long long>(next, 0, INT_MAX));
  dc->SaveData(false);
  // Sent after the change and the save, so listeners that read the balance see the new amount.
  if (auto* bus = MessageManager::Instance()) bus->SendMessage(Message(PimMessageType::OnDataChange));
}

}  // namespace

// Redraws the three button pairs from the prefs. The switch handlers write their pref first and
// then call this, so the prefs stay the only record of the state.
void SettingPanelController::SetupCheatBtn() {
  ShowPair("IsCheatActive", showCheatBtn.Get(), hideCheatBtn.Get());
  ShowPair("CheatEventCollect", goCheatShowCollect.Get(), goCheatHideCollect.Get());
  ShowPair("CheatEventAchievement", goCheatShowAchievement.Get(), goCheatHideAchievement.Get());
}

void SettingPanelController::OnClickShowCheat() {
  if (!CheatController::IsTester()) return;
  engine::Prefs::SetString("IsCheatActive", "true");
  SetupCheatBtn();
}

void SettingPanelController::OnClickHideCheat() {
  if (!CheatController::IsTester()) return;
  engine::Prefs::SetString("IsCheatActive", "false");
  SetupCheatBtn();
}

void SettingPanelController::OnClickShowCollect() {
  if (!CheatController::IsTester()) return;
  engine::Prefs::SetString("CheatEventCollect", "true");
  SetupCheatBtn();
  // Called after the pref is written, so the check runs with the switch already on.
  CheckEvents();
}

void SettingPanelController::OnClickHideCollect() {
  if (!CheatController::IsTester()) return;
  engine::Prefs::SetString("CheatEventCollect", "false");
  SetupCheatBtn();
  // The event's state is reset between writing the pref and checking the events, so the check sees
  // both the switch off and the cleared state.
  if (auto* live = TryInstance<LiveopsController>()) live->ResetEventCollect();
  CheckEvents();
}

void SettingPanelController::OnClickShowAchievement() {
  if (!CheatController::IsTester()) return;
  engine::Prefs::SetString("CheatEventAchievement", "true");
  SetupCheatBtn();
  CheckEvents();
}

void SettingPanelController::OnClickHideAchievement() {
  if (!CheatController::IsTester()) return;
  engine::Prefs::SetString("CheatEventAchievement", "false");
  SetupCheatBtn();
  if (auto* live = TryInstance<LiveopsController>()) live->ResetEventAchievement();
  CheckEvents();
}

void SettingPanelController::OnClickAddCoinBtn() {
  if (!CheatController::IsTester()) return;
  // A panel without the input field passes an empty text, which AddToBalance refuses as not being
  // a number.
  AddToBalance(DataController::ID_GOLD, addCoinGemInputField ? addCoinGemInputField->text() : "");
}

void SettingPanelController::OnClickAddGemBtn() {
  if (!CheatController::IsTester()) return;
  AddToBalance(DataController::ID_GEM, addCoinGemInputField ? addCoinGemInputField->text() : "");
}

void SettingPanelController::OnClickResetLevel9() {
  if (!CheatController::IsTester()) return;
  // The prepared save of level 6.
  if (auto* dc = TryInstance<DataController>()) dc->StartRoutine(dc->OnResetLevel(6));
}

void SettingPanelController::OnBtnResetLevel91Click() {
  if (!CheatController::IsTester()) return;
  if (auto* dc = TryInstance<DataController>()) dc->StartRoutine(dc->OnResetLevel(91));
}

void SettingPanelController::OnClickEndEvent1001() {
  if (!CheatController::IsTester()) return;
  auto* dc = TryInstance<DataController>();
  if (!dc || !dc->gameData) return;
  // An end time of 0 lies in the past, so the event check that follows runs on an event that is
  // over. The forced move then goes ahead even if another scene change is running.
  dc->gameData->LiveopsData.Event1001.EndTime = 0;
  CheckEvents();
  if (auto* scenes = TryInstance<SceneController>()) scenes->ForceLoadScene("Reset", true, false);
}

void SettingPanelController::OnClickCompleteTask() {
  if (!CheatController::IsTester()) return;
  auto* dc = TryInstance<DataController>();
  const std::string id = addCoinGemInputField ? addCoinGemInputField->text() : "";
  // The id has to be known before the loop starts: the loop stops only at a match, so an unknown
  // id would mark the whole list as done.
  if (!dc || !dc->gameData || !dc->GetGameTaskData(id)) return;
  auto* deco = TryInstance<DecorationDataController>();
  // Completes the tasks in list order up to and including the typed one: with A, B, C and the
  // input "B", A and B are done and C is left alone.
  for (const auto& task : dc->ListGameTasks) {
    if (!task) continue;
    auto& done = dc->gameData->DoneTasks;
    // A task that is already done is not added twice, and its furniture keeps the skin it has now.
    if (std::find(done.begin(), done.end(), task->TaskID) == done.end()) {
      done.push_back(task->TaskID);
      // "restaurant_furniture_skin": the furniture gets the skin the task unlocks.
      auto parts = numtext::SplitText(task->FunitureID, '_');
      int furniture = 0, skin = 0;
      // "3_12_2" gives furniture 12 the skin 2; the first part is not used. An id with fewer than
      // three parts, or with parts that are not numbers, changes no furniture.
      if (deco && parts.size() >= 3 && numtext::TryParseInt(parts[1], furniture) && numtext::TryParseInt(parts[2], skin))
        if (DecorationState* state = deco->GetDecorationState(furniture)) state->SetSkin(skin);
    }
    if (task->TaskID == id) break;
  }
  dc->gameData->CurrentTasks.clear();
  dc->SaveData(false);
  // The current tasks are rebuilt by the reset scene.
  if (auto* scenes = TryInstance<SceneController>()) {
    // The call runs 0.1 s later, so it goes through a reference that is checked again. LoadScene
    // ignores it if a move is under way by then.
    engine::Ref<SceneController> ref(scenes);
    scenes->Invoke([ref] {
      if (auto* s = ref.Get()) s->LoadScene("Reset", true, false);
    }, 0.1f);
  }
}
