/*
 * Keeps int, float and string preferences in memory and turns them into JSON text and back. The
 * map values_ is filled at construction and again by Reload; the getters read that map and not the
 * disk, and the static calls forward to the store of World::Current(). A save writes the whole
 * store, either directly through SaveNow or as a snapshot queued on the world's FileWriter.
 */
#include "engine/Prefs.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/FileWriter.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace engine {

Prefs::Prefs(std::string folder) : folder_(std::move(folder)) { Reload(); }

std::string Prefs::FilePath() const { return Files::Join(folder_, "prefs.json"); }

void Prefs::Reload() {
  values_.clear();
  if (folder_.empty()) return;
  auto text = Files::Read(FilePath());
  if (!text) return;
  // With exceptions off, malformed text gives a discarded value, which is not an object either, so
  // both cases take the branch below.
  auto j = nlohmann::json::parse(*text, nullptr, false);
  if (!j.is_object()) {
    Log::Error("preferences file is unreadable; starting with none: " + FilePath());
    return;
  }
  // The JSON form picks the stored type: 3 becomes an int, 3.0 a float, and 3000000000 is logged
  // and left out.
  for (auto& [k, v] : j.items()) {
    // A number no int or float holds is left out: the key reads as the caller's default.
    if (v.is_number_unsigned() ? std::in_range<int>(v.get<uint64_t>())
                               : v.is_number_integer() && std::in_range<int>(v.get<int64_t>()))
      values_[k] = static_cast<int>(v.get<int64_t>());
    else if (v.is_number_float() && std::isfinite(v.get<double>()) &&
             std::fabs(v.get<double>()) <= std::numeric_limits<float>::max())
      values_[k] = v.get<float>();
    else if (v.is_string())
      values_[k] = v.get<std::string>();
    else if (v.is_number())
      Log::Warning("preference " + k + " holds a number out of range (" + v.dump() + "); it reads as the default");
  }
}

std::string Prefs::Serialise() const {
  // Starts as an object so that an empty store is written as {} and not null, which Reload would
  // reject.
  nlohmann::json j = nlohmann::json::object();
  // A float goes out as a double, so 2 is written as 2.0 and comes back as a float, not an int.
  for (auto& [k, v] : values_) {
    if (auto* i = std::get_if<int>(&v))
      j[k] = *i;
    else if (auto* f = std::get_if<float>(&v))
      j[k] = static_cast<double>(*f);
    else
      j[k] = std::get<std::string>(v);
  }
  // The replace handler puts U+FFFD in place of invalid UTF-8, where the default handler would
  // throw.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool Prefs::SaveNow() const {
  if (folder_.empty()) return false;
  return Files::WriteAtomic(FilePath(), Serialise());
}

// The bytes are taken here, so later changes need another request. The flag drops even without a
// folder, or Tick would ask again each frame.
void Prefs::SaveQueued(FileWriter& writer) {
  saveAsked_ = false;
  if (!folder_.empty()) writer.Write(FilePath(), Serialise());
}

int Prefs::GetIntValue(const std::string& key, int def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  // No conversion between types: a key stored as the float 1.5 gives def here.
  if (auto* i = std::get_if<int>(&it->second)) return *i;
  return def;
}

float Prefs::GetFloatValue(const std::string& key, float def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  if (auto* f = std::get_if<float>(&it->second)) return *f;
  return def;
}

std::string Prefs::GetStringValue(const std::string& key, const std::string& def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  return def;
}

int Prefs::GetInt(const std::string& key, int def) { return World::Current().GetPrefs().GetIntValue(key, def); }
float Prefs::GetFloat(const std::string& key, float def) {
  return World::Current().GetPrefs().GetFloatValue(key, def);
}
std::string Prefs::GetString(const std::string& key, const std::string& def) {
  return World::Current().GetPrefs().GetStringValue(key, def);
}
void Prefs::SetInt(const std::string& key, int v) { World::Current().GetPrefs().SetIntValue(key, v); }
void Prefs::SetFloat(const std::string& key, float v) { World::Current().GetPrefs().SetFloatValue(key, v); }
void Prefs::SetString(const std::string& key, const std::string& v) {
  World::Current().GetPrefs().SetStringValue(key, v);
}
bool Prefs::HasKey(const std::string& key) { return World::Current().GetPrefs().Has(key); }
void Prefs::DeleteKey(const std::string& key) { World::Current().GetPrefs().Delete(key); }
void Prefs::DeleteAll() { World::Current().GetPrefs().Clear(); }
bool Prefs::Save() {
  World& w = World::Current();
  Prefs& p = w.GetPrefs();
  // Without a folder nothing is queued, so there is no write to wait for.
  if (p.folder_.empty()) return false;
  p.SaveQueued(w.Writer());
  return w.Writer().Wait(p.FilePath());
}

void Prefs::SaveSoon() { World::Current().GetPrefs().saveAsked_ = true; }

}  // namespace engine
