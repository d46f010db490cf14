#pragma once
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace engine {

class World;
struct DrawItem;
struct Texture2D;

// Draws the world's object tree onto an SDL renderer: sprites and images (colour, alpha,
// fill), texts (DejaVu Sans), particle stand-ins, in the draw list's order.
class Renderer {
 public:
  explicit Renderer(SDL_Renderer* target);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Clears to the main camera's background and draws one frame (no present).
  void DrawFrame(World& world);
  SDL_Renderer* Target() const { return target_; }

  // Draws the world with SDL's software renderer onto a new surface (caller frees it).
  static SDL_Surface* RenderToSurface(World& world, int width, int height);
  // Writes a PNG of one frame of the world; false (logged) on failure.
  static bool SaveScreenshot(World& world, const std::string& path);

  static const char* FontPath(bool bold);
  int CachedTextureCount() const { return static_cast<int>(sprites_.size() + texts_.size()); }

 private:
  struct TextTex {
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;
    long long used = 0;
  };
  void DrawItemNow(const DrawItem& it, int screenH);
  SDL_Texture* Sprite(const std::string& name, bool gray, int* w, int* h);
  TextTex* TextTexture(const std::string& text, int px, bool bold, int wrap);
  TTF_Font* Font(int px, bool bold);
  SDL_Texture* Picture(const std::shared_ptr<const Texture2D>& picture);
  void Evict();

  SDL_Renderer* target_;
  struct SpriteTex {
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;
  };
  std::unordered_map<std::string, SpriteTex> sprites_;
  std::unordered_map<std::string, TextTex> texts_;
  std::map<int, TTF_Font*> fonts_;
  // Textures of decoded pictures, dropped once their picture is gone.
  struct PictureTex {
    std::weak_ptr<const Texture2D> source;
    SDL_Texture* tex = nullptr;
  };
  std::unordered_map<const Texture2D*, PictureTex> pictures_;
  long long frame_ = 0;
  bool fontMissingLogged_ = false;
};

// Generated art: a rounded shape coloured from the name with a short label. Item ids
// "chain_type_level" (with or without "icon_") share a colour per chain and show the level.
struct GeneratedArt {
  static SDL_Surface* Make(const std::string& name, TTF_Font* big, TTF_Font* small);
  // Colour (0..255 each) and labels the art uses for a name.
  static void Look(const std::string& name, unsigned char rgb[3], std::string& label, std::string& sub);
};

}  // namespace engine
