/*
 * Answers HTTP requests on a loopback port from a table of handlers and keeps a record of what
 * arrived. The server's threads go through Impl::Serve while the test thread adds routes and reads
 * the record, so both sides share one mutex. The reply sets at the end are built on the same On
 * and Reply calls a test can use, so a later registration for the same method and path replaces
 * theirs.
 */
#include "tests/support/LoopbackBackend.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <httplib.h>

#include <cctype>
#include <cstdlib>
#include <chrono>
#include <condition_variable>
#include <thread>

#include "sdk/VeskMsgPack.h"

std::string RecordedRequest::Header(const std::string& name) const {
  // Header names compare without regard to case in HTTP. The unsigned char cast matters because
  // tolower is undefined for negative values.
  auto lower = [](std::string s) {
    for (auto& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
  };
  for (const auto& [k, v] : headers)
    if (lower(k) == lower(name)) return v;
  return "";
}

std::string RecordedRequest::Param(const std::string& name) const {
  // A missing parameter and an empty one both give "".
  auto it = params.find(name);
  return it == params.end() ? "" : it->second;
}

struct LoopbackBackend::Impl {
  httplib::Server server;
  std::thread thread;
  mutable std::mutex mu;
  std::condition_variable stopping;  // ends the replies' delays when the backend goes
  bool stopped = false;
  std::vector<RecordedRequest> requests;
  std::map<std::string, Handler> routes;  // "METHOD path"

  void Serve(const httplib::Request& req, httplib::Response& res) {
    RecordedRequest r;
    r.method = req.method;
    r.path = req.path;
    r.target = req.target;
    // For a repeated query name the last value stays: a=1&a=2 records a as 2.
    for (const auto& [k, v] : req.params) r.params[k] = v;
    for (const auto& [k, v] : req.headers) r.headers[k] = v;
    r.body = req.body;
    for (const auto& [name, part] : req.files) r.form[name] = {part.content, part.filename, part.content_type};
    Handler h;
    {
      // The request is recorded before it is answered, so a client holding its reply can count on
      // finding it. The handler is copied out and runs without the lock, which lets it call On or
      // Requests without deadlock.
      std::lock_guard<std::mutex> lock(mu);
      requests.push_back(r);
      auto it = routes.find(req.method + " " + req.path);
      if (it != routes.end()) h = it->second;
    }
    CannedReply reply;
    if (h) {
      reply = h(r);
    } else {
      reply.status = 404;
      reply.body = "{\"Message\":\"no route\"}";
    }
    // A delay of 1.5 waits 1500 ms, cut short once the backend is stopping.
    if (reply.delaySeconds > 0) {
      std::unique_lock<std::mutex> lock(mu);
      stopping.wait_for(lock, std::chrono::milliseconds(static_cast<int>(reply.delaySeconds * 1000)),
                        [this] { return stopped; });
    }
    res.status = reply.status;
    res.set_content(reply.body, reply.contentType.c_str());
  }
};

LoopbackBackend::LoopbackBackend() : impl_(std::make_unique<Impl>()) {
  auto serve = [this](const httplib::Request& req, httplib::Response& res) { impl_->Serve(req, res); };
  // One pattern takes every path of these four methods, so routing happens in Serve and unknown
  // paths are recorded too.
  impl_->server.Get(".*", serve);
  impl_->server.Post(".*", serve);
  impl_->server.Put(".*", serve);
  impl_->server.Delete(".*", serve);
  // One request per connection, so stopping never waits for an idle keep-alive.
  impl_->server.set_keep_alive_max_count(1);
  // Binding here, before the thread starts, makes the port known at once; the loop below then
  // holds the constructor until the server is running.
  port_ = impl_->server.bind_to_any_port("127.0.0.1");
  impl_->thread = std::thread([this] { impl_->server.listen_after_bind(); });
  while (!impl_->server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackBackend::~LoopbackBackend() {
  {
    // Set under the mutex so a delayed reply can't miss it between its check and its wait. Without
    // this wake-up, the shutdown would sit out the rest of the delay.
    std::lock_guard<std::mutex> lock(impl_->mu);
    impl_->stopped = true;
  }
  impl_->stopping.notify_all();
  impl_->server.stop();
  if (impl_->thread.joinable()) impl_->thread.join();
}

void LoopbackBackend::On(const std::string& method, const std::string& path, Handler handler) {
  std::lock_guard<std::mutex> lock(impl_->mu);
  impl_->routes[method + " " + path] = std::move(handler);
}

void LoopbackBackend::Reply(const std::string& method, const std::string& path, CannedReply reply) {
  // The handler owns a copy of the reply and gives it out again for each request.
  On(method, path, [reply](const RecordedRequest&) { return reply; });
}

std::vector<RecordedRequest> LoopbackBackend::Requests() const {
  std::lock_guard<std::mutex> lock(impl_->mu);
  // A copy, so callers can go through it while new requests come in.
  return impl_->requests;
}

std::vector<RecordedRequest> LoopbackBackend::RequestsTo(const std::string& path) const {
  std::vector<RecordedRequest> out;
  for (auto& r : Requests())
    if (r.path == path) out.push_back(r);
  return out;
}

void LoopbackBackend::ClearRequests() {
  std::lock_guard<std::mutex> lock(impl_->mu);
  impl_->requests.clear();
}

std::string VeskBackendReplies::LoginReplyBytes(const std::string& token, int64_t utcTicks, int logBatchSize,
                                                bool isTest) {
  LoginResponse r;
  r.accessToken = token;
  r.utcTime = utcTicks;
  r.userId = "user-1";
  r.logBatchSize = logBatchSize;
  r.delayTimeSendScore = 0;
  r.delaySendTimePlay = 0;
  r.isTest = isTest;
  return vesk_msgpack::Pack(r);
}

void VeskBackendReplies::ServeDefaults(LoopbackBackend& backend, const std::string& token) {
  // The data field is a string that itself holds JSON, here an empty object.
  backend.Reply("GET", "/api/config", {200, "{\"environment\":0,\"data\":\"{}\",\"enableLogError\":false}"});
  backend.On("POST", "/api/auth/sdk/login", [token](const RecordedRequest&) {
    // The server's clock: 2026-06-15 12:00:00 UTC, the harness's start.
    CannedReply c;
    c.body = LoginReplyBytes(token, UnixSecondsToTicks(1781524800.0));
    c.contentType = "application/x-msgpack";
    return c;
  });
  backend.Reply("GET", "/geo", {200, "{\"country\":\"NL\"}"});
  backend.Reply("POST", "/api/analytic/log/event/batch", {200, ""});
  backend.Reply("POST", "/api/app/setSDKVersion", {200, "1", "text/plain"});
}

void InhouseAdsReplies::Serve(LoopbackBackend& backend, std::map<int, std::string> campaignsByType,
                              const std::string& config) {
  backend.Reply("GET", "/api/ads/config", {200, config});
  // Handlers are copied for each request; the shared pointer makes those copies share one map,
  // which lives as long as the route does.
  auto campaigns = std::make_shared<std::map<int, std::string>>(std::move(campaignsByType));
  backend.On("GET", "/api/ads/load", [campaigns](const RecordedRequest& r) {
    CannedReply c;
    // atoi gives 0 for a missing or non-numeric type, so such a request gets the campaign under
    // key 0, if there is one.
    int type = std::atoi(r.Param("type").c_str());
    auto it = campaigns->find(type);
    c.body = it == campaigns->end() ? "" : it->second;
    return c;
  });
  backend.Reply("POST", "/api/ads/interact", {200, ""});
}

void InhouseAdsReplies::ServeFile(LoopbackBackend& backend, const std::string& path, const std::string& bytes,
                                  const std::string& contentType) {
  backend.Reply("GET", path, {200, bytes, contentType});
}

std::string InhouseAdsReplies::PngBytes(int width, int height) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 60, 90, 255));
  // The memory stream can't grow, so the room is set aside first: 64 KiB plus 8 bytes a pixel,
  // twice the raw RGBA size. An 8 x 8 picture gets 66048 bytes.
  std::string buffer(64 * 1024 + static_cast<size_t>(width) * height * 8, '\0');
  SDL_RWops* rw = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
  // The final 0 leaves the stream open, so its position can be read afterwards as the PNG's
  // length.
  IMG_SavePNG_RW(s, rw, 0);
  auto size = SDL_RWtell(rw);
  SDL_RWclose(rw);
  SDL_FreeSurface(s);
  // Cuts off the unused room; a failed position query (-1) gives an empty string.
  buffer.resize(size > 0 ? static_cast<size_t>(size) : 0);
  return buffer;
}
