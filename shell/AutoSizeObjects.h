#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "foundation/KeyValue.h"

namespace engine {
class GameObject;
}

enum class ScreenRotation { Portrait = 0, Landscape = 1 };

// Scales chosen objects by a factor picked from the screen's aspect (entries within 0.1).
class AutoSizeObjects : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> ListObjects;
  std::vector<KeyValue> SizeAlongRaito;
  ::ScreenRotation ScreenRotation = ::ScreenRotation::Portrait;
  float Raito = 1;
  std::vector<engine::Ref<engine::GameObject>> ListOverLayObjects;
  std::vector<KeyValue> OverLaySizeAlongRaito;

  void Start() override;
  // The value of the first entry whose key is within 0.1 of `ratio`, else 1.
  static float FactorFor(const std::vector<KeyValue>& table, float ratio);
};
