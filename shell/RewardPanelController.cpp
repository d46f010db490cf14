/*
 * Shows rewards as cells in rows and, on close, flies each one to the place that counts it. Data
 * comes in by one of two ways: Spawn stores a pack that Start lays out later, while SetUpData
 * grants a list itself and lays it out at once. Both fill activeRewardElements, which the close
 * routine walks with a pause after each cell before it announces the data change and destroys the
 * popup.
 */
#include "shell/RewardPanelController.h"

#include <cmath>
#include <random>

#include "ads/AdsController.h"
#include "board/GamePlayController.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Screen.h"
#include "foundation/AudioController.h"
#include "foundation/DataController.h"
#include "foundation/ItemDataBase.h"
#include "foundation/MessageManager.h"
#include "foundation/ResourceHelper.h"
#include "foundation/ToolHelper.h"
#include "foundation/TryInstance.h"
#include "liveops/Event1001Controller.h"
#include "services/FirebaseServiceController.h"
#include "shell/AnimationWidgets.h"
#include "shell/CurveMove.h"
#include "shell/FlyEffects.h"
#include "shell/SceneController.h"
#include "shell/TopBarController.h"
#include "shell/UIController.h"
#include "shop/ShopPanelController.h"

namespace {

float Uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(ToolHelper::Random()); }

// A reward count; a value that is not a number counts as 0.
int Count(const std::string& v) {
  try {
    // Parsing as a double and casting drops any fraction, so "2.9" counts as 2. Text after a
    // leading number is ignored, so "5x" counts as 5.
    return static_cast<int>(std::stod(v));
  } catch (...) {
    return 0;
  }
}

// Reads the number before the first underscore: "1001_3" gives 1001. A key without an underscore
// is parsed whole, and one that does not start with a number, such as "Coin", gives 0.
int TypeIdOf(const std::string& key) {
  try {
    return std::stoi(key.substr(0, key.find('_')));
  } catch (...) {
    return 0;
  }
}

// The table is passed as a pointer to a ResourceHelper member, so one lookup serves the gem, gold,
// energy and unlimited-energy tables. Without a ResourceHelper the amount is 0.
int Amount(const std::vector<int> ResourceHelper::*table, int level) {
  auto* rh = TryInstance<ResourceHelper>();
  if (!rh) {
    engine::Log::Warning("reward amounts: no amount tables in this scene");
    return 0;
  }
  return ResourceHelper::GetAmount(rh->*table, level);
}

}  // namespace

// ---------------------------------------------------------------- cell

RewardElement* RewardElement::Spawn(const KeyValue& reward, engine::GameObject* parent, const std::string& address) {
  auto* go = engine::World::Current().Instantiate(address, parent);
  if (!go) return nullptr;
  auto* cell = go->GetComponent<RewardElement>();
  if (!cell) cell = go->AddComponent<RewardElement>();
  // Start builds the text and the icon name from this field, so it must be set before Start runs.
  cell->reward = reward;
  return cell;
}

void RewardElement::Start() {
  if (auto* glow = effect.Get()) glow->SetActive(true);
  if (auto* t = rewardAmount.Get()) t->text = "x" + reward.Value;
  auto atlas = engine::SpriteAtlas::Load("Icon_Item");
  if (auto* icon = rewardIcon.Get()) {
    // The key picks the sprite: "Gem" looks up "icon_Gem" in the atlas. The native size is applied
    // afterwards because it depends on the sprite.
    icon->sprite = atlas.GetSprite("icon_" + reward.Key);
    icon->SetNativeSize();
  }
}

void RewardElement::DissableEffect() {
  if (auto* glow = effect.Get()) glow->SetActive(false);
}

std::string RewardElement::GetSprite() const { return rewardIcon ? rewardIcon->sprite : std::string(); }

// ---------------------------------------------------------------- popup

RewardPanelController* RewardPanelController::Spawn(const Pack& packData, bool addUnlimited,
                                                    const std::string& templateAddress) {
  auto* go = engine::World::Current().Instantiate(templateAddress);
  if (!go) return nullptr;
  auto* panel = go->GetComponent<RewardPanelController>();
  if (!panel) panel = go->AddComponent<RewardPanelController>();
  // Init has to fill the pack before Start runs, since Start lays out only a pack that has items.
  panel->Init(packData, addUnlimited);
  engine::Log::Info("reward popup: pack \"" + packData.PackID + "\"");
  // The banner stays hidden while the popup is open; CloseSequence shows it again only in the
  // "Decoration" scene.
  if (auto* ads = TryInstance<AdsController>()) ads->HideBannerAds();
  return panel;
}

void RewardPanelController::Init(const Pack& packData, bool addUnlimited) {
  pack = packData;
  hasAddUnlimited = addUnlimited;
}

void RewardPanelController::Start() {
  // The flag prevents a second set of cells when SetUpData has already laid out its list.
  if (!laidOut_ && !pack.Items.empty()) Layout(pack.Items);
}

// The three currency keys are added to the balances directly, and any other key is looked up as an
// item. Without a data controller nothing is granted, but the list is still laid out.
void RewardPanelController::SetUpData(const std::vector<KeyValue>& Items) {
  auto* dc = TryInstance<DataController>();
  if (dc) {
    for (const auto& e : Items) {
      const int v = Count(e.Value);
      if (e.Key == "Coin") {
        dc->SetGold(dc->Gold() + v);
        FirebaseServiceController::LogEarn("coin", v, "coin_earn_discovery");
      } else if (e.Key == "Gem") {
        dc->SetGem(dc->Gem() + v);
        FirebaseServiceController::LogEarn("gem", v, "gem_earn_discovery");
      } else if (e.Key == "Energy") {
        dc->AddEnergy(v, true);
        FirebaseServiceController::LogEarn("energy", v, "energy_earn_discovery");
      } else {
        auto row = dc->GetItemDataBase(e.Key);
        // An unknown key grants nothing and does not stop the entries after it. It still gets a
        // cell, because the whole list is laid out below.
        if (!row) {
          engine::Log::Warning("reward popup: unknown reward \"" + e.Key + "\"");
          continue;
        }
        // Items are granted one unit at a time. Types 206, 204 and 202 become gems, gold and
        // energy by the table amount for the item's level, so a count of 3 with a table amount of
        // 50 adds 150. Other types enter the queue once per unit, and a count of 0 grants nothing.
        for (int i = 0; i < v; ++i) {
          if (row->ItemTypeID == 206) {
            int n = Amount(&ResourceHelper::GemItem, row->ItemLevel);
            dc->SetGem(dc->Gem() + n);
            FirebaseServiceController::LogEarn("gem", n, "gem_earn_iap");
          } else if (row->ItemTypeID == 204) {
            int n = Amount(&ResourceHelper::GoldItem, row->ItemLevel);
            dc->SetGold(dc->Gold() + n);
            FirebaseServiceController::LogEarn("coin", n, "coin_earn_iap");
          } else if (row->ItemTypeID == 202) {
            int n = Amount(&ResourceHelper::EnergyItem, row->ItemLevel);
            dc->AddEnergy(n, true);
            FirebaseServiceController::LogEarn("energy", n, "energy_earn_iap");
          } else {
            dc->AddItemInQueue(std::make_shared<IngameItemData>(e.Key, Point(999, 999)), false);
          }
        }
      }
    }
  }
  // Unlimited-energy items went into the queue above: that is their grant, so closing the
  // popup must not start the energy a second time.
  hasAddUnlimited = true;
  pack.Items = Items;
  Layout(Items);
}

void RewardPanelController::Layout(const std::vector<KeyValue>& items) {
  laidOut_ = true;
  activeRewardElements.clear();
  // Entries past the ninth get no cell, and since the close walks the cells, they are not flown
  // either.
  const size_t n = std::min<size_t>(items.size(), 9);
  // Cells per row: all in the first with Is1Row, else full rows of three then the rest.
  std::vector<size_t> perRow;
  if (Is1Row) {
    perRow.push_back(n);
  } else {
    // Seven rewards give rows of 3, 3 and 1, and two give a single row of 2. With at most nine
    // cells, three full rows leave no remainder, so there are never more than three rows.
    size_t left = n;
    if (n > 2)
      while (left >= 3 && perRow.size() < 3) {
        perRow.push_back(3);
        left -= 3;
      }
    if (left > 0) perRow.push_back(left);
  }
  size_t next = 0;
  for (size_t row = 0; row < rewardParents.size(); ++row) {
    auto* parent = rewardParents[row].Get();
    const size_t count = row < perRow.size() ? perRow[row] : 0;
    // A row that receives no cells is switched off.
    if (parent) parent->SetActive(count > 0);
    for (size_t i = 0; i < count; ++i) {
      // The index runs on across rows and advances even when a cell cannot be made, so later
      // rewards keep their places. If the row object is missing, the popup itself becomes the
      // parent.
      auto* cell = RewardElement::Spawn(items[next++], parent ? parent : gameObject(), rewardElementTemplate);
      if (!cell) continue;
      // Cells stand 140 apart and centred on their parent: three sit at -140, 0 and 140, two at
      // -70 and 70, and a single one at 0.
      cell->gameObject()->localPosition = {(static_cast<float>(i) - (static_cast<float>(count) - 1) / 2) * 140, 0, 0};
      activeRewardElements.push_back(cell);
    }
  }
}

void RewardPanelController::OnClickClose() {
  // The flag is set before the routine starts, so a second click can neither fly the rewards again
  // nor activate unlimited energy twice.
  if (hasClaimReward) return;
  hasClaimReward = true;
  StartRoutine(CloseSequence());
}

// During play on a board, type 211 goes to the inventory button, and other types, or 211 without
// that button, go to the queue. Elsewhere the play button is the target. If the wanted object is
// missing, a point at 15% of the screen's width and 10% of its height is used, and without a main
// camera the popup's own position.
engine::Vec3 RewardPanelController::ItemTarget(int typeId) const {
  auto* ui = TryInstance<UIController>();
  if (GamePlayController::instance) {
    if (typeId == 211)
      if (auto* inv = GamePlayController::instance->BtnInventory.Get()) return inv->WorldPosition();
    if (ui && ui->tfInQueue) return ui->tfInQueue->WorldPosition();
  } else if (ui && ui->goBtnPlay) {
    return ui->goBtnPlay->WorldPosition();
  }
  if (auto* cam = engine::Camera::main())
    return cam->ScreenToWorldPoint({engine::Screen::Width() * 0.15f, engine::Screen::Height() * 0.1f}, 10);
  return gameObject()->WorldPosition();
}

engine::Routine RewardPanelController::CloseSequence() {
  // The animator rests once the popup has grown in.
  if (auto* ani = gameObject()->GetComponent<engine::Animator>()) {
    ani->SetEnabled(true);
    ani->Play("Disappear");
  }
  auto* top = TryInstance<TopBarController>();
  // Currencies fly to the open shop's counters, else to the top bar's.
  engine::Ref<ShopPanelController> shop(ShopPanelController::Current());
  // Gives the shop's counter only while it is active in the scene. The Ref is read at each call
  // because the shop may close during the pauses between cells; null sends the flight to the top
  // bar.
  auto shopCounter = [&shop](engine::Ref<engine::GameObject> ShopPanelController::*counter) -> engine::GameObject* {
    auto* s = shop.Get();
    auto* go = s ? (s->*counter).Get() : nullptr;
    return go && go->ActiveInHierarchy() ? go : nullptr;
  };
  auto* audio = AudioController::Instance();
  auto* ui = TryInstance<UIController>();
  auto* dc = TryInstance<DataController>();
  // The loop works on a copy because the routine pauses inside it, and a call to Layout in that
  // time would clear the member being walked.
  auto cells = activeRewardElements;
  for (auto& ref : cells) {
    RewardElement* cell = ref.Get();
    // A cell destroyed during an earlier pause is skipped together with its own pause.
    if (!cell) continue;
    cell->DissableEffect();
    const engine::Vec3 p = cell->gameObject()->WorldPosition();
    const std::string key = cell->reward.Key;
    const int value = Count(cell->reward.Value);
    // Shifts the start of a currency flight by up to 1 unit on both axes.
    const engine::Vec3 jitter{Uniform(-1, 1), Uniform(-1, 1), 0};
    if (key == "Coin") {
      // With the shop's counter in view and a positive value, the effect gets that counter as its
      // target and the sound is played here. Otherwise the overload without a target is used. Gems
      // and energy follow the same pattern.
      if (auto* at = shopCounter(&ShopPanelController::tfCoin); at && top && value > 0) {
        if (audio) audio->PlaySoundGamePlay("sfx_collect_coins");
        top->SpawnEarnGoldEffect(p + jitter, at->WorldPosition(), value);
      } else if (top) {
        top->SpawnEarnGoldEffect(p + jitter, value);
      }
    } else if (key == "Gem") {
      if (auto* at = shopCounter(&ShopPanelController::tfRuby); at && top && value > 0) {
        if (audio) audio->PlaySoundGamePlay("sfx_collect_gems");
        top->SpawnEarnRubyEffect(p + jitter, at->WorldPosition(), value);
      } else if (top) {
        top->SpawnEarnRubyEffect(p + jitter, value);
      }
    } else if (key == "Energy") {
      if (auto* at = shopCounter(&ShopPanelController::tfEnergy); at && top && value > 0) {
        if (audio) audio->PlaySoundGamePlay("sfx_collect_energy");
        top->SpawnEarnEnergyEffect(p + jitter, at->WorldPosition(), value);
      } else if (top) {
        top->SpawnEarnEnergyEffect(p + jitter, value);
      }
    } else if (key == "Point_1001") {
      // TypeIdOf gives 0 for "Point_1001", so this key needs its own test ahead of the 1001
      // branch.
      if (auto* audio = AudioController::Instance()) audio->PlaySoundEvent1001("dice_coin");
      if (ui) ui->SpawnEventItemReward(key, value, cell->gameObject(), ui->TfCoin1001.Get(), nullptr);
    } else if (TypeIdOf(key) == 1001) {
      if (auto* audio = AudioController::Instance()) audio->PlaySoundEvent1001("dice_coin");
      if (ui) {
        int kind = 0;
        // The number after the last underscore picks the counter: "1001_3" gives 3. A suffix that
        // is not a number leaves 0.
        try {
          kind = std::stoi(key.substr(key.rfind('_') + 1));
        } catch (...) {
        }
        // The callback may run after the counter or the interface is gone, so it captures Refs and
        // checks them.
        engine::Ref<engine::GameObject> counter(ui->GetTransformDice(kind));
        engine::Ref<UIController> uiRef(ui);
        ui->SpawnEventItemReward(key, value, cell->gameObject(), counter.Get(), [counter, uiRef] {
          if (auto* c = counter.Get()) {
            // Each landing die punches the counter: end the last punch first so they never stack.
            engine::Tweens::Kill(c, true);
            engine::Tweens::PunchScale(c, {0.2f, 0.2f, 0}, 0.3f).SetTarget(c);
          }
          if (uiRef && uiRef->IsInEvent1001)
            if (auto* event = TryInstance<Event1001Controller>()) event->CheckHasNextDice();
        });
      }
    } else if (value > 0) {
      auto row = dc ? dc->GetItemDataBase(key) : nullptr;
      if (!row) {
        engine::Log::Warning("reward popup: unknown reward \"" + key + "\" is not flown");
      } else {
        // There is no wait inside this loop, so all units of one reward start together; the pause
        // comes once per cell.
        for (int i = 0; i < value; ++i) {
          // Shown as energy with the same table amount that SetUpData grants for this type.
          if (row->ItemTypeID == 202) {
            const int energy = Amount(&ResourceHelper::EnergyItem, row->ItemLevel);
            if (auto* at = shopCounter(&ShopPanelController::tfEnergy); at && top && energy > 0) {
              if (audio) audio->PlaySoundGamePlay("sfx_collect_energy");
              top->SpawnEarnEnergyEffect(p, at->WorldPosition(), energy);
            } else if (top) {
              top->SpawnEarnEnergyEffect(p, energy);
            }
          } else if (row->ItemTypeID == 210) {
            // Activation runs once per unit, so a count of 2 activates twice.
            if (!hasAddUnlimited && dc)
              dc->ActiveInfinityEnergy(Amount(&ResourceHelper::UnlimitedEnergyItem, row->ItemLevel));
            if (top) top->SpawnEarnUnlimitEnergyEffect(gameObject()->WorldPosition());
          } else {
            auto* prop = ItemProp::Spawn(p, key, itemPropTemplate);
            if (!prop) continue;
            engine::Tweens::Scale(prop, 0.5f, 1).SetDelay(0.5f).SetEase(engine::Ease::OutQuint).SetTarget(prop);
            auto* move = prop->GetComponent<CurveMove>();
            if (!move) move = prop->AddComponent<CurveMove>();
            // In the hub the items land on the play button, which pulses for each.
            std::function<void()> landed;
            if (!GamePlayController::instance && ui && ui->goBtnPlay) {
              engine::Ref<engine::GameObject> play(ui->goBtnPlay.Get());
              landed = [play] {
                if (auto* pulse = play ? play->GetComponent<ScalePulseAnimation>() : nullptr) pulse->PlayAnim();
              };
            }
            move->SetUpData(ItemTarget(row->ItemTypeID), p, 0.5f, 0.3f, landed, true, false);
            // The prop is only a visual for the flight, so it is removed after one second.
            GetWorld().Destroy(prop, 1);
            if (auto* board = GamePlayController::instance.Get()) board->InitInQueueItem();
          }
        }
      }
    }
    co_await engine::WaitForSeconds(0.2);
  }
  // Added to the pause of each cell: three rewards keep the popup for about 3 x 0.2 + 0.5 = 1.1
  // seconds.
  co_await engine::WaitForSeconds(0.5);
  isClose = true;
  // Sent after the last pause, so that listeners are not told of the change while rewards are
  // still being launched.
  MessageManager::Instance()->SendMessage(Message(PimMessageType::OnDataChange));
  if (auto* sc = TryInstance<SceneController>(); sc && sc->currentScene == "Decoration")
    if (auto* ads = TryInstance<AdsController>()) ads->ShowBannerAds();
  GetWorld().Destroy(gameObject());
}
