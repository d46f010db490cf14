#include "foundation/SaveFile.h"

#include "engine/Files.h"
#include "engine/Log.h"
#include "foundation/Utils.h"

std::string SaveFile::ToJson(const GameData& data) { return engine::JsonUtility::ToJson(data); }

std::string SaveFile::Scramble(const std::string& text, const std::string& key) {
  if (key.empty()) {
    engine::Log::Error("save key is not set; the save is not scrambled");
    return text;
  }
  return Utils::XOROperator(text, key);
}

std::string SaveFile::Encode(const GameData& data, const std::string& key) { return Scramble(ToJson(data), key); }

std::shared_ptr<GameData> SaveFile::Decode(const std::string& fileText, const std::string& key, std::string* error) {
  auto data = std::make_shared<GameData>();
  if (!engine::JsonUtility::FromJsonOverwrite(Scramble(fileText, key), *data, error)) return nullptr;
  return data;
}

bool SaveFile::Write(const std::string& path, const GameData& data, const std::string& key) {
  if (!engine::Files::WriteAtomic(path, Encode(data, key))) {
    engine::Log::Error("could not write " + path);
    return false;
  }
  return true;
}
