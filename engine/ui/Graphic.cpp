/*
 * Holds the working parts of the drawable components: text filtering by UTF-8 character, on-screen
 * tests and sprite lists. The two text filters are independent of each other, and both return a
 * new string without changing the component. VisibilityNotifier polls in its late update, asking
 * the sprite or EventSystem for a screen area, and raises an event only when the answer changes.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"

namespace engine {

RectTransform* Graphic::rectTransform() const { return gameObject()->GetComponent<RectTransform>(); }

void Graphic::Awake() {
  if (!gameObject()->GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

void Image::SetNativeSize() {
  if (auto* rt = rectTransform()) rt->SetSize({128, 128});
}

namespace {
// UTF-8 continuation bytes have the form 10xxxxxx; every other byte starts a character. The two
// bytes C3 A9 therefore count as one.
bool IsLead(unsigned char c) { return (c & 0xC0) != 0x80; }
}  // namespace

int Text::CharacterCount() const {
  return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) { return IsLead(static_cast<unsigned char>(c)); }));
}

std::string Text::WithoutMarkup(const std::string& s) {
  static const char* const kTags[] = {"color", "b", "i", "size"};
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    if (s[i] == '<') {
      const size_t close = s.find('>', i);
      if (close != std::string::npos) {
        std::string tag = s.substr(i + 1, close - i - 1);
        if (!tag.empty() && tag[0] == '/') tag.erase(0, 1);
        // Cut at '=', so "size=20" is compared as "size". The match is exact and case-sensitive.
        const std::string name = tag.substr(0, tag.find('='));
        bool known = false;
        for (const char* k : kTags) known = known || name == k;
        if (known) {
          i = close + 1;
          continue;
        }
      }
    }
    // An unknown tag loses nothing, and only its '<' is passed here, so a known tag inside it is
    // still found: "<x<b>" becomes "<x".
    out.push_back(s[i++]);
  }
  return out;
}

std::string Text::VisibleText() const {
  if (characterAlpha.empty()) return text;
  std::string out;
  int idx = -1;
  bool keep = false;
  for (char c : text) {
    if (IsLead(static_cast<unsigned char>(c))) {
      ++idx;
      // Characters past the end of the list stay visible: "abc" with alphas {1, 0} gives "ac". The
      // decision holds for the character's continuation bytes too, so none is cut in half.
      keep = idx >= static_cast<int>(characterAlpha.size()) || characterAlpha[idx] >= 0.5f;
    }
    if (keep) out.push_back(c);
  }
  return out;
}

bool SpriteRenderer::isVisible() const {
  Camera* cam = Camera::main();
  if (!cam || !IsActiveAndEnabled()) return false;
  Vec3 p = gameObject()->WorldPosition();
  Vec3 s = gameObject()->WorldScale();
  Vec2 a = cam->WorldToScreenPoint({p.x - size.x * s.x / 2, p.y - size.y * s.y / 2, 0});
  Vec2 b = cam->WorldToScreenPoint({p.x + size.x * s.x / 2, p.y + size.y * s.y / 2, 0});
  // Min and abs keep the rectangle valid when a negative scale swaps the corners.
  Rect r{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
  return r.Overlaps({0, 0, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())});
}

// An object with neither a sprite renderer nor a rectangle counts as not visible.
void VisibilityNotifier::LateUpdate() {
  bool now = false;
  if (auto* s = gameObject()->GetComponent<SpriteRenderer>()) {
    now = s->isVisible();
  } else if (auto* rt = gameObject()->GetComponent<RectTransform>()) {
    Rect r = EventSystem::ScreenRectOf(gameObject());
    now = r.width > 0 && r.Overlaps({0, 0, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())});
    (void)rt;
  }
  int v = now ? 1 : 0;
  if (v == visible_) return;
  // Stored before the event fires, so a listener that calls isVisible() gets the new state.
  visible_ = v;
  if (now)
    onBecameVisible.Invoke();
  else
    onBecameInvisible.Invoke();
}

// A name missing from a non-empty list gives an empty string.
std::string SpriteAtlas::GetSprite(const std::string& s) const {
  if (sprites.empty() || std::find(sprites.begin(), sprites.end(), s) != sprites.end()) return s;
  return {};
}

SpriteAtlas SpriteAtlas::Load(const std::string& address) {
  SpriteAtlas a;
  a.name = address;
  // An optional list: data/art/<address>.txt, one sprite name a line.
  if (auto txt = Resources::LoadText("art/" + address)) {
    std::string line;
    // The added newline flushes a last line that has none. With "\r\n" the second character meets
    // an empty line, which is dropped.
    for (char c : *txt + "\n") {
      if (c == '\n' || c == '\r') {
        if (!line.empty()) a.sprites.push_back(line);
        line.clear();
      } else {
        line.push_back(c);
      }
    }
  }
  return a;
}

}  // namespace engine
