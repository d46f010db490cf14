#pragma once
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

// One call that foundation/ makes into a folder above it. Empty until that folder sets it; an
// empty hook does nothing and answers the value type's default.
template <class Sig>
class Hook;

template <class R, class... A>
class Hook<R(A...)> {
 public:
  void Set(std::function<R(A...)> fn) { fn_ = std::move(fn); }
  explicit operator bool() const { return static_cast<bool>(fn_); }
  R operator()(A... args) const {
    if (fn_) return fn_(std::forward<A>(args)...);
    if constexpr (!std::is_void_v<R>) return R{};
  }

 private:
  std::function<R(A...)> fn_;
};

// Everything the data owner, the global timer and the task rules tell (or ask) the game above
// them. The boot fills these in (app/hooks/FoundationHooks.cpp) before any scene exists; each
// slot is called exactly where the call used to be written, so the order of a road is unchanged.
struct FoundationHooks {
  static FoundationHooks& Get();

  // Analytics and the backend.
  Hook<void(const std::string& name)> LogEvent;
  Hook<void()> LogErrorBoard;
  Hook<void(const std::string& data, const std::string& error)> LogErrorDeserializeData;
  Hook<void(const std::string& data)> LogUsingBackUpData;
  Hook<void(const std::string& taskId)> LogEventTaskStart;
  Hook<void(int level, int day)> LogEventLevelStartDay;
  Hook<void()> LogFirstIAPAttribution;
  Hook<void(bool force)> PostData;
  Hook<void(int level)> TrackingLevel;
  Hook<void(int step, const std::string& name)> TrackingFunnel;
  // A table's text: the remote value, the A/B variant or the shipped resource. Without the hook,
  // the shipped resource.
  Hook<std::string(const std::string& key)> ConfigText;

  // After the save is loaded: the controllers that read it load theirs (purchases, decoration,
  // player segment, ads, backend, live-ops, in that order).
  Hook<void()> DataLoaded;
  Hook<void(const std::string& scene)> LoadScene;
  // Reloads the game through the scene loader; false when there is none.
  Hook<bool(const std::string& scene)> ForceLoadScene;

  // Daily tasks and missions.
  Hook<void()> PrepareDailyTasks;
  Hook<void()> SetUpListItemTaskRequiredType;
  Hook<void()> ResetNewDayDailyTasks;
  Hook<void()> CheckDailyTaskTimeOut;
  Hook<void()> ResetDailyTask;
  Hook<void()> CheckNewDailyUnlock;
  Hook<void()> ResetDailyMissions;

  // The board in play (if any) rechecks which items its tasks want.
  Hook<void()> CheckItemOnBoardTask;
  // A live achievement event counts `amount` of its kind.
  Hook<void(int kind, int amount)> AddAchievementValue;
  // Whether `packId` names a store pack.
  Hook<bool(const std::string& packId)> IsStorePack;

  // Screens: the first-discovery reward, a notification (false when no scene can show it), the
  // top bar's unlimited-energy look.
  Hook<void(const std::string& itemId, int level)> ShowDiscoveryReward;
  Hook<bool(const std::string& text)> ShowNotification;
  Hook<void(bool on)> ActiveUnlimitedEnergyUI;
};
