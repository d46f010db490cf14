#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <filesystem>
#include <set>
#include <unistd.h>
#include <string>

#include "engine/Clock.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/render/Camera.h"
#include "engine/render/EmojiArt.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/HeadlessWorld.h"

using namespace engine;

namespace {

struct Rgb {
  int r, g, b;
};

Rgb PixelAt(SDL_Surface* s, int x, int yUp) {
  int y = s->h - 1 - yUp;
  auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
  Uint8 r, g, b, a;
  SDL_GetRGBA(row[x], s->format, &r, &g, &b, &a);
  return {r, g, b};
}

// Two 540 x 960 software targets, to draw one world twice (a kept frame, a fresh painter's).
struct TwoTargets {
  SDL_Surface* kept = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* fresh = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* keptSdl = kept ? SDL_CreateSoftwareRenderer(kept) : nullptr;
  SDL_Renderer* freshSdl = fresh ? SDL_CreateSoftwareRenderer(fresh) : nullptr;
  bool Ready() const { return keptSdl && freshSdl; }
  // Pixels whose colour differs between the two, and the first of them ("x,y", y up).
  int Differing(std::string* first = nullptr) const {
    int n = 0;
    for (int y = 0; y < 960; ++y)
      for (int x = 0; x < 540; ++x) {
        Rgb a = PixelAt(kept, x, y), b = PixelAt(fresh, x, y);
        if ((a.r != b.r || a.g != b.g || a.b != b.b) && n++ == 0 && first)
          *first = std::to_string(x) + "," + std::to_string(y);
      }
    return n;
  }
  ~TwoTargets() {
    if (keptSdl) SDL_DestroyRenderer(keptSdl);
    if (freshSdl) SDL_DestroyRenderer(freshSdl);
    if (kept) SDL_FreeSurface(kept);
    if (fresh) SDL_FreeSurface(fresh);
  }
};

class RenderTest : public HeadlessTest {
 protected:
  GameObject* MakeCanvas() {
    auto* c = world().CreateObject("Canvas");
    c->AddComponent<Canvas>();
    return c;
  }
};

}  // namespace

TEST_F(RenderTest, ButtonAndTextLandInsideTheirRectangles) {
  auto* canvas = MakeCanvas();
  auto* b = world().CreateObject("Button", canvas);
  auto* rt = b->AddComponent<RectTransform>();
  rt->sizeDelta = {200, 80};
  rt->SetAnchoredPosition({0, -200});  // centre at (270, 280) on screen
  b->AddComponent<Image>()->color = {0.1f, 0.4f, 0.9f, 1};
  b->AddComponent<Button>();
  auto* label = world().CreateObject("Label", canvas);
  auto* lrt = label->AddComponent<RectTransform>();
  lrt->sizeDelta = {400, 100};
  lrt->SetAnchoredPosition({0, 200});  // centre at (270, 680)
  auto* text = label->AddComponent<Text>();
  text->text = "Plumvale";
  text->color = {0, 0, 0, 1};
  text->fontSize = 60;
  hw.Step();

  SDL_Surface* s = Renderer::RenderToSurface(world(), 540, 960);
  ASSERT_NE(s, nullptr);
  Rgb in = PixelAt(s, 270, 280);
  EXPECT_NEAR(in.r, 26, 2);
  EXPECT_NEAR(in.g, 102, 2);
  EXPECT_NEAR(in.b, 230, 2);
  Rgb corner = PixelAt(s, 171, 241);  // just inside the button's lower-left corner
  EXPECT_NEAR(corner.b, 230, 2);
  Rgb outside = PixelAt(s, 160, 280);
  EXPECT_GT(outside.r, 200);  // the background
  // Every button pixel is inside its rectangle.
  for (int y = 0; y < 960; y += 4)
    for (int x = 0; x < 540; x += 4) {
      Rgb p = PixelAt(s, x, y);
      bool blue = p.b > 200 && p.r < 60;
      if (blue) {
        EXPECT_TRUE(x >= 170 && x <= 370 && y >= 240 && y <= 320) << x << "," << y;
      }
    }
  // The text leaves dark pixels inside its rectangle only.
  int dark = 0;
  for (int y = 630; y < 730; ++y)
    for (int x = 70; x < 470; ++x) {
      Rgb p = PixelAt(s, x, y);
      if (p.r < 80 && p.g < 80 && p.b < 80) ++dark;
    }
  EXPECT_GT(dark, 200);
  SDL_FreeSurface(s);
}

TEST_F(RenderTest, ScreenshotWritesANonBlankPng) {
  auto* canvas = MakeCanvas();
  auto* img = world().CreateObject("icon", canvas);
  img->AddComponent<RectTransform>()->sizeDelta = {128, 128};
  img->AddComponent<Image>()->sprite = "101_1_3";
  hw.Step();
  std::string path = Files::Join(hw.PersistentDir(), "shot.png");
  ASSERT_TRUE(Renderer::SaveScreenshot(world(), path));
  SDL_Surface* s = IMG_Load(path.c_str());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->w, 540);
  EXPECT_EQ(s->h, 960);
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  std::set<Uint32> colours;
  for (int y = 0; y < c->h; y += 3)
    for (int x = 0; x < c->w; x += 3) colours.insert(reinterpret_cast<Uint32*>(static_cast<Uint8*>(c->pixels) + y * c->pitch)[x]);
  EXPECT_GT(colours.size(), 5u);
  SDL_FreeSurface(c);
  SDL_FreeSurface(s);
}

TEST_F(RenderTest, SortAxisPutsLowerSpritesInFront) {
  auto* camGo = world().CreateObject("Main Camera");
  auto* cam = camGo->AddComponent<Camera>();
  cam->orthographicSize = 4.8f;
  auto* low = world().CreateObject("low");  // created first
  low->localPosition = {0, 0, 0};
  low->AddComponent<SpriteRenderer>()->size = {2, 2};
  low->AddComponent<BoxCollider2D>()->size = {2, 2};
  auto* high = world().CreateObject("high");
  high->localPosition = {0, 0.5f, 0};
  high->AddComponent<SpriteRenderer>()->size = {2, 2};
  high->AddComponent<BoxCollider2D>()->size = {2, 2};
  auto& es = EventSystem::current();
  EXPECT_EQ(es.Raycast({270, 500}), high);  // same depth: tree order
  cam->transparencySortAxis = {0, 1, 0};
  EXPECT_EQ(es.Raycast({270, 500}), low);
  high->GetComponent<SpriteRenderer>()->sortingOrder = 1;  // the order comes first
  EXPECT_EQ(es.Raycast({270, 500}), high);
}

TEST(GeneratedArtTest, ItemsOfAChainShareAColourAndShowTheirLevel) {
  unsigned char a[3], b[3], c[3];
  std::string la, sa, lb, sb, lc, sc;
  GeneratedArt::Look("101_1_3", a, la, sa);
  GeneratedArt::Look("icon_101_1_7", b, lb, sb);
  GeneratedArt::Look("102_1_3", c, lc, sc);
  EXPECT_EQ(std::string(a, a + 3), std::string(b, b + 3));
  EXPECT_NE(std::string(a, a + 3), std::string(c, c + 3));
  EXPECT_EQ(la, "3");
  EXPECT_EQ(lb, "7");
  EXPECT_EQ(sa, "101_1");
  std::string l, s;
  GeneratedArt::Look("btn_PlayButtonLong", a, l, s);
  EXPECT_EQ(l, "PlayButt");
}

TEST_F(RenderTest, WorldSpritesDrawThroughTheCamera) {
  auto* camGo = world().CreateObject("Main Camera");
  camGo->tag = "MainCamera";
  auto* cam = camGo->AddComponent<Camera>();
  cam->orthographicSize = 4.8f;  // 100 px per unit on a 960 px screen
  cam->backgroundColor = {0, 0, 0, 1};
  auto* s = world().CreateObject("block");
  s->localPosition = {1, 1, 0};
  auto* sr = s->AddComponent<SpriteRenderer>();
  sr->size = {1, 1};
  sr->sprite = "block";
  hw.Step();
  Vec2 p = cam->WorldToScreenPoint({1, 1, 0});
  EXPECT_FLOAT_EQ(p.x, 370);
  EXPECT_FLOAT_EQ(p.y, 580);
  SDL_Surface* surf = Renderer::RenderToSurface(world(), 540, 960);
  Rgb centre = PixelAt(surf, 370, 545);  // below the label
  Rgb away = PixelAt(surf, 100, 100);
  EXPECT_GT(centre.r + centre.g + centre.b, 150);
  EXPECT_EQ(away.r + away.g + away.b, 0);
  SDL_FreeSurface(surf);
}

TEST(ArtFileTest, APngUnderDataArtReplacesTheGeneratedArt) {
  namespace fs = std::filesystem;
  fs::path root = fs::temp_directory_path() / ("pv_art_" + std::to_string(::getpid()));
  fs::create_directories(root / "data" / "art");
  fs::create_directories(root / "save");
  SDL_Surface* red = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(red, nullptr, SDL_MapRGBA(red->format, 255, 0, 0, 255));
  ASSERT_EQ(IMG_SavePNG(red, (root / "data" / "art" / "101_1_3.png").c_str()), 0);
  SDL_FreeSurface(red);
  {
    World w(WorldConfig{(root / "save").string(), (root / "data").string(), true}, std::make_unique<ManualClock>());
    auto* c = w.CreateObject("Canvas");
    c->AddComponent<Canvas>();
    for (auto [name, x] : {std::pair<const char*, float>{"101_1_3", -100}, {"101_1_4", 100}}) {
      auto* g = w.CreateObject(name, c);
      auto* rt = g->AddComponent<RectTransform>();
      rt->sizeDelta = {100, 100};
      rt->SetAnchoredPosition({x, 0});
      g->AddComponent<Image>()->sprite = name;
    }
    w.Tick();
    SDL_Surface* s = Renderer::RenderToSurface(w, 540, 960);
    Rgb file = PixelAt(s, 170, 450);       // the file's plain red
    Rgb generated = PixelAt(s, 370, 450);  // generated art of the same chain
    EXPECT_EQ(file.r, 255);
    EXPECT_EQ(file.g, 0);
    EXPECT_FALSE(generated.r == 255 && generated.g == 0 && generated.b == 0);
    SDL_FreeSurface(s);
  }
  fs::remove_all(root);
}

TEST_F(RenderTest, VisibilityNotifierFollowsTheView) {
  auto* camGo = world().CreateObject("Main Camera");
  auto* cam = camGo->AddComponent<Camera>();
  cam->orthographicSize = 5;
  auto* go = world().CreateObject("sprite");
  go->AddComponent<SpriteRenderer>();
  auto* n = go->AddComponent<VisibilityNotifier>();
  std::vector<std::string> log;
  n->onBecameVisible.AddListener([&] { log.push_back("visible"); });
  n->onBecameInvisible.AddListener([&] { log.push_back("invisible"); });
  hw.Step();
  camGo->localPosition = {100, 0, 0};
  hw.Step(2);
  camGo->localPosition = {0, 0, 0};
  hw.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"visible", "invisible", "visible"}));
}

// A picture registered at run time is drawn under its sprite name, and its PNG round-trips.
TEST_F(RenderTest, APictureSpriteReplacesTheArtOfItsName) {
  auto pic = std::make_shared<Texture2D>();
  pic->width = pic->height = 4;
  for (int i = 0; i < 16; ++i) pic->pixels.insert(pic->pixels.end(), {10, 200, 30, 255});
  const std::string png = pic->EncodePng();
  auto back = Texture2D::Decode(png);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->pixels, pic->pixels);
  auto big = pic->Scaled(100, 60);
  EXPECT_EQ(big->width, 100);
  EXPECT_EQ(big->height, 60);
  EXPECT_EQ(big->pixels.size(), 100u * 60u * 4u);

  auto* canvas = MakeCanvas();
  auto* g = world().CreateObject("Avatar", canvas);
  auto* rt = g->AddComponent<RectTransform>();
  rt->sizeDelta = {100, 100};
  g->AddComponent<Image>()->sprite = "runtime_avatar";
  hw.Step();
  auto drawn = [&] {
    SDL_Surface* s = Renderer::RenderToSurface(world(), 540, 960);
    Rgb p = PixelAt(s, 270, 480);
    SDL_FreeSurface(s);
    return p;
  };
  Rgb before = drawn();
  PictureSprites::Set(world(), "runtime_avatar", pic);
  Rgb after = drawn();
  EXPECT_EQ(after.r, 10);
  EXPECT_EQ(after.g, 200);
  EXPECT_EQ(after.b, 30);
  EXPECT_FALSE(before.r == 10 && before.g == 200 && before.b == 30);
  PictureSprites::Set(world(), "runtime_avatar", nullptr);
  EXPECT_EQ(PictureSprites::Find(world(), "runtime_avatar"), nullptr);
}

// A text being revealed letter by letter draws each letter where the whole text puts it: the
// first letter alone is not centred on its own.
TEST_F(RenderTest, ARevealedLetterSitsWhereTheWholeTextPutsIt) {
  auto* canvas = MakeCanvas();
  auto* label = world().CreateObject("Story", canvas);
  auto* rt = label->AddComponent<RectTransform>();
  rt->sizeDelta = {460, 200};
  auto* text = label->AddComponent<Text>();
  text->text = "Our first table is in place.";
  text->color = {0, 0, 0, 1};
  text->fontSize = 28;
  auto leftmostDark = [&] {
    hw.Step();
    SDL_Surface* s = Renderer::RenderToSurface(world(), 540, 960);
    int left = 540;
    for (int y = 380; y < 580; ++y)
      for (int x = 0; x < 540; ++x)
        if (Rgb p = PixelAt(s, x, y); p.r < 100 && p.g < 100 && p.b < 100) left = std::min(left, x);
    SDL_FreeSurface(s);
    return left;
  };
  const int whole = leftmostDark();
  ASSERT_LT(whole, 200) << "the whole line starts well left of the centre";
  text->characterAlpha.assign(28, 0.f);
  text->characterAlpha[0] = 1;  // only the "O" is shown
  EXPECT_NEAR(leftmostDark(), whole, 2);
  text->characterAlpha.assign(28, 1.f);
  EXPECT_NEAR(leftmostDark(), whole, 2);
}

// Decoding reads the size a header declares before the decoder allocates for it: a picture that
// declares more than the limit, or whose header cannot be read, is refused without decoding.
TEST_F(RenderTest, DecodeRefusesPicturesByTheSizeTheirHeaderDeclares) {
  auto pic = std::make_shared<Texture2D>();
  pic->width = 8;
  pic->height = 6;
  pic->pixels.assign(8 * 6 * 4, 200);
  const std::string png = pic->EncodePng();
  std::string huge = png;
  for (int i : {16, 17, 20, 21}) huge[i] = '\x7F';  // the IHDR width and height, big-endian
  // A JPEG start, one APP0 segment, then a frame header of 300 x 50000 (height first).
  const std::string app0("\xFF\xE0\x00\x06JFIF", 8);
  const std::string jpegBig = std::string("\xFF\xD8", 2) + app0 + std::string("\xFF\xC2\x00\x11\x08\xC3\x50\x01\x2C\x03", 10);
  struct Case {
    const char* name;
    std::string bytes;
    int maxSide;
    bool peeks;
    int w, h;
    bool decodes;
  } cases[] = {
      {"a small PNG", png, Texture2D::kMaxSide, true, 8, 6, true},
      {"a PNG wider than the caller's limit", png, 7, true, 8, 6, false},
      {"a PNG declaring 2139029512 x 2139029510", huge, Texture2D::kMaxSide, true, 0x7F7F0008, 0x7F7F0006, false},
      {"a PNG cut inside its header", png.substr(0, 20), Texture2D::kMaxSide, false, 0, 0, false},
      {"a JPEG frame of 300 x 50000", jpegBig, Texture2D::kMaxSide, true, 300, 50000, false},
      {"a JPEG without a frame header", std::string("\xFF\xD8", 2) + app0 + std::string("\xFF\xDA\x00\x02", 4),
       Texture2D::kMaxSide, false, 0, 0, false},
      {"text", "<html>not a picture</html>", Texture2D::kMaxSide, false, 0, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int w = 0, h = 0;
    EXPECT_EQ(Texture2D::PeekSize(c.bytes, w, h), c.peeks);
    if (c.peeks && c.h > 0) {
      EXPECT_EQ(w, c.w);
      EXPECT_EQ(h, c.h);
    }
    std::string error;
    auto t = Texture2D::Decode(c.bytes, &error, c.maxSide);
    EXPECT_EQ(t != nullptr, c.decodes) << error;
    if (!c.decodes) {
      EXPECT_FALSE(error.empty());
    }
  }
}

// A loading screen's opaque fill over the whole screen: what lies under it is neither drawn
// nor rasterised, and the frame is the fill's colour. A fill that lets anything through
// (see-through, short of the edges, turned) keeps what is under it drawn.
TEST_F(RenderTest, AnOpaqueFillOverTheWholeScreenHidesWhatIsUnderItWithoutDrawingIt) {
  struct Case {
    const char* what;
    float alpha, inset, turn;
    bool hides;
  };
  for (const Case& c : {Case{"opaque, whole screen", 1, 0, 0, true}, Case{"see-through", 0.98f, 0, 0, false},
                        Case{"a pixel short of the edge", 1, 1, 0, false}, Case{"turned", 1, 0, 1, false}}) {
    HeadlessWorld local;
    auto* canvas = local.world().CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    auto* item = local.world().CreateObject("Item", canvas);
    item->AddComponent<RectTransform>()->sizeDelta = {120, 120};
    item->AddComponent<Image>()->sprite = "icon_101_1_3";
    auto* cover = local.world().CreateObject("Cover", canvas);
    auto* rt = cover->AddComponent<RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {-2 * c.inset, -2 * c.inset};
    cover->localRotation = c.turn;
    cover->AddComponent<Image>()->color = {0.2f, 0.4f, 0.6f, c.alpha};
    local.Step();

    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr);
    {
      Renderer painter(sdl, surface);
      painter.DrawFrame(local.world());
      SDL_RenderPresent(sdl);
      EXPECT_EQ(painter.CachedTextureCount() == 0, c.hides) << c.what;
    }
    if (c.hides) {
      for (int y = 0; y < 960; y += 7)
        for (int x = 0; x < 540; x += 7) {
          Rgb p = PixelAt(surface, x, y);
          ASSERT_TRUE(p.r == 51 && p.g == 102 && p.b == 153) << c.what << " at " << x << "," << y;
        }
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
  }
}

// A painter that drew a frame under a whole-screen fill lists only what may lie over that fill
// in the next frame. Whatever changes then, its frame must equal a fresh painter's.
TEST_F(RenderTest, AFrameAfterACoveredOneDrawsWhatAFreshPainterDraws) {
  struct Case {
    const char* what;
    void (*change)(GameObject* content, GameObject* coverCanvas, GameObject* cover, World& world);
  };
  const Case cases[] = {
      {"nothing changes", [](GameObject*, GameObject*, GameObject*, World&) {}},
      {"the background changes under the fill",
       [](GameObject*, GameObject*, GameObject*, World& w) {
         w.CreateObject("Camera")->AddComponent<Camera>()->backgroundColor = {0.9f, 0.2f, 0.7f, 1};
       }},
      {"the background changes as the fill is taken away",
       [](GameObject*, GameObject*, GameObject* cover, World& w) {
         w.CreateObject("Camera")->AddComponent<Camera>()->backgroundColor = {0.9f, 0.2f, 0.7f, 1};
         cover->SetActive(false);
       }},
      {"the fill is taken away", [](GameObject*, GameObject*, GameObject* cover, World&) { cover->SetActive(false); }},
      {"the fill turns see-through",
       [](GameObject*, GameObject*, GameObject* cover, World&) { cover->GetComponent<Image>()->color.a = 0.5f; }},
      {"the fill's canvas sinks under the content",
       [](GameObject*, GameObject* coverCanvas, GameObject*, World&) { coverCanvas->GetComponent<Canvas>()->sortingOrder = -5; }},
      {"the content's canvas rises over the fill",
       [](GameObject* content, GameObject*, GameObject*, World&) { content->GetComponent<Canvas>()->sortingOrder = 30; }},
      {"a canvas over the fill shows an item",
       [](GameObject*, GameObject*, GameObject*, World& w) {
         auto* top = w.CreateObject("Top");
         top->AddComponent<Canvas>()->sortingOrder = 20;
         auto* badge = w.CreateObject("Badge", top);
         badge->AddComponent<RectTransform>()->sizeDelta = {90, 90};
         badge->AddComponent<Image>()->color = {0.9f, 0.1f, 0.1f, 1};
       }},
      {"a nested canvas of the content rises over the fill",
       [](GameObject* content, GameObject*, GameObject*, World&) {
         auto* nested = content->Find("Nested")->GetComponent<Canvas>();
         nested->overrideSorting = true;
         nested->sortWithOverlays = true;
         nested->sortingOrder = 30;
       }},
      {"a new nested canvas of a canvas under the fill sorts over it",
       [](GameObject* content, GameObject*, GameObject*, World& w) {
         auto* holder = w.CreateObject("Holder", content->Find("Item"));
         holder->AddComponent<RectTransform>()->sizeDelta = {50, 50};
         auto* c = holder->AddComponent<Canvas>();
         c->overrideSorting = true;
         c->sortWithOverlays = true;
         c->sortingOrder = 40;
         auto* dot = w.CreateObject("Dot", holder);
         dot->AddComponent<RectTransform>()->sizeDelta = {30, 30};
         dot->AddComponent<Image>()->color = {0.9f, 0.9f, 0.1f, 1};
       }},
      {"a canvas of the fill's own order comes after it",
       [](GameObject*, GameObject*, GameObject*, World& w) {
         auto* top = w.CreateObject("Later");
         top->AddComponent<Canvas>()->sortingOrder = 10;
         auto* badge = w.CreateObject("Badge", top);
         badge->AddComponent<RectTransform>()->sizeDelta = {70, 140};
         badge->AddComponent<Image>()->color = {0.1f, 0.8f, 0.2f, 1};
       }},
  };
  for (const Case& c : cases) {
    HeadlessWorld local;
    World& w = local.world();
    auto* content = w.CreateObject("Content");
    content->AddComponent<Canvas>();
    auto* item = w.CreateObject("Item", content);
    item->AddComponent<RectTransform>()->sizeDelta = {160, 120};
    item->AddComponent<Image>()->color = {0.1f, 0.3f, 0.9f, 1};
    auto* nested = w.CreateObject("Nested", content);  // draws in the content's order until it overrides it
    nested->AddComponent<RectTransform>()->sizeDelta = {60, 200};
    nested->AddComponent<Canvas>();
    auto* part = w.CreateObject("Part", nested);
    part->AddComponent<RectTransform>()->sizeDelta = {40, 180};
    part->AddComponent<Image>()->color = {0.8f, 0.2f, 0.5f, 1};
    auto* coverCanvas = w.CreateObject("Loading");
    coverCanvas->AddComponent<Canvas>()->sortingOrder = 10;
    auto* cover = w.CreateObject("Cover", coverCanvas);
    auto* rt = cover->AddComponent<RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    cover->AddComponent<Image>()->color = {0.2f, 0.4f, 0.6f, 1};
    auto* dot = w.CreateObject("Dot", coverCanvas);  // the loader's own parts over its fill
    dot->AddComponent<RectTransform>()->sizeDelta = {40, 40};
    dot->AddComponent<Image>()->color = {1, 1, 1, 1};
    local.Step();

    TwoTargets t;
    ASSERT_TRUE(t.Ready());
    {
      Renderer painter(t.keptSdl, t.kept);
      painter.SetRetained(true);
      painter.DrawFrame(w);
      c.change(content, coverCanvas, cover, w);
      local.Step();
      painter.DrawFrame(w);
      SDL_RenderPresent(t.keptSdl);
      Renderer first(t.freshSdl, t.fresh);
      first.DrawFrame(w);
      SDL_RenderPresent(t.freshSdl);
    }
    EXPECT_EQ(t.Differing(), 0) << c.what;
  }
}

// A painter with a budget for drawing looks shows a placeholder tile (never nothing) where a
// look is not drawn yet, draws at least one more look each frame, and ends on the same pixels
// as a painter drawing every look at once.
TEST_F(RenderTest, LooksOverTheFrameBudgetShowAPlaceholderUntilALaterFrameDrawsThem) {
  if (!EmojiArt::Available()) GTEST_SKIP() << "no colour emoji font";
  const char* looks[] = {"icon_gold", "icon_gem", "icon_101_1_3", "icon_101_1_5"};
  auto* canvas = MakeCanvas();
  float x = -180;
  for (const char* name : looks) {
    auto* item = world().CreateObject(name, canvas);
    auto* rt = item->AddComponent<RectTransform>();
    rt->sizeDelta = {100, 100};
    rt->SetAnchoredPosition({x, 0});
    item->AddComponent<Image>()->sprite = name;
    x += 120;
  }
  hw.Step();

  SDL_Surface* lazy = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* whole = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* lazySdl = SDL_CreateSoftwareRenderer(lazy);
  SDL_Renderer* wholeSdl = SDL_CreateSoftwareRenderer(whole);
  ASSERT_TRUE(lazySdl && wholeSdl);
  {
    Renderer painter(lazySdl, lazy);
    painter.SetRetained(true);
    painter.SetLookBudget(0);  // one look a frame
    Renderer blank(wholeSdl, whole);
    // The background the frame is cleared to, read from an empty spot of the full frame.
    blank.DrawFrame(world());
    SDL_RenderPresent(wholeSdl);
    const Rgb empty = PixelAt(whole, 270, 900);

    painter.DrawFrame(world());
    SDL_RenderPresent(lazySdl);
    EXPECT_TRUE(painter.LooksPending());
    // Every item's centre shows something: its look or a placeholder.
    for (int i = 0; i < 4; ++i) {
      Rgb p = PixelAt(lazy, 90 + 120 * i, 480);
      EXPECT_FALSE(p.r == empty.r && p.g == empty.g && p.b == empty.b) << looks[i];
    }
    int frames = 1;
    while (painter.LooksPending() && frames < 10) {
      painter.DrawFrame(world());
      SDL_RenderPresent(lazySdl);
      ++frames;
    }
    EXPECT_FALSE(painter.LooksPending());
    EXPECT_LE(frames, 5);  // one frame per look at worst, then the last one drawn
  }
  int differing = 0;
  for (int y = 0; y < 960; ++y)
    for (int x2 = 0; x2 < 540; ++x2) {
      Rgb a = PixelAt(lazy, x2, y), b = PixelAt(whole, x2, y);
      if (a.r != b.r || a.g != b.g || a.b != b.b) ++differing;
    }
  EXPECT_EQ(differing, 0);
  SDL_DestroyRenderer(lazySdl);
  SDL_DestroyRenderer(wholeSdl);
  SDL_FreeSurface(lazy);
  SDL_FreeSurface(whole);
}

// A software target's tinted and faded copies are blended by the painter itself: every pixel
// must be the one SDL's own blitter gives, on both 32-bit target formats, for copies scaled or
// not, at fractional places, cut by the screen's edges or a mask, in frames drawn whole and in
// the rectangles a kept frame redraws.
TEST_F(RenderTest, TintedAndFadedCopiesAndSeeThroughFillsDrawWhatSdlDraws) {
  auto* canvas = MakeCanvas();
  auto* under = world().CreateObject("Under", canvas);  // a see-through layer: the target's alpha varies
  under->AddComponent<RectTransform>()->sizeDelta = {300, 500};
  under->AddComponent<Image>()->color = {0.2f, 0.7f, 0.4f, 0.5f};
  struct Piece {
    const char* sprite;  // empty: a text
    float x, y, size;
    Color color;
    bool masked;
  };
  const Piece pieces[] = {
      {"icon_101_1_3", -150.3f, 200.6f, 97, {1, 1, 1, 0.4f}, false},      // faded, scaled
      {"icon_101_1_3", 0, 0, 128, {1, 1, 1, 0.4f}, false},                // faded, its own size
      {"icon_gold", 60.5f, -120.25f, 140, {0.9f, 0.4f, 0.2f, 1}, false},  // tinted
      {"icon_gem", 120, 300, 75, {0.3f, 0.8f, 1, 0.6f}, false},           // both
      {"icon_gem", -290, -100, 90, {1, 1, 1, 0.7f}, false},               // over the left edge
      {"icon_gold", 250, 460, 110, {1, 1, 1, 0.5f}, false},               // over the top right corner
      {"icon_101_1_5", 20, -455, 100, {1, 0.5f, 0.5f, 0.9f}, false},       // over the bottom edge
      {"icon_101_1_5", -40, 120, 120, {1, 1, 1, 0.45f}, true},             // cut by a mask
      {"", -100, -300, 200, {0.1f, 0.2f, 0.9f, 1}, false},                 // a coloured text
      {"", 100, -250, 200, {1, 1, 1, 0.5f}, true},                         // a faded text in the mask
      {"icon_gold", -120, -200, 64, {1, 1, 1, 1}, false},                  // plain: SDL's own blit
  };
  auto* mask = world().CreateObject("Mask", canvas);
  auto* maskRt = mask->AddComponent<RectTransform>();
  maskRt->sizeDelta = {230, 170};
  maskRt->SetAnchoredPosition({-10.5f, 60.5f});
  mask->AddComponent<RectMask2D>();
  // See-through fills: SDL cuts their corner toward zero and fills at least a pixel each way.
  struct Fill {
    float x, y, w, h;
    Color color;
    bool masked;
  };
  const Fill fills[] = {
      {-200.7f, 310.4f, 123.6f, 47.3f, {0.9f, 0.3f, 0.1f, 0.3f}, false},  // between pixels
      {-300, 10, 100, 80, {0.1f, 0.1f, 0.8f, 0.6f}, false},               // over the left edge
      {200, -470, 200, 60, {1, 1, 1, 0.5f}, false},                        // over the bottom right corner
      {35.2f, -60.7f, 0.4f, 0.6f, {1, 0, 0, 0.8f}, false},                // under a pixel: one pixel
      {0, 0, 2.f / 255, 300, {0, 1, 0, 1.f / 255}, false},                // faintest
      {10, 200, 90, 90, {0, 0, 1, 0}, false},                              // invisible
      {-30, 50, 260, 120, {0.4f, 0.9f, 0.9f, 0.45f}, true},                // cut by the mask
      {0, 0, 600, 1000, {0, 0, 0, 0.35f}, false},                          // a dimmer over everything
  };
  for (const Fill& f : fills) {
    auto* go = world().CreateObject("Fill", f.masked ? mask : canvas);
    auto* rt = go->AddComponent<RectTransform>();
    rt->sizeDelta = {f.w, f.h};
    rt->SetAnchoredPosition({f.x, f.y});
    go->AddComponent<Image>()->color = f.color;
  }
  std::vector<GameObject*> shown;
  for (const Piece& p : pieces) {
    auto* go = world().CreateObject(p.sprite[0] ? p.sprite : "Label", p.masked ? mask : canvas);
    auto* rt = go->AddComponent<RectTransform>();
    rt->sizeDelta = {p.size, p.sprite[0] ? p.size : 60};
    rt->SetAnchoredPosition({p.x, p.y});
    if (p.sprite[0]) {
      auto* img = go->AddComponent<Image>();
      img->sprite = p.sprite;
      img->color = p.color;
    } else {
      auto* t = go->AddComponent<Text>();
      t->text = "Blend 123";
      t->fontSize = 34;
      t->color = p.color;
    }
    shown.push_back(go);
  }
  hw.Step();

  for (Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888}) {
    SDL_Surface* own = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, format);
    SDL_Surface* sdl = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, format);
    SDL_Renderer* ownSdl = SDL_CreateSoftwareRenderer(own);
    SDL_Renderer* refSdl = SDL_CreateSoftwareRenderer(sdl);
    ASSERT_TRUE(ownSdl && refSdl);
    const Uint32 mask32 = format == SDL_PIXELFORMAT_ARGB8888 ? 0xffffffffu : 0x00ffffffu;
    auto differing = [&](std::string& first) {
      int n = 0;
      for (int y = 0; y < 960; ++y)
        for (int x = 0; x < 540; ++x) {
          const Uint32 a = static_cast<Uint32*>(own->pixels)[y * own->pitch / 4 + x];
          const Uint32 b = static_cast<Uint32*>(sdl->pixels)[y * sdl->pitch / 4 + x];
          if (((a ^ b) & mask32) != 0 && n++ == 0) first = std::to_string(x) + "," + std::to_string(y);
        }
      return n;
    };
    shown[1]->GetComponent<RectTransform>()->SetAnchoredPosition({pieces[1].x, pieces[1].y});
    shown[3]->GetComponent<Image>()->color = pieces[3].color;
    {
      Renderer painter(ownSdl, own), reference(refSdl, sdl);
      painter.SetRetained(true);
      reference.SetSdlBlending(true);
      for (int frame = 0; frame < 3; ++frame) {
        if (frame == 1) shown[1]->GetComponent<RectTransform>()->SetAnchoredPosition({33.7f, -20.2f});  // a kept frame redraws around it
        if (frame == 2) shown[3]->GetComponent<Image>()->color.a = 0.35f;
        hw.Step();
        painter.DrawFrame(world());
        reference.DrawFrame(world());
        SDL_RenderPresent(ownSdl);
        SDL_RenderPresent(refSdl);
        EXPECT_GT(painter.LastOwnBlends(), 0) << "frame " << frame;
        std::string first;
        EXPECT_EQ(differing(first), 0) << SDL_GetPixelFormatName(format) << ", frame " << frame << ": first at " << first;
      }
    }
    SDL_DestroyRenderer(ownSdl);
    SDL_DestroyRenderer(refSdl);
    SDL_FreeSurface(own);
    SDL_FreeSurface(sdl);
  }
}

// A painter with a budget draws no new look in the frame that lifts a whole-screen fill (the
// scene under it shows at once, placeholders where its looks will be), then draws them in the
// frames after it and ends on the pixels of a painter drawing every look at once.
TEST_F(RenderTest, TheFrameThatLiftsAWholeScreenFillShowsPlaceholdersForNewLooks) {
  if (!EmojiArt::Available()) GTEST_SKIP() << "no colour emoji font";
  const char* looks[] = {"icon_gold", "icon_gem", "icon_101_1_3"};
  auto* canvas = MakeCanvas();
  float x = -150;
  for (const char* name : looks) {
    auto* item = world().CreateObject(name, canvas);
    auto* rt = item->AddComponent<RectTransform>();
    rt->sizeDelta = {100, 100};
    rt->SetAnchoredPosition({x, 0});
    item->AddComponent<Image>()->sprite = name;
    x += 150;
  }
  auto* loading = world().CreateObject("Loading");
  loading->AddComponent<Canvas>()->sortingOrder = 900;
  auto* cover = world().CreateObject("Cover", loading);
  auto* rt = cover->AddComponent<RectTransform>();
  rt->anchorMin = {0, 0};
  rt->anchorMax = {1, 1};
  cover->AddComponent<Image>()->color = {0.2f, 0.4f, 0.6f, 1};
  hw.Step();

  SDL_Surface* lazy = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* whole = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* lazySdl = SDL_CreateSoftwareRenderer(lazy);
  SDL_Renderer* wholeSdl = SDL_CreateSoftwareRenderer(whole);
  ASSERT_TRUE(lazySdl && wholeSdl);
  {
    Renderer painter(lazySdl, lazy);
    painter.SetRetained(true);
    painter.SetLookBudget(1000);  // a budget no look uses up
    painter.DrawFrame(world());
    EXPECT_FALSE(painter.LooksPending());  // under the fill: nothing to draw
    loading->SetActive(false);
    hw.Step();
    Renderer fresh(wholeSdl, whole);
    fresh.DrawFrame(world());
    SDL_RenderPresent(wholeSdl);
    const Rgb empty = PixelAt(whole, 270, 900);

    painter.DrawFrame(world());
    SDL_RenderPresent(lazySdl);
    EXPECT_TRUE(painter.LooksPending());
    for (int i = 0; i < 3; ++i) {
      Rgb p = PixelAt(lazy, 120 + 150 * i, 480), full = PixelAt(whole, 120 + 150 * i, 480);
      EXPECT_FALSE(p.r == empty.r && p.g == empty.g && p.b == empty.b) << looks[i] << ": nothing where it lies";
      EXPECT_FALSE(p.r == full.r && p.g == full.g && p.b == full.b) << looks[i] << ": drawn in the lifting frame";
    }
    painter.DrawFrame(world());
    SDL_RenderPresent(lazySdl);
    EXPECT_FALSE(painter.LooksPending());  // the next frame has the whole budget
  }
  int differing = 0;
  for (int y = 0; y < 960; ++y)
    for (int x2 = 0; x2 < 540; ++x2) {
      Rgb a = PixelAt(lazy, x2, y), b = PixelAt(whole, x2, y);
      if (a.r != b.r || a.g != b.g || a.b != b.b) ++differing;
    }
  EXPECT_EQ(differing, 0);
  SDL_DestroyRenderer(lazySdl);
  SDL_DestroyRenderer(wholeSdl);
  SDL_FreeSurface(lazy);
  SDL_FreeSurface(whole);
}

// A fill that grows or shrinks along one edge (a progress bar) redraws only the strip it
// gained or lost; every kept frame still shows what a fresh painter draws.
TEST_F(RenderTest, AFillGrowingAlongOneEdgeKeepsEveryPixelAFreshPainterDraws) {
  auto* canvas = MakeCanvas();
  auto* back = world().CreateObject("Back", canvas);  // something under every bar
  back->AddComponent<RectTransform>()->sizeDelta = {500, 900};
  back->AddComponent<Image>()->sprite = "icon_gold";
  auto* mask = world().CreateObject("Mask", canvas);
  auto* maskRt = mask->AddComponent<RectTransform>();
  maskRt->sizeDelta = {120, 80};
  maskRt->SetAnchoredPosition({150.5f, -300});
  mask->AddComponent<RectMask2D>();
  struct Bar {
    const char* what;
    Color color;
    bool masked;
    std::vector<Rect> frames;  // x, y (lower left), width, height in the canvas
  };
  const std::vector<Bar> bars = {
      {"grows right", {0.45f, 0.2f, 0.35f, 1}, false, {{-200.5f, 300, 63.3f, 24}, {-200.5f, 300, 66.7f, 24}, {-200.5f, 300, 70.1f, 24}, {-200.5f, 300, 70.1f, 24}, {-200.5f, 300, 140.9f, 24}}},
      {"grows left", {0.1f, 0.6f, 0.2f, 1}, false, {{190, 250, 10, 20}, {169.6f, 250, 30.4f, 20}, {169, 250, 31, 20}, {100.2f, 250, 99.8f, 20}, {100.2f, 250, 99.8f, 20}}},
      {"grows up, faded", {0.9f, 0.8f, 0.1f, 0.35f}, false, {{-100, -200, 30, 5.5f}, {-100, -200, 30, 40.2f}, {-100, -200, 30, 41}, {-100, -200, 30, 90.7f}, {-100, -200, 30, 200}}},
      {"shrinks down", {0.2f, 0.2f, 0.9f, 0.6f}, false, {{0, -100, 40, 200}, {0, -60.5f, 40, 160.5f}, {0, -10, 40, 110}, {0, 99, 40, 1}, {0, 99.5f, 40, 0.5f}}},
      {"in a mask", {1, 0.3f, 0.3f, 0.8f}, true, {{100, -320, 20, 30}, {100, -320, 60, 30}, {100, -320, 150, 30}, {100, -320, 170.5f, 30}, {100, -320, 30, 30}}},
      {"moves", {0.3f, 0.9f, 0.9f, 1}, false, {{-250, -400, 50, 50}, {-240.5f, -390, 50, 50}, {-240.5f, -390, 60, 58}, {-200, -420, 60, 58}, {-200, -420, 60, 58}}},
  };
  std::vector<RectTransform*> placed;
  for (const Bar& b : bars) {
    auto* go = world().CreateObject(b.what, b.masked ? mask : canvas);
    placed.push_back(go->AddComponent<RectTransform>());
    go->AddComponent<Image>()->color = b.color;
  }
  auto* label = world().CreateObject("Label", canvas);  // a text over the faded bar
  label->AddComponent<RectTransform>()->sizeDelta = {200, 40};
  label->GetComponent<RectTransform>()->SetAnchoredPosition({-80, -150});
  label->AddComponent<Text>()->text = "Loading 42%";
  auto place = [&](size_t frame) {
    for (size_t i = 0; i < bars.size(); ++i) {
      const Rect& r = bars[i].frames[frame];
      placed[i]->sizeDelta = {r.width, r.height};
      placed[i]->SetAnchoredPosition({r.x + r.width / 2, r.y + r.height / 2});
    }
  };
  place(0);
  hw.Step();

  TwoTargets t;
  ASSERT_TRUE(t.Ready());
  {
    Renderer painter(t.keptSdl, t.kept);
    painter.SetRetained(true);
    painter.DrawFrame(world());
    for (size_t frame = 1; frame < bars[0].frames.size(); ++frame) {
      place(frame);
      hw.Step();
      painter.DrawFrame(world());
      SDL_RenderPresent(t.keptSdl);
      Renderer whole(t.freshSdl, t.fresh);
      whole.DrawFrame(world());
      SDL_RenderPresent(t.freshSdl);
      std::string first;
      EXPECT_EQ(t.Differing(&first), 0) << "frame " << frame << ": first at " << first << " (y from the bottom)";
    }
    // A bar alone gaining three pixels redraws the strip, not the bar.
    for (size_t i = 1; i < placed.size(); ++i) placed[i]->gameObject()->SetActive(false);
    hw.Step();
    painter.DrawFrame(world());
    placed[0]->sizeDelta.x += 3;
    const Vec2 at = placed[0]->anchoredPosition();
    placed[0]->SetAnchoredPosition({at.x + 1.5f, at.y});
    hw.Step();
    painter.DrawFrame(world());
    EXPECT_GT(painter.LastDrawnShare(), 0.f);
    EXPECT_LT(painter.LastDrawnShare() * 540 * 960, 140.9f * 24 / 2);
  }
}
