/*
 * Turns the world's draw list into a frame on an SDL renderer, redrawing only what changed since
 * the last one. DrawFrame lists the items, Record turns them into flat commands, Push bounds these
 * and drops what is off screen, Dirty compares them with the commands kept from the frame before,
 * and Execute draws them, blending some pixels itself on software targets. Textures are cached by
 * name, size or text and stamped with frame_, and Evict frees stale ones after drawing. Commands
 * are compared by texture address, so destroying a texture that last frame may have used has to
 * clear lastValid_. Screenshots take the same path through a temporary Renderer on a memory
 * surface.
 */
#include "engine/render/Renderer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/EmojiArt.h"
#include "engine/render/Fonts.h"
#include "engine/render/LookCache.h"
#include "engine/render/LookTable.h"
#include "engine/ui/Button.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"

namespace engine {

namespace {

// The early return keeps repeated renderers from initialising SDL_ttf again. A failure is only
// logged, so a renderer can still be built and draw everything but text.
bool EnsureTtf() {
  if (TTF_WasInit()) return true;
  if (TTF_Init() != 0) {
    Log::Warning(std::string("text drawing off: ") + TTF_GetError());
    return false;
  }
  return true;
}

Uint8 ToByte(float v) { return static_cast<Uint8>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }

// Item ids look like "101_1_3" (chain, type, level), maybe with an "icon_" prefix.
bool ParseItemId(const std::string& name, std::string& chain, std::string& level) {
  // With the prefix gone, "icon_101_1_3" and "101_1_3" parse alike: chain "101_1", level "3".
  std::string s = name.rfind("icon_", 0) == 0 ? name.substr(5) : name;
  size_t a = s.find('_');
  if (a == std::string::npos) return false;
  size_t b = s.find('_', a + 1);
  // Exactly two underscores are required, so "101_1" and "101_1_3_4" are both refused.
  if (b == std::string::npos || s.find('_', b + 1) != std::string::npos) return false;
  auto digits = [](const std::string& p) {
    return !p.empty() && std::all_of(p.begin(), p.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  // Empty parts fail too, as in "101__3". The outputs are written only after this test, so a
  // refused name leaves them untouched.
  if (!digits(s.substr(0, a)) || !digits(s.substr(a + 1, b - a - 1)) || !digits(s.substr(b + 1))) return false;
  chain = s.substr(0, b);
  level = s.substr(b + 1);
  return true;
}

// Centres src across dst with its middle at row cy. A null src is ignored, because a text that
// could not be rendered arrives here as null.
void BlitCentered(SDL_Surface* dst, SDL_Surface* src, int cy) {
  if (!src) return;
  SDL_Rect d{(dst->w - src->w) / 2, cy - src->h / 2, src->w, src->h};
  // Too wide a text shrinks in proportion to leave 4 pixels on both sides: on a 128 pixel tile,
  // 200x40 becomes 120x24 at x = 4.
  if (src->w > dst->w - 8) {
    d.w = dst->w - 8;
    d.h = src->h * d.w / std::max(1, src->w);
    d.x = 4;
    d.y = cy - d.h / 2;
  }
  SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
  SDL_BlitScaled(src, nullptr, dst, &d);
}

// Grays the surface in place and keeps its alpha. Rows are read as Uint32, so the surface must
// have 32-bit pixels.
void Desaturate(SDL_Surface* s) {
  SDL_LockSurface(s);
  for (int y = 0; y < s->h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      Uint8 r, g, b, a;
      SDL_GetRGBA(row[x], s->format, &r, &g, &b, &a);
      // The weights add up to 1, so white stays white, while pure red (255, 0, 0) becomes 76.
      auto l = static_cast<Uint8>(0.3 * r + 0.59 * g + 0.11 * b);
      row[x] = SDL_MapRGBA(s->format, l, l, l, a);
    }
  }
  SDL_UnlockSurface(s);
}

}  // namespace

// Picks the colour and the texts of a generated tile from the name alone, so a name looks the same
// whenever it is asked for in a run. Items of one chain share a hue: "101_1_3" and "101_1_4" both
// hash "101_1" and differ only in the labels 3 and 4.
void GeneratedArt::Look(const std::string& name, unsigned char rgb[3], std::string& label, std::string& sub) {
  std::string chain, level;
  if (ParseItemId(name, chain, level)) {
    size_t h = std::hash<std::string>{}(chain);
    HsvToRgb(static_cast<float>(h % 360), 0.55f, 0.88f, rgb);
    label = level;
    sub = chain;
    return;
  }
  size_t h = std::hash<std::string>{}(name);
  HsvToRgb(static_cast<float>(h % 360), 0.35f, 0.80f, rgb);
  std::string s = name;
  // The prefixes are tried once each in this order, so "icon_btn_play" loses both but
  // "btn_icon_play" only the first. A name that is nothing but a prefix is kept, so the label does
  // not become empty.
  for (const char* prefix : {"icon_", "btn_", "img_", "bg_"})
    if (s.rfind(prefix, 0) == 0 && s.size() > std::char_traits<char>::length(prefix)) s = s.substr(std::char_traits<char>::length(prefix));
  // The folder goes after the prefixes, so "ui/bg_wood" is labelled "bg_wood": its prefix was not
  // at the start when they were tried.
  if (auto slash = s.rfind('/'); slash != std::string::npos && slash + 1 < s.size()) s = s.substr(slash + 1);
  label = s.substr(0, 8);
  sub.clear();
}

// Draws a rounded tile with its texts and returns a surface the caller must free, or null if none
// could be made. A null font only leaves out the text it was meant for.
SDL_Surface* GeneratedArt::Make(const std::string& name, TTF_Font* big, TTF_Font* small) {
  const int size = 128, radius = 26, border = 5;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  unsigned char rgb[3];
  std::string label, sub;
  Look(name, rgb, label, sub);
  SDL_LockSurface(s);
  for (int y = 0; y < size; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < size; ++x) {
      // Distance outside the rounded rectangle's inner box.
      float dx = std::max({0.f, radius - (x + 0.5f), (x + 0.5f) - (size - radius)});
      // dx and dy are zero inside the box that lies 26 pixels in from the sides, so d grows only
      // toward the rim and measures a true radius in the corners.
      float dy = std::max({0.f, radius - (y + 0.5f), (y + 0.5f) - (size - radius)});
      float d = std::sqrt(dx * dx + dy * dy);
      // Gives the rim a soft edge one pixel wide: halfway along a side the outermost pixel has d =
      // 25.5 and cover 1, while the corner pixel has d of about 36 and cover 0.
      float cover = std::clamp(radius - d + 0.5f, 0.f, 1.f);
      // The border is the outer 5 pixels, shaded to 62 percent: x = 4 halfway up a side gives d =
      // 21.5 and is edge, x = 5 gives 20.5 and is not.
      bool edge = d > radius - border || x < border || y < border || x >= size - border || y >= size - border;
      float k = edge ? 0.62f : 1.f;
      row[x] = SDL_MapRGBA(s->format, static_cast<Uint8>(rgb[0] * k), static_cast<Uint8>(rgb[1] * k),
                           static_cast<Uint8>(rgb[2] * k), static_cast<Uint8>(cover * 255));
    }
  }
  SDL_UnlockSurface(s);
  SDL_Color ink{40, 30, 30, 255};
  if (big && !label.empty()) {
    SDL_Surface* t = TTF_RenderUTF8_Blended(big, label.c_str(), ink);
    // With a chain line above it at row 24, the label moves down from row 64 to row 74.
    BlitCentered(s, t, sub.empty() ? size / 2 : size / 2 + 10);
    SDL_FreeSurface(t);
  }
  if (small && !sub.empty()) {
    SDL_Surface* t = TTF_RenderUTF8_Blended(small, sub.c_str(), ink);
    BlitCentered(s, t, 24);
    SDL_FreeSurface(t);
  }
  return s;
}

// ---------------------------------------------------------------- renderer

const char* Renderer::FontPath(bool bold) {
  return bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
              : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

// Neither the target nor the surface is owned; both must outlive the renderer. drawnOn is the
// surface a software target draws on, and when it is null DrawnPixels asks the target's window for
// one.
Renderer::Renderer(SDL_Renderer* target, SDL_Surface* drawnOn) : target_(target), drawnOn_(drawnOn) {
  EnsureTtf();
  SDL_RendererInfo info{};
  software_ = target_ && SDL_GetRendererInfo(target_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  // Blending here reads and writes 32-bit pixels; a window's surface says its format.
  blendable_ = software_;
  // A software target without a window keeps blendable_ set here; DrawnPixels checks the format of
  // the surface itself before touching it.
  if (SDL_Window* win = software_ ? SDL_RenderGetWindow(target_) : nullptr) {
    const Uint32 f = SDL_GetWindowPixelFormat(win);
    blendable_ = f == SDL_PIXELFORMAT_ARGB8888 || f == SDL_PIXELFORMAT_RGB888;
  }
}

// Must run before the SDL renderer is destroyed, since SDL frees a renderer's textures along with
// it and these pointers would then dangle.
Renderer::~Renderer() {
  for (auto& [k, t] : sprites_) {
    if (t.tex) SDL_DestroyTexture(t.tex);
    if (t.surf) SDL_FreeSurface(t.surf);
  }
  for (auto& [k, t] : sized_)
    if (t.tex) SDL_DestroyTexture(t.tex);
  for (auto& [k, t] : texts_)
    if (t.tex) SDL_DestroyTexture(t.tex);
  for (auto& [k, f] : fonts_)
    if (f) TTF_CloseFont(f);
  for (auto& [k, p] : pictures_)
    if (p.tex) SDL_DestroyTexture(p.tex);
}

// Copies the surface into a texture; the caller still owns the surface. On software targets an
// ARGB surface becomes a streaming texture, because BlendCopy has to lock it to read its pixels
// and hands other kinds back to SDL.
SDL_Texture* Renderer::MakeTexture(SDL_Surface* s) {
  if (!software_ || s->format->format != SDL_PIXELFORMAT_ARGB8888) return SDL_CreateTextureFromSurface(target_, s);
  SDL_Texture* tex = SDL_CreateTexture(target_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, s->w, s->h);
  if (!tex) return nullptr;
  void* pixels = nullptr;
  int pitch = 0;
  // If the lock fails, an ordinary texture still shows the sprite; it merely misses the blending
  // done here.
  if (SDL_LockTexture(tex, nullptr, &pixels, &pitch) != 0) {
    SDL_DestroyTexture(tex);
    return SDL_CreateTextureFromSurface(target_, s);
  }
  const size_t row = static_cast<size_t>(s->w) * 4;
  // Copied row by row because the texture and the surface may pad their rows differently.
  for (int y = 0; y < s->h; ++y)
    std::memcpy(static_cast<Uint8*>(pixels) + static_cast<size_t>(y) * pitch,
                static_cast<const Uint8*>(s->pixels) + static_cast<size_t>(y) * s->pitch, row);
  SDL_UnlockTexture(tex);
  return tex;
}

// Finds or makes the texture of a picture held in memory. The key is the picture's address, which
// a new picture may reuse once the old one is freed, so the weak source pointer must still lead to
// the same object before the cached texture counts. The pixels are uploaded once per picture.
SDL_Texture* Renderer::Picture(const std::shared_ptr<const Texture2D>& picture) {
  auto it = pictures_.find(picture.get());
  if (it != pictures_.end() && it->second.source.lock() == picture) return it->second.tex;
  if (it != pictures_.end()) {
    if (it->second.tex) SDL_DestroyTexture(it->second.tex);
    pictures_.erase(it);
    lastValid_ = false;  // a new texture may take the old one's address
  }
  PictureTex pt;
  pt.source = picture;
  // This surface only borrows the picture's bytes, which must be tightly packed RGBA rows of width
  // * 4 bytes. The texture takes its own copy, so the surface can go right after.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(picture->pixels.data()), picture->width,
                                                      picture->height, 32, picture->width * 4, SDL_PIXELFORMAT_RGBA32);
  if (s) {
    pt.tex = SDL_CreateTextureFromSurface(target_, s);
    SDL_FreeSurface(s);
    if (pt.tex) SDL_SetTextureBlendMode(pt.tex, SDL_BLENDMODE_BLEND);
  }
  // A failed texture is stored as null as well, so it is not tried again while the picture lives.
  return pictures_.emplace(picture.get(), pt).first->second.tex;
}

TTF_Font* Renderer::Font(int px, bool bold) {
  px = std::clamp(px, 4, 200);
  // Regular sizes get even keys and bold ones odd keys: 30 bold is 61, 30 regular is 60.
  int key = px * 2 + (bold ? 1 : 0);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  TTF_Font* f = Fonts::Open(FontPath(bold), px);
  // A missing bold face falls back to the regular one, so the text shows in the wrong weight
  // instead of not at all.
  if (!f && bold) f = Fonts::Open(FontPath(false), px);
  if (!f && !fontMissingLogged_) {
    fontMissingLogged_ = true;
    Log::Warning(std::string("no font at ") + FontPath(false) + ": texts are not drawn");
  }
  // Null is remembered too, which saves opening a missing file again for every text in every
  // frame.
  fonts_[key] = f;
  return f;
}

// Reads or makes a sprite's pixels, trying in turn the art folder's PNG, the look cache, a new
// emoji look and a generated tile. The caller owns the result. Passing a null deferred means the
// look is needed now, whatever the budget.
SDL_Surface* Renderer::SpriteSurface(const std::string& name, bool gray, bool* deferred) {
  SDL_Surface* surf = nullptr;
  // The name becomes part of a file path, so one that fails this test never reaches the disk and
  // goes on to the other sources.
  if (Files::IsSafeRelativeName(name) && World::HasCurrent()) {
    std::string path = Files::Join(Files::Join(World::Current().Config().dataPath, "art"), name + ".png");
    if (Files::Exists(path)) {
      surf = IMG_Load(path.c_str());
      if (!surf) Log::Warning("art: cannot read " + path + ": " + IMG_GetError());
    }
  }
  // Scaling and texture creation have their direct paths for ARGB8888 only. If the conversion
  // fails, surf is null and the next sources are tried.
  if (surf && surf->format->format != SDL_PIXELFORMAT_ARGB8888) {
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surf);
    surf = conv;
  }
  if (!surf && World::HasCurrent() && EmojiArt::Available()) {
    if (lookCache_) surf = lookCache_->Find(name);
    // A negative budget means no limit. With a budget of 4 ms and looks that take 3 ms, two are
    // made in a frame (0 and then 3 ms spent) and the third waits, since 6 ms are gone by then.
    if (!surf) {
      // At least one look a frame, so that any budget finishes; none in the frame that lifts
      // a whole-screen fill (the scene under it shows at once, its new looks soon after).
      if (deferred && lookBudgetMs_ >= 0 && (uncovering_ || (looksMade_ > 0 && lookSpentMs_ >= lookBudgetMs_))) {
        *deferred = true;
        return nullptr;
      }
      const Uint64 t0 = SDL_GetPerformanceCounter();
      surf = EmojiArt::Make(name, *LookTable::ForDataPath(World::Current().Config().dataPath), Font(30, true));
      ++looksMade_;
      lookSpentMs_ += static_cast<double>(SDL_GetPerformanceCounter() - t0) * 1000.0 /
                      static_cast<double>(SDL_GetPerformanceFrequency());
      if (surf && lookCache_) {
        lookCache_->Add(name, surf);
        // Restarts the quiet period that Evict waits for before it stores the cache, so a burst of
        // new looks is written once.
        lastLookAdded_ = frame_;
      }
    }
  }
  if (!surf) surf = GeneratedArt::Make(name, Font(52, true), Font(20, false));
  // Graying comes last and the look cache is asked by the plain name, so the gray variant needs no
  // cache entry of its own.
  if (surf && gray) Desaturate(surf);
  return surf;
}

// Returns the sprite's texture and its size. With makeTexture false the texture may be null while
// w and h are valid, which Record uses on software targets to learn the size without paying for a
// texture. If the look was deferred, both sizes are 0 and *deferred is set.
SDL_Texture* Renderer::Sprite(const std::string& name, bool gray, int* w, int* h, bool makeTexture, bool* deferred) {
  // A picture found for the name wins over art and looks, and it is drawn in its own colours even
  // when gray is asked for.
  if (World::HasCurrent())
    if (auto picture = PictureSprites::Find(World::Current(), name); picture && picture->width > 0 && picture->height > 0) {
      *w = picture->width;
      *h = picture->height;
      return Picture(picture);
    }
  std::string key = gray ? name + "#gray" : name;
  auto it = sprites_.find(key);
  if (it == sprites_.end()) {
    SpriteTex st;
    bool later = false;
    SDL_Surface* surf = SpriteSurface(name, gray, deferred ? &later : nullptr);
    // No entry is made for a deferred look, so the next frame asks for it again.
    if (later) {
      *deferred = true;
      *w = *h = 0;
      return nullptr;
    }
    if (surf) {
      st.w = surf->w;
      st.h = surf->h;
      st.surf = surf;
    }
    // Stored even when there is no surface: the size then stays 0 and Record skips the sprite
    // without another attempt.
    it = sprites_.emplace(key, st).first;
  }
  SpriteTex& st = it->second;
  if (!st.tex && st.surf && makeTexture) {
    st.tex = MakeTexture(st.surf);
    if (st.tex) SDL_SetTextureBlendMode(st.tex, SDL_BLENDMODE_BLEND);
    // Only software targets scale from the surface.
    if (!software_) {
      // A hardware target scales the texture itself, so the pixels in memory are no longer needed.
      SDL_FreeSurface(st.surf);
      st.surf = nullptr;
    }
  }
  *w = st.w;
  *h = st.h;
  return st.tex;
}

// Returns the sprite already scaled to w by h, which saves a software target from scaling it on
// every draw. Sprite must have been called for this name and gray first, since the source is
// looked up in sprites_; w and h must be above zero because they divide.
SDL_Texture* Renderer::SizedSprite(const std::string& name, bool gray, int w, int h) {
  std::string key = std::to_string(w) + "x" + std::to_string(h) + (gray ? "g|" : "|") + name;
  auto it = sized_.find(key);
  if (it != sized_.end()) {
    it->second.used = frame_;
    return it->second.tex;
  }
  auto src = sprites_.find(gray ? name + "#gray" : name);
  if (src == sprites_.end()) return nullptr;
  // A source let go while unused is read again (from the look cache when it has it).
  if (!src->second.surf) src->second.surf = SpriteSurface(name, gray);
  if (!src->second.surf) return nullptr;
  // Marks the source as in use, which keeps Evict from freeing its pixels for the next 300 frames.
  src->second.used = frame_;
  SizedTex st;
  st.used = frame_;
  // The same nearest-pixel scaling the software renderer does on each copy, done once.
  SDL_Surface* from = src->second.surf;
  // Each target pixel takes the source pixel the blitter's 16.16 stepping lands on. The
  // columns are worked out once; a row that takes the same source row as the one above is a copy.
  auto scale = [&](void* pixels, int pitch) {
    // Steps are 16.16 fixed point and start half a step in. From 128 to 64 pixels the step is 2.0
    // and the columns are 1, 3, 5; from 128 to 256 it is 0.5 and they are 0, 0, 1, 1. The last
    // position stays below the source width, so no read runs past a row.
    const uint64_t incx = (static_cast<uint64_t>(from->w) << 16) / static_cast<uint64_t>(w);
    const uint64_t incy = (static_cast<uint64_t>(from->h) << 16) / static_cast<uint64_t>(h);
    std::vector<uint32_t> column(static_cast<size_t>(w));
    uint64_t posx = incx / 2;
    for (int x = 0; x < w; ++x, posx += incx) column[static_cast<size_t>(x)] = static_cast<uint32_t>(posx >> 16);
    // All ones is no possible row number, so the first row is always scaled and lastOut is set
    // before anything copies from it.
    uint64_t posy = incy / 2, lastRow = ~uint64_t{0};
    const Uint32* lastOut = nullptr;
    for (int y = 0; y < h; ++y, posy += incy) {
      auto* drow = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels) + static_cast<size_t>(y) * pitch);
      if ((posy >> 16) == lastRow) {
        std::memcpy(drow, lastOut, static_cast<size_t>(w) * 4);
        continue;
      }
      lastRow = posy >> 16;
      const auto* srow = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(from->pixels) +
                                                         static_cast<size_t>(lastRow) * from->pitch);
      for (int x = 0; x < w; ++x) drow[x] = srow[column[static_cast<size_t>(x)]];
      lastOut = drow;
    }
  };
  // A streaming ARGB texture also lets BlendCopy handle tinted and faded copies of the scaled
  // sprite.
  if (software_ && from->format->format == SDL_PIXELFORMAT_ARGB8888) {
    // Scaled straight into the texture's own pixels.
    st.tex = SDL_CreateTexture(target_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    void* pixels = nullptr;
    int pitch = 0;
    if (st.tex && SDL_LockTexture(st.tex, nullptr, &pixels, &pitch) == 0) {
      scale(pixels, pitch);
      SDL_UnlockTexture(st.tex);
    } else if (st.tex) {
      SDL_DestroyTexture(st.tex);
      st.tex = nullptr;
    }
  } else if (SDL_Surface* to = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, from->format->format)) {
    scale(to->pixels, to->pitch);
    st.tex = SDL_CreateTextureFromSurface(target_, to);
    SDL_FreeSurface(to);
  }
  if (st.tex) SDL_SetTextureBlendMode(st.tex, SDL_BLENDMODE_BLEND);
  // A null texture is cached as well; Record then falls back to the sprite's full-size texture.
  return sized_.emplace(key, st).first->second.tex;
}

// Returns the texture of a text, drawn in white so that the colour set at each copy tints it; one
// entry thus serves every colour. The pointer leads into texts_ and must not be kept past the
// frame, because Evict erases unused entries.
Renderer::TextTex* Renderer::TextTexture(const std::string& text, int px, bool bold, int wrap) {
  // The key holds all that shapes the pixels: "Play" at 24 pixels, bold and unwrapped is
  // "24b0|Play".
  std::string key = std::to_string(px) + (bold ? "b" : "r") + std::to_string(wrap) + "|" + text;
  auto it = texts_.find(key);
  if (it != texts_.end()) {
    it->second.used = frame_;
    return &it->second;
  }
  // The texts of the start-up are kept in the look cache too: the next start shows them
  // without opening a font.
  const std::string cached = lookCache_ ? LookCache::kTextMark + key : std::string();
  SDL_Surface* s = lookCache_ ? lookCache_->Find(cached) : nullptr;
  if (!s) {
    TTF_Font* f = Font(px, bold);
    if (!f) return nullptr;
    SDL_Color white{255, 255, 255, 255};
    s = wrap > 0 ? TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white, static_cast<Uint32>(wrap))
                 : TTF_RenderUTF8_Blended(f, text.c_str(), white);
    if (!s) return nullptr;
    // Texts first made later are left out, so counters and other changing texts do not pile up in
    // the stored cache.
    if (lookCache_ && frame_ <= kStartupTextFrames) {
      lookCache_->Add(cached, s);
      lastLookAdded_ = frame_;
    }
  }
  TextTex t;
  t.tex = MakeTexture(s);
  t.w = s->w;
  t.h = s->h;
  t.used = frame_;
  SDL_FreeSurface(s);
  // A failure is not cached, so the text is tried again the next time it is drawn.
  if (!t.tex) return nullptr;
  SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
  return &texts_.emplace(key, t).first->second;
}

// The cache is opened for the current world's data folder; without a world it is switched off, and
// looks and texts are made afresh.
void Renderer::UseLookCache(const std::string& folder) {
  lookCache_ = World::HasCurrent() ? LookCache::Open(folder, World::Current().Config().dataPath) : nullptr;
}

// Frees what is no longer used and saves new looks. Ages are counted in frames, and the times
// named below take 60 frames as a second.
void Renderer::Evict() {
  // New looks are written once a second has passed without another.
  if (lookCache_ && lookCache_->Unsaved() && frame_ - lastLookAdded_ > 60) lookCache_->Store();
  if (lookCache_) lookCache_->Poll();
  // Checked every frame, unlike the once-a-second work below, so a released picture does not hold
  // its texture for long.
  std::erase_if(pictures_, [this](auto& entry) {
    if (!entry.second.source.expired()) return false;
    if (entry.second.tex) SDL_DestroyTexture(entry.second.tex);
    lastValid_ = false;  // it may have been drawn last frame
    return true;
  });
  // Texts and scaled sprites not drawn for two seconds go (a countdown makes a new text each
  // second). They were not drawn last frame, so the kept frame stays valid.
  if (frame_ % 60 != 0) return;
  if (lookCache_ && frame_ > 300) lookCache_->ReleaseFileBytes();
  // Looks are drawn at their drawn sizes: a source not scaled from for five seconds goes when
  // the look cache can give it back, and the emoji glyphs once no look was added for a while.
  if (software_ && lookCache_ && !lookCache_->Unsaved()) {
    for (auto& [key, st] : sprites_)
      if (st.surf && !st.tex && frame_ - st.used > 300) {
        SDL_FreeSurface(st.surf);
        st.surf = nullptr;
      }
    if (frame_ - lastLookAdded_ > 300) EmojiArt::DropGlyphs();
  }
  // Because the sweep runs only at multiples of 60, an entry last used in frame 10 survives the
  // sweep at 120 (age 110) and goes at 180 (age 170).
  std::erase_if(sized_, [this](auto& entry) {
    if (frame_ - entry.second.used <= 120) return false;
    if (entry.second.tex) SDL_DestroyTexture(entry.second.tex);
    return true;
  });
  std::erase_if(texts_, [this](auto& entry) {
    if (frame_ - entry.second.used <= 120) return false;
    if (entry.second.tex) SDL_DestroyTexture(entry.second.tex);
    return true;
  });
}

// Tells whether two commands give the same pixels. Floats are compared exactly, so the slightest
// move counts as a change. key and part are left to Dirty, which pairs the commands, and the
// bounds follow from the other fields and the screen size.
bool Renderer::Cmd::SameDrawing(const Cmd& o) const {
  return tex == o.tex && sx == o.sx && sy == o.sy && sw == o.sw && sh == o.sh && dx == o.dx && dy == o.dy &&
         dw == o.dw && dh == o.dh && angle == o.angle && flip == o.flip && r == o.r && g == o.g && b == o.b &&
         a == o.a && clipped == o.clipped && (!clipped || (cx == o.cx && cy == o.cy && cw == o.cw && ch == o.ch));
}

namespace {

// The boxes exclude their right and bottom edges, so 0..10 and 10..20 only touch and do not
// overlap.
bool Overlaps(int ax0, int ay0, int ax1, int ay1, int bx0, int by0, int bx1, int by1) {
  return ax0 < bx1 && bx0 < ax1 && ay0 < by1 && by0 < ay1;
}

}  // namespace

// Fills out with the boxes that differ from the last frame; empty means an equal frame. It returns
// false when surviving commands changed their order, since what lies on top may then differ
// anywhere and the whole frame has to be drawn.
bool Renderer::Dirty(std::vector<Box>& out) const {
  out.clear();
  auto add = [&](const Cmd& c) {
    if (c.bx0 < c.bx1 && c.by0 < c.by1) out.push_back({c.bx0, c.by0, c.bx1, c.by1});
  };
  // A command drawn otherwise: where it was and where it is. A plain fill that kept its colour
  // and three of its pixel edges (a progress bar growing) changes only the strip between the
  // fourth edge's old and new place (on an unscaled target, where its pixels are known).
  auto changed = [&](const Cmd& now, const Cmd& was) {
    if (plainTarget_ && !now.tex && !was.tex && now.r == was.r && now.g == was.g && now.b == was.b && now.a == was.a &&
        now.clipped == was.clipped && (!now.clipped || (now.cx == was.cx && now.cy == was.cy && now.cw == was.cw &&
                                                        now.ch == was.ch))) {
      // For a bar growing from 0..100 to 0..110, only x1 differs, so the strip is 100..110, or
      // 99..111 with the spare pixel.
      const Box p = FillPixels(now), q = FillPixels(was);
      const bool sameX0 = p.x0 == q.x0, sameX1 = p.x1 == q.x1, sameY0 = p.y0 == q.y0, sameY1 = p.y1 == q.y1;
      Box strip{0, 0, 0, 0};
      bool one = true;
      if (sameY0 && sameY1 && sameX0)
        strip = {std::min(p.x1, q.x1), p.y0, std::max(p.x1, q.x1), p.y1};
      else if (sameY0 && sameY1 && sameX1)
        strip = {std::min(p.x0, q.x0), p.y0, std::max(p.x0, q.x0), p.y1};
      else if (sameX0 && sameX1 && sameY0)
        strip = {p.x0, std::min(p.y1, q.y1), p.x1, std::max(p.y1, q.y1)};
      else if (sameX0 && sameX1 && sameY1)
        strip = {p.x0, std::min(p.y0, q.y0), p.x1, std::max(p.y0, q.y0)};
      else
        one = false;
      if (one) {
        // With a pixel to spare, inside where either may touch.
        strip = {std::max(strip.x0 - 1, std::min(now.bx0, was.bx0)), std::max(strip.y0 - 1, std::min(now.by0, was.by0)),
                 std::min(strip.x1 + 1, std::max(now.bx1, was.bx1)), std::min(strip.y1 + 1, std::max(now.by1, was.by1))};
        if (strip.x0 < strip.x1 && strip.y0 < strip.y1) out.push_back(strip);
        return;
      }
    }
    add(now);
    add(was);
  };
  // In most steady frames the same things come in the same order, and one pass over both lists
  // then does without the hash map.
  bool sameKeys = cmds_.size() == lastCmds_.size();
  for (size_t i = 0; sameKeys && i < cmds_.size(); ++i)
    sameKeys = cmds_[i].key == lastCmds_[i].key && cmds_[i].part == lastCmds_[i].part;
  if (sameKeys) {
    for (size_t i = 0; i < cmds_.size(); ++i)
      if (!cmds_[i].SameDrawing(lastCmds_[i])) changed(cmds_[i], lastCmds_[i]);
  } else {
    // Things came or went: what stayed must keep its order.
    struct KeyHash {
      // The particles of one system share a key and differ only in part, so the part is spread
      // over the bits before it is mixed in.
      size_t operator()(const std::pair<const void*, int>& k) const {
        return std::hash<const void*>{}(k.first) ^ (static_cast<size_t>(k.second) * 0x9e3779b97f4a7c15ULL);
      }
    };
    std::unordered_map<std::pair<const void*, int>, size_t, KeyHash> old;
    old.reserve(lastCmds_.size());
    for (size_t i = 0; i < lastCmds_.size(); ++i) old.emplace(std::make_pair(lastCmds_[i].key, lastCmds_[i].part), i);
    std::vector<char> kept(lastCmds_.size(), 0);
    long long lastIndex = -1;
    for (const Cmd& c : cmds_) {
      auto f = old.find({c.key, c.part});
      if (f == old.end()) {
        add(c);
        continue;
      }
      // With A, B, C before and C, A now, A's old index 0 comes after C's 2, so the order changed.
      // Additions and removals alone keep the indices rising.
      if (static_cast<long long>(f->second) < lastIndex) return false;
      lastIndex = static_cast<long long>(f->second);
      kept[f->second] = 1;
      if (!c.SameDrawing(lastCmds_[f->second])) changed(c, lastCmds_[f->second]);
    }
    // Whatever was not matched has gone, and its old place must be repainted with what lies
    // beneath.
    for (size_t i = 0; i < lastCmds_.size(); ++i)
      if (!kept[i]) add(lastCmds_[i]);
  }
  // Overlapping rectangles become one; many become their bounds.
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < out.size() && !merged; ++i)
      for (size_t j = i + 1; j < out.size(); ++j) {
        // After a merge the search starts over: the grown box may now reach one already passed,
        // and the erase has moved the later entries.
        Box& a = out[i];
        const Box& b = out[j];
        // Near misses join too, with 4 pixels of slack: 0..10 and 13..20 become 0..20, which is
        // cheaper than going through the commands twice.
        if (!Overlaps(a.x0 - 4, a.y0 - 4, a.x1 + 4, a.y1 + 4, b.x0, b.y0, b.x1, b.y1)) continue;
        a = {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
        out.erase(out.begin() + static_cast<long>(j));
        merged = true;
        break;
      }
  }
  if (out.size() > 16) {
    Box all = out.front();
    for (const Box& b : out) all = {std::min(all.x0, b.x0), std::min(all.y0, b.y0), std::max(all.x1, b.x1), std::max(all.y1, b.y1)};
    out.assign(1, all);
  }
  return true;
}

// Tells whether this item alone hides everything drawn before it. It has to be a plain, opaque,
// unturned and unclipped image, and every doubtful case answers false, because a wrong yes would
// leave things undrawn that should show.
bool Renderer::CoversScreen(const DrawItem& it, int w, int h) {
  if (it.kind != DrawItem::Kind::Graphic || it.clipped) return false;
  auto* img = dynamic_cast<Image*>(static_cast<Graphic*>(it.component));
  // A sprite may have transparent pixels and a partly filled image leaves a gap, so neither
  // counts.
  if (!img || !img->sprite.empty() || (img->type == Image::Type::Filled && img->fillAmount < 1)) return false;
  if (ToByte(img->color.a * it.alpha) != 255) return false;
  // Record fades a disabled control to 60 percent alpha, so its fill would let the scene through.
  // This test has to match the one there.
  if (auto* sel = it.object->GetComponent<Selectable>(); sel && (!sel->IsInteractable() || !it.interactable)) return false;
  for (GameObject* g = it.object; g; g = g->Parent())
    if (g->localRotation != 0) return false;
  // The pixels the software target fills: position and size cut to whole pixels (toward
  // zero); a hardware target covers at least those.
  const int x = static_cast<int>(it.screen.x), y = static_cast<int>(static_cast<float>(h) - it.screen.yMax());
  // Cutting to whole pixels is the strict reading: a width of 1919.6 gives 1919 and does not cover
  // a 1920 pixel screen.
  const int cw = static_cast<int>(it.screen.width), ch = static_cast<int>(it.screen.height);
  return x <= 0 && y <= 0 && x + cw >= w && y + ch >= h;
}

// Draws one frame and returns false when it equals the last one, in which case the target was left
// as it was.
bool Renderer::DrawFrame(World& world) {
  ++frame_;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(target_, &w, &h);
  Camera* cam = Camera::main();
  Color bg = cam ? cam->backgroundColor : Color{0.98f, 0.93f, 0.84f, 1};
  const unsigned char bgb[3] = {ToByte(bg.r), ToByte(bg.g), ToByte(bg.b)};
  // Must come before the draw list is built, because the list takes its screen rectangles from the
  // layout.
  RunLayout(world);
  {
    float sx = 1, sy = 1;
    SDL_Rect vp{};
    SDL_RenderGetScale(target_, &sx, &sy);
    SDL_RenderGetViewport(target_, &vp);
    // Asked anew each frame because the scale and viewport belong to the target and may be changed
    // from outside. Dirty's strips and DrawnPixels count in real pixels and hold only while this
    // is true.
    plainTarget_ = sx == 1 && sy == 1 && vp.x == 0 && vp.y == 0 && vp.w == w && vp.h == h;
  }
  cmds_.clear();
  ownBlends_ = 0;
  lookSpentMs_ = 0;
  looksMade_ = 0;
  looksPending_ = false;
  // What lies under an opaque fill of the whole screen (a loading screen over the scene being
  // built) is neither drawn nor rasterised. While the last frame's fill lay on an overlay
  // canvas, only the overlay canvases from its order up are listed; with no fill among them
  // the whole list is built.
  std::vector<DrawItem> list;
  size_t first = 0;
  bool covered = false;
  auto findCover = [&] {
    // Searched from the top down, so the uppermost full cover is found and the most items below it
    // are skipped.
    for (size_t i = list.size(); i-- > 0;)
      if (CoversScreen(list[i], w, h)) {
        first = i;
        return true;
      }
    first = 0;
    return false;
  };
  // The short list saves walking the hidden scene. If the cover has gone from it, the full list is
  // built below, so the guess costs time but never a wrong picture.
  if (coverOrderKnown_) {
    list = BuildDrawList(world, false, nullptr, &coverOrder_);
    covered = findCover();
  }
  if (!covered) {
    list = BuildDrawList(world);
    covered = findCover();
  }
  // Drawn over, the scene under the fill had nothing to show.
  uncovering_ = lastCovered_ && !covered;
  // Overwritten only after uncovering_ has compared it, and before Record runs, because
  // SpriteSurface reads uncovering_ to put off new looks.
  lastCovered_ = covered;
  coverOrderKnown_ = covered && list[first].overlay;
  if (coverOrderKnown_) coverOrder_ = list[first].batchOrder;
  for (size_t i = first; i < list.size(); ++i) Record(list[i], h);
  // The fill's own command comes first and writes every pixel: the background is not seen.
  const bool bgHidden = covered && !cmds_.empty() && cmds_.front().key == list[first].component &&
                        !cmds_.front().tex && cmds_.front().a == 255;

  std::vector<Box> dirty;
  // A new background colour does not matter when the fill hid the background in both frames.
  const bool bgChanged = std::memcmp(bgb, lastBg_, 3) != 0 && !(bgHidden && lastBgHidden_);
  // Dirty stands last, so it runs only when the kept commands belong to a frame of this size and
  // are still valid.
  bool whole = !retained_ || !lastValid_ || w != lastW_ || h != lastH_ || bgChanged || !Dirty(dirty);
  // A hardware target's back buffer is not kept after a present: only an equal frame is skipped.
  if (!whole && !software_ && !dirty.empty()) whole = true;
  // Dirty has merged overlapping boxes, so adding their areas counts no pixel twice.
  long long area = 0;
  if (!whole) {
    for (Box& b : dirty) {
      b = {std::max(0, b.x0), std::max(0, b.y0), std::min(w, b.x1), std::min(h, b.y1)};
      if (b.x0 < b.x1 && b.y0 < b.y1) area += static_cast<long long>(b.x1 - b.x0) * (b.y1 - b.y0);
    }
    // Most of the screen: drawing it whole costs less than the rectangles.
    if (area * 10 > static_cast<long long>(w) * h * 6) whole = true;
  }
  bool drew = true;
  SDL_RenderSetClipRect(target_, nullptr);
  if (whole) {
    SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(target_, bgb[0], bgb[1], bgb[2], 255);
    if (!bgHidden) SDL_RenderClear(target_);
    SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_BLEND);
    // The list runs from back to front, and Execute expects blend mode to be on, as it was set
    // just above.
    for (const Cmd& c : cmds_) Execute(c, nullptr);
    lastDrawnShare_ = 1;
  } else if (area == 0) {
    drew = false;
    lastDrawnShare_ = 0;
  } else {
    for (const Box& b : dirty) {
      if (b.x0 >= b.x1 || b.y0 >= b.y1) continue;
      SDL_Rect r{b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0};
      SDL_RenderSetClipRect(target_, &r);
      SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(target_, bgb[0], bgb[1], bgb[2], 255);
      // A fill is used here instead of a clear, because SDL_RenderClear ignores the clip rectangle
      // and would wipe the whole target.
      SDL_RenderFillRect(target_, &r);
      SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_BLEND);
      // All commands that touch the box are drawn again, not just the changed one, since the box
      // was wiped and whatever lies over or under must come back in order.
      for (const Cmd& c : cmds_)
        if (Overlaps(c.bx0, c.by0, c.bx1, c.by1, b.x0, b.y0, b.x1, b.y1)) Execute(c, &b);
    }
    lastDrawnShare_ = w > 0 && h > 0 ? static_cast<float>(area) / (static_cast<float>(w) * static_cast<float>(h)) : 1;
  }
  SDL_RenderSetClipRect(target_, nullptr);
  lastOwnBlends_ = ownBlends_;
  // This frame's commands become the ones to compare with, and the old vector's storage is reused
  // after the clear in the next frame.
  std::swap(cmds_, lastCmds_);
  lastValid_ = true;
  lastW_ = w;
  lastH_ = h;
  std::memcpy(lastBg_, bgb, 3);
  lastBgHidden_ = bgHidden;
  // Must follow the line that sets lastValid_: Evict may destroy a picture drawn in this frame and
  // clear the flag, and setting it afterwards would hide that.
  Evict();
  return drew;
}

// Works out the pixel box a command may touch and appends the command if any of it is on screen.
// Dirty and DrawFrame trust these bounds, so they may be too large but not too small.
void Renderer::Push(Cmd c, int screenW, int screenH) {
  float x0 = c.dx, y0 = c.dy, x1 = c.dx + c.dw, y1 = c.dy + c.dh;
  if (c.angle != 0) {
    // A turned rectangle stays inside the circle around its centre through the corners: for 60x80
    // the radius is 50, whatever the angle.
    float cx = c.dx + c.dw / 2, cy = c.dy + c.dh / 2, r = std::sqrt(c.dw * c.dw + c.dh * c.dh) / 2;
    x0 = cx - r, x1 = cx + r, y0 = cy - r, y1 = cy + r;
  }
  // Two spare pixels on every side absorb rounding at the edges.
  c.bx0 = static_cast<int>(std::floor(x0)) - 2;
  c.by0 = static_cast<int>(std::floor(y0)) - 2;
  c.bx1 = static_cast<int>(std::ceil(x1)) + 2;
  c.by1 = static_cast<int>(std::ceil(y1)) + 2;
  if (c.clipped) {
    c.bx0 = std::max(c.bx0, c.cx);
    c.by0 = std::max(c.by0, c.cy);
    c.bx1 = std::min(c.bx1, c.cx + c.cw);
    c.by1 = std::min(c.by1, c.cy + c.ch);
  }
  c.bx0 = std::max(c.bx0, 0);
  c.by0 = std::max(c.by0, 0);
  c.bx1 = std::min(c.bx1, screenW);
  c.by1 = std::min(c.by1, screenH);
  // A command that left the screen is thus missing from the list, and Dirty repaints its old place
  // as it does for anything that went.
  if (c.bx0 >= c.bx1 || c.by0 >= c.by1) return;  // nothing of it on screen
  cmds_.push_back(c);
}

// Draws one command, limited to its own clip rectangle and, when given, to the dirty box. It may
// leave the clip rectangle set; DrawFrame resets it after the last command.
void Renderer::Execute(const Cmd& c, const Box* within) {
  SDL_Rect clip{};
  bool hasClip = c.clipped || within;
  if (c.clipped) clip = {c.cx, c.cy, c.cw, c.ch};
  if (within) {
    SDL_Rect box{within->x0, within->y0, within->x1 - within->x0, within->y1 - within->y0};
    if (c.clipped) {
      if (!SDL_IntersectRect(&clip, &box, &clip)) return;
    } else {
      clip = box;
    }
  }
  // The direct blends come first. True also covers a command with nothing to draw, and false hands
  // it to SDL below.
  if (c.tex && BlendCopy(c, hasClip ? &clip : nullptr)) return;
  if (!c.tex && c.a != 255 && BlendFill(c, hasClip ? &clip : nullptr)) return;
  SDL_RenderSetClipRect(target_, hasClip ? &clip : nullptr);
  SDL_FRect d{c.dx, c.dy, c.dw, c.dh};
  if (!c.tex) {
    SDL_SetRenderDrawColor(target_, c.r, c.g, c.b, c.a);
    // An opaque fill blended gives its own colour: written straight, many times faster.
    if (c.a == 255) SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_NONE);
    SDL_RenderFillRectF(target_, &d);
    if (c.a == 255) SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_BLEND);
    return;
  }
  // Tint and alpha are state of the texture, which several commands may share, so they are set
  // anew for each copy.
  SDL_SetTextureColorMod(c.tex, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(c.tex, c.a);
  SDL_Rect s{c.sx, c.sy, c.sw, c.sh};
  // A negative width is Record's mark for the whole texture.
  if (c.sw < 0) {
    SDL_RenderCopyExF(target_, c.tex, nullptr, &d, c.angle, nullptr, static_cast<SDL_RendererFlip>(c.flip));
  } else {
    SDL_RenderCopyExF(target_, c.tex, &s, &d, c.angle, nullptr, static_cast<SDL_RendererFlip>(c.flip));
  }
}

namespace {

// x / 255 for x in [0, 255 * 255], without a division.
inline Uint32 Div255(Uint32 x) { return (x + 1 + (x >> 8)) >> 8; }

// SDL's modulated blend of one ARGB pixel, per channel: tint, fade, premultiply by the alpha,
// then over the target. A channel times 255 / 255 is itself, and a transparent pixel leaves
// the target as it is, so no pixel needs a branch.
inline Uint32 BlendPixel(Uint32 sp, Uint32 dp, Uint32 mr, Uint32 mg, Uint32 mb, Uint32 ma) {
  // White at ma = 128 over opaque black: sA is 128, the colours become 128, inv is 127 and the
  // alpha 128 + 127 = 255, so the result is 0xff808080.
  const Uint32 sA = Div255((sp >> 24) * ma);
  const Uint32 sR = Div255(Div255(((sp >> 16) & 0xff) * mr) * sA), sG = Div255(Div255(((sp >> 8) & 0xff) * mg) * sA),
               sB = Div255(Div255((sp & 0xff) * mb) * sA);
  const Uint32 inv = 255 - sA;
  const Uint32 dR = sR + Div255(inv * ((dp >> 16) & 0xff)), dG = sG + Div255(inv * ((dp >> 8) & 0xff)),
               dB = sB + Div255(inv * (dp & 0xff)), dA = sA + Div255(inv * (dp >> 24));
  // No channel passes 255, since the source part is at most sA and the target part at most 255 -
  // sA; nothing spills into the next channel.
  return (dA << 24) | (dR << 16) | (dG << 8) | dB;
}

#if defined(__SSE2__)
// Every product is at most 255 * 255, so the channels fit 16-bit lanes.
inline __m128i Div255x8(__m128i x) {
  // The largest sum is 65025 + 1 + 254 = 65280, which still fits an unsigned 16-bit lane.
  return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
}
// Two pixels (B, G, R, A each) at once.
inline __m128i BlendTwo(__m128i s, __m128i d, __m128i mods) {
  const __m128i alphaLanes = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
  const __m128i m = Div255x8(_mm_mullo_epi16(s, mods));  // tinted and faded
  // 0xff picks lane 3 of each half four times, and lane 3 holds alpha in the B, G, R, A order.
  const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(m, 0xff), 0xff);  // its alpha in every lane
  // The colours times the alpha; the alpha times 255 (itself).
  const __m128i pm = Div255x8(_mm_mullo_epi16(m, _mm_or_si128(_mm_andnot_si128(alphaLanes, a), alphaLanes)));
  const __m128i inv = _mm_sub_epi16(_mm_set1_epi16(255), a);
  return _mm_add_epi16(pm, Div255x8(_mm_mullo_epi16(d, inv)));
}
#endif

// `keep`: the bits of a target pixel that are stored (a target without alpha gets zero there).
void BlendRows(const Uint8* src, int srcPitch, Uint8* dst, int dstPitch, int w, int h, Uint32 mr, Uint32 mg, Uint32 mb,
               Uint32 ma, Uint32 keep) {
  for (int row = 0; row < h; ++row) {
    const auto* s = reinterpret_cast<const Uint32*>(src + static_cast<size_t>(row) * static_cast<size_t>(srcPitch));
    auto* d = reinterpret_cast<Uint32*>(dst + static_cast<size_t>(row) * static_cast<size_t>(dstPitch));
    int i = 0;
#if defined(__SSE2__)
    const auto m16 = [](Uint32 v) { return static_cast<short>(v); };
    const __m128i mods = _mm_set_epi16(m16(ma), m16(mr), m16(mg), m16(mb), m16(ma), m16(mr), m16(mg), m16(mb));
    const __m128i zero = _mm_setzero_si128();
    const __m128i kept = _mm_set1_epi32(static_cast<int>(keep));
    // Four pixels at a time, with unaligned access because a clipped row may start anywhere. Of 10
    // pixels, 8 go through here and 2 through the plain loop, which rounds the same way, so no
    // seam shows.
    for (; i + 4 <= w; i += 4) {
      const __m128i sp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
      const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
      const __m128i lo = BlendTwo(_mm_unpacklo_epi8(sp, zero), _mm_unpacklo_epi8(dp, zero), mods);
      const __m128i hi = BlendTwo(_mm_unpackhi_epi8(sp, zero), _mm_unpackhi_epi8(dp, zero), mods);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_and_si128(_mm_packus_epi16(lo, hi), kept));
    }
#endif
    for (; i < w; ++i) d[i] = BlendPixel(s[i], d[i], mr, mg, mb, ma) & keep;
  }
}

// SDL's blended fill of one colour: the colour premultiplied by its alpha, over the target
// taken at (255 - alpha) / 255 (a target without alpha counts as opaque; nothing is stored there).
void FillRows(Uint8* dst, int dstPitch, int w, int h, Uint32 r, Uint32 g, Uint32 b, Uint32 a, Uint32 keep) {
  // These do not depend on the target and are worked out once per fill. Red 255 at alpha 51 gives
  // pr = 51 and inv = 204, so a target red of 100 becomes 80 + 51 = 131.
  const Uint32 pr = Div255(r * a), pg = Div255(g * a), pb = Div255(b * a), inv = 255 - a;
  const bool withAlpha = (keep >> 24) != 0;
  for (int row = 0; row < h; ++row) {
    auto* d = reinterpret_cast<Uint32*>(dst + static_cast<size_t>(row) * static_cast<size_t>(dstPitch));
    int i = 0;
#if defined(__SSE2__)
    const auto s16 = [](Uint32 v) { return static_cast<short>(v); };
    const __m128i add = _mm_set_epi16(s16(a), s16(pr), s16(pg), s16(pb), s16(a), s16(pr), s16(pg), s16(pb));
    const __m128i times = _mm_set1_epi16(s16(inv));
    // Without alpha in the target, its alpha lanes count as 255 (what is stored there is cleared).
    const __m128i opaque = withAlpha ? _mm_setzero_si128() : _mm_set1_epi32(static_cast<int>(0xff000000u));
    const __m128i kept = _mm_set1_epi32(static_cast<int>(keep));
    const __m128i zero = _mm_setzero_si128();
    for (; i + 4 <= w; i += 4) {
      const __m128i dp = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i)), opaque);
      const __m128i lo = _mm_add_epi16(Div255x8(_mm_mullo_epi16(_mm_unpacklo_epi8(dp, zero), times)), add);
      const __m128i hi = _mm_add_epi16(Div255x8(_mm_mullo_epi16(_mm_unpackhi_epi8(dp, zero), times)), add);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_and_si128(_mm_packus_epi16(lo, hi), kept));
    }
#endif
    // Takes the pixels left over from the groups of four, or the whole row where SSE2 is not built
    // in.
    for (; i < w; ++i) {
      const Uint32 dp = d[i], da = withAlpha ? dp >> 24 : 255;
      const Uint32 out = ((Div255(inv * da) + a) << 24) | ((Div255(inv * ((dp >> 16) & 0xff)) + pr) << 16) |
                         ((Div255(inv * ((dp >> 8) & 0xff)) + pg) << 8) | (Div255(inv * (dp & 0xff)) + pb);
      d[i] = out & keep;
    }
  }
}

// The bits a target pixel stores (a target without alpha keeps zero there).
Uint32 StoredBits(const SDL_Surface* s) { return s->format->format == SDL_PIXELFORMAT_ARGB8888 ? 0xffffffffu : 0x00ffffffu; }

// Does no range check: x and y must lie inside the surface, which ClipToTarget sees to, and pixels
// are 4 bytes wide.
Uint8* PixelsAt(SDL_Surface* s, int x, int y) {
  return static_cast<Uint8*>(s->pixels) + static_cast<size_t>(y) * static_cast<size_t>(s->pitch) + static_cast<size_t>(x) * 4;
}

}  // namespace

// Returns the surface under the target when its pixels may be written directly, or null to leave
// the work to SDL. A scaled or shifted target, or one drawing into a texture, would put command
// coordinates in the wrong place.
SDL_Surface* Renderer::DrawnPixels() {
  if (!blendable_ || sdlBlending_ || !plainTarget_ || SDL_GetRenderTarget(target_)) return nullptr;
  SDL_Surface* s = drawnOn_;
  // The window's surface is fetched on each call and not kept, because SDL replaces it when the
  // window is resized.
  if (!s)
    if (SDL_Window* win = SDL_RenderGetWindow(target_)) s = SDL_GetWindowSurface(win);
  if (!s || !s->pixels || (s->format->format != SDL_PIXELFORMAT_ARGB8888 && s->format->format != SDL_PIXELFORMAT_RGB888))
    return nullptr;
  return s;
}

// Cuts r in place to the surface and, if given, the clip rectangle. False means nothing is left to
// draw.
bool Renderer::ClipToTarget(const SDL_Surface* s, const SDL_Rect* clip, SDL_Rect& r) {
  SDL_Rect bounds{0, 0, s->w, s->h}, box = bounds;
  if (clip && !SDL_IntersectRect(clip, &bounds, &box)) return false;
  return SDL_IntersectRect(&r, &box, &r) == SDL_TRUE;
}

Renderer::Box Renderer::FillPixels(const Cmd& c) {
  // Where SDL fills: the corner cut toward zero, at least a pixel each way.
  const int x = static_cast<int>(c.dx), y = static_cast<int>(c.dy);
  // A fill at 10.7 with width 5.9 covers pixels 10 to 14, and one with width 0.4 still covers one
  // pixel.
  return {x, y, x + std::max(static_cast<int>(c.dw), 1), y + std::max(static_cast<int>(c.dh), 1)};
}

// Fills with a translucent colour directly in memory. True means done, including when nothing was
// visible; false means nothing was written and SDL should draw it.
bool Renderer::BlendFill(const Cmd& c, const SDL_Rect* clip) {
  SDL_Surface* dst = DrawnPixels();
  if (!dst) return false;
  const Box px = FillPixels(c);
  SDL_Rect r{px.x0, px.y0, px.x1 - px.x0, px.y1 - px.y0};
  if (c.a == 0 || !ClipToTarget(dst, clip, r)) return true;
  SDL_RenderFlush(target_);  // what is queued lands first
  if (SDL_MUSTLOCK(dst) && SDL_LockSurface(dst) != 0) return false;
  FillRows(PixelsAt(dst, r.x, r.y), dst->pitch, r.w, r.h, c.r, c.g, c.b, c.a, StoredBits(dst));
  if (SDL_MUSTLOCK(dst)) SDL_UnlockSurface(dst);
  ++ownBlends_;
  return true;
}

// Blends an unscaled, unturned, tinted or faded copy directly in memory, with the same meaning of
// true and false as BlendFill. The tests run from cheap to dear, and nothing is flushed or locked
// until the copy is known to qualify.
bool Renderer::BlendCopy(const Cmd& c, const SDL_Rect* clip) {
  if (c.angle != 0 || c.flip != 0) return false;
  // Untinted opaque copies take SDL's own fast blitter, which rounds differently.
  if ((c.r & c.g & c.b & c.a) == 255) return false;
  // Only a streaming texture can be locked, and BlendRows reads its pixels as ARGB.
  Uint32 format = 0;
  int access = 0, tw = 0, th = 0;
  if (SDL_QueryTexture(c.tex, &format, &access, &tw, &th) != 0 || format != SDL_PIXELFORMAT_ARGB8888 ||
      access != SDL_TEXTUREACCESS_STREAMING)
    return false;
  SDL_BlendMode mode = SDL_BLENDMODE_NONE;
  if (SDL_GetTextureBlendMode(c.tex, &mode) != 0 || mode != SDL_BLENDMODE_BLEND) return false;
  // Where SDL puts it: the source cut to the texture, the place cut to whole pixels (toward
  // zero); only an unscaled copy is blended here.
  SDL_Rect src{0, 0, tw, th};
  if (c.sw >= 0) {
    SDL_Rect asked{c.sx, c.sy, c.sw, c.sh}, whole{0, 0, tw, th};
    if (!SDL_IntersectRect(&asked, &whole, &src)) return true;
  }
  const int dw = static_cast<int>(c.dw), dh = static_cast<int>(c.dh);
  // Compared in whole pixels, so a width of 64.7 still counts as unscaled for a 64 pixel source.
  if (dw != src.w || dh != src.h) return false;
  if (!(c.dw > 0 && c.dh > 0)) return true;
  SDL_Surface* dst = DrawnPixels();
  if (!dst) return false;
  // Then cut to the clip rectangle and the target, moving the source along.
  SDL_Rect at{static_cast<int>(c.dx), static_cast<int>(c.dy), src.w, src.h};
  const int x0 = at.x, y0 = at.y;
  if (!ClipToTarget(dst, clip, at)) return true;
  // Whatever was cut off on the left or top is skipped in the source as well: a copy at x = -10
  // starts at 0 and reads from source column 10.
  const int sx = src.x + at.x - x0, sy = src.y + at.y - y0;

  void* pixels = nullptr;
  int pitch = 0;
  SDL_RenderFlush(target_);  // what is queued lands first
  // DrawnPixels has made sure of a software target, where locking gives the texture's own pixels,
  // so they can be read as well as written.
  if (SDL_LockTexture(c.tex, nullptr, &pixels, &pitch) != 0) return false;
  if (SDL_MUSTLOCK(dst) && SDL_LockSurface(dst) != 0) {
    // The texture must not stay locked, since SDL will be asked to draw it next.
    SDL_UnlockTexture(c.tex);
    return false;
  }
  const auto* from = static_cast<const Uint8*>(pixels) + static_cast<size_t>(sy) * static_cast<size_t>(pitch) +
                     static_cast<size_t>(sx) * 4;
  BlendRows(from, pitch, PixelsAt(dst, at.x, at.y), dst->pitch, at.w, at.h, c.r, c.g, c.b, c.a, StoredBits(dst));
  if (SDL_MUSTLOCK(dst)) SDL_UnlockSurface(dst);
  SDL_UnlockTexture(c.tex);
  ++ownBlends_;
  return true;
}

// Turns one item into commands without drawing anything, though it may create the textures they
// need. An item that is empty, invisible or has no texture adds nothing.
void Renderer::Record(const DrawItem& it, int screenH) {
  auto toSdl = [screenH](const Rect& r) {
    // Items measure y upward from the bottom and SDL downward from the top: on a screen 1080 high,
    // a rectangle at y = 100 with height 50 starts at 1080 - 150 = 930.
    return SDL_FRect{r.x, static_cast<float>(screenH) - r.yMax(), r.width, r.height};
  };
  if (it.screen.width <= 0 || it.screen.height <= 0) return;
  int screenW = 0, outH = 0;
  SDL_GetRendererOutputSize(target_, &screenW, &outH);
  Cmd base;
  // The component identifies the command from frame to frame; together with part it lets Dirty
  // find the same thing in the last frame.
  base.key = it.component;
  if (it.clipped) {
    SDL_FRect c = toSdl(it.clip);
    SDL_Rect ci{static_cast<int>(std::floor(c.x)), static_cast<int>(std::floor(c.y)), static_cast<int>(std::ceil(c.w)),
                static_cast<int>(std::ceil(c.h))};
    if (ci.w <= 0 || ci.h <= 0) return;
    base.clipped = true;
    base.cx = ci.x, base.cy = ci.y, base.cw = ci.w, base.ch = ci.h;
  }
  // The alpha of col is not used here; callers pass the final alpha separately, already multiplied
  // by the item's.
  auto copy = [&](SDL_Texture* tex, const SDL_Rect* src, const SDL_FRect& d, float angle, int flip, Color col,
                  float alpha) {
    Cmd c = base;
    c.tex = tex;
    if (src) {
      c.sx = src->x, c.sy = src->y, c.sw = src->w, c.sh = src->h;
    } else {
      c.sw = c.sh = -1;
    }
    c.dx = d.x, c.dy = d.y, c.dw = d.w, c.dh = d.h;
    c.angle = angle;
    c.flip = flip;
    c.r = ToByte(col.r), c.g = ToByte(col.g), c.b = ToByte(col.b), c.a = ToByte(alpha);
    Push(c, screenW, outH);
  };
  auto fillRect = [&](const SDL_FRect& d, Color col, float alpha, int part) {
    Cmd c = base;
    c.part = part;
    c.dx = d.x, c.dy = d.y, c.dw = d.w, c.dh = d.h;
    c.r = ToByte(col.r), c.g = ToByte(col.g), c.b = ToByte(col.b), c.a = ToByte(alpha);
    Push(c, screenW, outH);
  };
  SDL_FRect dst = toSdl(it.screen);
  float angle = 0;
  // Turns add up along the parents. SDL turns clockwise for positive angles, hence the minus sign
  // where the copies are made.
  for (GameObject* g = it.object; g; g = g->Parent()) angle += g->localRotation;

  Color col{1, 1, 1, 1};
  std::string sprite;
  std::string material;
  bool flip = false;
  if (it.kind == DrawItem::Kind::Particles) {
    auto* ps = static_cast<ParticleSystem*>(it.component);
    float t = ps->time();
    float cx = dst.x + dst.w / 2, cy = dst.y + dst.h / 2, reach = std::max(dst.w, dst.h) / 2;
    for (int i = 0; i < ps->maxParticles; ++i) {
      // Particles keep no state: time and index give their place. With lifetime 2, time 1 and i =
      // 3, the age is fmod(2.11, 2) = 0.11 and life 0.055, close to the centre. A lifetime of 0 or
      // less puts them all halfway out.
      float life = ps->startLifetime > 0 ? std::fmod(t + i * 0.37f, ps->startLifetime) / ps->startLifetime : 0.5f;
      float ang = static_cast<float>(i) * 2.399963f;
      SDL_FRect p{cx + std::cos(ang) * reach * life - 3, cy + std::sin(ang) * reach * life - 3, 6, 6};
      // The index as part keeps the particles apart in Dirty, as they all share the component's
      // key.
      fillRect(p, ps->color, ps->color.a * it.alpha, i);
    }
    return;
  }
  if (it.kind == DrawItem::Kind::Sprite) {
    auto* s = static_cast<SpriteRenderer*>(it.component);
    col = s->color;
    sprite = s->sprite;
    flip = s->flipX;
  } else {
    auto* g = static_cast<Graphic*>(it.component);
    col = g->color;
    material = g->material;
    if (auto* sel = it.object->GetComponent<Selectable>(); sel && (!sel->IsInteractable() || !it.interactable)) {
      col.r *= 0.78f;
      col.g *= 0.78f;
      col.b *= 0.78f;
      col.a *= 0.6f;
    }
    if (auto* txt = dynamic_cast<Text*>(g)) {
      std::string shown = Text::WithoutMarkup(txt->VisibleText());
      if (shown.empty()) return;
      auto* rt = txt->rectTransform();
      // Screen pixels per layout unit: a rectangle 200 wide shown 400 pixels wide gives 2, so font
      // size 18 is rendered at 36 and stays sharp instead of being stretched.
      float unit = rt && rt->rect().width > 0 ? it.screen.width / rt->rect().width : 1.f;
      int px = std::max(4, static_cast<int>(std::lround(txt->fontSize * unit)));
      const int wrapWidth = txt->wrap ? std::max(1, static_cast<int>(dst.w)) : 0;
      TextTex* tt = TextTexture(shown, px, txt->bold, wrapWidth);
      if (!tt) return;
      // A text being revealed is placed as the whole text is, so its letters stay where they land.
      TextTex* whole = tt;
      if (!txt->characterAlpha.empty())
        if (std::string all = Text::WithoutMarkup(txt->text); all != shown)
          if (TextTex* full = TextTexture(all, px, txt->bold, wrapWidth)) whole = full;
      float k = 1;
      // Best fit only shrinks, because k starts at 1, and it measures the whole text so that the
      // size does not jump during a reveal.
      if (txt->bestFit) k = std::min({1.f, dst.w / static_cast<float>(whole->w), dst.h / static_cast<float>(whole->h)});
      float tw = whole->w * k, th = whole->h * k;
      int a = static_cast<int>(txt->alignment);
      // Alignments count three to a row: 5 gives column 2 and row 1, so fx = 1 and fy = 0.5, the
      // right edge at middle height.
      float fx = (a % 3) * 0.5f, fy = (a / 3) * 0.5f;
      SDL_FRect d{dst.x + (dst.w - tw) * fx, dst.y + (dst.h - th) * fy, tt->w * k, tt->h * k};
      copy(tt->tex, nullptr, d, -angle, SDL_FLIP_NONE, col, col.a * it.alpha);
      return;
    }
    if (auto* raw = dynamic_cast<RawImage*>(g)) {
      if (!raw->texture || raw->texture->width <= 0 || raw->texture->height <= 0) return;
      SDL_Texture* tex = Picture(raw->texture);
      if (!tex) return;
      copy(tex, nullptr, dst, -angle, SDL_FLIP_NONE, col, col.a * it.alpha);
      return;
    }
    if (auto* img = dynamic_cast<Image*>(g)) sprite = img->sprite;
  }
  float alpha = col.a * it.alpha;
  // Left before any sprite is fetched, so a faded-out item makes no texture or look.
  if (alpha <= 0.001f) return;

  // Fill: a horizontal or vertical share of the rectangle (radial fills as vertical).
  bool useSrc = false;
  float fill = 1;
  int method = 0, origin = 0;
  if (it.kind == DrawItem::Kind::Graphic)
    if (auto* img = dynamic_cast<Image*>(static_cast<Graphic*>(it.component)); img && img->type == Image::Type::Filled) {
      fill = Clamp01(img->fillAmount);
      method = img->fillMethod == Image::FillMethod::Horizontal ? 0 : 1;
      origin = img->fillOrigin;
      useSrc = true;
    }
  if (fill <= 0) return;

  if (sprite.empty()) {
    SDL_FRect d = dst;
    if (useSrc) {
      if (method == 0) {
        d.w *= fill;
        // Origin 1 keeps the right edge in place, so the bar grows leftward.
        if (origin == 1) d.x = dst.x + dst.w - d.w;
      } else {
        d.h *= fill;
        // Origin 0 grows upward from the bottom, and y points down here: with height 100 and fill
        // 0.3, the 30 pixels start 70 lower.
        if (origin == 0) d.y = dst.y + dst.h - d.h;
      }
    }
    fillRect(d, col, alpha, 0);
    return;
  }
  // Nothing of it on screen: its look is not drawn (nor rasterised) at all.
  {
    float x0 = dst.x, y0 = dst.y, x1 = dst.x + dst.w, y1 = dst.y + dst.h;
    if (angle != 0) {
      // A turned part of the rectangle (a fill) stays within its whole diagonal of the centre.
      float cx = dst.x + dst.w / 2, cy = dst.y + dst.h / 2, r = std::sqrt(dst.w * dst.w + dst.h * dst.h);
      x0 = cx - r, x1 = cx + r, y0 = cy - r, y1 = cy + r;
    }
    // Uses the same margins and clipping as Push, so what is dropped here would have been dropped
    // there, only after its texture was made.
    int bx0 = std::max(static_cast<int>(std::floor(x0)) - 2, 0), by0 = std::max(static_cast<int>(std::floor(y0)) - 2, 0);
    int bx1 = std::min(static_cast<int>(std::ceil(x1)) + 2, screenW), by1 = std::min(static_cast<int>(std::ceil(y1)) + 2, outH);
    if (base.clipped) {
      bx0 = std::max(bx0, base.cx), by0 = std::max(by0, base.cy);
      bx1 = std::min(bx1, base.cx + base.cw), by1 = std::min(by1, base.cy + base.ch);
    }
    if (bx0 >= bx1 || by0 >= by1) return;
  }
  int tw = 0, th = 0;
  const bool gray = material == "Gray";
  // On software targets the sprite's own texture is made only when it is drawn unscaled.
  bool deferred = false;
  SDL_Texture* tex = Sprite(sprite, gray, &tw, &th, !software_, &deferred);
  if (deferred) {
    // A soft tile where the look will be, until a later frame draws it.
    looksPending_ = true;
    // The tile has the same key and part as the look that replaces it, so Dirty sees the
    // difference and repaints the place when the look arrives.
    fillRect(dst, {0.5f, 0.5f, 0.5f, 1}, 0.18f * alpha, 0);
    return;
  }
  // On a software target a null texture with a known size is normal here; only a sprite without
  // any pixels is given up.
  if (!tex && (tw <= 0 || th <= 0)) return;
  SDL_FRect d = dst;
  if (it.kind == DrawItem::Kind::Graphic)
    if (auto* img = dynamic_cast<Image*>(static_cast<Graphic*>(it.component)); img && img->preserveAspect && tw > 0 && th > 0) {
      // The smaller ratio makes the whole sprite fit: 128x128 in 200x100 is drawn 100x100, moved
      // right by 50.
      float k = std::min(dst.w / tw, dst.h / th);
      d = {dst.x + (dst.w - tw * k) / 2, dst.y + (dst.h - th * k) / 2, tw * k, th * k};
    }
  SDL_Rect s{0, 0, tw, th};
  if (useSrc) {
    if (method == 0) {
      // Source and target are cut by the same share, so the picture is revealed and not squeezed:
      // at fill 0.25 a 128 pixel sprite shows 32 columns on a quarter of the width. At least one
      // column is kept, since an empty source would draw nothing.
      s.w = std::max(1, static_cast<int>(tw * fill));
      float nw = d.w * fill;
      if (origin == 1) {
        s.x = tw - s.w;
        d.x += d.w - nw;
      }
      d.w = nw;
    } else {
      s.h = std::max(1, static_cast<int>(th * fill));
      float nh = d.h * fill;
      if (origin == 0) {
        s.y = th - s.h;
        d.y += d.h - nh;
      }
      d.h = nh;
    }
  }
  // Software targets scale every copy: an unturned, unflipped whole sprite is scaled once.
  if (software_ && !useSrc && !flip && angle == 0) {
    int iw = static_cast<int>(d.w), ih = static_cast<int>(d.h);
    // Sizes equal to the sprite's own need no scaled copy, and twice the screen each way limits
    // the memory a zoomed sprite may take.
    if (iw > 0 && ih > 0 && (iw != tw || ih != th) && iw <= 2 * std::max(screenW, 1) && ih <= 2 * std::max(outH, 1))
      if (SDL_Texture* sized = SizedSprite(sprite, gray, iw, ih)) {
        SDL_Rect whole{0, 0, iw, ih};
        // The source is exactly iw by ih and d cuts to the same whole size, so the copy counts as
        // unscaled and BlendCopy can take it.
        copy(sized, &whole, d, 0, SDL_FLIP_NONE, col, alpha);
        return;
      }
  }
  // Reached without a texture on software targets when the sprite is drawn unscaled, turned,
  // flipped or partly filled; now its own texture is needed after all.
  if (!tex) tex = Sprite(sprite, gray, &tw, &th, true);
  if (!tex) return;
  copy(tex, &s, d, -angle, flip ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE, col, alpha);
}

// Draws the world once into a new surface, which the caller must free; null after a failure, which
// is logged.
SDL_Surface* Renderer::RenderToSurface(World& world, int width, int height) {
  SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surf) {
    Log::Error(std::string("screenshot: no surface: ") + SDL_GetError());
    return nullptr;
  }
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surf);
  if (!r) {
    Log::Error(std::string("screenshot: no software renderer: ") + SDL_GetError());
    SDL_FreeSurface(surf);
    return nullptr;
  }
  {
    // The inner scope ends the painter's life before the SDL renderer is destroyed, as its
    // destructor still frees textures of that renderer.
    Renderer painter(r, surf);
    painter.DrawFrame(world);
    // SDL queues drawing commands; presenting makes sure they have all reached the surface before
    // it is returned.
    SDL_RenderPresent(r);
  }
  SDL_DestroyRenderer(r);
  return surf;
}

namespace {

// An SDL stream that appends what is written to a string.
SDL_RWops* StringWriter(std::string& out) {
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return nullptr;
  rw->type = SDL_RWOPS_UNKNOWN;
  // The stream only points to the string, so the string must outlive it. Closing frees the stream
  // and leaves the string alone.
  rw->hidden.unknown.data1 = &out;
  rw->size = [](SDL_RWops* c) -> Sint64 { return static_cast<Sint64>(static_cast<std::string*>(c->hidden.unknown.data1)->size()); };
  rw->seek = [](SDL_RWops* c, Sint64, int whence) -> Sint64 {
    // Only asking where the end is; PNG writing never goes back.
    if (whence == RW_SEEK_CUR || whence == RW_SEEK_END)
      return static_cast<Sint64>(static_cast<std::string*>(c->hidden.unknown.data1)->size());
    return SDL_SetError("seek not supported");
  };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->write = [](SDL_RWops* c, const void* p, size_t size, size_t n) -> size_t {
    static_cast<std::string*>(c->hidden.unknown.data1)->append(static_cast<const char*>(p), size * n);
    // SDL expects the number of items written, not bytes, so n is returned.
    return n;
  };
  rw->close = [](SDL_RWops* c) -> int {
    SDL_FreeRW(c);
    return 0;
  };
  return rw;
}

// Writes the bytes and checks every step (a full disk shows only at flush or close). A failed
// write leaves no partial regular file behind.
bool WriteChecked(const std::string& path, const std::string& bytes, std::string& error) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    error = std::strerror(errno);
    return false;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // The flush stands first so that it runs even after a short write.
  ok = std::fflush(f) == 0 && ok;
  // Read before fclose, which may overwrite errno with something unrelated.
  int err = ok ? 0 : errno;
  if (std::fclose(f) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok) return true;
  // EIO stands in when a step failed without setting errno, so the message does not report
  // success.
  error = std::strerror(err ? err : EIO);
  struct stat st {};
  // Only a regular file is removed: a path may also name a device or a pipe, which must stay.
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) std::remove(path.c_str());
  return false;
}

}  // namespace

// Draws, encodes in memory and only then opens the file, so a failed drawing or encoding does not
// touch an existing file at that path. Failures are logged and give false.
bool Renderer::SaveScreenshot(World& world, const std::string& path) {
  SDL_Surface* s = RenderToSurface(world, Screen::Width(), Screen::Height());
  if (!s) {
    Log::Error("screenshot: cannot draw the frame: " + std::string(SDL_GetError()));
    return false;
  }
  std::string png;
  SDL_RWops* rw = StringWriter(png);
  // The last argument makes SDL_image close the stream, so it is not closed here.
  bool encoded = rw && IMG_SavePNG_RW(s, rw, 1) == 0;
  SDL_FreeSurface(s);
  if (!encoded) {
    Log::Error("screenshot: cannot encode the frame: " + std::string(IMG_GetError()));
    return false;
  }
  std::string error;
  if (!WriteChecked(path, png, error)) {
    Log::Error("screenshot: cannot write " + path + ": " + error);
    return false;
  }
  Log::Info("screenshot written to " + path);
  return true;
}

}  // namespace engine
