/*
 * Checks which links are taken and which are refused in a headless run, by reading the log line
 * each one leaves.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/Log.h"
#include "platform/UrlOpener.h"
#include "tests/support/HeadlessWorld.h"

namespace {

class UrlOpenerTest : public HeadlessTest {};

// Headless, links are recorded and logged, never handed to a program; links of an unknown kind
// are refused outright.
TEST_F(UrlOpenerTest, HeadlessLinksAreRecordedAndUnknownKindsRefused) {
  std::vector<std::string> logs;
  int id = engine::Log::AddListener([&](engine::LogLevel, const std::string& m) { logs.push_back(m); });
  struct Case {
    const char* url;
    bool known;
  };
  const Case cases[] = {{"mailto:a@b.invalid?subject=x", true}, {"https://norvane.invalid/privacy-policy/", true},
                        {"market://details?id=x", true}, {"--help", false}, {"/etc/passwd", false},
                        {"file:///tmp/x", false}};
  for (const Case& c : cases) {
    logs.clear();
    platform::UrlOpener::OpenURL(c.url);
    ASSERT_EQ(logs.size(), 1u) << c.url;
    EXPECT_EQ(logs[0].find("refused") != std::string::npos, !c.known) << c.url;
  }
  // Refused links are recorded as well: the six cases give six entries, though three are refused.
  EXPECT_EQ(platform::UrlOpener::Get().Opened().size(), std::size(cases));
  // The listener writes to the local logs vector, so it has to go before that vector does.
  engine::Log::RemoveListener(id);
}

}  // namespace
