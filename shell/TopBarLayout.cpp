/*
 * Builds the top bar's object tree under a canvas and hands its pieces to one TopBarController,
 * which drives them from then on. Build picks a set of measurements by style, puts the bar inside
 * a safe-area holder, then makes the badge, the counters and their small extras through the Box,
 * Img, Label and Pill helpers. Buttons reach the controller through a Ref that is checked at each
 * tap. Creation order matters: the glow has to precede the badge it sits behind, and the
 * controller's icon targets are fetched by child index.
 */
#include "shell/TopBarLayout.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "shell/SafeArea.h"
#include "shell/TopBarController.h"

using engine::GameObject;

namespace {

// Where the pieces go (x of each middle, on the 540 x 960 reference canvas) and how big they are.
struct Places {
  // y counts up from the middle of the canvas, like x; Build converts it to an offset from the top
  // edge.
  float y, height, level, levelSize, energy, gold, gem, pillWidth, icon;
  int font;
};
constexpr Places kWide{440, 48, -228, 72, -108, 40, 188, 132, 44, 26};
// The energy pill ends at x = -184 + 32 = -152 and the coin pill starts at 173 - 32 = 141, which
// leaves the middle free. Coins and gems touch at x = 205.
constexpr Places kSplit{458, 36, -248, 38, -184, 173, 237, 64, 22, 18};

GameObject* Box(GameObject* parent, const std::string& name, engine::Vec2 size, engine::Vec2 at) {
  GameObject* go = parent->GetWorld().CreateObject(name, parent);
  auto* rt = go->AddComponent<engine::RectTransform>();
  rt->sizeDelta = size;
  rt->SetAnchoredPosition(at);
  return go;
}

// Raycasts are off by default so that decorations do not take taps meant for the button beneath
// them; pill and button backgrounds turn them on.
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
  t->text = std::to_string(0);  // a counter always holds a number
  t->wrap = false;
  return t;
}

// A counter pill: background, icon at its left end, number.
GameObject* Pill(GameObject* bar, const Places& at, const std::string& name, float x, const std::string& icon,
                 engine::Text*& text) {
  GameObject* pill = Box(bar, name, {at.pillWidth, at.height}, {x, 0});
  Img(pill, "", {1, 0.97f, 0.9f, 0.95f}, true);
  // The icon keeps a margin of 2 from the pill's left end. Wide: -66 + 22 + 2 = -42.
  const float left = -at.pillWidth / 2 + at.icon / 2 + 2;
  // The icon must stay the pill's first child, because Build fetches it with Child(0).
  GameObject* ic = Box(pill, "Icon", {at.icon, at.icon}, {left, 0});
  Img(ic, icon);
  // The number fills what the icon leaves, less 6 for margins. Wide: 132 - 44 - 6 = 82, centred at
  // -42 + 22 + 41 = 21, so it ends at 62, 4 short of the pill's end.
  const float textWidth = at.pillWidth - at.icon - 6;
  text = Label(pill, "Text", {textWidth, at.height - 6}, {left + at.icon / 2 + textWidth / 2, 0}, at.font);
  return pill;
}

}  // namespace

TopBarController* TopBarLayout::Build(GameObject* canvas, Style style) {
  const Places& at = style == Style::Wide ? kWide : kSplit;
  // The bar hangs from the top of the screen's safe area.
  GameObject* safe = canvas->GetWorld().CreateObject("SafeArea", canvas);
  safe->AddComponent<engine::RectTransform>()->Stretch();
  safe->AddComponent<SafeArea>();
  // The extra 32 leaves 16 below the pills for the energy countdown.
  GameObject* bar = Box(safe, "TopBar", {540, at.height + 32}, {0, 0});
  auto* barRect = bar->GetComponent<engine::RectTransform>();
  barRect->anchorMin = barRect->anchorMax = {0.5f, 1};
  // The anchor is the top edge, 480 above the middle, so Wide gives 440 - 480 = -40 and Split
  // gives 458 - 480 = -22.
  barRect->SetAnchoredPosition({0, at.y - 480});
  auto* top = bar->AddComponent<TopBarController>();

  // Level badge: the ring fills with the level's task progress; a tap opens the level panel.
  const engine::Vec2 badge{at.levelSize, at.levelSize};
  // The glow when the level can be completed, behind the badge.
  GameObject* glow = Box(bar, "EffCanLevelUp", badge * 1.25f, {at.level, 0});
  Img(glow, "", {1, 0.85f, 0.3f, 0.85f});
  glow->SetActive(false);
  top->effCanLevelUp = glow;
  GameObject* level = Box(bar, "BtnLevel", badge, {at.level, 0});
  Img(level, "", {0.45f, 0.3f, 0.6f, 1}, true);
  // The click handlers hold this Ref instead of the raw pointer, so a tap after the controller is
  // gone does nothing.
  engine::Ref<TopBarController> self(top);
  level->AddComponent<engine::Button>()->onClick.AddListener([self] {
    if (auto* t = self.Get()) t->OnClickLevelBtn();
  });
  GameObject* ring = Box(level, "TaskLevelProgress", badge, {0, 0});
  auto* fill = Img(ring, "", {0.55f, 0.35f, 0.75f, 0.55f});
  fill->type = engine::Image::Type::Filled;
  fill->fillMethod = engine::Image::FillMethod::Radial360;
  top->TaskLevelProgress = fill;
  top->levelText = Label(level, "Text", badge * 0.8f, {0, 0}, at.font + 4);
  top->levelText->color = {1, 1, 1, 1};

  // Energy, with the countdown of the next point below it; the timer replaces it while
  // unlimited energy runs.
  engine::Text* text = nullptr;
  // Pill overwrites text on each call, so it has to be stored in the controller before the next
  // pill is made.
  GameObject* energy = Pill(bar, at, "Energy", at.energy, "icon_Energy", text);
  top->energyText = text;
  top->goEnergyNormal = energy;
  top->tfEnergy = energy->Child(0);
  energy->AddComponent<engine::Button>()->onClick.AddListener([self] {
    if (auto* t = self.Get()) t->OnClickEnergyBtn();
  });
  // Sits just under the energy pill: Wide puts its middle at -24 - 7 = -31, within the bar's lower
  // half of 40.
  auto* countdown = Label(bar, "EnergyCountDown", {at.pillWidth, 16}, {at.energy, -at.height / 2 - 7}, at.font - 4);
  countdown->text = "";
  countdown->gameObject()->SetActive(false);
  top->energyCountDownText = countdown;
  // Takes the same place as the normal energy pill, so only one of the two should be active at a
  // time; this one starts hidden.
  GameObject* unlimited = Pill(bar, at, "UnlimitedEnergy", at.energy, "icon_UnlimitEnergy", text);
  text->text = "";
  top->unlimitedEnergyCountDownText = text;
  top->goUnlimitedEnergy = unlimited;
  top->tfUnlimitEnergy = unlimited->Child(0);
  unlimited->SetActive(false);

  GameObject* gold = Pill(bar, at, "Gold", at.gold, "icon_gold", text);
  top->goldText = text;
  top->tfGold = gold->Child(0);
  gold->AddComponent<engine::Button>()->onClick.AddListener([self] {
    if (auto* t = self.Get()) t->OnClickOpenShop("CoinShop");
  });
  // The exchange button: a "+" on the coin counter's right end (below it where the counters
  // stand close together).
  const bool roomy = at.gem - at.gold - at.pillWidth >= at.height * 0.3f;
  // Wide leaves a gap of 188 - 40 - 132 = 16, at least 48 * 0.3 = 14.4, so the button is 24 wide
  // and overhangs the pill's end. Split leaves 237 - 173 - 64 = 0, below 10.8, so it is 21.6 wide
  // and drops to the pill's lower edge, clear of the gem counter.
  const float plusSize = roomy ? at.height * 0.5f : at.height * 0.6f;
  GameObject* exchange = Box(gold, "BtnExchange", {plusSize, plusSize},
                             {roomy ? at.pillWidth / 2 + plusSize * 0.1f : at.pillWidth / 2 - plusSize / 2,
                              roomy ? 0 : -at.height / 2});
  Img(exchange, "", {0.35f, 0.72f, 0.4f, 1}, true);
  auto* plus = Label(exchange, "Text", {plusSize, plusSize}, {0, 0}, at.font);
  plus->text = "+";
  plus->color = {1, 1, 1, 1};
  exchange->AddComponent<engine::Button>()->onClick.AddListener([self] {
    if (auto* t = self.Get()) t->OnClickCashExchange();
  });
  GameObject* gem = Pill(bar, at, "Gem", at.gem, "icon_Gem", text);
  top->rubyText = text;
  top->tfRuby = gem->Child(0);
  gem->AddComponent<engine::Button>()->onClick.AddListener([self] {
    if (auto* t = self.Get()) t->OnClickOpenShop("GemsShop");
  });
  // The dot is a child of the gem pill, near its top right corner, and stays hidden until the
  // controller shows it.
  GameObject* dot = Box(gem, "Notification", {16, 16}, {at.pillWidth / 2 - 6, at.height / 2 - 6});
  Img(dot, "", {0.9f, 0.2f, 0.2f, 1});
  dot->SetActive(false);
  top->gemNotification = dot;
  return top;
}
