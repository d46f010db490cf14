/*
 * Points the object's canvas at whichever camera is main at each enable, and leaves the canvas's
 * own sorting alone unless the override is asked for.
 */
#include "progression/CanvasCameraAssign.h"

#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"

void CanvasCameraAssign::OnEnable() {
  auto* canvas = gameObject()->GetComponent<engine::Canvas>();
  if (!canvas) return;
  canvas->worldCamera = engine::Camera::main();
  canvas->planeDistance = static_cast<float>(planeDistance);
  if (shouldOverrideSorting) {
    canvas->overrideSorting = true;
    canvas->sortingLayerName = sortingLayerName;
    canvas->sortingOrder = sortingOrder;
  }
}
