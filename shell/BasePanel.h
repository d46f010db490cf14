#pragma once
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "shell/PanelType.h"

// Base of the settings, languages and rating panels, with the run-wide panel stack. A
// Tutorial panel on top blocks other panels' pushes; hiding a panel removes that panel only.
class BasePanel : public engine::Component {
 public:
  ::PanelType PanelType = ::PanelType::none;

  virtual void OnShow(::PanelType type);
  virtual void OnHide();
  // A panel destroyed without a close (its scene unloaded) leaves no entry behind.
  void OnDestroy() override;

  static bool IsShowing(::PanelType type);
  static BasePanel* GetCurrentBasePanel();
  static void ClearStack();
  static size_t StackSize();

 private:
  // Held weakly: a destroyed panel reads as null (and counts as none) on the stack.
  static inline std::unique_ptr<std::vector<engine::Ref<BasePanel>>> CurrentUI;
};
