#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>

#include "app/App.h"

// The headless run that CI and the README promise: a few frames, then a PNG of the boot scene.
TEST(ScreenshotRunTest, HeadlessRunWritesANonBlankPng) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("pv_shot_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::string shot = (dir / "shot.png").string();
  std::string data = (dir / "data").string();
  const char* argv[] = {"plumvale", "--headless", "--frames", "5", "--screenshot", shot.c_str(), "--data-dir", data.c_str()};
  AppOptions options;
  std::string error;
  ASSERT_TRUE(ParseAppOptions(8, const_cast<char**>(argv), options, error)) << error;
  ASSERT_EQ(RunApp(options), 0);
  SDL_Surface* s = IMG_Load(shot.c_str());
  ASSERT_NE(s, nullptr);
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  std::set<Uint32> colours;
  for (int y = 0; y < c->h; y += 2)
    for (int x = 0; x < c->w; x += 2)
      colours.insert(reinterpret_cast<Uint32*>(static_cast<Uint8*>(c->pixels) + y * c->pitch)[x]);
  EXPECT_GT(colours.size(), 3u);  // more than a cleared background
  SDL_FreeSurface(c);
  SDL_FreeSurface(s);
  fs::remove_all(dir);
}
