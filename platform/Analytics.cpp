/*
 * Turns analytics events, user properties, attribution events and ad revenue into single JSON
 * lines, appended to one file per service in the persistent folder. A call builds an ordered
 * object, Line makes it text, and AppendLine writes it to the path from FilePath. A failed step
 * yields an empty path or empty text, which AppendLine skips, so the caller isn't told that a
 * record was dropped. The device id takes another route and lives in the preferences.
 */
#include "platform/Analytics.h"

#include <fstream>
#include <random>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/World.h"

namespace platform {

namespace {

// The file is opened for each line and closed on return, so no handle is kept between calls.
void AppendLine(const std::string& path, const std::string& line) {
  if (path.empty() || line.empty()) return;
  std::ofstream out(path, std::ios::app | std::ios::binary);
  if (!out) {
    engine::Log::Warning("analytics: cannot append to " + path);
    return;
  }
  out << line << '\n';
}

// One JSON line; bytes that are not UTF-8 become U+FFFD rather than an error.
std::string Line(const engine::OrderedJson& j) {
  try {
    // Indent -1 puts the whole object on one line, and line breaks inside strings are escaped, so
    // one record can't spread over two lines.
    return j.dump(-1, ' ', false, engine::OrderedJson::error_handler_t::replace);
  } catch (const std::exception& e) {
    engine::Log::Warning(std::string("analytics: event not written: ") + e.what());
    return {};
  }
}

std::string InPersistent(const char* name) {
  // Without a current world there is no folder to ask for; the empty path makes AppendLine drop
  // the line.
  if (!engine::World::HasCurrent()) return {};
  return engine::Files::Join(engine::Paths::PersistentDataPath(), name);
}

}  // namespace

void Analytics::LogEvent(const std::string& name, const engine::OrderedJson& params) {
  engine::OrderedJson line = engine::OrderedJson::object();
  line["name"] = name;
  // A null, array or plain value is replaced by {}, so "params" is an object in every line.
  line["params"] = params.is_object() ? params : engine::OrderedJson::object();
  AppendLine(FilePath(), Line(line));
}

void Analytics::SetUserProperty(const std::string& name, const std::string& value) {
  engine::OrderedJson line = engine::OrderedJson::object();
  line["user_property"] = name;
  line["value"] = value;
  AppendLine(FilePath(), Line(line));
}

std::string Analytics::FilePath() { return InPersistent(kFileName); }

void Attribution::TrackEvent(const std::string& token, const engine::OrderedJson& partnerParams) {
  engine::OrderedJson line = engine::OrderedJson::object();
  line["token"] = token;
  line["partner"] = partnerParams.is_object() ? partnerParams : engine::OrderedJson::object();
  AppendLine(FilePath(), Line(line));
}

void Attribution::TrackAdRevenue(const AdRevenue& record) {
  engine::OrderedJson line = engine::OrderedJson::object();
  line["ad_revenue"] = record.source;
  line["revenue"] = record.revenue;
  line["currency"] = record.currency;
  line["network"] = record.network;
  line["unit"] = record.unit;
  if (!record.placement.empty()) line["placement"] = record.placement;
  AppendLine(FilePath(), Line(line));
}

std::string Attribution::FilePath() { return InPersistent(kFileName); }

// An empty stored value counts as no id. A new one is 32 random hex digits, and it is put in the
// preferences before it is returned, so later calls find it.
std::string Attribution::DeviceId() {
  const char* key = "attribution_device_id";
  std::string id = engine::Prefs::GetString(key);
  if (!id.empty()) return id;
  std::random_device rd;
  std::uniform_int_distribution<int> hex(0, 15);
  for (int i = 0; i < 32; ++i) id += "0123456789abcdef"[hex(rd)];
  engine::Prefs::SetString(key, id);
  engine::Prefs::SaveSoon();
  return id;
}

}  // namespace platform
