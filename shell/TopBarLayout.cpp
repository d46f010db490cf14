#include "shell/TopBarLayout.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "shell/TopBarController.h"

using engine::GameObject;

namespace {

constexpr float kTop = 440;  // the bar's middle on the 960-high reference canvas

GameObject* Box(GameObject* parent, const std::string& name, engine::Vec2 size, engine::Vec2 at) {
  GameObject* go = parent->GetWorld().CreateObject(name, parent);
  auto* rt = go->AddComponent<engine::RectTransform>();
  rt->sizeDelta = size;
  rt->SetAnchoredPosition(at);
  return go;
}

engine::Image* Img(GameObject* go, const std::string& sprite, engine::Color c = {1, 1, 1, 1}, bool raycast = false) {
  auto* img = go->AddComponent<engine::Image>();
  img->sprite = sprite;
  img->color = c;
  img->raycastTarget = raycast;
  return img;
}

engine::Text* Label(GameObject* parent, const std::string& name, engine::Vec2 size, engine::Vec2 at, int fontSize) {
  auto* t = Box(parent, name, size, at)->AddComponent<engine::Text>();
  t->fontSize = fontSize;
  t->bold = true;
  t->color = {0.25f, 0.12f, 0.18f, 1};
  t->text = "0";
  return t;
}

// A counter pill: background, icon at its left end, number.
GameObject* Pill(GameObject* bar, const std::string& name, float x, const std::string& icon, engine::Text*& text) {
  GameObject* pill = Box(bar, name, {132, 48}, {x, 0});
  Img(pill, "", {1, 0.97f, 0.9f, 0.95f}, true);
  GameObject* ic = Box(pill, "Icon", {44, 44}, {-58, 0});
  Img(ic, icon);
  text = Label(pill, "Text", {90, 40}, {12, 0}, 26);
  return pill;
}

}  // namespace

TopBarController* TopBarLayout::Build(GameObject* canvas) {
  GameObject* bar = Box(canvas, "TopBar", {540, 80}, {0, kTop});
  auto* top = bar->AddComponent<TopBarController>();

  // Level badge: the ring fills with the level's task progress; a tap opens the level panel.
  GameObject* level = Box(bar, "BtnLevel", {72, 72}, {-228, 0});
  Img(level, "", {0.45f, 0.3f, 0.6f, 1}, true);
  engine::Ref<TopBarController> self(top);
  level->AddComponent<engine::Button>()->onClick.AddListener([self] {
    if (auto* t = self.Get()) t->OnClickLevelBtn();
  });
  GameObject* ring = Box(level, "TaskLevelProgress", {72, 72}, {0, 0});
  auto* fill = Img(ring, "ring_level", {0.55f, 0.35f, 0.75f, 0.55f});
  fill->type = engine::Image::Type::Filled;
  fill->fillMethod = engine::Image::FillMethod::Radial360;
  top->TaskLevelProgress = fill;
  top->levelText = Label(level, "Text", {60, 44}, {0, 0}, 30);
  top->levelText->color = {1, 1, 1, 1};
  GameObject* glow = Box(level, "EffCanLevelUp", {88, 88}, {0, 0});
  Img(glow, "fx_glow", {1, 0.9f, 0.4f, 0.6f});
  glow->SetActive(false);
  top->effCanLevelUp = glow;

  // Energy, with the countdown of the next point below it; the timer replaces it while
  // unlimited energy runs.
  engine::Text* text = nullptr;
  GameObject* energy = Pill(bar, "Energy", -108, "icon_Energy", text);
  top->energyText = text;
  top->goEnergyNormal = energy;
  top->tfEnergy = energy->Child(0);
  energy->AddComponent<engine::Button>()->onClick.AddListener([self] {
    if (auto* t = self.Get()) t->OnClickEnergyBtn();
  });
  auto* countdown = Label(bar, "EnergyCountDown", {120, 24}, {-108, -36}, 18);
  countdown->text = "";
  countdown->gameObject()->SetActive(false);
  top->energyCountDownText = countdown;
  GameObject* unlimited = Pill(bar, "UnlimitedEnergy", -108, "icon_UnlimitEnergy", text);
  text->text = "";
  top->unlimitedEnergyCountDownText = text;
  top->goUnlimitedEnergy = unlimited;
  top->tfUnlimitEnergy = unlimited->Child(0);
  unlimited->SetActive(false);

  GameObject* gold = Pill(bar, "Gold", 40, "icon_gold", text);
  top->goldText = text;
  top->tfGold = gold->Child(0);
  gold->AddComponent<engine::Button>()->onClick.AddListener([self] {
    if (auto* t = self.Get()) t->OnClickOpenShop("CoinShop");
  });
  GameObject* gem = Pill(bar, "Gem", 188, "icon_Gem", text);
  top->rubyText = text;
  top->tfRuby = gem->Child(0);
  gem->AddComponent<engine::Button>()->onClick.AddListener([self] {
    if (auto* t = self.Get()) t->OnClickOpenShop("GemsShop");
  });
  GameObject* dot = Box(gem, "Notification", {20, 20}, {60, 18});
  Img(dot, "", {0.9f, 0.2f, 0.2f, 1});
  dot->SetActive(false);
  top->gemNotification = dot;
  return top;
}
