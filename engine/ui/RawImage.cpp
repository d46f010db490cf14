/*
 * Converts between PNG or JPEG bytes and plain RGBA pixels, resizes such pixels, and keeps named
 * pictures per world. Decode recognises the format by content, reads the declared size from the
 * header, and only then hands the bytes to SDL_image. Pixels are stored as tightly packed rows of
 * four bytes per pixel, which encoding and scaling rely on.
 */
#include "engine/ui/RawImage.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdint>
#include <cstring>

namespace engine {

// Looks at the leading bytes only, so a result does not mean that the rest can be decoded. Each
// length test guards the reads after it.
std::string Texture2D::PictureKind(const std::string& b) {
  static const unsigned char png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (b.size() >= sizeof png && std::memcmp(b.data(), png, sizeof png) == 0) return "png";
  if (b.size() >= 3 && static_cast<unsigned char>(b[0]) == 0xFF && static_cast<unsigned char>(b[1]) == 0xD8 &&
      static_cast<unsigned char>(b[2]) == 0xFF)
    return "jpeg";
  return "";
}

// Walks the header without decoding pixels. The outputs are written only when the result is true.
bool Texture2D::PeekSize(const std::string& b, int& width, int& height) {
  // Goes through unsigned char so that bytes from 0x80 up do not turn negative.
  auto at = [&b](size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(b[i])); };
  auto be16 = [&](size_t i) { return static_cast<long long>((at(i) << 8) | at(i + 1)); };
  // Computed in long long, so a value with the top bit set stays positive and the range check
  // below can reject it.
  auto be32 = [&](size_t i) { return (be16(i) << 16) | be16(i + 2); };
  const std::string kind = PictureKind(b);
  if (kind == "png") {
    // The first chunk is IHDR: width and height, 4 bytes each.
    if (b.size() < 24 || b.compare(12, 4, "IHDR") != 0) return false;
    // The offsets follow from 8 signature bytes, 4 of chunk length and 4 of chunk type; height
    // ends at byte 24.
    const long long w = be32(16), h = be32(20);
    if (w > INT32_MAX || h > INT32_MAX) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
  }
  if (kind != "jpeg") return false;
  // Segments from after the start marker up to the first frame header.
  size_t i = 2;
  // The bound covers the marker and its two length bytes. Each round moves forward by at least one
  // byte, so damaged data cannot loop forever.
  while (i + 3 < b.size()) {
    if (at(i) != 0xFF) return false;
    const unsigned marker = at(i + 1);
    if (marker == 0xFF) {  // fill byte
      ++i;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {  // no length
      i += 2;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) return false;  // image data before any frame header
    // The length counts its own two bytes, so anything below 2 is invalid. A segment at 2 with
    // length 16 puts the next one at 2 + 2 + 16 = 20.
    const size_t length = static_cast<size_t>(be16(i + 2));
    if (length < 2) return false;
    // C4, C8 and CC lie within the range of frame markers but do not start a frame.
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      // Seven bytes are the length, one byte of precision, then height and width, in that order.
      if (length < 7 || i + 9 > b.size()) return false;
      height = static_cast<int>(be16(i + 5));
      width = static_cast<int>(be16(i + 7));
      return true;
    }
    i += 2 + length;
  }
  return false;
}

// Returns null on failure and writes the reason if error is given; on success error is left
// untouched. maxSide limits each side, not the area.
std::shared_ptr<Texture2D> Texture2D::Decode(const std::string& bytes, std::string* error, int maxSide) {
  auto fail = [error](const std::string& why) -> std::shared_ptr<Texture2D> {
    if (error) *error = why;
    return nullptr;
  };
  const std::string kind = PictureKind(bytes);
  if (kind.empty()) return fail("not a PNG or JPEG picture");
  // The declared size is checked before the decoder allocates for it.
  int declaredW = 0, declaredH = 0;
  if (!PeekSize(bytes, declaredW, declaredH)) return fail("the picture's header cannot be read");
  if (declaredW <= 0 || declaredH <= 0 || declaredW > maxSide || declaredH > maxSide) return fail("picture too large");
  if (bytes.size() > static_cast<size_t>(INT32_MAX)) return fail("picture too large");
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return fail(SDL_GetError());
  // The 1 makes SDL_image close rw, on failure too, so it is not closed here.
  SDL_Surface* s = IMG_LoadTyped_RW(rw, 1, kind == "png" ? "PNG" : "JPG");
  if (!s) return fail(std::string("cannot decode the picture: ") + IMG_GetError());
  // Checked again on the real surface, since the first check trusted only the header.
  if (s->w <= 0 || s->h <= 0 || s->w > maxSide || s->h > maxSide) {
    SDL_FreeSurface(s);
    return fail("picture too large");
  }
  // RGBA32 means the bytes lie in the order R, G, B, A in memory on any byte order.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (!rgba) return fail(SDL_GetError());
  auto t = std::make_shared<Texture2D>();
  t->width = rgba->w;
  t->height = rgba->h;
  t->pixels.resize(static_cast<size_t>(t->width) * static_cast<size_t>(t->height) * 4);
  SDL_LockSurface(rgba);
  // Copied row by row because a surface row may be padded: pitch can exceed width * 4.
  for (int y = 0; y < t->height; ++y)
    std::memcpy(t->pixels.data() + static_cast<size_t>(y) * t->width * 4,
                static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                static_cast<size_t>(t->width) * 4);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return t;
}

std::string Texture2D::EncodePng(std::string* error) const {
  auto fail = [error](const std::string& why) {
    if (error) *error = why;
    return std::string();
  };
  // SDL will read the pixel buffer directly, so its size must match the dimensions exactly.
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
    return fail("no picture to encode");
  // The surface borrows the pixels instead of copying them, and freeing it leaves them alone.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pixels.data()), width, height, 32, width * 4,
                                                      SDL_PIXELFORMAT_RGBA32);
  if (!s) return fail(SDL_GetError());
  // Room for the raw pixels plus the format's overhead: even a picture that does not compress fits.
  const size_t raw = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  // The memory stream cannot grow, so the buffer is sized up front: 100 x 100 gives 40000 + 80 +
  // 200 + 8192 = 48472 bytes.
  std::vector<uint8_t> buffer(raw + raw / 500 + static_cast<size_t>(height) * 2 + 8192);
  SDL_RWops* rw = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
  if (!rw) {
    SDL_FreeSurface(s);
    return fail(SDL_GetError());
  }
  // The 0 keeps the stream open, because its position, read next, is the encoded size.
  const bool ok = IMG_SavePNG_RW(s, rw, 0) == 0;
  const Sint64 size = SDL_RWtell(rw);
  SDL_RWclose(rw);
  SDL_FreeSurface(s);
  if (!ok || size <= 0) return fail(std::string("cannot encode the picture: ") + IMG_GetError());
  return std::string(reinterpret_cast<const char*>(buffer.data()), static_cast<size_t>(size));
}

// Takes the nearest source pixel without blending: from width 4 to 2, columns 0 and 1 read 0 and
// 2. A size of zero or less on either side gives a texture without copied pixels, not null.
std::shared_ptr<Texture2D> Texture2D::Scaled(int newWidth, int newHeight) const {
  auto t = std::make_shared<Texture2D>();
  if (width <= 0 || height <= 0 || newWidth <= 0 || newHeight <= 0) return t;
  t->width = newWidth;
  t->height = newHeight;
  t->pixels.resize(static_cast<size_t>(newWidth) * static_cast<size_t>(newHeight) * 4);
  for (int y = 0; y < newHeight; ++y) {
    const int sy = static_cast<int>(static_cast<long long>(y) * height / newHeight);
    for (int x = 0; x < newWidth; ++x) {
      const int sx = static_cast<int>(static_cast<long long>(x) * width / newWidth);
      std::memcpy(t->pixels.data() + (static_cast<size_t>(y) * newWidth + x) * 4,
                  pixels.data() + (static_cast<size_t>(sy) * width + sx) * 4, 4);
    }
  }
  return t;
}

// A null picture removes the name. Holders of a replaced or removed picture keep it alive through
// their own pointer.
void PictureSprites::Set(World& world, const std::string& name, std::shared_ptr<const Texture2D> picture) {
  auto& self = world.GetService<PictureSprites>();
  if (picture)
    self.pictures_[name] = std::move(picture);
  else
    self.pictures_.erase(name);
}

std::shared_ptr<const Texture2D> PictureSprites::Find(World& world, const std::string& name) {
  auto& self = world.GetService<PictureSprites>();
  // Uses find, not the index operator, so asking for an unknown name adds no empty entry.
  auto it = self.pictures_.find(name);
  return it == self.pictures_.end() ? nullptr : it->second;
}

}  // namespace engine
