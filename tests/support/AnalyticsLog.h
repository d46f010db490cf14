#pragma once
#include <fstream>
#include <string>
#include <vector>

#include "engine/JsonUtility.h"
#include "platform/Analytics.h"

// Reads back the local analytics log of the current world: one JSON object per line.
inline std::vector<engine::OrderedJson> ReadAnalyticsLog(const std::string& path = platform::Analytics::FilePath()) {
  std::vector<engine::OrderedJson> out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line))
    if (!line.empty()) out.push_back(engine::OrderedJson::parse(line));
  return out;
}

// The logged events of one name, in order.
inline std::vector<engine::OrderedJson> AnalyticsEventsNamed(const std::string& name) {
  std::vector<engine::OrderedJson> out;
  for (auto& e : ReadAnalyticsLog())
    if (e.contains("name") && e["name"] == name) out.push_back(e);
  return out;
}
