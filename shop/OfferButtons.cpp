/*
 * Builds the offer buttons out of plain nodes and connects them to the components that run them.
 * The helpers in the unnamed namespace make the nodes, and Build adds the controllers, hands them
 * the objects they show or hide, and returns raw pointers to the main pieces. The starter,
 * progress and daily buttons begin inactive and stay so until their controllers show them. A
 * controller must exist before its click listener is made, which sets the order of the steps in
 * Build.
 */
#include "shop/OfferButtons.h"

#include <functional>
#include <string>

#include "ads/RemoveAds.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "shop/DailyPack.h"
#include "shop/RelaxCorner.h"
#include "shop/StarterPackIcon.h"

namespace {

using engine::GameObject;
using engine::Vec2;

constexpr Vec2 kButton{76, 76};

// Size and position go onto a RectTransform added first, before callers put graphics or
// controllers on the node.
GameObject* Node(GameObject* parent, const std::string& name, Vec2 size, Vec2 at) {
  GameObject* go = parent->GetWorld().CreateObject(name, parent);
  auto* rt = go->AddComponent<engine::RectTransform>();
  rt->sizeDelta = size;
  rt->SetAnchoredPosition(at);
  return go;
}

GameObject* Button(GameObject* parent, const std::string& name, const std::string& sprite, Vec2 at,
                   std::function<void()> onClick) {
  GameObject* go = Node(parent, name, kButton, at);
  go->AddComponent<engine::Image>()->sprite = sprite;
  auto* b = go->AddComponent<engine::Button>();
  // An empty std::function throws when called, so a null handler adds no listener. Callers pass
  // nullptr when the controller is created after its button.
  if (onClick) b->onClick.AddListener(std::move(onClick));
  return go;
}

// Returns the text, not the box behind it; a caller that wants to hide both has to go through the
// text's parent.
engine::Text* Caption(GameObject* parent, const std::string& name, Vec2 size, Vec2 at, int fontSize,
                      engine::Color background) {
  GameObject* box = Node(parent, name, size, at);
  auto* bg = box->AddComponent<engine::Image>();
  bg->color = background;
  // The background stays out of raycasts because captions overlap the buttons they belong to.
  bg->raycastTarget = false;
  GameObject* label = Node(box, "Text", size, {0, 0});
  auto* t = label->AddComponent<engine::Text>();
  t->fontSize = fontSize;
  t->bold = true;
  t->color = {1, 1, 1, 1};
  t->wrap = false;
  return t;
}

GameObject* Dot(GameObject* parent) {
  GameObject* dot = Node(parent, "Notification", {22, 22}, {30, 30});
  auto* img = dot->AddComponent<engine::Image>();
  img->color = {0.9f, 0.2f, 0.2f, 1};
  img->raycastTarget = false;
  dot->SetActive(false);
  return dot;
}

// The listener holds a Ref instead of a raw pointer and resolves it at each click, so a click
// after the component is gone does nothing.
template <class T, class F>
std::function<void()> Call(T* target, F&& f) {
  engine::Ref<T> ref(target);
  return [ref, f] {
    if (auto* t = ref.Get()) f(*t);
  };
}

constexpr engine::Color kTimer{0.45f, 0.2f, 0.35f, 0.92f};

}  // namespace

OfferButtons OfferButtons::Build(GameObject* parent, bool onBoard) {
  OfferButtons out;
  auto& world = parent->GetWorld();
  GameObject* column = Node(parent, "OfferButtons", {96, onBoard ? 340.f : 380.f}, {0, 0});
  auto* layout = column->AddComponent<engine::VerticalLayoutGroup>();
  layout->spacing = 14;
  layout->childAlignment = engine::TextAnchor::UpperCenter;
  out.column = column;

  // The timed pack button: the starter pack or the running progress pack, one at a time, with
  // the countdown under it. Its slot moves to the top of the column while an offer runs.
  GameObject* menu = Node(column, "BtnPackMenu", {kButton.x, 96}, {0, 0});
  // The component sits on the parent of the pack buttons, so hiding one of them does not
  // deactivate the component that has to show the next.
  auto* icon = menu->AddComponent<StarterPackIcon>();
  icon->isInMergePlay = onBoard;
  icon->goBtnPackMenu = menu;
  // Raised by 8, the 76-high button spans -30 to 46 within the 96-high slot, leaving the bottom to
  // the countdown centred at -38.
  GameObject* starter = Button(menu, "BtnStarterPack", "btn_starter_pack", {0, 8},
                               Call(icon, [](StarterPackIcon& i) { i.OnClickOpen(); }));
  icon->saleText = Caption(starter, "Sale", {40, 34}, {28, 26}, 12, {0.85f, 0.25f, 0.3f, 1});
  // Caption turns wrapping off, so it is turned back on for this narrow 40-wide box.
  icon->saleText->wrap = true;
  icon->saleText->alignment = engine::TextAnchor::MiddleCenter;
  icon->StarterpackBtn = starter;
  starter->SetActive(false);
  const auto progress = StarterPackIcon::ReadProgressPackConfig();
  // The position in the config list identifies a pack: entry i gets ProgressBtn[i] and passes i to
  // the click handler. These buttons share one place with the starter button, so only one should
  // be active at a time.
  for (size_t i = 0; i < progress.size(); ++i) {
    const int packNo = static_cast<int>(i);
    GameObject* b = Button(menu, "BtnProgressPack" + std::to_string(i), "btn_progress_pack", {0, 8},
                           Call(icon, [packNo](StarterPackIcon& s) { s.OnBtnProgressPackClick(packNo); }));
    icon->ProgressBtn.emplace_back(b);
    b->SetActive(false);
  }
  icon->coundownText = Caption(menu, "ClockCountDown", {96, 22}, {0, -38}, 14, kTimer);
  // The text's parent is the caption box, so switching it off hides the background along with the
  // time.
  icon->ClockCountDown = icon->coundownText->gameObject()->Parent();
  icon->ClockCountDown->SetActive(false);
  out.packIcon = icon;
  out.starterButton = starter;

  // The daily pack button; its controller stays awake beside the column so that it can show
  // the button again after a new draw.
  GameObject* daily = Button(column, "BtnDailyOffer", "btn_daily_offer", {0, 0}, nullptr);
  auto* offer = world.CreateObject("DailyOfferIcon", parent)->AddComponent<DailyOfferIcon>();
  offer->go = daily;
  offer->isInGameMerge = onBoard;
  offer->countdownText = Caption(daily, "Countdown", {96, 22}, {0, -38}, 14, kTimer);
  // Added only now because the controller needs the button first and the listener needs the
  // controller.
  daily->GetComponent<engine::Button>()->onClick.AddListener(Call(offer, [](DailyOfferIcon& d) { d.OnClick(); }));
  daily->SetActive(false);
  out.dailyOffer = offer;

  // The board has no room for the column: its relax button stands on its own, smaller.
  GameObject* relax = Button(onBoard ? parent : column, "BtnRelaxCorner", "btn_relax_corner", {0, 0}, nullptr);
  // Overrides the 76 by 76 that Button gave it.
  if (onBoard) relax->GetComponent<engine::RectTransform>()->sizeDelta = {56, 56};
  auto* corner = relax->AddComponent<RelaxCornerIcon>();
  corner->notification = Dot(relax);
  relax->GetComponent<engine::Button>()->onClick.AddListener(Call(corner, [](RelaxCornerIcon& r) { r.OnClick(); }));
  out.relaxCorner = corner;

  // The remove-ads button shows and hides itself (after a few interstitials, to players who
  // never paid).
  if (!onBoard) {
    GameObject* removeAds = Button(column, "BtnRemoveAds", "btn_remove_ads", {0, 0}, nullptr);
    auto* icon = removeAds->AddComponent<RemoveAdsIcon>();
    removeAds->GetComponent<engine::Button>()->onClick.AddListener(Call(icon, [](RemoveAdsIcon& r) { r.OnClick(); }));
    out.removeAds = icon;
  }
  return out;
}
