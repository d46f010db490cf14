#pragma once
#include <map>
#include <string>
#include <vector>

enum class VeskDurationMode { MultipleKey = 1, SingleKey = 2 };

// Seconds per key on the SDK's seconds counter, folded into the preference store at pause and quit.
class VeskDuration {
 public:
  VeskDuration(std::string keyData, VeskDurationMode mode, bool hasSave = true)
      : keyData(std::move(keyData)), mode(mode), hasSave(hasSave) {}
  virtual ~VeskDuration() = default;

  std::map<std::string, float> duration;
  std::vector<std::string> keys;
  std::map<std::string, float> dictStartTime;
  std::string keyData;
  VeskDurationMode mode;
  std::string lastKey;
  bool hasSave;

  virtual void OnLoadGame() { LoadDataFromCache(); }
  virtual void LoadDataFromCache();
  virtual void InitStartTime();
  virtual bool Exist(const std::string& key) const;
  virtual void ClearAll();
  virtual void Start(const std::string& key);
  virtual int End(const std::string& key);
  virtual int GetDuration(const std::string& key);
  virtual void RemoveKey(const std::string& key);
  virtual void SaveData();
  virtual void Set(const std::string& key, int value);
  virtual void SaveAllData();
  virtual void OnPauseChanged(bool pause);
  virtual void OnQuit() { SaveAllData(); }
  void InitStartTime(const std::string& key);

 protected:
  static float Now();
};

class VeskLevelDuration : public VeskDuration {
 public:
  VeskLevelDuration() : VeskDuration("vesk_level_duration", VeskDurationMode::SingleKey) {}
  static VeskLevelDuration& GetInstance();
  static void StartLevel(const std::string& level) { GetInstance().Start(level); }
  static int EndLevel(const std::string& level) { return GetInstance().End(level); }
};

class VeskLevelMiniGameDuration : public VeskDuration {
 public:
  VeskLevelMiniGameDuration() : VeskDuration("vesk_level_mini_game_duration", VeskDurationMode::SingleKey) {}
  static VeskLevelMiniGameDuration& GetInstance();
};

class DurationWatcher : public VeskDuration {
 public:
  DurationWatcher() : VeskDuration("DurationWatcher", VeskDurationMode::MultipleKey) {}
  static DurationWatcher& GetInstance();
  static void StartWatch(const std::string& key) { GetInstance().Start(key); }
  static int StopWatch(const std::string& key) { return GetInstance().End(key); }
};

class SingleDurationWatcher : public VeskDuration {
 public:
  SingleDurationWatcher() : VeskDuration("SingleDurationWatcher", VeskDurationMode::SingleKey, false) {}
  static SingleDurationWatcher& GetInstance();
};

// Pause bookkeeping shared by the session and total-play trackers: an in-app pause announced
// beforehand (a full-screen ad) counts by the wall clock.
class VeskPausedDuration : public VeskDuration {
 public:
  using VeskDuration::VeskDuration;
  bool isApplicationPaused = false;
  bool isMarkApplicationPause = false;
  double timeStartPause = 0;  // local wall-clock seconds since 1970; 0 = none pending
  int totalPauseTime = 0;

  void OnPauseChanged(bool pause) override;
  virtual void OnInAppPause();
  // The device's local date-time, as seconds since 1970.
  virtual double GetCurrentTime() const;
  // The announced in-app pause is over.
  virtual void OnApplicationResume();
  void CaculaTimePause();
  void Reset();

 protected:
  void StartPause();
};

class VeskSessionTime : public VeskPausedDuration {
 public:
  static inline const std::string key = "session_time";
  VeskSessionTime() : VeskPausedDuration("VeskSessionTime", VeskDurationMode::SingleKey, false) {}
  static VeskSessionTime& GetInstance();
  static void StartSession() { GetInstance().Start(key); }
  static void Restart();
  // The session's seconds plus the pending in-app seconds; ends the session.
  static int GetDuration();
  // Whether the first session report is still to be made on this install (nothing is written).
  static bool IsFirstSessionTime();
  // Marks the first report as made (after the server took it).
  static void MarkFirstSessionTimeSent();
  void OnLoadGame() override;
};

class VeskTotalTimePlay : public VeskPausedDuration {
 public:
  const std::string key = "time_play_no_pause";
  VeskTotalTimePlay() : VeskPausedDuration("VeskTotalTimePlay", VeskDurationMode::SingleKey) {}
  static VeskTotalTimePlay& GetInstance();
  static int GetTotalTimePlay() { return GetInstance().GetDuration(GetInstance().key); }
  void OnLoadGame() override;
  int GetDuration(const std::string& key) override;
};

class VeskTaskQuestDuration : public VeskDuration {
 public:
  VeskTaskQuestDuration() : VeskDuration("vesk_task_duration", VeskDurationMode::MultipleKey) {}
  static VeskTaskQuestDuration& GetInstance();
  static void StartTask(const std::string& task) { GetInstance().Start(task); }
  static int GetTaskDuration(const std::string& task) { return GetInstance().GetDuration(task); }
  static void RemoveTask(const std::string& task) { GetInstance().RemoveKey(task); }
};

// Every tracker back to empty (a new run of the process starts so; tests call it).
void ResetDurationTrackers();
