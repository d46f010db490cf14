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

class VeskTaskQuestDuration : public VeskDuration {
 public:
  VeskTaskQuestDuration() : VeskDuration("vesk_task_duration", VeskDurationMode::MultipleKey) {}
  static VeskTaskQuestDuration& GetInstance();
  static void StartTask(const std::string& task) { GetInstance().Start(task); }
  static int GetTaskDuration(const std::string& task) { return GetInstance().GetDuration(task); }
  static void RemoveTask(const std::string& task) { GetInstance().RemoveKey(task); }
};
