#pragma once
#include <memory>
#include <string>

#include "foundation/GameData.h"

// The save file format: the record's JSON text, each 16-bit character XORed with the key's
// character at the same position modulo the key length, stored as UTF-8 without a byte-order mark.
struct SaveFile {
  // The record's JSON text (also the cloud copy).
  static std::string ToJson(const GameData& data);
  // The scrambled text of the record.
  static std::string Encode(const GameData& data, const std::string& key);
  // The record of a file's text; null with the reason in `error` when the text yields none.
  // `damage` gets the first field that was read as its default because its value was of the
  // wrong kind or missing (empty when the text was whole). Only the record's later fields may be
  // missing, and only from a text that holds no unknown key (a mangled key name loses its field).
  static std::shared_ptr<GameData> Decode(const std::string& fileText, const std::string& key,
                                          std::string* error = nullptr, std::string* damage = nullptr);
  // Scrambles or unscrambles (the operation is its own inverse).
  static std::string Scramble(std::string text, const std::string& key);
  // Writes the record atomically (temporary file, flush, rename); false, logged, on failure.
  static bool Write(const std::string& path, const GameData& data, const std::string& key);
};
