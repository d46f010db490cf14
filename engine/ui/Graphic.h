#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/anim/Animator.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class RectTransform;

// Something drawn in a canvas: colour (alpha included), pointer hits and a material name
// ("" normal; "Gray" draws it desaturated).
class Graphic : public Component, public AlphaReceiver {
 public:
  Color color{1, 1, 1, 1};
  bool raycastTarget = true;
  std::string material;

  RectTransform* rectTransform() const;
  float GetAlpha() const override { return color.a; }
  void SetAlpha(float a) override { color.a = a; }
  void Awake() override;
};

// A sprite (by name; generated art when there is no file) or, without one, a plain colour.
class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };
  std::string sprite;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;  // horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top
  float fillAmount = 1;
  bool preserveAspect = false;
  void SetNativeSize();
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
                        LowerLeft, LowerCenter, LowerRight };

// A text drawn with DejaVu Sans. Texts do not catch the pointer unless asked.
class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }
  std::string text;
  int fontSize = 28;
  bool bold = false;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool wrap = true;
  bool bestFit = true;  // shrink to fit the rectangle
  // Per-character alpha for reveal effects (empty: all opaque); see VisibleText().
  std::vector<float> characterAlpha;
  int CharacterCount() const;  // UTF-8 code points
  // The text as drawn: characters whose alpha is below 0.5 are left out.
  std::string VisibleText() const;
  // `s` without its markup tags (<color=...>, </color>, <b>, <i>, <size=...> and their ends),
  // which the font would otherwise draw as letters.
  static std::string WithoutMarkup(const std::string& s);
};

// A sprite in the world (drawn through the main camera), `size` world units before scale.
class SpriteRenderer : public Component, public AlphaReceiver {
 public:
  std::string sprite;
  Color color{1, 1, 1, 1};
  Vec2 size{1, 1};
  int sortingOrder = 0;
  std::string sortingLayerName = "Default";
  bool flipX = false;
  bool isVisible() const;  // inside the main camera's view
  float GetAlpha() const override { return color.a; }
  void SetAlpha(float a) override { color.a = a; }
};

// Tells when the sprite or graphic on its object enters or leaves the main camera's view
// (checked after the late updates; the first check reports the starting state).
class VisibilityNotifier : public Component {
 public:
  UiEvent<> onBecameVisible, onBecameInvisible;
  bool isVisible() const { return visible_ == 1; }
  void LateUpdate() override;
  void OnEnable() override { visible_ = -1; }

 private:
  int visible_ = -1;  // unknown
};

// A named set of sprites loaded by address; an atlas without a list serves any name.
class SpriteAtlas {
 public:
  std::string name;
  std::vector<std::string> sprites;
  std::string GetSprite(const std::string& sprite) const;
  static SpriteAtlas Load(const std::string& address);
};

}  // namespace engine
