// The backend SDK's sample scenes as a program of their own.
#include <cstdio>
#include <string>

#include "app/App.h"
#include "devtools/samples/SampleScenes.h"

// Returns 2 with a message on stderr for bad arguments, 0 after printing the help, and otherwise
// whatever RunApp returns.
int main(int argc, char** argv) {
  AppOptions options;
  std::string error;
  if (!ParseAppOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "plumvale_samples: %s\n", error.c_str());
    return 2;
  }
  if (options.help) {
    std::printf("%s\n", AppUsage().c_str());
    return 0;
  }
  AppContent content;
  content.title = "Plumvale SDK samples";
  // Passed as a function, so the scenes are registered against the world RunApp provides.
  content.registerContent = &SampleScenes::Register;
  content.firstScene = SampleScenes::kMain;
  content.persistentFirstScene = false;
  return RunApp(options, content);
}
