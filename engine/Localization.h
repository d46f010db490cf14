#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/World.h"

namespace engine {

// The texts of a locale file (keys whose value is not a text are left out); none when the
// text is not a JSON object. LocaleTextsByDocument is the same through a parsed document.
std::optional<std::map<std::string, std::string>> LocaleTexts(std::string_view text);
std::optional<std::map<std::string, std::string>> LocaleTextsByDocument(std::string_view text);

// Texts by key from data/locale/<language>.json (a flat object of key -> text); a missing
// key reads as the key itself. Listeners hear every language change.
class Localization : public WorldService {
 public:
  explicit Localization(World& world);
  static Localization& Get();

  static std::string Text(const std::string& key);
  static bool Has(const std::string& key);
  static const std::string& CurrentLanguage();
  // Loads the language's file (false and no change when it is missing or broken).
  static bool SetLanguage(const std::string& language);
  static std::vector<std::string> Languages();  // the files under data/locale/
  static int AddListener(std::function<void()> onChange);
  static void RemoveListener(int id);
  // Keys asked for by Text that the current language lacks, in first-asked order.
  static const std::vector<std::string>& MissedKeys();

 private:
  bool Load(const std::string& language);
  World& world_;
  std::string language_;
  std::map<std::string, std::string> texts_;
  std::vector<std::string> missed_;
  std::vector<std::pair<int, std::function<void()>>> listeners_;
  int next_ = 1;
};

// Keeps the Text on its object showing a key in the current language.
class LocalizedText : public Component {
 public:
  std::string key;
  void SetKey(const std::string& k);
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Refresh();
  int listener_ = 0;
};

}  // namespace engine
