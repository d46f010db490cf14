#pragma once
#include <string>

namespace engine {
class World;
}

// Command-line options of the game.
struct AppOptions {
  std::string dataDir;     // persistent data folder
  std::string shippedDir;  // read-only data folder
  bool headless = false;
  long long frames = -1;   // quit after this many frames (-1: run until closed)
  std::string screenshot;  // PNG of the last frame
  std::string devBackend;  // developer builds: every backend host at this loopback origin
  bool help = false;
};

// Parses argv; on failure returns false with a one-line message in `error`.
bool ParseAppOptions(int argc, char** argv, AppOptions& out, std::string& error);
std::string AppUsage();

// Registers every scene and template of the game in the world's catalogue.
void RegisterGameContent(engine::World& world);
// The name of the scene the game starts in.
extern const char* const kBootSceneName;

// What a program built on the app runs: its window title, its scenes and the first of them.
struct AppContent {
  std::string title = "Plumvale";
  void (*registerContent)(engine::World&) = nullptr;  // null: the game's own content
  std::string firstScene;                            // empty: the game's boot scene
  bool persistentFirstScene = true;
};

// Runs the game (or the given content) until the window closes or the frame budget is spent;
// returns the exit code.
int RunApp(const AppOptions& options);
int RunApp(const AppOptions& options, const AppContent& content);
