#pragma once
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "platform/Store.h"
#include "platform/StorePurchaseButton.h"
#include "shell/ShellScenes.h"
#include "shop/IAPSilentProcesser.h"
#include "shop/IAPTransactionStatus.h"
#include "shop/PackController.h"
#include "shop/Packs.h"
#include "shop/ShopLayout.h"
#include "shell/RewardPanelController.h"
#include "tests/foundation/OwnerFixture.h"

// A data owner with a new game, the purchase catcher, the overlay, the shop's and the shell's
// templates, and the store stand-in.
class ShopTest : public OwnerTest {
 protected:
  IAPSilentProcesser* silent = nullptr;
  IAPTransactionStatus* status = nullptr;

  void AddBeforeStart() override {
    auto& w = world();
    ShellScenes::Register(w.GetCatalogue());
    ShopTemplates::Register(w.GetCatalogue());
    auto* boot = w.FindByPath("Boot");
    silent = w.CreateObject("IAPSilentProcesser", boot)->AddComponent<IAPSilentProcesser>();
    status = w.CreateObject("IAPTransactionStatus", boot)->AddComponent<IAPTransactionStatus>();
  }
  void TearDown() override {
    IAPPackHelper::Reset();
    OwnerTest::TearDown();
  }
  platform::Store& store() { return platform::Store::Get(); }

  // A catalogue of one pack (and the same product in the store).
  void UsePack(const std::string& id, float price, std::vector<KeyValue> items) {
    Packs p;
    Pack pack;
    pack.PackID = id;
    pack.Price = price;
    pack.Items = std::move(items);
    p.packs.push_back(pack);
    IAPPackHelper::Use(p);
    store().AddProduct({id, "local." + id, "Test pack", price, "$" + std::to_string(price)});
  }

  // A pack button for the product on its own object.
  PackController* Button(const std::string& productId) {
    auto* cell = world().CreateObject(productId);
    auto* buy = world().CreateObject("BtnBuy", cell);
    buy->AddComponent<platform::StorePurchaseButton>()->productId = productId;
    auto* pc = cell->AddComponent<PackController>();
    pc->messagePanel = MessagePanel::kTemplate;
    hw.Step(1);
    return pc;
  }
  platform::StorePurchaseButton* StoreButton(PackController* pc) {
    return pc->gameObject()->GetComponentInChildren<platform::StorePurchaseButton>(true);
  }
  int Slots() { return Data().InventorySlot; }
};
