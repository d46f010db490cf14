/*
 * Counts down once a second to the moment handed to Init, and on closing runs the stored callback
 * a single time.
 */
#include "liveops/EventIntroPanelController.h"

#include <cmath>

#include "engine/Clock.h"
#include "foundation/ToolHelper.h"
#include "liveops/LiveopsUi.h"

void EventIntroPanelController::Init(double end, bool utc, int64_t diff, std::function<void()> cb) {
  endTime = end;
  isUTC = utc;
  diffTime = diff;
  callBack = std::move(cb);
  // Init can be called again on an open panel; the earlier countdown must stop, or two would write
  // the text.
  StopAllRoutines();
  StartRoutine(Countdown());
}

double EventIntroPanelController::Remaining() const {
  // The UTC branch shifts the Unix clock by the stamp origin to match endTime's epoch.
  const double now = isUTC ? engine::Wall::UnixNow() - ToolHelper::kStampOrigin : ToolHelper::ConvertToUnixTimeNow();
  return std::floor(endTime - now - static_cast<double>(diffTime));
}

engine::Routine EventIntroPanelController::Countdown() {
  for (;;) {
    const double left = Remaining();
    if (left < 0) co_return;  // the text keeps its last value
    liveops_ui::SetText(txtTime, ToolHelper::GetTextTime(left));
    co_await engine::WaitForSecondsRealtime(1);
  }
}

void EventIntroPanelController::OnHide() {
  if (hidden_) return;
  hidden_ = true;
  // Moved to a local first, so the member is already empty when the callback runs.
  auto cb = std::move(callBack);
  callBack = nullptr;
  liveops_ui::Close(gameObject(), 0.5f);
  if (cb) cb();
}
