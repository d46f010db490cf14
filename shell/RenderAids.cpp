/*
 * Small components that set state on other components of their own object. Two write a fixed value
 * each time they are enabled. The third listens for visibility events and switches animation on or
 * off to match.
 */
#include "shell/RenderAids.h"

#include "engine/GameObject.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Skeleton.h"
#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

void AutoFitImage::OnEnable() {
  if (auto* rt = gameObject()->GetComponent<engine::RectTransform>()) rt->SetAnchoredPosition({0.5f, 0});
}

void CameraSortingAxis::OnEnable() {
  if (auto* cam = gameObject()->GetComponent<engine::Camera>()) cam->transparencySortAxis = renderAxis;
}

void MeshVisibleHandle::Start() {
  animator = gameObject()->GetComponent<engine::Animator>();
  skeletonDriver = gameObject()->GetComponent<engine::SkeletonAnimation>();
  auto* notifier = gameObject()->GetComponent<engine::VisibilityNotifier>();
  if (!notifier) notifier = gameObject()->AddComponent<engine::VisibilityNotifier>();
  // The listeners hold a Ref and test it at each event, so an event that comes after this
  // component is gone does nothing.
  engine::Ref<MeshVisibleHandle> self(this);
  notifier->onBecameVisible.AddListener([self] {
    if (auto* s = self.Get()) s->OnBecameVisible();
  });
  notifier->onBecameInvisible.AddListener([self] {
    if (auto* s = self.Get()) s->OnBecameInvisible();
  });
  // A renderer that is already out of view is switched off here without waiting for an event.
  auto* r = gameObject()->GetComponent<engine::SpriteRenderer>();
  if (r && !r->isVisible()) OnBecameInvisible();
}

void MeshVisibleHandle::OnBecameVisible() { Switch(true); }
void MeshVisibleHandle::OnBecameInvisible() { Switch(false); }

void MeshVisibleHandle::Switch(bool on) {
  if (auto* a = animator.Get()) a->SetEnabled(on);
  if (shouldDisableSkeleton)
    if (auto* s = skeletonDriver.Get()) s->SetEnabled(on);
}
