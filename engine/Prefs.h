#pragma once
#include <map>
#include <string>
#include <variant>

namespace engine {

class FileWriter;

// The per-device preference store: int, float and string values by key, kept as a JSON file
// ("prefs.json") in the persistent folder and written atomically by Save.
class Prefs {
 public:
  explicit Prefs(std::string folder);

  int GetIntValue(const std::string& key, int def = 0) const;
  float GetFloatValue(const std::string& key, float def = 0) const;
  std::string GetStringValue(const std::string& key, const std::string& def = "") const;
  void SetIntValue(const std::string& key, int v) { values_[key] = v; }
  void SetFloatValue(const std::string& key, float v) { values_[key] = v; }
  void SetStringValue(const std::string& key, const std::string& v) { values_[key] = v; }
  bool Has(const std::string& key) const { return values_.count(key) != 0; }
  void Delete(const std::string& key) { values_.erase(key); }
  void Clear() { values_.clear(); }
  bool SaveNow() const;
  // A write asked for by SaveSoon and not yet queued.
  bool Unsaved() const { return saveAsked_; }
  // Queues the store's current bytes on the writer.
  void SaveQueued(FileWriter& writer);
  void Reload();
  std::string FilePath() const;

  // Static access to the current world's store, as game code uses it.
  static int GetInt(const std::string& key, int def = 0);
  static float GetFloat(const std::string& key, float def = 0);
  static std::string GetString(const std::string& key, const std::string& def = "");
  static void SetInt(const std::string& key, int v);
  static void SetFloat(const std::string& key, float v);
  static void SetString(const std::string& key, const std::string& v);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  // Writes the store now (through the world's writer, after any write of it queued before)
  // and waits until it is on disk; false when it could not be written.
  static bool Save();
  // Asks for a write at the end of the frame: many asks in a frame make one write, and the
  // frame does not wait for the disk.
  static void SaveSoon();

 private:
  std::string Serialise() const;
  std::string folder_;
  bool saveAsked_ = false;
  std::map<std::string, std::variant<int, float, std::string>> values_;
};

}  // namespace engine
