/*
 * Builds tweens that animate one property of a UI component or audio source. The entry points hand
 * Tweens::To a getter and setter capturing the component's raw pointer, then make that component
 * the tween's target. ValueTween checks the target before calling either function, so a tween that
 * outlives its component doesn't touch the pointer.
 */
#include "engine/audio/Audio.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
Tween Targeted(Tween t, Object* target) {
  t.SetTarget(target);
  return t;
}
}  // namespace

// A null graphic gives an empty handle with no core. Only alpha is written, so the other channels
// can change while the fade runs.
Tween Tweens::Fade(Graphic* g, float a, float d) {
  if (!g) return {};
  return Targeted(To([g] { return g->color.a; }, [g](float v) { g->color.a = v; }, a, d), g);
}
Tween Tweens::Fade(CanvasGroup* g, float a, float d) {
  if (!g) return {};
  return Targeted(To([g] { return g->alpha; }, [g](float v) { g->alpha = v; }, a, d), g);
}
Tween Tweens::ColorTo(Graphic* g, Color c, float d) {
  if (!g) return {};
  return Targeted(To([g] { return g->color; }, [g](Color v) { g->color = v; }, c, d), g);
}
Tween Tweens::AnchorPos(RectTransform* rt, Vec2 p, float d) {
  if (!rt) return {};
  return Targeted(To([rt] { return rt->anchoredPosition(); }, [rt](Vec2 v) { rt->SetAnchoredPosition(v); }, p, d), rt);
}
Tween Tweens::SizeDelta(RectTransform* rt, Vec2 s, float d) {
  if (!rt) return {};
  return Targeted(To([rt] { return rt->sizeDelta; }, [rt](Vec2 v) { rt->sizeDelta = v; }, s, d), rt);
}
Tween Tweens::FillAmount(Image* img, float f, float d) {
  if (!img) return {};
  return Targeted(To([img] { return img->fillAmount; }, [img](float v) { img->fillAmount = v; }, f, d), img);
}
Tween Tweens::Volume(AudioSource* src, float v, float d) {
  if (!src) return {};
  return Targeted(To([src] { return src->volume; }, [src](float x) { src->volume = x; }, v, d), src);
}

}  // namespace engine
