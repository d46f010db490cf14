#pragma once
#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Localization.h"
#include "engine/World.h"
#include "engine/ui/Graphic.h"

// What the player could read as an untranslated key: texts on screen that hold a
// localisation key, LocalizedText keys without an English text, and every key that the
// look-up was asked for and did not have.
struct ScreenTexts {
  // A word that reads as a key: a known key prefix, an underscore and more.
  static bool LooksLikeKey(const std::string& text, std::string* which = nullptr) {
    static const std::regex key(R"((^|[^A-Za-z0-9_])((txt|name|des|title|lbl|msg|noti|tut|btn)_[A-Za-z0-9_]+))");
    std::smatch m;
    if (!std::regex_search(text, m, key)) return false;
    if (which) *which = m[2];
    return true;
  }

  // Adds what the world shows now to `out` (no duplicates).
  static void Collect(engine::World& world, std::vector<std::string>& out) {
    auto add = [&out](const std::string& s) {
      if (std::find(out.begin(), out.end(), s) == out.end()) out.push_back(s);
    };
    for (auto* t : world.FindObjectsOfType<engine::Text>(true)) {
      if (!t->gameObject()->ActiveInHierarchy()) continue;
      std::string k;
      if (LooksLikeKey(t->VisibleText(), &k)) add("shown: " + k + " (in \"" + t->gameObject()->name + "\")");
    }
    for (auto* l : world.FindObjectsOfType<engine::LocalizedText>(true))
      if (!l->key.empty() && !engine::Localization::Has(l->key)) add("LocalizedText: " + l->key);
    for (const auto& k : engine::Localization::MissedKeys()) add("asked for: " + k);
  }
};
