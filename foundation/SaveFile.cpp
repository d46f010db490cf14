#include "foundation/SaveFile.h"

#include <cstdint>
#include <cstring>

#include "engine/Files.h"
#include "engine/Log.h"
#include "foundation/RecordJson.h"
#include "foundation/Utils.h"

std::string SaveFile::ToJson(const GameData& data) { return record_json::ToJson(data); }

std::string SaveFile::Scramble(std::string text, const std::string& key) {
  if (key.empty()) {
    engine::Log::Error("save key is not set; the save is not scrambled");
    return text;
  }
  for (unsigned char c : key)
    if (c >= 0x80) return Utils::XOROperator(text, key);
  // An ASCII character is one 16-bit unit and stays ASCII under an ASCII key: XOR the bytes
  // in place up to the first other character, eight at a time against the key repeated, then
  // hand the rest over with the key turned to the same position.
  const size_t k = key.size();
  std::string wide;
  wide.reserve(k + 8);
  while (wide.size() < k + 8) wide += key;
  const size_t n = text.size();
  char* p = text.data();
  size_t i = 0, j = 0;  // j == i % k
  for (; i + 8 <= n; i += 8) {
    uint64_t word, mask;
    std::memcpy(&word, p + i, 8);
    if (word & 0x8080808080808080ULL) break;
    std::memcpy(&mask, wide.data() + j, 8);
    word ^= mask;
    std::memcpy(p + i, &word, 8);
    j += 8;
    while (j >= k) j -= k;
  }
  for (; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(p[i]);
    if (c >= 0x80) break;
    p[i] = static_cast<char>(c ^ static_cast<unsigned char>(key[j]));
    if (++j == k) j = 0;
  }
  if (i == n) return text;
  std::string rest = Utils::XOROperator(text.substr(i), key.substr(j) + key.substr(0, j));
  text.resize(i);
  text += rest;
  return text;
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
