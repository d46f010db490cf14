#include "shell/BasePanel.h"

void BasePanel::OnShow(::PanelType type) {
  if (type != ::PanelType::none) PanelType = type;
  if (!CurrentUI) CurrentUI = std::make_unique<std::vector<engine::Ref<BasePanel>>>();
  if (!CurrentUI->empty()) {
    BasePanel* top = CurrentUI->back().Get();
    if (top && top->PanelType == ::PanelType::Tutorial) return;
  }
  CurrentUI->push_back(this);
}

void BasePanel::OnHide() {
  if (!CurrentUI || CurrentUI->empty()) return;
  BasePanel* top = CurrentUI->back().Get();
  const bool topIsTutorial = top && top->PanelType == ::PanelType::Tutorial;
  if (!topIsTutorial || PanelType == ::PanelType::Tutorial) CurrentUI->pop_back();
}

bool BasePanel::IsShowing(::PanelType type) {
  if (!CurrentUI) return false;
  for (auto& p : *CurrentUI)
    if (p.Get() && p->PanelType == type) return true;
  return false;
}

BasePanel* BasePanel::GetCurrentBasePanel() {
  if (!CurrentUI || CurrentUI->empty()) return nullptr;
  return CurrentUI->back().Get();
}

void BasePanel::ClearStack() { CurrentUI = std::make_unique<std::vector<engine::Ref<BasePanel>>>(); }

size_t BasePanel::StackSize() { return CurrentUI ? CurrentUI->size() : 0; }
