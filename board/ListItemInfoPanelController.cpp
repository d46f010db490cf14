/*
 * Builds the item-chain panel for one item: its title, producers, chain levels, drops and
 * description. Spawn clones the template and OnShow fills it through SetUpData, which drops the
 * old entries before creating new ones from the data tables. SetUpSources adds the producers and,
 * during gameplay, gives them find buttons that focus a matching item on the board and close the
 * panel. The entries are kept in lists of references so that the next fill can remove them.
 */
#include "board/ListItemInfoPanelController.h"

#include "board/GamePlayController.h"
#include "board/IItem.h"
#include "board/InventoryItemController.h"
#include "board/ItemController.h"
#include "board/ListItemInfoItemController.h"
#include "engine/GameObject.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "foundation/DataController.h"
#include "foundation/ItemDataBase.h"
#include "foundation/TryInstance.h"
#include "shell/DisplayItem.h"
#include "shell/UIController.h"

namespace {

// Empty parts are dropped: "a,,b" gives a and b, and an empty text gives an empty list. Spaces are
// kept as part of an id.
std::vector<std::string> SplitComma(const std::string& s) {
  std::vector<std::string> out;
  size_t p = 0;
  while (p <= s.size()) {
    size_t q = s.find(',', p);
    std::string part = s.substr(p, q == std::string::npos ? std::string::npos : q - p);
    if (!part.empty()) out.push_back(part);
    if (q == std::string::npos) break;
    p = q + 1;
  }
  return out;
}

void Show(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}

// Hides an entry at once (so layouts skip it) and destroys it at the end of the frame.
void Drop(engine::Component* c) {
  if (!c) return;
  c->gameObject()->SetActive(false);
  c->GetWorld().Destroy(c->gameObject());
}

}  // namespace

// ---------------------------------------------------------------- source entry

void ListItemInfoSourceController::Init(std::function<void()> onClick) {
  auto* find = btnFind.Get();
  if (!find) return;
  // SetUpSources hides the button on each new entry, so it is visible only where a click action is
  // attached.
  find->SetActive(true);
  auto* button = find->GetComponent<engine::Button>();
  if (!button) button = find->AddComponent<engine::Button>();
  // Listeners add up, so Init is meant to run once per entry; a second call would run both actions
  // on a click.
  button->onClick.AddListener(std::move(onClick));
}

// ---------------------------------------------------------------- panel

ListItemInfoPanelController* ListItemInfoPanelController::Spawn(const std::string& itemID) {
  auto& world = engine::World::Current();
  if (!world.GetCatalogue().HasTemplate(kTemplate)) {
    engine::Log::Warning("item-chain panel: no template \"" + std::string(kTemplate) + "\"");
    return nullptr;
  }
  auto* go = world.Instantiate(kTemplate);
  if (!go) return nullptr;
  auto* panel = go->GetComponent<ListItemInfoPanelController>();
  if (!panel) panel = go->AddComponent<ListItemInfoPanelController>();
  panel->OnShow(itemID);
  return panel;
}

void ListItemInfoPanelController::Awake() { instance = this; }

engine::GameObject* ListItemInfoPanelController::DropSection() const {
  auto* content = TaskContentType6.Get();
  return content ? content->Parent() : nullptr;
}

engine::GameObject* ListItemInfoPanelController::MoreInfoSection() const {
  auto* t = txtMoreInfo.Get();
  return t ? t->gameObject()->Parent() : nullptr;
}

void ListItemInfoPanelController::OnShow(const std::string& ID) {
  // Starts hidden so that an unknown item, for which SetUpData returns early, shows no drop
  // section.
  Show(DropSection(), false);
  gameObject()->SetActive(true);
  SetUpData(ID);
  // Moves the list back to its origin, undoing any scrolling.
  if (auto* content = TaskContent.Get()) {
    if (auto* rt = content->GetComponent<engine::RectTransform>())
      rt->SetAnchoredPosition({0, 0});
    else
      content->localPosition = {0, 0, 0};
  }
}

void ListItemInfoPanelController::OnHide() {
  // A second call during the closing animation is ignored; the panel is destroyed half a second
  // after the first, leaving time for "Disappear" to play.
  if (closing_) return;
  closing_ = true;
  if (auto* ani = gameObject()->GetComponent<engine::Animator>()) ani->Play("Disappear");
  GetWorld().Destroy(gameObject(), 0.5);
}

void ListItemInfoPanelController::ClearEntries() {
  for (auto& e : itemInfoItemControllers) Drop(e.Get());
  for (auto& e : itemInventoryItemControllers) Drop(e.Get());
  for (auto& e : sourceControllers) Drop(e.Get());
  itemInfoItemControllers.clear();
  itemInventoryItemControllers.clear();
  sourceControllers.clear();
}

void ListItemInfoPanelController::SetUpData(const std::string& IDItem) {
  auto* dc = TryInstance<DataController>();
  if (!dc) return;
  auto idb = dc->GetItemDataBase(IDItem);
  // Returns before ClearEntries, so an unknown id leaves the entries already shown in place.
  if (!idb) {
    engine::Log::Warning("item-chain panel: unknown item \"" + IDItem + "\"");
    return;
  }
  // Must come before SetUpSources, which searches the board for these ids in the order listed.
  for (const auto& row : dc->ListTipSpawnConfig) {
    if (row && row->Key == idb->ItemTypeID) {
      listTipSource = row->Value;
      break;
    }
  }
  ClearEntries();
  if (auto* t = txtTitle.Get()) t->text = engine::Localization::Text("name_" + IDItem);

  // A chain without its row shows the asked item alone.
  std::vector<std::string> chain{IDItem};
  std::string sources;
  if (auto row = dc->GetInfoMaxLevel(idb->ItemTypeID)) {
    chain = SplitComma(row->Value);
    sources = row->Source;
  } else {
    engine::Log::Warning("item-chain panel: no chain row for item type " + std::to_string(idb->ItemTypeID));
  }
  SetUpSources(sources, idb->ItemTypeID);

  const int reached = dc->GetCurrentUnlockItemLevel(idb->ItemTypeID);
  auto& world = GetWorld();
  for (size_t j = 0; j < chain.size(); ++j) {
    const int n = static_cast<int>(j) + 1;
    // Without a content object the entry is placed directly under the panel.
    auto* go = world.Instantiate(pfInfoItem, TaskContent.Get() ? TaskContent.Get() : gameObject());
    if (!go) break;
    auto* entry = go->GetComponent<ListItemInfoItemController>();
    if (!entry) entry = go->AddComponent<ListItemInfoItemController>();
    const bool asked = chain[j] == IDItem;
    // The asked item is shown even above the reached level. With level 3 reached and level 5 asked
    // in a chain of 6, entries 1, 2, 3 and 5 show their icons while 4 and 6 are question marks.
    const std::string shown = asked || n <= reached ? chain[j] : std::string("QuestionMask");
    // The label follows the position in the chain, so a question mark still shows its level
    // number.
    const std::string label = ShowIDS ? chain[j] : std::to_string(n);
    // No arrow follows each fourth entry or the last one: a chain of 6 has arrows after 1, 2, 3
    // and 5.
    const bool next = n % 4 != 0 && j + 1 < chain.size();
    entry->SetUpData(shown, label, next, asked);
    itemInfoItemControllers.emplace_back(entry);
  }

  const int type = idb->ItemType;
  // Only these item types list their drops; the others take the branch below, which ends with the
  // section hidden.
  if (type == 5 || type == 6 || type == 7) {
    Show(DropSection(), true);
    for (const auto& drop : idb->DropItem) {
      auto* go = world.Instantiate(pfInfoItem1, TaskContentType6.Get() ? TaskContentType6.Get() : gameObject());
      if (!go) break;
      auto* cell = go->GetComponent<InventoryItemController>();
      if (!cell) continue;
      cell->SetUpData(drop.Key, type == 5);  // a type-5 producer's drops arrive cobwebbed
      itemInventoryItemControllers.emplace_back(cell);
    }
  } else {
    // Shown for a moment so the layout refreshes, then hidden.
    Show(DropSection(), true);
    // Cancels a hide still pending from an earlier fill, so only the newest timer is tracked; 0
    // means none is waiting.
    if (refreshCall_) StopRoutine(refreshCall_);
    engine::Ref<ListItemInfoPanelController> self(this);
    refreshCall_ = Invoke([self] {
      if (auto* p = self.Get()) {
        Show(p->DropSection(), false);
        p->refreshCall_ = 0;
      }
    }, 0.1f);
  }

  // The section is visible for type 4 only, though its text is filled for the other types too.
  Show(MoreInfoSection(), type == 4);
  if (auto* t = txtMoreInfo.Get()) {
    const std::string key = "des_" + IDItem;
    // A missing description gives an empty text, which also replaces that of the item shown
    // before.
    t->text = engine::Localization::Has(key) ? engine::Localization::Text(key) : std::string();
  }
}

void ListItemInfoPanelController::SetUpSources(const std::string& sources, int /*itemTypeId*/) {
  // A chain nothing drops (the producers themselves) has no "Made by" to show.
  const bool any = !SplitComma(sources).empty();
  Show(Source.Get(), any);
  Show(SourceTitle.Get(), any);
  auto* dc = TryInstance<DataController>();
  auto* ui = TryInstance<UIController>();
  GamePlayController* board = GamePlayController::instance.Get();
  auto& world = GetWorld();

  // The board item a find button points at: the first tip id present at its level or higher.
  IItem* target = nullptr;
  std::string targetTip;
  // Away from the board there is nothing to point at; target stays null and the producers are
  // listed without find buttons.
  if (ui && ui->IsInGameplay && board) {
    for (const auto& tip : listTipSource) {
      if (IItem* found = board->GetItemUpperLevel(tip, ITEM_STATUS::NONE)) {
        target = found;
        targetTip = tip;
        break;
      }
    }
  }

  for (const auto& src : SplitComma(sources)) {
    auto* go = world.Instantiate(sourceItemTemplate, Source.Get() ? Source.Get() : gameObject());
    if (!go) break;
    auto* entry = go->GetComponent<ListItemInfoSourceController>();
    if (!entry) entry = go->AddComponent<ListItemInfoSourceController>();
    sourceControllers.emplace_back(entry);
    if (auto* find = entry->btnFind.Get()) find->SetActive(false);
    DisplayItem* display = entry->display.Get();
    // An id without an underscore gets its icon alone, with no level label and no find button.
    if (src.find('_') == std::string::npos) {
      if (display) display->SetUpData("icon_" + src, "", false);
      continue;
    }
    auto row = dc ? dc->GetItemDataBase(src) : nullptr;
    const int srcLevel = row ? row->ItemLevel : 0;
    // The level comes from the producer's own row here, or reads 0 when the row is unknown.
    if (!target) {
      if (display) display->SetUpData("icon_" + src, "Lv. " + std::to_string(srcLevel), false);
      continue;
    }
    // The producer that matched shows the item actually found: if the tip is level 4 and the board
    // holds level 6, the entry reads "Lv. 6". The other producers keep their own id and level.
    if (targetTip == src) {
      auto rec = target->GetIngameItemData();
      auto trow = target->GetItemDataBase();
      const std::string id = rec ? rec->ID : src;
      if (display) display->SetUpData("icon_" + id, "Lv. " + std::to_string(trow ? trow->ItemLevel : srcLevel), false);
    } else if (display) {
      display->SetUpData("icon_" + src, "Lv. " + std::to_string(srcLevel), false);
    }
    // Each find button leads to the one target chosen above, whichever producer its entry shows.
    auto* item = dynamic_cast<ItemController*>(target);
    engine::Ref<ItemController> itemRef(item);
    engine::Ref<ListItemInfoPanelController> self(this);
    // The click may come much later, when the item has been merged away or the panel is closing,
    // so both are held as references and resolved on the click.
    entry->Init([itemRef, self] {
      if (auto* b = GamePlayController::instance.Get()) b->ShowPassiveFocusItem(itemRef.Get());
      if (auto* p = self.Get()) p->OnHide();
    });
  }
}

// ---------------------------------------------------------------- fixed-id info button

void OnBtnInfoClick::OnClickInfoBtn() {
  // A button with no item id set opens nothing.
  if (itemID.empty()) return;
  ListItemInfoPanelController::Spawn(itemID);
}
