#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"

// Warms the pool with one instance of a template loaded by address.
class PreloadSpawnTemplates : public engine::Component {
 public:
  std::string item;  // template address
  void Start() override;
};
