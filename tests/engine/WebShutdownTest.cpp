#include <gtest/gtest.h>

#include <memory>

#include "engine/web/Web.h"
#include "tests/support/HeadlessWorld.h"
#include "tests/support/HeldLookups.h"

// A world that ends (as on quit) while a request waits for its name lookup ends at once: the
// lookup is left to finish alone, and its completion never runs.
TEST(WebShutdownTest, EndingTheWorldDoesNotWaitForAPendingNameLookup) {
  HeldLookups::Hold(".never-answers.test");
  auto hw = std::make_unique<HeadlessWorld>();
  bool called = false;
  engine::WebRequest rq;
  rq.url = "http://held.never-answers.test:9/x";
  rq.timeoutSeconds = 30;
  engine::Web::Of(hw->world()).Send(rq, [&](const engine::WebResponse&) { called = true; });
  ASSERT_TRUE(HeldLookups::WaitEntered(30)) << "the look-up never started";
  hw.reset();
  const int returnedAtShutdown = HeldLookups::Returned();
  HeldLookups::Release();
  EXPECT_EQ(returnedAtShutdown, 0) << "shutdown waited until the name lookup gave up";
  EXPECT_FALSE(called);
}
