/*
 * Turns the command line into an exit code: 2 with a message on stderr for bad options, 0 after
 * printing help, otherwise whatever RunApp returns.
 */
#include <cstdio>
#include <string>

#include "app/App.h"

int main(int argc, char** argv) {
  AppOptions options;
  std::string error;
  if (!ParseAppOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "plumvale: %s\n", error.c_str());
    return 2;
  }
  if (options.help) {
    std::printf("%s\n", AppUsage().c_str());
    return 0;
  }
  return RunApp(options);
}
