#pragma once
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace engine {

class World;
struct DrawItem;
struct Texture2D;
class LookCache;

// Draws the world's object tree onto an SDL renderer: sprites and images (colour, alpha,
// fill), texts (DejaVu Sans), particle stand-ins, in the draw list's order.
class Renderer {
 public:
  // `drawnOn`: the surface a software renderer made by SDL_CreateSoftwareRenderer draws on, so
  // that its tinted, faded and see-through drawing is blended here, in place (a software
  // renderer of a window finds its window's surface itself).
  explicit Renderer(SDL_Renderer* target, SDL_Surface* drawnOn = nullptr);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Clears to the main camera's background and draws one frame (no present). When retained,
  // the target keeps the last frame: only what changed is drawn again, and a frame equal to the
  // last one draws nothing and returns false (the last frame can stay on screen).
  bool DrawFrame(World& world);
  SDL_Renderer* Target() const { return target_; }
  // Whether the target keeps its pixels between frames (a window surface, an off-screen
  // surface). Off: every frame is drawn whole.
  void SetRetained(bool on) { retained_ = on; Invalidate(); }
  // The next frame is drawn whole (the window was uncovered or resized, or drawn over).
  void Invalidate() { lastValid_ = false; }
  // Looks drawn from the emoji font are kept in (and read from) the look cache of this folder.
  void UseLookCache(const std::string& folder);
  // Looks neither in a file nor in the look cache are drawn from the emoji font for at most
  // `ms` of each frame; the rest show a placeholder until a later frame has drawn them.
  // The frame that lifts a whole-screen fill draws none (at least one in every other frame).
  // Negative (the default): every look is drawn in the frame that first shows it.
  void SetLookBudget(double ms) { lookBudgetMs_ = ms; }
  // The budget of the game's window: a frame stays smooth while the looks fill in.
  static constexpr double kWindowLookBudgetMs = 2;
  // Whether the last frame showed a placeholder for a look not yet drawn.
  bool LooksPending() const { return looksPending_; }
  // Share of the screen drawn by the last frame (0: nothing, 1: all of it).
  float LastDrawnShare() const { return lastDrawnShare_; }

  // Draws the world with SDL's software renderer onto a new surface (caller frees it).
  static SDL_Surface* RenderToSurface(World& world, int width, int height);
  // Writes a PNG of one frame of the world; false (logged) on failure.
  static bool SaveScreenshot(World& world, const std::string& path);

  // Every copy and fill through SDL's own blitters (a reference for tests). Off: a software
  // target's tinted or faded copies and see-through fills are blended here with SDL's
  // arithmetic, many times faster.
  void SetSdlBlending(bool on) { sdlBlending_ = on; }
  // Copies and fills the last frame blended here rather than through SDL.
  int LastOwnBlends() const { return lastOwnBlends_; }

  static const char* FontPath(bool bold);
  int CachedTextureCount() const { return static_cast<int>(sprites_.size() + texts_.size() + sized_.size()); }

 private:
  struct TextTex {
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;
    long long used = 0;
  };
  // One drawing call of a frame: a textured copy or a filled rectangle, with where it may
  // change pixels. Equal commands of two frames draw equal pixels.
  struct Cmd {
    const void* key = nullptr;  // the component (and `part` of it) it comes from
    int part = 0;
    SDL_Texture* tex = nullptr;  // null: a filled rectangle
    int sx = 0, sy = 0, sw = 0, sh = 0;
    float dx = 0, dy = 0, dw = 0, dh = 0;
    float angle = 0;
    int flip = 0;
    unsigned char r = 255, g = 255, b = 255, a = 255;
    bool clipped = false;
    int cx = 0, cy = 0, cw = 0, ch = 0;
    int bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;  // the pixels it may touch, [x0, x1) x [y0, y1)
    bool SameDrawing(const Cmd& o) const;
  };
  struct Box {
    int x0, y0, x1, y1;
  };
  void Record(const DrawItem& it, int screenH);
  // An opaque plain fill over the whole target: nothing before it shows.
  static bool CoversScreen(const DrawItem& it, int w, int h);
  void Push(Cmd c, int screenW, int screenH);
  void Execute(const Cmd& c, const Box* within);
  // The rectangles that differ between the last frame's commands and this one's; false when
  // the frame must be drawn whole.
  bool Dirty(std::vector<Box>& out) const;
  // With `deferred`, a look over this frame's budget is not drawn: null, and *deferred set.
  SDL_Texture* Sprite(const std::string& name, bool gray, int* w, int* h, bool makeTexture = true,
                      bool* deferred = nullptr);
  // The sprite scaled once to the size it is drawn at (software targets scale every copy).
  SDL_Texture* SizedSprite(const std::string& name, bool gray, int w, int h);
  SDL_Surface* SpriteSurface(const std::string& name, bool gray, bool* deferred = nullptr);
  TextTex* TextTexture(const std::string& text, int px, bool bold, int wrap);
  TTF_Font* Font(int px, bool bold);
  SDL_Texture* Picture(const std::shared_ptr<const Texture2D>& picture);
  // A texture of the surface's pixels; on software targets a streaming one, so that its pixels
  // can be read for blending.
  SDL_Texture* MakeTexture(SDL_Surface* s);
  // The pixels of a software target that can be blended in place; null when there are none.
  SDL_Surface* DrawnPixels();
  // `r` cut to the target and the clip; false when nothing is left.
  static bool ClipToTarget(const SDL_Surface* s, const SDL_Rect* clip, SDL_Rect& r);
  // Draws a tinted or faded, unscaled, unturned copy onto a software target as SDL's blitter
  // would; false when the copy is not one of those (SDL draws it).
  bool BlendCopy(const Cmd& c, const SDL_Rect* clip);
  // The pixels a fill covers, as SDL fills them.
  static Box FillPixels(const Cmd& c);
  // Fills a see-through rectangle onto a software target as SDL would; false when SDL fills it.
  bool BlendFill(const Cmd& c, const SDL_Rect* clip);
  void Evict();

  SDL_Renderer* target_;
  SDL_Surface* drawnOn_ = nullptr;
  bool software_ = false;
  struct SpriteTex {
    SDL_Texture* tex = nullptr;
    SDL_Surface* surf = nullptr;  // kept on software targets, to scale from
    int w = 0, h = 0;
    long long used = 0;  // the last frame it was scaled from
  };
  std::unordered_map<std::string, SpriteTex> sprites_;
  struct SizedTex {
    SDL_Texture* tex = nullptr;
    long long used = 0;
  };
  std::unordered_map<std::string, SizedTex> sized_;
  std::unordered_map<std::string, TextTex> texts_;
  std::map<int, TTF_Font*> fonts_;
  // Textures of decoded pictures, dropped once their picture is gone.
  struct PictureTex {
    std::weak_ptr<const Texture2D> source;
    SDL_Texture* tex = nullptr;
  };
  std::unordered_map<const Texture2D*, PictureTex> pictures_;
  std::shared_ptr<LookCache> lookCache_;
  // Texts first drawn in this many frames are the start-up's, kept in the look cache.
  static constexpr long long kStartupTextFrames = 600;
  long long lastLookAdded_ = 0;
  std::vector<Cmd> cmds_, lastCmds_;
  bool retained_ = false;
  bool lastValid_ = false;
  int lastW_ = 0, lastH_ = 0;
  unsigned char lastBg_[3] = {0, 0, 0};
  bool lastBgHidden_ = false;  // the last frame's first command filled the whole screen
  float lastDrawnShare_ = 1;
  long long frame_ = 0;
  // The overlay order of the last frame's whole-screen fill, if it had one there.
  double lookBudgetMs_ = -1, lookSpentMs_ = 0;
  int looksMade_ = 0;
  bool looksPending_ = false;
  bool coverOrderKnown_ = false;
  bool lastCovered_ = false;  // the last frame lay under a whole-screen fill
  bool uncovering_ = false;   // this one does not
  int coverOrder_ = 0;
  bool fontMissingLogged_ = false;
  bool sdlBlending_ = false;
  bool blendable_ = false;  // a software target of 32-bit pixels
  int ownBlends_ = 0, lastOwnBlends_ = 0;
  bool plainTarget_ = false;  // no scale, the viewport the whole output: copies land where asked
};

// Generated art: a rounded shape coloured from the name with a short label. Item ids
// "chain_type_level" (with or without "icon_") share a colour per chain and show the level.
struct GeneratedArt {
  static SDL_Surface* Make(const std::string& name, TTF_Font* big, TTF_Font* small);
  // Colour (0..255 each) and labels the art uses for a name.
  static void Look(const std::string& name, unsigned char rgb[3], std::string& label, std::string& sub);
};

}  // namespace engine
