/*
 * Turns the JSON look table into entries and resolves sprite names to looks. Parsing checks each
 * entry, skips the bad ones and indexes names without wildcards separately from the ordered list.
 * A lookup tries exact names before patterns, and a number captured by the pattern then chooses
 * the emoji, the colour and the badge text. Tables are kept by data folder for the whole run.
 */
#include "engine/render/LookTable.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/Files.h"
#include "engine/Log.h"

namespace engine {

void HsvToRgb(float h, float s, float v, unsigned char out[3]) {
  float c = v * s, x = c * (1 - std::abs(std::fmod(h / 60.f, 2.f) - 1)), m = v - c;
  float r = 0, g = 0, b = 0;
  if (h < 60) r = c, g = x;
  else if (h < 120) r = x, g = c;
  else if (h < 180) g = c, b = x;
  else if (h < 240) g = x, b = c;
  else if (h < 300) r = x, b = c;
  else r = c, b = x;
  out[0] = static_cast<unsigned char>((r + m) * 255);
  out[1] = static_cast<unsigned char>((g + m) * 255);
  out[2] = static_cast<unsigned char>((b + m) * 255);
}

namespace {

// Takes "#rrggbb" or "#rrggbbaa" and yields four bytes: "#ff8000" becomes 255, 128, 0, 255. On
// false `out` may hold part of a colour.
bool ParseColour(const std::string& s, std::vector<unsigned char>& out) {
  if (s.size() != 7 && s.size() != 9) return false;
  if (s[0] != '#') return false;
  out.clear();
  for (size_t i = 1; i < s.size(); i += 2) {
    auto hex = [](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      return -1;
    };
    int hi = hex(s[i]), lo = hex(s[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out.push_back(static_cast<unsigned char>(hi * 16 + lo));
  }
  if (out.size() == 3) out.push_back(255);
  return true;
}

// A soft pastel from the name, for looks whose colour only has to tell things apart.
void AutoColour(const std::string& name, unsigned char out[4]) {
  // std::hash promises equal results only within one run of the program.
  HsvToRgb(static_cast<float>(std::hash<std::string>{}(name) % 360), 0.35f, 0.92f, out);
  out[3] = 255;
}

const char* const kShapes[] = {"none", "round", "circle", "frame", "ring", "bubble", "web", "glow", "tile", "planks", "checker", "stripes"};

}  // namespace

// Matches the whole name by backtracking. The number is set on the way back from a full match, so
// a failed try leaves it alone, and with two "{n}" the first one's number stays.
bool LookTable::Match(const char* p, const char* s, long long& number, bool& hasNumber) {
  while (*p) {
    if (*p == '*') {
      // Shortest run first, so a following "{n}" takes the whole number.
      for (const char* t = s;; ++t) {
        if (Match(p + 1, t, number, hasNumber)) return true;
        if (!*t) return false;
      }
    }
    if (p[0] == '{' && p[1] == 'n' && p[2] == '}') {
      // The limit of 12 digits keeps the number within what std::stoll can return.
      const char* e = s;
      while (*e >= '0' && *e <= '9' && e - s < 12) ++e;
      // Longest run first, giving back digits when the rest fails: "{n}0" on "120" first tries
      // 120, then settles on 12.
      for (; e > s; --e) {
        if (Match(p + 3, e, number, hasNumber)) {
          number = std::stoll(std::string(s, e));
          hasNumber = true;
          return true;
        }
      }
      return false;
    }
    if (*p != *s) return false;
    ++p;
    ++s;
  }
  return *s == 0;
}

LookTable LookTable::Parse(const std::string& text, const std::string& source) {
  LookTable table;
  // Without exceptions, broken text comes back as a discarded value, tested next.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("looks") || !doc["looks"].is_array()) {
    Log::Warning("looks: " + source + " is not a look table");
    return table;
  }
  int index = -1;
  for (const auto& j : doc["looks"]) {
    // Counted before the checks, so the log gives an entry's place in the file, from zero, skipped
    // ones included.
    ++index;
    auto bad = [&](const std::string& why) {
      Log::Warning("looks: " + source + " entry " + std::to_string(index) + " skipped: " + why);
    };
    if (!j.is_object() || !j.contains("match") || !j["match"].is_string() || j["match"].get<std::string>().empty()) {
      bad("no match");
      continue;
    }
    Entry e;
    e.match = j["match"].get<std::string>();
    e.numbered = e.match.find("{n}") != std::string::npos;
    bool ok = true;
    if (j.contains("emoji")) {
      if (j["emoji"].is_string()) {
        e.emoji.push_back(j["emoji"].get<std::string>());
      } else if (j["emoji"].is_array()) {
        for (const auto& x : j["emoji"])
          if (x.is_string()) e.emoji.push_back(x.get<std::string>());
          else ok = false;
      } else {
        ok = false;
      }
    }
    if (j.contains("bg")) {
      std::vector<nlohmann::json> list;
      if (j["bg"].is_array()) list.assign(j["bg"].begin(), j["bg"].end());
      else list.push_back(j["bg"]);
      for (const auto& x : list) {
        std::vector<unsigned char> c;
        // "auto" beats colours listed beside it, because FindIn tests it first.
        if (x.is_string() && x.get<std::string>() == "auto") e.autoBg = true;
        else if (x.is_string() && ParseColour(x.get<std::string>(), c)) e.bg.push_back(c);
        else ok = false;
      }
    }
    if (!ok) {
      bad("bad emoji or colour");
      continue;
    }
    Look& b = e.base;
    // Without a shape given, a background makes the look round, and no background means no shape.
    b.shape = j.value("shape", std::string(e.bg.empty() && !e.autoBg ? "none" : "round"));
    if (std::find(std::begin(kShapes), std::end(kShapes), b.shape) == std::end(kShapes)) {
      bad("unknown shape " + b.shape);
      continue;
    }
    b.badge = j.value("badge", std::string());
    b.corner = j.value("corner", std::string("br"));
    b.size = std::clamp(j.value("size", 0.72f), 0.05f, 1.5f);
    b.alpha = std::clamp(j.value("alpha", 1.f), 0.f, 1.f);
    b.gray = j.value("gray", false);
    e.cycle = j.value("pick", std::string("level")) == "cycle";
    bool wild = e.numbered || e.match.find('*') != std::string::npos;
    // The current size is the index this entry gets from the push_back below. Of entries with the
    // same name the first wins.
    if (!wild && !table.exact_.count(e.match)) table.exact_[e.match] = table.entries_.size();
    table.entries_.push_back(std::move(e));
  }
  return table;
}

std::shared_ptr<const LookTable> LookTable::ForDataPath(const std::string& dataPath) {
  static std::map<std::string, std::shared_ptr<const LookTable>> tables;
  auto it = tables.find(dataPath);
  if (it != tables.end()) return it->second;
  std::string path = Files::Join(Files::Join(dataPath, "art"), "looks.json");
  auto table = std::make_shared<LookTable>();
  if (auto text = Files::Read(path)) *table = Parse(*text, path);
  // An empty table is kept too, so a missing file is not looked for again in this run.
  tables[dataPath] = table;
  return table;
}

bool LookTable::FindIn(const std::string& name, bool patterns, Look& out) const {
  const Entry* hit = nullptr;
  long long n = 0;
  bool hasNumber = false;
  if (!patterns) {
    if (auto it = exact_.find(name); it != exact_.end()) hit = &entries_[it->second];
  } else {
    for (const auto& e : entries_) {
      hasNumber = false;
      if (Match(e.match.c_str(), name.c_str(), n, hasNumber)) {
        hit = &e;
        break;
      }
    }
  }
  if (!hit) return false;
  auto pick = [&](size_t count) -> size_t {
    // An exact name has no number and takes the first item. With three items and number 4, "level"
    // gives index 2, the last, and "cycle" gives 4 % 3 = 1.
    if (count <= 1 || !hasNumber) return 0;
    auto c = static_cast<long long>(count);
    if (hit->cycle) return static_cast<size_t>(((n % c) + c) % c);
    return static_cast<size_t>(std::clamp<long long>(n - 1, 0, c - 1));
  };
  out = hit->base;
  out.emoji = hit->emoji.empty() ? "" : hit->emoji[pick(hit->emoji.size())];
  if (hit->autoBg) {
    AutoColour(name, out.bg);
  } else if (!hit->bg.empty()) {
    const auto& c = hit->bg[pick(hit->bg.size())];
    // ParseColour fills in a missing alpha, so this copies exactly the four bytes of Look::bg.
    std::copy(c.begin(), c.end(), out.bg);
  }
  // Only the first "{n}" is replaced, by nothing when the match has no number.
  if (auto at = out.badge.find("{n}"); at != std::string::npos)
    out.badge.replace(at, 3, hasNumber ? std::to_string(n) : "");
  return true;
}

bool LookTable::Find(const std::string& name, Look& out) const {
  // "icon_" + an id reads as the id unless the icon has an entry of its own.
  bool icon = name.rfind("icon_", 0) == 0 && name.size() > 5;
  std::string bare = icon ? name.substr(5) : "";
  // For "icon_well7" the order is the exact "icon_well7", the exact "well7", patterns on "well7",
  // then patterns on "icon_well7".
  if (FindIn(name, false, out) || (icon && FindIn(bare, false, out))) return true;
  return (icon && FindIn(bare, true, out)) || FindIn(name, true, out);
}

}  // namespace engine
