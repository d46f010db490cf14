#pragma once
#include <optional>
#include <string>

namespace engine {

// Text resources of the shipped data folder, by name: "Item_Data" is data/Item_Data.json
// (or .txt, or the bare name); "Liveops/liveops_config" is a file under data/Liveops/.
struct Resources {
  static std::optional<std::string> LoadText(const std::string& name);
};

// Implementer settings (keys, ids, addresses) from data/settings.json; never logged.
struct Settings {
  static std::string GetString(const std::string& key, const std::string& def = "");
  static int GetInt(const std::string& key, int def = 0);
  static bool Has(const std::string& key);
};

// Facts about the device the game runs on.
struct Device {
  // A random id generated once and kept in the preference store.
  static std::string UniqueIdentifier();
  static std::string Model();
  // Tests stand in other devices' model names (empty: the desktop's own).
  static void SetModel(const std::string& model);
  static std::string OperatingSystem();
  static std::string AppVersion();
  static std::string Language();
};

}  // namespace engine
