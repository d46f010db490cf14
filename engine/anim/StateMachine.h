#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class GameObject;

// States are the machine object's child objects, in order. Entering a state enables its
// object and disables the object of the state that was current; Next enters the following
// child (the first when none is current) and stays on the last; an index beyond the last child
// is ignored with a warning. Non-current children are switched off when the machine wakes.
class StateMachine : public Component {
 public:
  bool enterFirstOnStart = true;
  std::string defaultState;  // entered at start instead of the first child

  GameObject* CurrentState() const;
  int CurrentIndex() const;
  const std::string& CurrentStateName() const;
  std::vector<GameObject*> States() const;

  void Next();
  void ChangeState(int index);
  bool ChangeState(const std::string& name);
  void ChangeState(GameObject* state);
  UiEvent<GameObject*> onStateChanged;

  void Awake() override;
  void Start() override;

 private:
  void Enter(GameObject* state);
  GameObject* current_ = nullptr;
};

// Base of a named state component: reaches its machine (on the parent object).
class State : public Component {
 public:
  StateMachine* Machine() const;
  void Next();
  void ChangeState(const std::string& name);
  void ChangeState(GameObject* state);
};

}  // namespace engine
