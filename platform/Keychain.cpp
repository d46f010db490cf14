/*
 * Keeps named byte strings in a map that mirrors one JSON file in the world's persistent folder.
 * The constructor loads the file once; after that, lookups use the map alone, and a change
 * rewrites the whole file through Write.
 */
#include "platform/Keychain.h"

#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "engine/Files.h"
#include "engine/Log.h"

namespace platform {

Keychain& Keychain::Get() { return engine::World::Current().GetService<Keychain>(); }

Keychain::Keychain(engine::World& world)
    : path_(engine::Files::Join(world.Config().persistentDataPath, kFileName)) {
  auto text = engine::Files::Read(path_);
  // No readable file means starting with no entries.
  if (!text) return;
  auto j = nlohmann::json::parse(*text, nullptr, false);
  if (!j.is_object()) {
    engine::Log::Warning("keychain: the stored entries are unreadable and were dropped");
    return;
  }
  // Values that aren't strings are skipped, and the next Write leaves them out of the file.
  for (auto& [name, value] : j.items())
    if (value.is_string()) entries_[name] = value.get<std::string>();
}

void Keychain::Set(const std::string& name, const std::string& bytes) {
  entries_[name] = bytes;
  Write();
}

std::optional<std::string> Keychain::Find(const std::string& name) const {
  auto it = entries_.find(name);
  if (it == entries_.end()) return std::nullopt;
  return it->second;
}

void Keychain::Remove(const std::string& name) {
  // Removing an unknown name doesn't touch the file.
  if (entries_.erase(name)) Write();
}

void Keychain::Write() const {
  nlohmann::json j = nlohmann::json::object();
  for (const auto& [name, value] : entries_) j[name] = value;
  // On failure the map keeps the change, so the next successful Write stores it too. After a
  // success the file is limited to its owner's reading and writing.
  if (!engine::Files::WriteAtomic(path_, j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace))) {
    engine::Log::Warning("keychain: entries not stored");
    return;
  }
  ::chmod(path_.c_str(), S_IRUSR | S_IWUSR);
}

}  // namespace platform
