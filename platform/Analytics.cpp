#include "platform/Analytics.h"

#include <fstream>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace platform {

namespace {

void AppendLine(const std::string& path, const std::string& line) {
  if (path.empty()) return;
  std::ofstream out(path, std::ios::app | std::ios::binary);
  if (!out) {
    engine::Log::Warning("analytics: cannot append to " + path);
    return;
  }
  out << line << '\n';
}

std::string InPersistent(const char* name) {
  if (!engine::World::HasCurrent()) return {};
  return engine::Files::Join(engine::Paths::PersistentDataPath(), name);
}

}  // namespace

void Analytics::LogEvent(const std::string& name, const engine::OrderedJson& params) {
  engine::OrderedJson line = engine::OrderedJson::object();
  line["name"] = name;
  line["params"] = params.is_object() ? params : engine::OrderedJson::object();
  AppendLine(FilePath(), line.dump());
}

void Analytics::SetUserProperty(const std::string& name, const std::string& value) {
  engine::OrderedJson line = engine::OrderedJson::object();
  line["user_property"] = name;
  line["value"] = value;
  AppendLine(FilePath(), line.dump());
}

std::string Analytics::FilePath() { return InPersistent(kFileName); }

void Attribution::TrackEvent(const std::string& token, const engine::OrderedJson& partnerParams) {
  engine::OrderedJson line = engine::OrderedJson::object();
  line["token"] = token;
  line["partner"] = partnerParams.is_object() ? partnerParams : engine::OrderedJson::object();
  AppendLine(FilePath(), line.dump());
}

std::string Attribution::FilePath() { return InPersistent(kFileName); }

}  // namespace platform
