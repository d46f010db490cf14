/*
 * Reads shipped text and settings, and reports facts about the device. Settings are parsed once
 * per world by a service and then served from memory, with the caller's default for a missing key
 * or a value of another type. The device id is the one fact stored through Prefs, so asking for it
 * needs a current world.
 */
#include "engine/Resources.h"

#include <sys/utsname.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <random>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/World.h"

namespace engine {

std::optional<std::string> Resources::LoadText(const std::string& name) {
  if (!Files::IsSafeRelativeName(name)) {
    Log::Warning("resource name refused: '" + name + "'");
    return std::nullopt;
  }
  std::string base = Files::Join(Paths::DataPath(), name);
  // The first name that exists decides: with both Item.json and Item.txt present the .json one is
  // read, and a failed read does not fall through to the next.
  for (const char* ext : {".json", ".txt", ""}) {
    std::string p = base + ext;
    if (Files::Exists(p)) return Files::Read(p);
  }
  return std::nullopt;
}

namespace {
// data/settings.json, read once per world.
class SettingsCache : public WorldService {
 public:
  explicit SettingsCache(World& world) {
    auto text = Files::Read(Files::Join(world.Config().dataPath, "settings.json"));
    // On failure values stays an empty object, so lookups fall back to their defaults.
    if (!text) return;
    auto j = nlohmann::json::parse(*text, nullptr, false);
    if (!j.is_object()) {
      Log::Error("data/settings.json is not a JSON object");
      return;
    }
    values = std::move(j);
  }
  nlohmann::json values = nlohmann::json::object();
};

const nlohmann::json& LoadSettings() { return World::Current().GetService<SettingsCache>().values; }
}  // namespace

std::string Settings::GetString(const std::string& key, const std::string& def) {
  const auto& j = LoadSettings();
  auto it = j.find(key);
  if (it == j.end() || !it->is_string()) return def;
  return it->get<std::string>();
}

int Settings::GetInt(const std::string& key, int def) {
  const auto& j = LoadSettings();
  auto it = j.find(key);
  // Both 3.0 and "3" fail this test and give def.
  if (it == j.end() || !it->is_number_integer()) return def;
  return it->get<int>();
}

bool Settings::Has(const std::string& key) { return LoadSettings().contains(key); }

std::string Device::UniqueIdentifier() {
  const char* key = "engine_device_unique_id";
  std::string id = Prefs::GetString(key);
  if (!id.empty()) return id;
  std::random_device rd;
  std::uniform_int_distribution<int> hex(0, 15);
  // Builds 32 hex digits. They are saved at once below, so that the next run finds the same id.
  for (int i = 0; i < 32; ++i) id += "0123456789abcdef"[hex(rd)];
  Prefs::SetString(key, id);
  Prefs::Save();
  return id;
}

namespace {
std::string& ModelOverride() {
  static std::string model;
  return model;
}
}  // namespace

std::string Device::Model() { return ModelOverride().empty() ? "Desktop" : ModelOverride(); }

void Device::SetModel(const std::string& model) { ModelOverride() = model; }

std::string Device::OperatingSystem() {
  utsname u{};
  if (uname(&u) != 0) return "Linux";
  return std::string(u.sysname) + " " + u.release;
}

std::string Device::AppVersion() { return PLUMVALE_VERSION; }

std::string Device::Language() {
  const char* lang = std::getenv("LANG");
  if (!lang || !*lang) return "en";
  std::string l(lang);
  // Takes the first two characters: "en_US.UTF-8" gives "en", and "C" stays "C".
  return l.substr(0, std::min<size_t>(2, l.size()));
}

}  // namespace engine
