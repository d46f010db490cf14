/*
 * Sends requests through the world's web service to a loopback backend and checks what comes back.
 * Send returns at once and the completion runs inside a later frame, so tests keep stepping the
 * world until a captured flag or optional is filled.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/web/Web.h"
#include "tests/support/HeadlessWorld.h"
#include "tests/support/LoopbackBackend.h"

namespace {

class WebTest : public HeadlessTest {
 protected:
  LoopbackBackend backend;
  engine::Web& web() { return engine::Web::Of(world()); }
  // Steps frames until the condition holds, or returns false once the deadline has passed. The
  // limit is real time because network replies do not follow the simulated clock, and the short
  // sleep gives other threads room to work. A condition that already holds returns true without a
  // step.
  bool Pump(const std::function<bool()>& done, double realSeconds = 30) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(realSeconds * 1000));
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      hw.Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
};

}  // namespace

TEST_F(WebTest, PostCarriesMethodHeadersAndBodyAndReturnsStatusAndBody) {
  backend.Reply("POST", "/echo", {201, "made", "text/plain"});
  engine::WebRequest rq;
  rq.method = "POST";
  rq.url = backend.Origin() + "/echo?x=1";
  rq.headers = {{"X-One", "a"}, {"Content-Type", "application/x-msgpack"}};
  // The length is given because the first byte is zero; built from the literal alone, the string
  // would be empty.
  rq.body = std::string("\x00\x01\x02", 3);
  std::optional<engine::WebResponse> got;
  web().Send(rq, [&](const engine::WebResponse& r) { got = r; });
  ASSERT_TRUE(Pump([&] { return got.has_value(); }));
  EXPECT_TRUE(got->transportOk);
  EXPECT_EQ(got->status, 201);
  EXPECT_EQ(got->reason, "Created");
  EXPECT_EQ(got->body, "made");
  auto seen = backend.RequestsTo("/echo");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "POST");
  EXPECT_EQ(seen[0].Param("x"), "1");
  EXPECT_EQ(seen[0].Header("X-One"), "a");
  EXPECT_EQ(seen[0].Header("Content-Type"), "application/x-msgpack");
  EXPECT_EQ(seen[0].body, std::string("\x00\x01\x02", 3));
}

TEST_F(WebTest, ErrorStatusIsAReplyNotATransportError) {
  // No reply is registered for this path, so the backend answers 404.
  engine::WebRequest rq;
  rq.url = backend.Origin() + "/missing";
  std::optional<engine::WebResponse> got;
  web().Send(rq, [&](const engine::WebResponse& r) { got = r; });
  ASSERT_TRUE(Pump([&] { return got.has_value(); }));
  EXPECT_TRUE(got->transportOk);
  EXPECT_EQ(got->status, 404);
  EXPECT_TRUE(got->error.empty());
}

TEST_F(WebTest, TransportFailuresHaveNoReply) {
  std::string closed;
  {
    // Lives just long enough to give an address that nothing listens on afterwards.
    LoopbackBackend gone;
    closed = gone.Origin();
  }
  backend.Reply("GET", "/slow", {200, "late", "text/plain", 1.0});
  struct Case {
    std::string url;
    double timeout;
  };
  // Three ways to get no reply: a closed port, a reply that takes 1 s against a timeout of 0.2 s,
  // and a scheme that is not HTTP. Each must still reach its completion.
  for (const Case& c : {Case{closed + "/x", 5}, Case{backend.Origin() + "/slow", 0.2}, Case{"file:///etc/passwd", 5}}) {
    engine::WebRequest rq;
    rq.url = c.url;
    rq.timeoutSeconds = c.timeout;
    std::optional<engine::WebResponse> got;
    web().Send(rq, [&](const engine::WebResponse& r) { got = r; });
    ASSERT_TRUE(Pump([&] { return got.has_value(); })) << c.url;
    EXPECT_FALSE(got->transportOk) << c.url;
    EXPECT_EQ(got->status, 0);
    EXPECT_FALSE(got->error.empty());
    EXPECT_TRUE(got->body.empty());
  }
}

TEST_F(WebTest, CompletionsRunOnTheMainThreadInAFrame) {
  backend.Reply("GET", "/a", {200, "a", "text/plain"});
  engine::WebRequest rq;
  rq.url = backend.Origin() + "/a";
  std::thread::id where;
  bool done = false;
  web().Send(rq, [&](const engine::WebResponse&) {
    where = std::this_thread::get_id();
    done = true;
  });
  EXPECT_EQ(web().InFlight(), 1);
  // Leaves time for the reply to arrive while no frame runs, so a completion called straight from
  // a network thread would show up here.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(done) << "nothing runs between frames";
  ASSERT_TRUE(Pump([&] { return done; }));
  EXPECT_EQ(where, std::this_thread::get_id());
  EXPECT_EQ(web().InFlight(), 0);
}

TEST_F(WebTest, CancelledAndUnfinishedRequestsNeverCallBack) {
  backend.Reply("GET", "/slow", {200, "late", "text/plain", 0.3});
  engine::WebRequest rq;
  rq.url = backend.Origin() + "/slow";
  bool called = false;
  int id = web().Send(rq, [&](const engine::WebResponse&) { called = true; });
  web().Cancel(id);
  Pump([&] { return web().InFlight() == 0; });
  // A few more frames after the count reaches zero would expose a late callback.
  hw.Step(3);
  EXPECT_FALSE(called);
  // A world that ends with a request in flight drops it.
  web().Send(rq, [&](const engine::WebResponse&) { called = true; });
  // The slow reply needs 0.3 s, so the world is replaced while the request is still waiting.
  hw.Restart();
  EXPECT_FALSE(called);
}
