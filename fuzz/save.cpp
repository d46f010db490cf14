// The save file and its backup: the scrambled text as it lies on disk, and the same bytes
// read as the plain record text (the cloud copy), through the streaming record reader.
#include <nlohmann/json.hpp>

#include "engine/Files.h"
#include "foundation/RecordJson.h"
#include "foundation/SaveFile.h"
#include "fuzz/FuzzCommon.h"

namespace {
std::string key;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  // The scrambling key of the shipped settings, as the game reads it.
  auto text = engine::Files::Read(std::string(PLUMVALE_DATA_DIR) + "/settings.json");
  auto j = nlohmann::json::parse(text.value_or("{}"), nullptr, false);
  if (j.is_object() && j.contains("save_key") && j["save_key"].is_string()) key = j["save_key"].get<std::string>();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::string error, damage;
  SaveFile::Decode(bytes, key, &error, &damage);
  // The same bytes as the unscrambled text.
  if (auto record = SaveFile::Decode(SaveFile::Scramble(bytes, key), key, &error, &damage)) {
    // A record that loaded writes and reads back.
    std::string again = SaveFile::ToJson(*record);
    GameData copy;
    if (!record_json::FromJson(again, copy, &error)) __builtin_trap();
  }
  return 0;
}
