/*
 * Switches between child objects so that the chosen one is active and the one before it is not.
 * Every change by index, name, pointer or Next is checked against the live children and then goes
 * through Enter, which alone writes current_. States are read afresh from the hierarchy on each
 * call, so reordering or removing children takes effect at once. State components only forward to
 * the machine on their parent and do nothing without one.
 */
#include "engine/anim/StateMachine.h"

#include "engine/GameObject.h"
#include "engine/Log.h"

namespace engine {

std::vector<GameObject*> StateMachine::States() const {
  std::vector<GameObject*> out;
  for (auto& c : gameObject()->Children())
    if (!c->IsDestroying()) out.push_back(c.get());
  return out;
}

// Compares pointers only, so current_ is not dereferenced once its object has left the children or
// is being destroyed; the answer is then null.
GameObject* StateMachine::CurrentState() const {
  for (auto* s : States())
    if (s == current_) return s;
  return nullptr;
}

int StateMachine::CurrentIndex() const {
  auto states = States();
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i] == current_) return static_cast<int>(i);
  return -1;
}

const std::string& StateMachine::CurrentStateName() const {
  static const std::string none;
  GameObject* c = CurrentState();
  return c ? c->name : none;
}

void StateMachine::Awake() {
  for (auto* s : States())
    if (s != current_) s->SetActive(false);
}

void StateMachine::Start() {
  if (current_ || !enterFirstOnStart) return;
  // An unknown default name logs a warning and falls through to the first child.
  if (!defaultState.empty() && ChangeState(defaultState)) return;
  if (!States().empty()) ChangeState(0);
}

void StateMachine::Enter(GameObject* state) {
  GameObject* previous = CurrentState();
  current_ = state;
  // Activating the new state can run code that destroys the previous object, so it is held through
  // a Ref and tested again afterwards.
  Ref<GameObject> keepPrev(previous);
  state->SetActive(true);
  // Nothing is switched off when the same state is entered again, or when a callback has already
  // moved back to the previous one.
  if (keepPrev && keepPrev.Get() != current_) keepPrev->SetActive(false);
  // If activation led to a nested change, the inner Enter has announced its own state and this one
  // stays quiet.
  if (current_ == state) onStateChanged.Invoke(state);
}

void StateMachine::Next() {
  auto states = States();
  if (states.empty()) return;
  int i = CurrentIndex();
  if (i < 0) {
    Enter(states.front());
    return;
  }
  if (i + 1 >= static_cast<int>(states.size())) return;  // the last state stays
  Enter(states[static_cast<size_t>(i + 1)]);
}

void StateMachine::ChangeState(int index) {
  auto states = States();
  if (index < 0 || index >= static_cast<int>(states.size())) {
    Log::Warning("StateMachine '" + gameObject()->name + "': no state at index " + std::to_string(index));
    return;
  }
  Enter(states[static_cast<size_t>(index)]);
}

bool StateMachine::ChangeState(const std::string& name) {
  for (auto* s : States())
    if (s->name == name) {
      Enter(s);
      return true;
    }
  Log::Warning("StateMachine '" + gameObject()->name + "': no state named '" + name + "'");
  return false;
}

void StateMachine::ChangeState(GameObject* state) {
  for (auto* s : States())
    if (s == state) {
      Enter(s);
      return;
    }
  Log::Warning("StateMachine '" + gameObject()->name + "': that object is not one of its states");
}

StateMachine* State::Machine() const {
  GameObject* p = gameObject()->Parent();
  return p ? p->GetComponent<StateMachine>() : nullptr;
}
void State::Next() {
  if (auto* m = Machine()) m->Next();
}
void State::ChangeState(const std::string& name) {
  if (auto* m = Machine()) m->ChangeState(name);
}
void State::ChangeState(GameObject* state) {
  if (auto* m = Machine()) m->ChangeState(state);
}

}  // namespace engine
