#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"

namespace engine {
class InputField;
class Text;
}  // namespace engine

// The global leaderboard sample: shows the rows once logged in, and posts a typed score.
class LeaderboardController : public engine::Component {
 public:
  engine::Ref<engine::Text> txtLeaderboard;
  engine::Ref<engine::InputField> ifScore;

  void Start() override;
  void Reload();
  void OnClickUpdateScore();

 private:
  engine::Routine WaitForLogin();
};
