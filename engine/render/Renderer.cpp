#include "engine/render/Renderer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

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
#include "engine/render/LookTable.h"
#include "engine/ui/Button.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"

namespace engine {

namespace {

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
  std::string s = name.rfind("icon_", 0) == 0 ? name.substr(5) : name;
  size_t a = s.find('_');
  if (a == std::string::npos) return false;
  size_t b = s.find('_', a + 1);
  if (b == std::string::npos || s.find('_', b + 1) != std::string::npos) return false;
  auto digits = [](const std::string& p) {
    return !p.empty() && std::all_of(p.begin(), p.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (!digits(s.substr(0, a)) || !digits(s.substr(a + 1, b - a - 1)) || !digits(s.substr(b + 1))) return false;
  chain = s.substr(0, b);
  level = s.substr(b + 1);
  return true;
}

void BlitCentered(SDL_Surface* dst, SDL_Surface* src, int cy) {
  if (!src) return;
  SDL_Rect d{(dst->w - src->w) / 2, cy - src->h / 2, src->w, src->h};
  if (src->w > dst->w - 8) {
    d.w = dst->w - 8;
    d.h = src->h * d.w / std::max(1, src->w);
    d.x = 4;
    d.y = cy - d.h / 2;
  }
  SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
  SDL_BlitScaled(src, nullptr, dst, &d);
}

void Desaturate(SDL_Surface* s) {
  SDL_LockSurface(s);
  for (int y = 0; y < s->h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      Uint8 r, g, b, a;
      SDL_GetRGBA(row[x], s->format, &r, &g, &b, &a);
      auto l = static_cast<Uint8>(0.3 * r + 0.59 * g + 0.11 * b);
      row[x] = SDL_MapRGBA(s->format, l, l, l, a);
    }
  }
  SDL_UnlockSurface(s);
}

}  // namespace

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
  for (const char* prefix : {"icon_", "btn_", "img_", "bg_"})
    if (s.rfind(prefix, 0) == 0 && s.size() > std::char_traits<char>::length(prefix)) s = s.substr(std::char_traits<char>::length(prefix));
  if (auto slash = s.rfind('/'); slash != std::string::npos && slash + 1 < s.size()) s = s.substr(slash + 1);
  label = s.substr(0, 8);
  sub.clear();
}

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
      float dy = std::max({0.f, radius - (y + 0.5f), (y + 0.5f) - (size - radius)});
      float d = std::sqrt(dx * dx + dy * dy);
      float cover = std::clamp(radius - d + 0.5f, 0.f, 1.f);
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

Renderer::Renderer(SDL_Renderer* target) : target_(target) { EnsureTtf(); }

Renderer::~Renderer() {
  for (auto& [k, t] : sprites_)
    if (t.tex) SDL_DestroyTexture(t.tex);
  for (auto& [k, t] : texts_)
    if (t.tex) SDL_DestroyTexture(t.tex);
  for (auto& [k, f] : fonts_)
    if (f) TTF_CloseFont(f);
  for (auto& [k, p] : pictures_)
    if (p.tex) SDL_DestroyTexture(p.tex);
}

SDL_Texture* Renderer::Picture(const std::shared_ptr<const Texture2D>& picture) {
  auto it = pictures_.find(picture.get());
  if (it != pictures_.end() && it->second.source.lock() == picture) return it->second.tex;
  if (it != pictures_.end()) {
    if (it->second.tex) SDL_DestroyTexture(it->second.tex);
    pictures_.erase(it);
  }
  PictureTex pt;
  pt.source = picture;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(picture->pixels.data()), picture->width,
                                                      picture->height, 32, picture->width * 4, SDL_PIXELFORMAT_RGBA32);
  if (s) {
    pt.tex = SDL_CreateTextureFromSurface(target_, s);
    SDL_FreeSurface(s);
    if (pt.tex) SDL_SetTextureBlendMode(pt.tex, SDL_BLENDMODE_BLEND);
  }
  return pictures_.emplace(picture.get(), pt).first->second.tex;
}

TTF_Font* Renderer::Font(int px, bool bold) {
  px = std::clamp(px, 4, 200);
  int key = px * 2 + (bold ? 1 : 0);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  TTF_Font* f = TTF_WasInit() ? TTF_OpenFont(FontPath(bold), px) : nullptr;
  if (!f && bold && TTF_WasInit()) f = TTF_OpenFont(FontPath(false), px);
  if (!f && !fontMissingLogged_) {
    fontMissingLogged_ = true;
    Log::Warning(std::string("no font at ") + FontPath(false) + ": texts are not drawn");
  }
  fonts_[key] = f;
  return f;
}

SDL_Texture* Renderer::Sprite(const std::string& name, bool gray, int* w, int* h) {
  if (World::HasCurrent())
    if (auto picture = PictureSprites::Find(World::Current(), name); picture && picture->width > 0 && picture->height > 0) {
      *w = picture->width;
      *h = picture->height;
      return Picture(picture);
    }
  std::string key = gray ? name + "#gray" : name;
  auto it = sprites_.find(key);
  if (it == sprites_.end()) {
    SDL_Surface* surf = nullptr;
    if (Files::IsSafeRelativeName(name) && World::HasCurrent()) {
      std::string path = Files::Join(Files::Join(World::Current().Config().dataPath, "art"), name + ".png");
      if (Files::Exists(path)) {
        surf = IMG_Load(path.c_str());
        if (!surf) Log::Warning("art: cannot read " + path + ": " + IMG_GetError());
      }
    }
    if (surf && surf->format->format != SDL_PIXELFORMAT_ARGB8888) {
      SDL_Surface* conv = SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(surf);
      surf = conv;
    }
    if (!surf && World::HasCurrent() && EmojiArt::Available())
      surf = EmojiArt::Make(name, *LookTable::ForDataPath(World::Current().Config().dataPath), Font(30, true));
    if (!surf) surf = GeneratedArt::Make(name, Font(52, true), Font(20, false));
    SpriteTex st;
    if (surf) {
      if (gray) Desaturate(surf);
      st.tex = SDL_CreateTextureFromSurface(target_, surf);
      st.w = surf->w;
      st.h = surf->h;
      if (st.tex) SDL_SetTextureBlendMode(st.tex, SDL_BLENDMODE_BLEND);
      SDL_FreeSurface(surf);
    }
    it = sprites_.emplace(key, st).first;
  }
  *w = it->second.w;
  *h = it->second.h;
  return it->second.tex;
}

Renderer::TextTex* Renderer::TextTexture(const std::string& text, int px, bool bold, int wrap) {
  std::string key = std::to_string(px) + (bold ? "b" : "r") + std::to_string(wrap) + "|" + text;
  auto it = texts_.find(key);
  if (it != texts_.end()) {
    it->second.used = frame_;
    return &it->second;
  }
  TTF_Font* f = Font(px, bold);
  if (!f) return nullptr;
  SDL_Color white{255, 255, 255, 255};
  SDL_Surface* s = wrap > 0 ? TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white, static_cast<Uint32>(wrap))
                            : TTF_RenderUTF8_Blended(f, text.c_str(), white);
  if (!s) return nullptr;
  TextTex t;
  t.tex = SDL_CreateTextureFromSurface(target_, s);
  t.w = s->w;
  t.h = s->h;
  t.used = frame_;
  SDL_FreeSurface(s);
  if (!t.tex) return nullptr;
  SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
  return &texts_.emplace(key, t).first->second;
}

void Renderer::Evict() {
  std::erase_if(pictures_, [](auto& entry) {
    if (!entry.second.source.expired()) return false;
    if (entry.second.tex) SDL_DestroyTexture(entry.second.tex);
    return true;
  });
  if (texts_.size() < 512) return;
  for (auto it = texts_.begin(); it != texts_.end();) {
    if (frame_ - it->second.used > 120) {
      SDL_DestroyTexture(it->second.tex);
      it = texts_.erase(it);
    } else {
      ++it;
    }
  }
}

void Renderer::DrawFrame(World& world) {
  ++frame_;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(target_, &w, &h);
  Camera* cam = Camera::main();
  Color bg = cam ? cam->backgroundColor : Color{0.98f, 0.93f, 0.84f, 1};
  SDL_RenderSetClipRect(target_, nullptr);
  SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(target_, ToByte(bg.r), ToByte(bg.g), ToByte(bg.b), 255);
  SDL_RenderClear(target_);
  SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_BLEND);
  RunLayout(world);
  for (const auto& it : BuildDrawList(world)) DrawItemNow(it, h);
  SDL_RenderSetClipRect(target_, nullptr);
  Evict();
}

void Renderer::DrawItemNow(const DrawItem& it, int screenH) {
  auto toSdl = [screenH](const Rect& r) {
    return SDL_FRect{r.x, static_cast<float>(screenH) - r.yMax(), r.width, r.height};
  };
  if (it.screen.width <= 0 || it.screen.height <= 0) return;
  if (it.clipped) {
    SDL_FRect c = toSdl(it.clip);
    SDL_Rect ci{static_cast<int>(std::floor(c.x)), static_cast<int>(std::floor(c.y)), static_cast<int>(std::ceil(c.w)),
                static_cast<int>(std::ceil(c.h))};
    if (ci.w <= 0 || ci.h <= 0) return;
    SDL_RenderSetClipRect(target_, &ci);
  } else {
    SDL_RenderSetClipRect(target_, nullptr);
  }
  SDL_FRect dst = toSdl(it.screen);
  float angle = 0;
  for (GameObject* g = it.object; g; g = g->Parent()) angle += g->localRotation;

  Color col{1, 1, 1, 1};
  std::string sprite;
  std::string material;
  bool flip = false;
  if (it.kind == DrawItem::Kind::Particles) {
    auto* ps = static_cast<ParticleSystem*>(it.component);
    float t = ps->time();
    SDL_SetRenderDrawColor(target_, ToByte(ps->color.r), ToByte(ps->color.g), ToByte(ps->color.b),
                           ToByte(ps->color.a * it.alpha));
    float cx = dst.x + dst.w / 2, cy = dst.y + dst.h / 2, reach = std::max(dst.w, dst.h) / 2;
    for (int i = 0; i < ps->maxParticles; ++i) {
      float life = ps->startLifetime > 0 ? std::fmod(t + i * 0.37f, ps->startLifetime) / ps->startLifetime : 0.5f;
      float ang = static_cast<float>(i) * 2.399963f;
      SDL_FRect p{cx + std::cos(ang) * reach * life - 3, cy + std::sin(ang) * reach * life - 3, 6, 6};
      SDL_RenderFillRectF(target_, &p);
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
      float unit = rt && rt->rect().width > 0 ? it.screen.width / rt->rect().width : 1.f;
      int px = std::max(4, static_cast<int>(std::lround(txt->fontSize * unit)));
      TextTex* tt = TextTexture(shown, px, txt->bold, txt->wrap ? std::max(1, static_cast<int>(dst.w)) : 0);
      if (!tt) return;
      float k = 1;
      if (txt->bestFit) k = std::min({1.f, dst.w / static_cast<float>(tt->w), dst.h / static_cast<float>(tt->h)});
      float tw = tt->w * k, th = tt->h * k;
      int a = static_cast<int>(txt->alignment);
      float fx = (a % 3) * 0.5f, fy = (a / 3) * 0.5f;
      SDL_FRect d{dst.x + (dst.w - tw) * fx, dst.y + (dst.h - th) * fy, tw, th};
      SDL_SetTextureColorMod(tt->tex, ToByte(col.r), ToByte(col.g), ToByte(col.b));
      SDL_SetTextureAlphaMod(tt->tex, ToByte(col.a * it.alpha));
      SDL_RenderCopyExF(target_, tt->tex, nullptr, &d, -angle, nullptr, SDL_FLIP_NONE);
      return;
    }
    if (auto* raw = dynamic_cast<RawImage*>(g)) {
      if (!raw->texture || raw->texture->width <= 0 || raw->texture->height <= 0) return;
      SDL_Texture* tex = Picture(raw->texture);
      if (!tex) return;
      SDL_SetTextureColorMod(tex, ToByte(col.r), ToByte(col.g), ToByte(col.b));
      SDL_SetTextureAlphaMod(tex, ToByte(col.a * it.alpha));
      SDL_RenderCopyExF(target_, tex, nullptr, &dst, -angle, nullptr, SDL_FLIP_NONE);
      return;
    }
    if (auto* img = dynamic_cast<Image*>(g)) sprite = img->sprite;
  }
  float alpha = col.a * it.alpha;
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
        if (origin == 1) d.x = dst.x + dst.w - d.w;
      } else {
        d.h *= fill;
        if (origin == 0) d.y = dst.y + dst.h - d.h;
      }
    }
    SDL_SetRenderDrawColor(target_, ToByte(col.r), ToByte(col.g), ToByte(col.b), ToByte(alpha));
    SDL_RenderFillRectF(target_, &d);
    return;
  }
  int tw = 0, th = 0;
  SDL_Texture* tex = Sprite(sprite, material == "Gray", &tw, &th);
  if (!tex) return;
  SDL_FRect d = dst;
  if (it.kind == DrawItem::Kind::Graphic)
    if (auto* img = dynamic_cast<Image*>(static_cast<Graphic*>(it.component)); img && img->preserveAspect && tw > 0 && th > 0) {
      float k = std::min(dst.w / tw, dst.h / th);
      d = {dst.x + (dst.w - tw * k) / 2, dst.y + (dst.h - th * k) / 2, tw * k, th * k};
    }
  SDL_Rect s{0, 0, tw, th};
  if (useSrc) {
    if (method == 0) {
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
  SDL_SetTextureColorMod(tex, ToByte(col.r), ToByte(col.g), ToByte(col.b));
  SDL_SetTextureAlphaMod(tex, ToByte(alpha));
  SDL_RenderCopyExF(target_, tex, &s, &d, -angle, nullptr, flip ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
}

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
    Renderer painter(r);
    painter.DrawFrame(world);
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
  ok = std::fflush(f) == 0 && ok;
  int err = ok ? 0 : errno;
  if (std::fclose(f) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok) return true;
  error = std::strerror(err ? err : EIO);
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) std::remove(path.c_str());
  return false;
}

}  // namespace

bool Renderer::SaveScreenshot(World& world, const std::string& path) {
  SDL_Surface* s = RenderToSurface(world, Screen::Width(), Screen::Height());
  if (!s) {
    Log::Error("screenshot: cannot draw the frame: " + std::string(SDL_GetError()));
    return false;
  }
  std::string png;
  SDL_RWops* rw = StringWriter(png);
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
