#include "engine/render/EmojiArt.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Utf8.h"
#include "engine/render/Fonts.h"
#include "engine/render/LookTable.h"

namespace engine {

namespace {

// The font has one bitmap strike.
constexpr int kStrike = 109;

struct EmojiFont {
  std::string path = EmojiArt::DefaultFontPath();
  TTF_Font* font = nullptr;
  bool tried = false;
  std::set<std::string> logged;  // paths whose absence was logged
  std::map<std::string, SDL_Surface*> glyphs;
  // The same font read by FreeType alone, for a lone emoji whose bitmap is what SDL_ttf would
  // draw for it (SDL_ttf decodes such a bitmap three times: advance, metrics, colour).
  std::shared_ptr<const Fonts::File> file;
  FT_Library ft = nullptr;
  FT_Face face = nullptr;

  void CloseFace() {
    if (face) FT_Done_Face(face);
    if (ft) FT_Done_FreeType(ft);
    face = nullptr;
    ft = nullptr;
    file.reset();
  }
  void Drop() {
    for (auto& [k, s] : glyphs) SDL_FreeSurface(s);
    glyphs.clear();
    if (font && TTF_WasInit()) TTF_CloseFont(font);
    font = nullptr;
    CloseFace();
    tried = false;
  }
  ~EmojiFont() { Drop(); }
};

EmojiFont& State() {
  static EmojiFont state;
  return state;
}

// Scratch memory kept from look to look: a fresh block of this size each time costs page faults.
std::vector<float>& CanvasStore() {
  static std::vector<float> store;
  return store;
}
std::vector<float>& PlaceStore() {
  static std::vector<float> store;
  return store;
}

// Premultiplied RGBA in floats, 0..1. One canvas at a time (it draws on the shared store).
struct Canvas {
  int w, h;
  std::vector<float>& px;
  Canvas(int w_, int h_) : w(w_), h(h_), px(CanvasStore()) { px.assign(static_cast<size_t>(w_ * h_ * 4), 0.f); }
  void Over(int x, int y, float r, float g, float b, float a) {
    if (x < 0 || y < 0 || x >= w || y >= h || a <= 0) return;
    float* p = &px[static_cast<size_t>((y * w + x) * 4)];
    float k = 1 - a;
    p[0] = r * a + p[0] * k;
    p[1] = g * a + p[1] * k;
    p[2] = b * a + p[2] * k;
    p[3] = a + p[3] * k;
  }
  // Composites a straight-alpha colour with coverage.
  void Paint(int x, int y, const float c[3], float a) { Over(x, y, c[0], c[1], c[2], a); }
  SDL_Surface* ToSurface() const {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    SDL_LockSurface(s);
    for (int y = 0; y < h; ++y) {
      auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
      for (int x = 0; x < w; ++x) {
        const float* p = &px[static_cast<size_t>((y * w + x) * 4)];
        if (!(p[3] > 0)) {
          row[x] = 0;  // nothing painted here
          continue;
        }
#if defined(__SSE2__)
        {
          // The four channels at once, each computed as below: (r, g, b) / a and a, clamped to
          // 0..1, * 255 + 0.5, truncated.
          const float a = std::min(p[3], 1.f);
          __m128 q = _mm_div_ps(_mm_loadu_ps(p), _mm_set_ps(1.f, a, a, a));
          q = _mm_min_ps(_mm_max_ps(q, _mm_setzero_ps()), _mm_set1_ps(1.f));
          q = _mm_add_ps(_mm_mul_ps(q, _mm_set1_ps(255.f)), _mm_set1_ps(0.5f));
          __m128i v = _mm_shuffle_epi32(_mm_cvttps_epi32(q), _MM_SHUFFLE(3, 0, 1, 2));  // b, g, r, a
          v = _mm_packs_epi32(v, v);
          row[x] = static_cast<Uint32>(_mm_cvtsi128_si32(_mm_packus_epi16(v, v)));
          continue;
        }
#endif
        float a = std::clamp(p[3], 0.f, 1.f);
        auto un = [a](float v) { return static_cast<Uint8>(a > 0 ? std::clamp(v / a, 0.f, 1.f) * 255.f + 0.5f : 0); };
        row[x] = static_cast<Uint32>(static_cast<Uint8>(a * 255.f + 0.5f)) << 24 | static_cast<Uint32>(un(p[0])) << 16 |
                 static_cast<Uint32>(un(p[1])) << 8 | un(p[2]);  // ARGB8888
      }
    }
    SDL_UnlockSurface(s);
    return s;
  }
};

float Cover(float d) { return std::clamp(0.5f - d, 0.f, 1.f); }  // d: signed distance, inside < 0

float RoundRectDistance(float x, float y, float x0, float y0, float x1, float y1, float r) {
  float cx = std::clamp(x, x0 + r, x1 - r), cy = std::clamp(y, y0 + r, y1 - r);
  float dx = x - cx, dy = y - cy;
  bool inside = x >= x0 + r && x <= x1 - r ? y >= y0 && y <= y1 : (y >= y0 + r && y <= y1 - r && x >= x0 && x <= x1);
  float d = std::sqrt(dx * dx + dy * dy) - r;
  if (inside) {
    float e = std::min({x - x0, x1 - x, y - y0, y1 - y});
    return -std::max(e, 0.f);
  }
  return d;
}

float SegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
  float vx = bx - ax, vy = by - ay, wx = px - ax, wy = py - ay;
  float t = std::clamp((wx * vx + wy * vy) / std::max(1e-6f, vx * vx + vy * vy), 0.f, 1.f);
  float dx = wx - vx * t, dy = wy - vy * t;
  return std::sqrt(dx * dx + dy * dy);
}

enum Kind { None, Round, Frame, Circle, Ring, Bubble, Glow, Tile, Checker, Stripes, Planks, Web };

// Per pixel of a shape, what does not depend on the look's colour, worked out once per shape:
// the distance to the edge (round, frame; web: to the nearest thread), the distance from the
// centre (circle, ring, bubble; e: the bubble's highlight) or the falloff (glow).
struct ShapeMap {
  int w = 0, h = 0;
  std::vector<float> d, e;
};

// Spokes from one corner and arcs between them, as a web spun across the item.
std::vector<std::array<float, 4>> WebThreads(float n) {
  std::vector<std::array<float, 4>> segs;
  const int spokes = 7;
  const float ox = 6, oy = 6, len = n * 1.25f;
  std::vector<std::pair<float, float>> dirs;
  for (int i = 0; i < spokes; ++i) {
    float ang = static_cast<float>(i) / (spokes - 1) * 1.5708f;
    dirs.emplace_back(std::cos(ang), std::sin(ang));
    segs.push_back({ox, oy, ox + dirs.back().first * len, oy + dirs.back().second * len});
  }
  for (float rr : {28.f, 56.f, 86.f, 118.f, 150.f})
    for (int i = 0; i + 1 < spokes; ++i)
      segs.push_back({ox + dirs[i].first * rr, oy + dirs[i].second * rr, ox + dirs[i + 1].first * rr * 0.93f,
                      oy + dirs[i + 1].second * rr * 0.93f});
  // and a smaller one from the opposite corner
  for (int i = 0; i < 5; ++i) {
    float ang = 3.1416f + static_cast<float>(i) / 4 * 1.5708f;
    segs.push_back({n - 6, n - 6, n - 6 + std::cos(ang) * 70, n - 6 + std::sin(ang) * 70});
  }
  return segs;
}

const ShapeMap& Geometry(Kind s, int w, int h) {
  static std::array<ShapeMap, Web + 1> maps;
  ShapeMap& m = maps[s];
  if (m.w == w && m.h == h) return m;
  m.w = w;
  m.h = h;
  const float n = static_cast<float>(w), mid = n / 2;
  m.d.assign(static_cast<size_t>(w * h), 0.f);
  m.e.assign(s == Bubble ? static_cast<size_t>(w * h) : 0, 0.f);
  const auto segs = s == Web ? WebThreads(n) : std::vector<std::array<float, 4>>();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const size_t i = static_cast<size_t>(y * w + x);
      float fx = x + 0.5f, fy = y + 0.5f;
      if (s == Round || s == Frame) {
        // Tiles leave a margin in which the selection frame (drawn behind them) shows.
        float in = s == Round ? 10.f : 1.f;
        m.d[i] = RoundRectDistance(fx, fy, in, in, n - in, n - in, s == Round ? 20.f : 28.f);
      } else if (s == Circle || s == Ring || s == Bubble || s == Glow) {
        float dx = fx - mid, dy = fy - mid, r = std::sqrt(dx * dx + dy * dy);
        if (s == Glow) {
          float t = (r - (mid - 14)) / 12.f;
          m.d[i] = std::exp(-t * t);
        } else {
          m.d[i] = r;
        }
        if (s == Bubble) {
          float hx = fx - mid * 0.62f, hy = fy - mid * 0.58f;
          m.e[i] = std::sqrt(hx * hx * 1.0f + hy * hy * 2.2f) - 13.f;
        }
      } else if (s == Web) {
        float best = 1e9f;
        for (const auto& g : segs) best = std::min(best, SegmentDistance(fx, fy, g[0], g[1], g[2], g[3]));
        m.d[i] = best;
      }
    }
  return m;
}

void DrawShape(Canvas& cv, const Look& look) {
  const float n = static_cast<float>(cv.w);
  float c[3] = {look.bg[0] / 255.f, look.bg[1] / 255.f, look.bg[2] / 255.f};
  float a = look.bg[3] / 255.f;
  float dark[3] = {c[0] * 0.72f, c[1] * 0.72f, c[2] * 0.72f};
  // The shape is looked up once, not per pixel.
  static const std::pair<const char*, Kind> kinds[] = {{"round", Round},     {"frame", Frame},     {"circle", Circle},
                                                       {"ring", Ring},       {"bubble", Bubble},   {"glow", Glow},
                                                       {"tile", Tile},       {"checker", Checker}, {"stripes", Stripes},
                                                       {"planks", Planks},   {"web", Web}};
  Kind s = None;
  for (const auto& [name, kind] : kinds)
    if (look.shape == name) s = kind;
  if (s == None) return;
  const float mid = n / 2;
  const bool mapped = s == Round || s == Frame || s == Circle || s == Ring || s == Bubble || s == Glow || s == Web;
  const ShapeMap* g = mapped ? &Geometry(s, cv.w, cv.h) : nullptr;
  // One loop per shape: `paint(x, y, i)` for every pixel, i its index in the maps.
  auto each = [&cv](auto&& paint) {
    for (int y = 0; y < cv.h; ++y)
      for (int x = 0; x < cv.w; ++x) paint(x, y, static_cast<size_t>(y * cv.w + x));
  };
  switch (s) {
    case Round:
      each([&](int x, int y, size_t i) {
        float d = g->d[i], cover = Cover(d);
        if (cover <= 0) return;
        float fy = y + 0.5f;
        float shade = 1.06f - 0.12f * fy / n;  // light from above
        float body[3] = {std::min(1.f, c[0] * shade), std::min(1.f, c[1] * shade), std::min(1.f, c[2] * shade)};
        cv.Paint(x, y, d > -4 ? dark : body, a * cover);
      });
      break;
    case Frame:
      each([&](int x, int y, size_t i) {
        float d = g->d[i], cover = Cover(d);
        if (cover <= 0) return;
        // Only the outline: a bright band with a dark outer edge.
        float ring = cover * (1 - Cover(d + 12));
        float rim = 1 - Cover(d + 3);  // the outermost pixels, darker
        cv.Paint(x, y, c, a * ring * (1 - rim));
        cv.Paint(x, y, dark, a * ring * rim);
      });
      break;
    case Circle:
    case Ring:
    case Bubble:
      each([&](int x, int y, size_t i) {
        float r = g->d[i];
        float d = r - (mid - 4);
        float cover = Cover(d);
        if (cover <= 0) return;
        if (s == Circle) {
          cv.Paint(x, y, d > -4 ? dark : c, a * cover);
        } else if (s == Ring) {
          cv.Paint(x, y, c, a * cover * Cover(-d - 7));
        } else {
          // A see-through sphere: thin body, stronger rim, a highlight up left.
          float rim = std::clamp((r - (mid - 16)) / 12.f, 0.f, 1.f);
          cv.Paint(x, y, c, cover * (a * 0.35f + a * 0.65f * rim * rim));
          float white[3] = {1, 1, 1};
          cv.Paint(x, y, white, 0.85f * Cover(g->e[i] * 0.5f) * cover);
        }
      });
      break;
    case Glow:
      each([&](int x, int y, size_t i) { cv.Paint(x, y, c, a * g->d[i]); });
      break;
    case Tile:
      each([&](int x, int y, size_t) {
        bool edge = x < 2 || y < 2 || x >= cv.w - 2 || y >= cv.h - 2;
        cv.Paint(x, y, edge ? dark : c, a);
      });
      break;
    case Checker:
      each([&](int x, int y, size_t) {
        // Floor tiles: two shades in squares, with thin grout lines.
        bool grout = x % 32 >= 31 || y % 32 >= 31;
        float k = ((x / 32) + (y / 32)) % 2 ? 0.9f : 1.f;
        float tile[3] = {c[0] * k, c[1] * k, c[2] * k};
        cv.Paint(x, y, grout ? dark : tile, a);
      });
      break;
    case Stripes:
      each([&](int x, int y, size_t) {
        // Wallpaper: upright stripes of two shades.
        float k = (x / 24) % 2 ? 0.92f : 1.f;
        float band[3] = {c[0] * k, c[1] * k, c[2] * k};
        cv.Paint(x, y, band, a);
      });
      break;
    case Planks:
      each([&](int x, int y, size_t) {
        int row = y / 32;
        bool gap = y % 32 >= 30 || (x + row * 53) % 128 >= 126;
        float k = row % 2 ? 0.93f : 1.f;
        float plank[3] = {c[0] * k, c[1] * k, c[2] * k};
        cv.Paint(x, y, gap ? dark : plank, a);
      });
      break;
    case Web:
      each([&](int x, int y, size_t i) { cv.Paint(x, y, c, a * Cover(g->d[i] - 1.4f)); });
      break;
    case None:
      break;
  }
}

// UTF-8 to code points; variation selectors dropped (the font draws emoji in colour anyway).
std::vector<Uint32> CodePoints(const std::string& s) {
  std::vector<Uint32> out;
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    Uint32 cp = len == 1 ? c : c & (0xFF >> (len + 1));
    for (int k = 1; k < len && i + static_cast<size_t>(k) < s.size(); ++k) cp = (cp << 6) | (s[i + static_cast<size_t>(k)] & 0x3F);
    i += static_cast<size_t>(len);
    if (cp != 0xFE0F && cp != 0xFE0E) out.push_back(cp);
  }
  return out;
}

std::string Utf8(const std::vector<Uint32>& cps) {
  std::string out;
  for (Uint32 cp : cps) AppendUtf8(out, cp);
  return out;
}

// Opens the FreeType face beside the open font; none where its one strike does not have the
// font's ascent and line height.
void OpenFace(EmojiFont& st) {
  if (SDL_BYTEORDER != SDL_LIL_ENDIAN) return;  // BGRA bytes are ARGB8888 pixels on little-endian only
  st.file = Fonts::Map(st.path);
  if (!st.file || FT_Init_FreeType(&st.ft) != 0) {
    st.ft = nullptr;
    st.CloseFace();
    return;
  }
  if (FT_New_Memory_Face(st.ft, st.file->data, static_cast<FT_Long>(st.file->size), 0, &st.face) != 0) st.face = nullptr;
  const bool same = st.face && st.face->num_fixed_sizes == 1 && FT_Select_Size(st.face, 0) == 0 &&
                    st.face->size->metrics.ascender == static_cast<FT_Pos>(TTF_FontAscent(st.font)) * 64 &&
                    st.face->size->metrics.height == static_cast<FT_Pos>(TTF_FontHeight(st.font)) * 64;
  if (!same) st.CloseFace();
}

// A lone emoji's colour bitmap as a surface, when it spans the line from its origin to its
// advance (the surface SDL_ttf draws for it is then that bitmap); null otherwise.
SDL_Surface* LoneGlyph(EmojiFont& st, Uint32 cp) {
  if (!st.face) return nullptr;
  const FT_UInt index = FT_Get_Char_Index(st.face, cp);
  if (index == 0 || FT_Load_Glyph(st.face, index, FT_LOAD_COLOR) != 0) return nullptr;
  const FT_GlyphSlot g = st.face->glyph;
  const FT_Bitmap& b = g->bitmap;
  const int w = static_cast<int>(b.width), h = static_cast<int>(b.rows);
  if (b.pixel_mode != FT_PIXEL_MODE_BGRA || w <= 0 || b.pitch != w * 4 || h != TTF_FontHeight(st.font) ||
      g->bitmap_left != 0 || g->bitmap_top != TTF_FontAscent(st.font) || g->advance.x != static_cast<FT_Pos>(w) * 64)
    return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  for (int y = 0; y < h; ++y)
    std::memcpy(static_cast<Uint8*>(s->pixels) + y * s->pitch, b.buffer + y * b.pitch, static_cast<size_t>(w) * 4);
  return s;
}

// The rendered run of emoji (kept), or null when the font lacks one of them.
SDL_Surface* GlyphRun(const std::string& text) {
  EmojiFont& st = State();
  auto it = st.glyphs.find(text);
  if (it != st.glyphs.end()) return it->second;
  SDL_Surface* out = nullptr;
  std::vector<Uint32> cps = CodePoints(text);
  bool all = !cps.empty();
  for (Uint32 cp : cps)
    if (cp != 0x200D && !TTF_GlyphIsProvided32(st.font, cp)) all = false;
  if (all && cps.size() == 1) out = LoneGlyph(st, cps[0]);
  if (all && !out) {
    SDL_Surface* s = TTF_RenderUTF8_Blended(st.font, Utf8(cps).c_str(), SDL_Color{255, 255, 255, 255});
    if (s) {
      out = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(s);
    }
  }
  if (!out) Log::Warning("looks: the emoji font cannot draw \"" + text + "\"");
  st.glyphs[text] = out;
  return out;
}

// v / 255.f, from a table.
float Unit(Uint8 v) {
  static const auto table = [] {
    std::array<float, 256> t{};
    for (int i = 0; i < 256; ++i) t[static_cast<size_t>(i)] = static_cast<float>(i) / 255.f;
    return t;
  }();
  return table[v];
}

// Draws `src` scaled to fit a box (area-averaged), centred at (cx, cy).
void Place(Canvas& cv, SDL_Surface* src, float cx, float cy, float box, float alpha, bool gray) {
  if (!src || src->w <= 0 || src->h <= 0) return;
  float k = std::min(box / static_cast<float>(src->w), box / static_cast<float>(src->h));
  int dw = std::max(1, static_cast<int>(std::lround(src->w * k))), dh = std::max(1, static_cast<int>(std::lround(src->h * k)));
  std::vector<float>& acc = PlaceStore();
  acc.assign(static_cast<size_t>(dw * dh * 5), 0.f);
  SDL_LockSurface(src);
  const bool argb = src->format->format == SDL_PIXELFORMAT_ARGB8888;
  // The target column of each source column.
  static std::vector<int> columns;
  columns.resize(static_cast<size_t>(src->w));
  for (int x = 0; x < src->w; ++x) columns[static_cast<size_t>(x)] = std::min(dw - 1, x * dw / src->w);
  for (int y = 0; y < src->h; ++y) {
    auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) + y * src->pitch);
    int ty = std::min(dh - 1, y * dh / src->h);
    float* line = &acc[static_cast<size_t>(ty * dw * 5)];
    for (int x = 0; x < src->w; ++x) {
      Uint8 r, g, b, a;
      float* p = line + static_cast<size_t>(columns[static_cast<size_t>(x)] * 5);
      if (argb) {
        const Uint32 v = row[x];
        a = static_cast<Uint8>(v >> 24);
        if (a == 0) {
          // Transparent: it adds only to the cell's count.
          p[4] += 1;
          continue;
        }
        r = static_cast<Uint8>(v >> 16), g = static_cast<Uint8>(v >> 8), b = static_cast<Uint8>(v);
      } else {
        SDL_GetRGBA(row[x], src->format, &r, &g, &b, &a);
      }
      float fa = Unit(a);
      p[0] += Unit(r) * fa;
      p[1] += Unit(g) * fa;
      p[2] += Unit(b) * fa;
      p[3] += fa;
      p[4] += 1;
    }
  }
  SDL_UnlockSurface(src);
  int x0 = static_cast<int>(std::lround(cx - dw / 2.f)), y0 = static_cast<int>(std::lround(cy - dh / 2.f));
  for (int y = 0; y < dh; ++y)
    for (int x = 0; x < dw; ++x) {
      const float* p = &acc[static_cast<size_t>((y * dw + x) * 5)];
      if (p[4] <= 0 || p[3] <= 0) continue;
      float a = p[3] / p[4];
      float r = p[0] / p[3], g = p[1] / p[3], b = p[2] / p[3];
      if (gray) r = g = b = 0.3f * r + 0.59f * g + 0.11f * b;
      cv.Over(x0 + x, y0 + y, r, g, b, a * alpha);
    }
}

void DrawBadge(Canvas& cv, const Look& look, TTF_Font* badgeFont) {
  if (look.badge.empty()) return;
  const float n = static_cast<float>(cv.w);
  bool text = std::all_of(look.badge.begin(), look.badge.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x80; });
  const float r = text ? 18.f : 22.f, inset = 7.f;
  bool left = look.corner.size() == 2 && look.corner[1] == 'l';
  bool top = !look.corner.empty() && look.corner[0] == 't';
  float cx = left ? inset + r : n - inset - r, cy = top ? inset + r : n - inset - r;
  if (!text) {
    Place(cv, GlyphRun(look.badge), cx, cy, r * 2, 1.f, false);
    return;
  }
  const float ink[3] = {0.24f, 0.17f, 0.30f}, white[3] = {1, 1, 1};
  for (int y = static_cast<int>(cy - r - 2); y <= static_cast<int>(cy + r + 2); ++y)
    for (int x = static_cast<int>(cx - r - 2); x <= static_cast<int>(cx + r + 2); ++x) {
      float dx = x + 0.5f - cx, dy = y + 0.5f - cy, d = std::sqrt(dx * dx + dy * dy);
      cv.Paint(x, y, white, Cover(d - r));
      cv.Paint(x, y, ink, Cover(d - r + 3));
    }
  if (!badgeFont) return;
  SDL_Surface* t = TTF_RenderUTF8_Blended(badgeFont, look.badge.c_str(), SDL_Color{255, 255, 255, 255});
  if (!t) return;
  SDL_Surface* c = SDL_ConvertSurfaceFormat(t, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(t);
  if (!c) return;
  // Fit the digits inside the disc.
  float box = std::min(r * 1.5f * std::max(1.f, static_cast<float>(c->w) / c->h), r * 1.6f);
  Place(cv, c, cx, cy + 1, box, 1.f, false);
  SDL_FreeSurface(c);
}

}  // namespace

const char* EmojiArt::DefaultFontPath() { return "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"; }

void EmojiArt::SetFontPath(const std::string& path) {
  EmojiFont& st = State();
  st.Drop();
  st.path = path;
}

const std::string& EmojiArt::FontPath() { return State().path; }

bool EmojiArt::Available() {
  EmojiFont& st = State();
  if (st.tried) return st.font != nullptr;
  st.tried = true;
  if (!TTF_WasInit() && TTF_Init() != 0) return false;
  if (Files::Exists(st.path)) st.font = Fonts::Open(st.path, kStrike);
  if (st.font) OpenFace(st);
  if (!st.font && st.logged.insert(st.path).second)
    Log::Warning("looks: no colour emoji font at " + st.path + ": items are drawn as plain shapes");
  return st.font != nullptr;
}

const SDL_Surface* EmojiArt::Glyphs(const std::string& emoji) { return Available() ? GlyphRun(emoji) : nullptr; }

int EmojiArt::CachedGlyphCount() { return static_cast<int>(State().glyphs.size()); }

void EmojiArt::DropGlyphs() {
  auto& glyphs = State().glyphs;
  for (auto& [k, s] : glyphs) SDL_FreeSurface(s);
  glyphs.clear();
}

SDL_Surface* EmojiArt::Draw(const Look& look, TTF_Font* badgeFont) {
  if (!Available()) return nullptr;
  Canvas cv(kSize, kSize);
  DrawShape(cv, look);
  if (!look.emoji.empty()) {
    float box = kSize * look.size;
    // A badge in a corner nudges the picture a little the other way.
    float shift = look.badge.empty() ? 0.f : 4.f;
    bool left = look.corner.size() == 2 && look.corner[1] == 'l', top = !look.corner.empty() && look.corner[0] == 't';
    Place(cv, GlyphRun(look.emoji), kSize / 2.f + (left ? shift : -shift), kSize / 2.f + (top ? shift : -shift), box,
          look.alpha, look.gray);
  }
  DrawBadge(cv, look, badgeFont);
  return cv.ToSurface();
}

SDL_Surface* EmojiArt::Make(const std::string& name, const LookTable& table, TTF_Font* badgeFont) {
  Look look;
  if (!table.Find(name, look)) return nullptr;
  return Draw(look, badgeFont);
}

}  // namespace engine
