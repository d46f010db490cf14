/*
 * Waits for login, then fetches the global rows into a text, and fetches them again after a score
 * was posted. Requests answer through callbacks, which hold a Ref and do nothing once the
 * controller is gone. Reload clears the text at once, so it stays empty until the reply.
 */
#include "devtools/samples/LeaderboardController.h"

#include <charconv>

#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "sdk/VeskClient.h"
#include "sdk/VeskEventTimeline.h"

void LeaderboardController::Start() { StartRoutine(WaitForLogin()); }

engine::Routine LeaderboardController::WaitForLogin() {
  while (!VeskClient::GetInstance() || !VeskClient::GetInstance()->IsLoggedIn()) co_await engine::NextFrame();
  Reload();
}

void LeaderboardController::Reload() {
  if (auto* t = txtLeaderboard.Get()) t->text.clear();
  engine::Ref<LeaderboardController> self(this);
  VeskLeaderboard::GetLeaderBoardGlobal(
      [self](const VeskLeaderboard::LeaderboardInfo& info) {
        auto* c = self.Get();
        engine::Text* t = c ? c->txtLeaderboard.Get() : nullptr;
        if (!t) return;
        for (const auto& row : info.leaderboard) t->text += row.userName + " - " + std::to_string(row.score) + "\n";
      },
      nullptr);
}

void LeaderboardController::OnClickUpdateScore() {
  const std::string s = ifScore ? ifScore->text() : std::string();
  long long score = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), score);
  // from_chars must consume the whole text: 12a stops early, and a number too big for long long
  // sets ec. A leading space or plus sign is refused too.
  if (s.empty() || ec != std::errc() || p != s.data() + s.size()) return;  // not a whole number: nothing sent
  engine::Ref<LeaderboardController> self(this);
  VeskLeaderboard::UpdateScore(
      score,
      [self] {
        if (auto* c = self.Get()) c->Reload();
      },
      nullptr);
}
