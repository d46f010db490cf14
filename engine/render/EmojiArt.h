#pragma once
#include <string>

struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace engine {

struct Look;
class LookTable;

// Pictures from the colour emoji font: a look from the look table drawn on a square of
// `kSize` pixels. Emoji glyphs are rendered once and kept for the whole run.
class EmojiArt {
 public:
  static constexpr int kSize = 128;

  // Debian's fonts-noto-color-emoji.
  static const char* DefaultFontPath();
  // Where the font is read from (tests point it at a missing file); drops the glyph cache.
  static void SetFontPath(const std::string& path);
  static const std::string& FontPath();
  // The font opened; false (logged once per path) when it is missing.
  static bool Available();

  // The name's look drawn, or null when the table has none or the font is missing. The
  // badge's text uses `badgeFont` (none: no text badge). The caller frees the surface.
  static SDL_Surface* Make(const std::string& name, const LookTable& table, TTF_Font* badgeFont);
  static SDL_Surface* Draw(const Look& look, TTF_Font* badgeFont);

  // A run of emoji as rendered before scaling (kept in the glyph cache; null when the font
  // lacks one of them or is missing).
  static const SDL_Surface* Glyphs(const std::string& emoji);
  // Emoji runs rendered so far (the glyph cache's size).
  static int CachedGlyphCount();
  // Lets the rendered runs go (they are rendered again when a new look needs them).
  static void DropGlyphs();
};

}  // namespace engine
