#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/World.h"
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
  // The size a PNG or JPEG header declares; false when the header cannot be read.
  static bool PeekSize(const std::string& bytes, int& width, int& height);
  // Decodes PNG or JPEG bytes; null (and the reason in `error`) for anything else, a broken
  // picture or one whose header declares more than maxSide on a side (checked before decoding).
  static std::shared_ptr<Texture2D> Decode(const std::string& bytes, std::string* error = nullptr,
                                           int maxSide = kMaxSide);
  // PNG bytes of the picture; empty (and the reason in `error`) on failure.
  std::string EncodePng(std::string* error = nullptr) const;
  // A copy scaled to the given size (nearest pixel).
  std::shared_ptr<Texture2D> Scaled(int newWidth, int newHeight) const;
};

// Pictures made at run time and drawn under a sprite name: an Image whose sprite is a
// registered name shows the picture in place of the art of that name.
class PictureSprites : public WorldService {
 public:
  explicit PictureSprites(World&) {}
  static void Set(World& world, const std::string& name, std::shared_ptr<const Texture2D> picture);
  // Null when the name has no picture.
  static std::shared_ptr<const Texture2D> Find(World& world, const std::string& name);

 private:
  std::unordered_map<std::string, std::shared_ptr<const Texture2D>> pictures_;
};

// A graphic that draws a decoded picture, stretched over its rectangle; nothing without one.
class RawImage : public Graphic {
 public:
  std::shared_ptr<const Texture2D> texture;
};

}  // namespace engine
