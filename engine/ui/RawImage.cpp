#include "engine/ui/RawImage.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstring>

namespace engine {

std::string Texture2D::PictureKind(const std::string& b) {
  static const unsigned char png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (b.size() >= sizeof png && std::memcmp(b.data(), png, sizeof png) == 0) return "png";
  if (b.size() >= 3 && static_cast<unsigned char>(b[0]) == 0xFF && static_cast<unsigned char>(b[1]) == 0xD8 &&
      static_cast<unsigned char>(b[2]) == 0xFF)
    return "jpeg";
  return "";
}

std::shared_ptr<Texture2D> Texture2D::Decode(const std::string& bytes, std::string* error) {
  auto fail = [error](const std::string& why) -> std::shared_ptr<Texture2D> {
    if (error) *error = why;
    return nullptr;
  };
  const std::string kind = PictureKind(bytes);
  if (kind.empty()) return fail("not a PNG or JPEG picture");
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return fail(SDL_GetError());
  SDL_Surface* s = IMG_LoadTyped_RW(rw, 1, kind == "png" ? "PNG" : "JPG");
  if (!s) return fail(std::string("cannot decode the picture: ") + IMG_GetError());
  if (s->w <= 0 || s->h <= 0 || s->w > kMaxSide || s->h > kMaxSide) {
    SDL_FreeSurface(s);
    return fail("picture too large");
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (!rgba) return fail(SDL_GetError());
  auto t = std::make_shared<Texture2D>();
  t->width = rgba->w;
  t->height = rgba->h;
  t->pixels.resize(static_cast<size_t>(t->width) * static_cast<size_t>(t->height) * 4);
  SDL_LockSurface(rgba);
  for (int y = 0; y < t->height; ++y)
    std::memcpy(t->pixels.data() + static_cast<size_t>(y) * t->width * 4,
                static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                static_cast<size_t>(t->width) * 4);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return t;
}

}  // namespace engine
