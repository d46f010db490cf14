/*
 * Holds the texts of the current language and keeps displayed texts in step with it. The
 * constructor and SetLanguage both go through Load, which parses a locale file with LocaleTexts
 * and replaces the map only on success. The static functions act on the instance Get finds in the
 * current World. SetLanguage rewrites Text components by their old wording, then calls the
 * listeners; a LocalizedText is one of these while enabled and looks its key up again.
 */
#include "engine/Localization.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string_view>

#include "engine/Files.h"
#include "engine/JsonReader.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/ui/Graphic.h"

namespace engine {

namespace {
// The constructor reads this preference and SetLanguage writes it, so renaming it loses the saved
// choice.
const char* const kLanguagePref = "engine_language";
}  // namespace

// Read without a document: the last of duplicate keys counts, so a key whose last value is not a
// text is left out. Where the text is not plainly such an object the document path decides.
std::optional<std::map<std::string, std::string>> LocaleTexts(std::string_view text) {
  json_read::Cursor c(text);
  std::map<std::string, std::string> texts;
  bool empty = false;
  bool read = c.Open('{', '}', empty);
  std::string key, value;
  // A failed Open and an empty object both skip the loop; only the empty object leaves read true
  // and can return an empty map below.
  for (bool more = read && !empty; more;) {
    read = c.Key(key);
    if (read && c.Peek() == '"') {
      read = c.String(value);
      if (read) texts.insert_or_assign(std::move(key), std::move(value));
    } else if (read) {
      read = c.Skip(1);
      // Drops a text stored earlier under the same key: {"a":"x","a":1} ends without "a", as in
      // the document path.
      texts.erase(key);
    }
    if (!read || !c.Next('}', more)) {
      read = false;
      break;
    }
  }
  if (read && c.AtEnd()) return texts;
  return LocaleTextsByDocument(text);
}

std::optional<std::map<std::string, std::string>> LocaleTextsByDocument(std::string_view text) {
  // With exceptions turned off, bad text comes back as a discarded value instead of a throw.
  auto j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  std::map<std::string, std::string> texts;
  for (auto& [k, v] : j.items())
    if (v.is_string()) texts[k] = v.get<std::string>();
  return texts;
}

// The language chosen last time, else English.
Localization::Localization(World& world) : world_(world) {
  std::string saved = world_.GetPrefs().GetStringValue(kLanguagePref);
  if (!saved.empty() && Load(saved)) return;
  // When English fails to load too, texts_ stays empty and Text returns the keys themselves.
  if (!Load("en")) language_ = "en";
}

Localization& Localization::Get() { return World::Current().GetService<Localization>(); }

bool Localization::Load(const std::string& language) {
  // Refusing '/' keeps the file directly inside the locale folder.
  if (!Files::IsSafeRelativeName(language) || language.find('/') != std::string::npos) {
    Log::Warning("Localization: bad language name '" + language + "'");
    return false;
  }
  std::string path = Files::Join(Files::Join(world_.Config().dataPath, "locale"), language + ".json");
  auto text = Files::Read(path);
  if (!text) return false;
  auto texts = LocaleTexts(*text);
  if (!texts) {
    Log::Error("Localization: " + path + " is not a JSON object");
    return false;
  }
  texts_ = std::move(*texts);
  language_ = language;
  return true;
}

std::string Localization::Text(const std::string& key) {
  auto& l = Get();
  auto it = l.texts_.find(key);
  if (it != l.texts_.end()) return it->second;
  // The search keeps missed_ free of duplicates and in first-asked order; an empty key is not
  // recorded.
  if (!key.empty() && std::find(l.missed_.begin(), l.missed_.end(), key) == l.missed_.end()) l.missed_.push_back(key);
  return key;
}

const std::vector<std::string>& Localization::MissedKeys() { return Get().missed_; }

bool Localization::Has(const std::string& key) { return Get().texts_.count(key) > 0; }
const std::string& Localization::CurrentLanguage() { return Get().language_; }

bool Localization::SetLanguage(const std::string& language) {
  auto& l = Get();
  // Texts that show an old-language text are re-read in the new one, so texts written once
  // from a key follow the change too (LocalizedText listeners re-read theirs below).
  std::map<std::string, std::string> keyOf;
  // Must run before Load replaces texts_. With "ok" going from "Yes" to "Oui", a Text showing
  // "Yes" maps back to "ok" and then becomes "Oui".
  for (auto& [k, v] : l.texts_) keyOf.emplace(v, k);
  if (!l.Load(language)) return false;
  // Stored only after a successful load, so a name that failed to load does not replace the saved
  // one.
  l.world_.GetPrefs().SetStringValue(kLanguagePref, language);
  l.world_.GetPrefs().SaveNow();
  for (auto* t : l.world_.FindObjectsOfType<engine::Text>(true)) {
    auto it = keyOf.find(t->text);
    if (it == keyOf.end()) continue;
    if (auto nt = l.texts_.find(it->second); nt != l.texts_.end()) t->text = nt->second;
  }
  // Iterating a copy keeps the loop valid when a callback adds or removes listeners.
  auto snapshot = l.listeners_;
  for (auto& [id, fn] : snapshot)
    if (fn) fn();
  return true;
}

std::vector<std::string> Localization::Languages() {
  std::vector<std::string> out;
  std::error_code ec;
  std::filesystem::path dir = Files::Join(World::Current().Config().dataPath, "locale");
  // Passing ec makes a folder that cannot be opened give an empty list instead of an exception.
  for (auto& e : std::filesystem::directory_iterator(dir, ec))
    if (e.path().extension() == ".json") out.push_back(e.path().stem().string());
  std::sort(out.begin(), out.end());
  return out;
}

int Localization::AddListener(std::function<void()> fn) {
  auto& l = Get();
  // Ids start at 1, which lets LocalizedText use 0 for "not registered".
  int id = l.next_++;
  l.listeners_.emplace_back(id, std::move(fn));
  return id;
}

void Localization::RemoveListener(int id) {
  std::erase_if(Get().listeners_, [id](const auto& p) { return p.first == id; });
}

void LocalizedText::SetKey(const std::string& k) {
  key = k;
  Refresh();
}

void LocalizedText::Refresh() {
  if (auto* t = gameObject()->GetComponent<engine::Text>(); t && !key.empty()) t->text = Localization::Text(key);
}

void LocalizedText::OnEnable() {
  listener_ = Localization::AddListener([this] { Refresh(); });
  // The language may have changed while this was disabled and not listening.
  Refresh();
}

void LocalizedText::OnDisable() {
  if (listener_ && !GetWorld().TearingDown()) Localization::RemoveListener(listener_);
  listener_ = 0;
}

}  // namespace engine
