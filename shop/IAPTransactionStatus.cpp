/*
 * Drives a full-screen overlay with two text lines, and a message popup whose closing arms the
 * overlay's timer. OpenTransactionOverlay marks a purchase as running; ShowStatus, called directly
 * or through OnPurchaseEnded, ends it by hiding the overlay or showing the failure. Update turns a
 * run that lasts too long into a pending message and, while autoClose is set, closes the overlay
 * by time or by double tap. Hide is the common way out and clears both flags.
 */
#include "shop/IAPTransactionStatus.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "foundation/TryInstance.h"
#include "shell/ShellScenes.h"

namespace {

engine::Text* OverlayText(engine::GameObject* parent, const char* name, engine::Vec2 size, engine::Vec2 at, int font) {
  auto* go = engine::World::Current().CreateObject(name, parent);
  auto* rt = go->AddComponent<engine::RectTransform>();
  rt->sizeDelta = size;
  rt->SetAnchoredPosition(at);
  auto* t = go->AddComponent<engine::Text>();
  t->fontSize = font;
  t->color = {1, 1, 1, 1};
  return t;
}

}  // namespace

void IAPTransactionStatus::Awake() {
  Singleton<IAPTransactionStatus>::Awake();
  // A panel that is already set is kept, otherwise one is built in code. Hide then makes either of
  // them start inactive.
  if (!panel) BuildOverlay();
  Hide();
}

void IAPTransactionStatus::BuildOverlay() {
  auto& world = GetWorld();
  auto* root = world.CreateObject("TransactionOverlay", gameObject());
  root->AddComponent<engine::RectTransform>()->Stretch();
  auto* canvas = root->AddComponent<engine::Canvas>();
  canvas->overrideSorting = true;
  canvas->sortingOrder = 2500;
  auto* scaler = root->AddComponent<engine::CanvasScaler>();
  scaler->referenceResolution = {540, 960};
  ShellScenes::FitCanvas(*root);
  root->AddComponent<engine::Image>()->color = {0, 0, 0, 0.65f};  // blocks the screen while it shows
  transactionStatus = OverlayText(root, "Status", {480, 80}, {0, 80}, 40);
  buyStatus = OverlayText(root, "Detail", {480, 220}, {0, -80}, 24);
  panel = root;
}

bool IAPTransactionStatus::IsShown() const { return panel && panel->ActiveSelf(); }

void IAPTransactionStatus::Hide() {
  if (auto* p = panel.Get()) p->SetActive(false);
  autoClose = false;
  processing = false;
}

void IAPTransactionStatus::OpenTransactionOverlay() {
  if (auto* t = transactionStatus.Get()) t->text = "Processing";
  if (auto* t = buyStatus.Get()) t->text = "";
  if (auto* p = panel.Get()) p->SetActive(true);
  processing = true;
  // Taken from the unscaled clock, so slowing or stopping game time does not hold back the timeout
  // in Update.
  openedAt_ = engine::Time::unscaledTime();
}

bool IAPTransactionStatus::IsProcessing() const { return processing && IsShown(); }

void IAPTransactionStatus::OnPurchaseEnded(bool isSuccess, const std::string& productId, int reason) {
  // Without a "Processing" overlay on screen the result is dropped, so a purchase granted in the
  // background neither opens nor changes anything here.
  if (!IsProcessing()) return;
  ShowStatus(isSuccess, nullptr, productId, reason);
}

void IAPTransactionStatus::ShowStatus(bool isSuccess, const platform::StorePurchase* product,
                                      const std::string& productId, int reason) {
  // Once closing is armed, later results are ignored: a "Failed" or "Pending" text stays as it is
  // until the overlay closes.
  if (autoClose) return;
  processing = false;
  timeStamp = static_cast<float>(engine::Time::time());
  if (isSuccess) {
    Hide();
    return;
  }
  if (auto* t = transactionStatus.Get()) t->text = "Failed";
  if (auto* t = buyStatus.Get()) {
    // The id shown is the store's own one when the product is known and has it, else the id in
    // `product`, else `productId`. With no id at all the detail stays blank, reason included.
    std::string id = productId;
    if (product) id = product->productId;
    if (auto* p = platform::Store::Get().Product(id); p && !p->storeSpecificId.empty()) id = p->storeSpecificId;
    t->text = id.empty() ? "" : id + "\n" + platform::FailureReasonName(reason) +
                                   "\n\n<color=#005ed2>Double tap to close.</color>";
  }
  // Needed for a failure reported while the overlay is hidden.
  if (auto* p = panel.Get()) p->SetActive(true);
  autoClose = true;
}

void IAPTransactionStatus::SetAutoClose() {
  // A second call does not restart the countdown, so the overlay's closing is not put off.
  if (autoClose) return;
  autoClose = true;
  timeStamp = static_cast<float>(engine::Time::time());
}

void IAPTransactionStatus::Update() {
  // Opened at 100 s, the overlay changes to "Pending" once the unscaled clock passes 130 s.
  // Clearing `processing` makes OnPurchaseEnded ignore a result that comes later.
  if (IsProcessing() && !autoClose && engine::Time::unscaledTime() - openedAt_ > kProcessingTimeout) {
    // The store holds the purchase (deferred, or waiting on the buyer): it is granted when the
    // store completes it; the overlay does not wait for that.
    processing = false;
    if (auto* t = transactionStatus.Get()) t->text = "Pending";
    if (auto* t = buyStatus.Get())
      t->text = "The store has not finished this purchase yet.\nIt is delivered as soon as the store completes it."
                "\n\n<color=#005ed2>Double tap to close.</color>";
    SetAutoClose();
  }
  if (!autoClose) return;
  const float now = static_cast<float>(engine::Time::time());
  // This countdown uses game time: armed at 12 s, the overlay hides once the clock is past 16 s.
  if (now - timeStamp > 4) {
    Hide();
    return;
  }
  if (engine::Input::GetMouseButtonDown(0)) {
    // Presses at 10.0 and 10.2 s close the overlay. With 10.0 and 10.3 s the gap is too long, and
    // the second press becomes the first of a new pair.
    if (clickTimeStamp >= 0 && now - clickTimeStamp < 0.25f) {
      Hide();
      clickTimeStamp = -1;
      return;
    }
    clickTimeStamp = now;
  }
}

// ---- message popup ----

MessagePanel* MessagePanel::Spawn(const std::string& message, const std::string& address) {
  auto& world = engine::World::Current();
  // Callers must expect null when the catalogue has no such template.
  if (!world.GetCatalogue().HasTemplate(address)) return nullptr;
  auto* go = world.Instantiate(address);
  auto* panel = go->GetComponent<MessagePanel>();
  // A component added here has no messageText yet, so the text below is then not written.
  if (!panel) panel = go->AddComponent<MessagePanel>();
  if (auto* t = panel->messageText.Get()) t->text = message;
  return panel;
}

void MessagePanel::OnClickClose() {
  if (closing_) return;
  closing_ = true;
  if (auto* a = gameObject()->GetComponent<engine::Animator>()) a->Play("Disappear");
  if (auto* status = TryInstance<IAPTransactionStatus>()) status->SetAutoClose();
  GetWorld().Destroy(gameObject(), 0.5);
}
