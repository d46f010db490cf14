#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"

namespace engine {

// Decoded picture pixels: RGBA, 8 bits a channel, rows from the top.
struct Texture2D {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  // Largest side Decode accepts.
  static constexpr int kMaxSide = 4096;
  // The picture kind from the first bytes: "png", "jpeg" or "" for anything else.
  static std::string PictureKind(const std::string& bytes);
  // Decodes PNG or JPEG bytes; null (and the reason in `error`) for anything else, a broken
  // picture or one larger than kMaxSide on a side.
  static std::shared_ptr<Texture2D> Decode(const std::string& bytes, std::string* error = nullptr);
};

// A graphic that draws a decoded picture, stretched over its rectangle; nothing without one.
class RawImage : public Graphic {
 public:
  std::shared_ptr<const Texture2D> texture;
};

}  // namespace engine
