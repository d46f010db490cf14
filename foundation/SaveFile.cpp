#include "foundation/SaveFile.h"

#include "engine/Files.h"
#include "engine/Log.h"
#include "foundation/RecordJson.h"
#include "foundation/Utils.h"

std::string SaveFile::ToJson(const GameData& data) { return record_json::ToJson(data); }

std::string SaveFile::Scramble(const std::string& text, const std::string& key) {
  if (key.empty()) {
    engine::Log::Error("save key is not set; the save is not scrambled");
    return text;
  }
  for (unsigned char c : key)
    if (c >= 0x80) return Utils::XOROperator(text, key);
  // An ASCII character is one 16-bit unit and stays ASCII under an ASCII key: XOR the bytes
  // directly up to the first other character, then hand the rest over with the key turned to
  // the same position.
  const size_t k = key.size();
  std::string out(text.size(), '\0');
  size_t i = 0;
  for (; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) break;
    out[i] = static_cast<char>(c ^ static_cast<unsigned char>(key[i % k]));
  }
  if (i == text.size()) return out;
  out.resize(i);
  size_t shift = i % k;
  out += Utils::XOROperator(text.substr(i), key.substr(shift) + key.substr(0, shift));
  return out;
}

namespace {

bool IsLaterField(const std::string& name) {
  for (const char* later : GameData::kLaterFields)
    if (name == later) return true;
  return false;
}

// The first missing field that counts as damage (empty when none does).
std::string MissingFieldDamage(const record_json::Presence& presence) {
  for (const auto& name : presence.missing) {
    if (!IsLaterField(name)) return "field \"" + name + "\" is missing";
    if (!presence.unknown.empty())
      return "field \"" + name + "\" is missing and the unknown key \"" + presence.unknown.front() + "\" is there";
  }
  return {};
}

}  // namespace

std::string SaveFile::Encode(const GameData& data, const std::string& key) { return Scramble(ToJson(data), key); }

std::shared_ptr<GameData> SaveFile::Decode(const std::string& fileText, const std::string& key, std::string* error,
                                           std::string* damage) {
  auto data = std::make_shared<GameData>();
  record_json::Presence presence;
  try {
    if (!record_json::FromJson(Scramble(fileText, key), *data, error, damage, damage ? &presence : nullptr))
      return nullptr;
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return nullptr;
  }
  if (damage && damage->empty()) *damage = MissingFieldDamage(presence);
  return data;
}

bool SaveFile::Write(const std::string& path, const GameData& data, const std::string& key) {
  if (!engine::Files::WriteAtomic(path, Encode(data, key))) {
    engine::Log::Error("could not write " + path);
    return false;
  }
  return true;
}
