#pragma once
#include "engine/Component.h"

// The clear-all-data confirmation popup: Yes does nothing, No closes it.
class ClearAllDataController : public engine::Component {
 public:
  void Start() override;
  void OnClickYes() {}
  void OnClickNo();

 private:
  bool closing_ = false;
};
