#pragma once
#include "engine/Component.h"

// Writes "TestText.dat" in the persistent folder when it starts: a greeting the first time,
// a second-time note after that.
class TestFile : public engine::Component {
 public:
  void Start() override;
};
