/*
 * Keeps one shared stack of open panels, pushed by OnShow and trimmed by OnHide and OnDestroy. The
 * queries tolerate a stack that was never created.
 */
#include "shell/BasePanel.h"

#include <iterator>

void BasePanel::OnShow(::PanelType type) {
  // `none` keeps the panel's own type. The type is set even when a tutorial then blocks the push.
  if (type != ::PanelType::none) PanelType = type;
  if (!CurrentUI) CurrentUI = std::make_unique<std::vector<engine::Ref<BasePanel>>>();
  if (!CurrentUI->empty()) {
    BasePanel* top = CurrentUI->back().Get();
    if (top && top->PanelType == ::PanelType::Tutorial) return;
  }
  CurrentUI->push_back(this);
}

void BasePanel::OnHide() {
  if (!CurrentUI) return;
  // Only this panel leaves the stack (its topmost entry), so a tutorial above it stays; a panel
  // that never pushed itself changes nothing.
  for (auto it = CurrentUI->rbegin(); it != CurrentUI->rend(); ++it)
    if (it->Get() == this) {
      // A reverse iterator's base is one element further on: in [A, B, C] at B it gives C, so
      // stepping once first erases B.
      CurrentUI->erase(std::next(it).base());
      return;
    }
}

void BasePanel::OnDestroy() {
  if (!CurrentUI) return;
  std::erase_if(*CurrentUI, [this](const engine::Ref<BasePanel>& p) { return !p.Get() || p.Get() == this; });
}

bool BasePanel::IsShowing(::PanelType type) {
  if (!CurrentUI) return false;
  for (auto& p : *CurrentUI)
    if (p.Get() && p->PanelType == type) return true;
  return false;
}

BasePanel* BasePanel::GetCurrentBasePanel() {
  if (!CurrentUI || CurrentUI->empty()) return nullptr;
  // Null if the top panel was destroyed; entries below are not tried.
  return CurrentUI->back().Get();
}

void BasePanel::ClearStack() { CurrentUI = std::make_unique<std::vector<engine::Ref<BasePanel>>>(); }

size_t BasePanel::StackSize() { return CurrentUI ? CurrentUI->size() : 0; }
