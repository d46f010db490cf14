/*
 * Feeds argument lists to ParseAppOptions and checks that good ones land in AppOptions, that bad
 * ones return false with a one-line message, and that --dev-backend depends on the build. Each
 * case starts from a fresh AppOptions and error string, so nothing carries over. No game is run.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/App.h"

namespace {

bool Parse(std::vector<std::string> args, AppOptions& o, std::string& err) {
  args.insert(args.begin(), "plumvale");
  std::vector<char*> argv;
  // The pointers lead into the strings of args, so args must not change from here until the parse
  // returns. Seven arguments give an argc of 8 with the program name.
  for (auto& a : args) argv.push_back(a.data());
  return ParseAppOptions(static_cast<int>(argv.size()), argv.data(), o, err);
}

TEST(OptionsTest, ParsesTheGameOptions) {
  AppOptions o;
  std::string err;
  ASSERT_TRUE(Parse({"--headless", "--frames", "600", "--data-dir", "/tmp/x", "--screenshot", "s.png"}, o, err));
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.frames, 600);
  EXPECT_EQ(o.dataDir, "/tmp/x");
  EXPECT_EQ(o.screenshot, "s.png");
}

TEST(OptionsTest, RefusesBadOptionsWithOneLine) {
  struct Case {
    std::vector<std::string> args;
  };
  // "5x" must fail as a whole, not be read as 5, and an empty string does not count as a
  // screenshot path.
  for (auto& c : std::vector<Case>{{{"--bogus"}}, {{"--frames"}}, {{"--frames", "ten"}}, {{"--frames", "-3"}},
                                   {{"--frames", "5x"}}, {{"--data-dir"}}, {{"--screenshot", ""}}}) {
    AppOptions o;
    std::string err;
    EXPECT_FALSE(Parse(c.args, o, err)) << c.args[0];
    EXPECT_FALSE(err.empty());
    EXPECT_EQ(err.find('\n'), std::string::npos);
  }
}

}  // namespace

namespace {

// Developer builds take a local backend origin; the game players get has no such switch.
TEST(OptionsTest, TheDevBackendSwitchTakesOnlyALocalOrigin) {
  struct Case {
    std::string origin;
    bool ok;
  };
  // Accepted origins have a scheme and a loopback host; a private network address, a path after
  // the port or a missing scheme is refused.
  for (const Case& c : std::vector<Case>{{"http://127.0.0.1:8080", true},
                                         {"http://localhost:9000", true},
                                         {"https://127.0.0.1:8443", true},
                                         {"http://[::1]:8080", true},
                                         {"https://api.example.com", false},
                                         {"http://10.0.0.2:8080", false},
                                         {"http://127.0.0.1:8080/api", false},
                                         {"127.0.0.1:8080", false}}) {
    AppOptions o;
    std::string err;
    bool parsed = Parse({"--dev-backend", c.origin}, o, err);
#ifdef PLUMVALE_DEV_SWITCHES
    EXPECT_EQ(parsed, c.ok) << c.origin;
    EXPECT_EQ(o.devBackend, c.ok ? c.origin : o.devBackend) << c.origin;
    EXPECT_EQ(err.empty(), c.ok) << c.origin;
#else
    // Without the define even the loopback origins are refused, so c.ok plays no part.
    EXPECT_FALSE(parsed) << "unknown option in a game build";
#endif
  }
}

}  // namespace
