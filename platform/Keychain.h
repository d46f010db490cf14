#pragma once
#include <map>
#include <optional>
#include <string>

#include "engine/World.h"

namespace platform {

// Local stand-in for the platform's protected credential storage: named byte strings in
// "keychain.json" in the persistent folder, readable by the owner only, written atomically.
class Keychain : public engine::WorldService {
 public:
  explicit Keychain(engine::World& world);
  static Keychain& Get();

  void Set(const std::string& name, const std::string& bytes);
  std::optional<std::string> Find(const std::string& name) const;
  void Remove(const std::string& name);
  std::string FilePath() const { return path_; }
  static constexpr const char* kFileName = "keychain.json";

 private:
  void Write() const;
  std::string path_;
  std::map<std::string, std::string> entries_;
};

}  // namespace platform
