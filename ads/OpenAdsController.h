#pragma once
#include "engine/Component.h"
#include "engine/Routine.h"

// Boot-scene app-open ad step: it never loads an ad; one frame after start it marks its step done.
class OpenAdsController : public engine::Component {
 public:
  void Start() override;

 private:
  engine::Routine MarkDone();
};
