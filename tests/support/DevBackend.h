#pragma once
#include <functional>
#include <string>
#include <vector>

#include "tests/support/LoopbackBackend.h"

// The local tester backend (plumvale_dev_backend) on a loopback backend: the replies the game
// needs to start, a configuration naming the Development environment (the player is a
// tester), and on request a running ranking event or rush race with a leaderboard of made-up
// rivals that follows the player's posted score. Rivals with a social id have pictures under
// "/graph/<id>/picture", where the sign-in stand-in asks for them.
struct DevBackendOptions {
  enum class Race { None, Ranking, Rush };
  Race race = Race::None;
  std::string rushType = "RU01";  // "RU01".."RU04"
  int cheatDay = 0;               // the tester day shift of the configuration
  // The server clock, Unix seconds; the machine's when empty.
  std::function<double()> now;
};

struct DevBackend {
  static constexpr const char* kRankingEventId = "dev-ranking";
  static constexpr const char* kRushEventId = "dev-rush";
  // A rival whose picture is not a picture, and one whose picture declares 60000 x 60000.
  static constexpr const char* kBrokenPictureId = "1000000000099";
  static constexpr const char* kHugePictureId = "1000000000098";
  static constexpr int kRankingRivals = 29;

  static void Serve(LoopbackBackend& backend, const DevBackendOptions& options);
  // The social ids of the rivals of a race kind (pictures served for each).
  static std::vector<std::string> PictureIds(DevBackendOptions::Race race);
  // The PNG header of a picture that declares the given size (no pixel data).
  static std::string PngHeaderOnly(int width, int height);
};
