/*
 * Holds the furniture table and matches the saved skin states to it, so that a skin index is valid
 * in both. Changing a skin updates the state, tells the scene's furniture by message and then
 * saves. The same message with skin -1 only asks for a look at the furniture; the two routines
 * send it after bringing the player over from the board scene. Table and game data must be loaded
 * before states can be looked up or changed.
 */
#include "progression/DecorationDataController.h"

#include <functional>
#include <sstream>

#include "engine/Catalogue.h"
#include "engine/GameObject.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/World.h"
#include "foundation/ConfigRecords.h"
#include "foundation/DataController.h"
#include "foundation/KeyValue.h"
#include "foundation/MessageManager.h"
#include "foundation/TryInstance.h"
#include "progression/TaskPanelController.h"
#include "shell/SceneController.h"
#include "shell/UIController.h"

using engine::Log;

namespace {

// The initial entry of skin index i of a row.
int InitialEntry(const DecorationData& row, size_t i) {
  // -1 marks a skin that has a price, 0 one that is free or has no price entry. Prices {0, 0, 500}
  // give 0, 0, -1.
  return i < row.skinPrices.size() && row.skinPrices[i] > 0 ? -1 : 0;
}

bool InHub() {
  auto* scene = engine::World::Current().GetActiveScene();
  return scene && scene->Name() == "Decoration";
}

bool InMerge() {
  auto* scene = engine::World::Current().GetActiveScene();
  return scene && scene->Name() == "Merge";
}

}  // namespace

// "1_112_3" gives furniture 112 with skin 3, and "1_112" gives furniture 112 without a skin. The
// first part is not checked here. Use the outputs only on true: "1_112_x" fails after the
// furniture id has already been written.
bool DecorationDataController::ParseFunitureID(const std::string& text, int& furnitureId, int& skin, bool& hasSkin) {
  auto parts = numtext::SplitText(text, '_');
  hasSkin = false;
  skin = 0;
  if (parts.size() < 2 || !numtext::TryParseInt(parts[1], furnitureId)) return false;
  if (parts.size() >= 3) {
    if (!numtext::TryParseInt(parts[2], skin)) return false;
    hasSkin = true;
  }
  return true;
}

void DecorationDataController::Start() {
  // One frame later, so the bus of the boot scene is up.
  Invoke([this] { MessageManager::Instance()->AddSubcriber(PimMessageType::OnLoadingCompleted, this); }, 0.f, true);
}

// Releases the loading wait in ShowTaskDetailRoutine.
void DecorationDataController::Handle(const Message&) { waitForLoading = false; }

void DecorationDataController::LoadData() {
  auto text = engine::Resources::LoadText(kTable);
  if (!text) {
    Log::Error(std::string("DecorationDataController: no table ") + kTable);
  } else {
    std::string error;
    // Parsed into a local first, so a broken table leaves the one in use untouched.
    DecorationCollection read;
    if (engine::JsonUtility::FromJsonOverwrite(*text, read, &error))
      dataDecorationCollection = std::move(read);
    else
      Log::Error(std::string("DecorationDataController: ") + kTable + " is broken: " + error);
  }
  auto* dc = TryInstance<DataController>();
  GameData* data = dc ? dc->GetGameData() : nullptr;
  if (!data) return;
  for (const auto& row : dataDecorationCollection.decorationsCollection) {
    // A row without a saved state gets a new one; states whose row has left the table are kept.
    DecorationState* state = GetDecorationState(row.id);
    if (!state) {
      data->decorationStates.emplace_back(row.id, row.skinPrices);
      continue;
    }
    // A state follows its row's length, so a price look-up by skin index stays in range.
    const size_t want = row.skinPrices.size();
    if (state->skins.size() == want) continue;
    // Read before the fitting below, which can cut off the entry that marks the applied skin.
    const int applied = state->Skin();
    Log::Warning("furniture " + std::to_string(row.id) + ": saved skins " + std::to_string(state->skins.size()) +
                 " fitted to the table's " + std::to_string(want));
    while (state->skins.size() < want) state->skins.push_back(InitialEntry(row, state->skins.size()));
    // With 3 prices, 2 saved entries gain one and 5 lose the last two. If skin 4 was applied, it
    // no longer exists, so skin 1 is set instead.
    state->skins.resize(want);
    // A built furniture whose look left the row keeps its first look.
    if (applied > 0 && applied >= static_cast<int>(want) && want > 1) state->SetSkin(1);
  }
}

// The pointer leads into the saved list, and LoadData can append to that list, so do not keep it
// across a load.
DecorationState* DecorationDataController::GetDecorationState(int id) {
  auto* dc = TryInstance<DataController>();
  GameData* data = dc ? dc->GetGameData() : nullptr;
  if (!data) return nullptr;
  for (auto& s : data->decorationStates)
    if (s.id == id) return &s;
  return nullptr;
}

// Points into the table that LoadData replaces, so it is valid until the next load.
const DecorationData* DecorationDataController::GetDecorationData(int id) const {
  for (const auto& row : dataDecorationCollection.decorationsCollection)
    if (row.id == id) return &row;
  return nullptr;
}

void DecorationDataController::UnlockDecoration(int id) {
  DecorationState* state = GetDecorationState(id);
  if (!state) return;
  const DecorationData* row = GetDecorationData(id);
  // Without a table row there are no prices to go by, and all entries become 0.
  for (size_t i = 0; i < state->skins.size(); ++i)
    state->skins[i] = row ? InitialEntry(*row, i) : 0;
}

bool DecorationDataController::ApplySkin(int id, int skin) {
  DecorationState* state = GetDecorationState(id);
  if (!state) {
    Log::Warning("SetDecorationSkin: no furniture " + std::to_string(id));
    return false;
  }
  // Checked against the saved state, whose length LoadData has made equal to the number of prices.
  if (skin < 0 || skin >= static_cast<int>(state->skins.size())) {
    Log::Warning("SetDecorationSkin: furniture " + std::to_string(id) + " has no skin " + std::to_string(skin));
    return false;
  }
  state->SetSkin(skin);
  return true;
}

void DecorationDataController::SendSkinChanged(int id, int skin, bool isTaskDecoration) {
  // The third value tells receivers that the skin was really applied; SendFocus sends false there
  // for a mere look.
  MessageManager::Instance()->SendMessage(
      Message::Make(PimMessageType::OnChangeFurnitureSkin, id, skin, true, isTaskDecoration));
}

bool DecorationDataController::SetDecorationSkin(int id, int skin, bool isTaskDecoration) {
  // State first, then message, then save: receivers that read the state already find the new skin.
  if (!ApplySkin(id, skin)) return false;
  SendSkinChanged(id, skin, isTaskDecoration);
  if (auto* dc = TryInstance<DataController>()) dc->SaveData(true);
  return true;
}

int DecorationDataController::GetActiveRestaurant() {
  auto* dc = TryInstance<DataController>();
  if (!dc) return 0;
  auto row = dc->GetPlayerLevelData(dc->Level());
  if (!row) return 0;
  auto parts = numtext::SplitText(row->FunitureID, '_');
  int restaurant = 0;
  if (parts.empty() || !numtext::TryParseInt(parts[0], restaurant)) return 0;
  // Level furniture "3_305" gives 2. Restaurant 1 gives 0, as do a missing level row and an
  // unreadable id.
  return restaurant > 1 ? restaurant - 1 : 0;
}

void DecorationDataController::ShowTaskDetail(const GameTask& task) {
  // The routine gets its own copy of the task, because the caller's reference may end before the
  // waits do.
  StartRoutine(ShowTaskDetailRoutine(std::make_shared<GameTask>(task)));
}

void DecorationDataController::FocusTask(const GameTask&) { StartRoutine(FocusTaskRoutine()); }

namespace {
// Skin -1 with applied false makes the furniture take the camera and drop a preview, without
// changing the saved skin. An id that cannot be parsed sends nothing.
void SendFocus(const std::string& funitureId) {
  int id = 0, skin = 0;
  bool hasSkin = false;
  if (!DecorationDataController::ParseFunitureID(funitureId, id, skin, hasSkin)) return;
  MessageManager::Instance()->SendMessage(Message::Make(PimMessageType::OnChangeFurnitureSkin, id, -1, false, false));
}
}  // namespace

engine::Routine DecorationDataController::ShowTaskDetailRoutine(std::shared_ptr<GameTask> task) {
  waitForLoading = false;
  isCompletingTask = true;
  if (InMerge()) {
    // Set before the scene load starts. Handle clears it, so setting it afterwards could miss the
    // message and wait forever.
    waitForLoading = true;
    if (auto* sc = TryInstance<SceneController>()) sc->LoadScene("Decoration", true, true);
    while (!InHub()) co_await engine::WaitForSecondsRealtime(0.1);
  }
  SendFocus(task->FunitureID);
  // Touch is blocked until the panel is up (or its load failed).
  if (block_) GetWorld().Destroy(block_.Get());
  block_ = GetWorld().Instantiate(blockCanvas, blockContainer.Get());
  // If loading is already over, half a second passes before the panel opens; otherwise the loading
  // message decides.
  if (!waitForLoading) co_await engine::WaitForSecondsRealtime(0.5);
  while (waitForLoading) co_await engine::WaitForSecondsRealtime(0.1);

  isCompletingTask = false;
  // The template loads over a frame, as a catalogue load does.
  co_await engine::NextFrame();
  const bool shown = TaskDetailPanel::Spawn(*task, kTaskDetailTemplate) != nullptr;
  if (!shown) {
    Log::Error(std::string("ShowTaskDetail: the template ") + kTaskDetailTemplate + " could not be loaded");
    if (auto* ui = TryInstance<UIController>()) ui->ShowNotification(engine::Localization::Text("noti_task_detail_unavailable"));
  }
  // Runs whether or not the panel opened, because a remaining overlay would keep input blocked.
  if (block_) GetWorld().Destroy(block_.Get());
  block_.Reset();
}

engine::Routine DecorationDataController::FocusTaskRoutine() {
  // Loads the restaurant scene only when coming from the board; in other scenes the focus message
  // goes out at once.
  if (InMerge()) {
    if (auto* sc = TryInstance<SceneController>()) sc->LoadScene("Decoration", true, true);
    while (!InHub()) co_await engine::WaitForSecondsRealtime(0.1);
  }
  auto* dc = TryInstance<DataController>();
  if (!dc) co_return;
  // The level row is read after the scene change, so the focus follows the level that is current
  // by then.
  if (auto row = dc->GetPlayerLevelData(dc->Level())) SendFocus(row->FunitureID);
}
