/*
 * Runs HTTP requests on one libcurl multi handle driven by a worker thread. Send queues a transfer
 * in `pending`, Loop starts it and moves it to `running`, Finish stores the outcome in `finished`,
 * and Drain hands it to the caller's callback. The queues that both threads touch are guarded by
 * `mu`, and callbacks run without that lock. PercentEncode stands apart as a helper for building
 * URLs.
 */
#include "engine/web/Web.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "engine/Log.h"

namespace engine {

std::string PercentEncode(const std::string& value) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(value.size());
  // The byte is read as unsigned because a negative value from 0x80 upward would index outside
  // `hex`. A space, 0x20, gives digits 2 and 0, so "%20"; a UTF-8 character is encoded byte by
  // byte.
  for (unsigned char c : value) {
    bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                c == '_' || c == '.' || c == '~';
    if (keep) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

namespace {

std::once_flag curlInitOnce;

struct BodySink {
  std::string* body = nullptr;
  size_t limit = 0;
};

// Past the limit the write is refused, which ends the transfer with a write error.
size_t OnBody(char* data, size_t size, size_t n, void* user) {
  auto* sink = static_cast<BodySink*>(user);
  // Landing exactly on the limit is accepted: with a limit of 100 and 60 bytes held, a chunk of 40
  // passes and one of 41 is refused.
  if (sink->limit > 0 && sink->body->size() + size * n > sink->limit) return 0;
  sink->body->append(data, size * n);
  return size * n;
}

// Keeps the reason phrase of the last status line ("HTTP/1.1 404 Not Found").
size_t OnHeader(char* data, size_t size, size_t n, void* user) {
  std::string line(data, size * n);
  if (line.rfind("HTTP/", 0) == 0) {
    auto* reason = static_cast<std::string*>(user);
    // Cleared first, so a status line without a phrase does not keep the phrase of an earlier
    // interim reply.
    reason->clear();
    auto sp1 = line.find(' ');
    // In "HTTP/1.1 404 Not Found" the spaces are at 8 and 12, so the phrase starts at 13; the line
    // end is trimmed after that.
    auto sp2 = sp1 == std::string::npos ? std::string::npos : line.find(' ', sp1 + 1);
    if (sp2 != std::string::npos) {
      *reason = line.substr(sp2 + 1);
      while (!reason->empty() && (reason->back() == '\r' || reason->back() == '\n')) reason->pop_back();
    }
  }
  return size * n;
}

}  // namespace

struct Web::Impl {
  // Held by unique_ptr because libcurl keeps raw pointers into it (sink, reason, request body).
  // Moving the pointer between containers leaves those addresses valid.
  struct Transfer {
    int id = 0;
    WebRequest request;
    Done done;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    WebResponse response;
    BodySink sink;
  };

  CURLM* multi = nullptr;
  std::thread worker;
  // Guards `pending`, `finished`, `cancelled` and `nextId`.
  mutable std::mutex mu;
  std::deque<std::unique_ptr<Transfer>> pending;        // waiting for the worker
  std::map<CURL*, std::unique_ptr<Transfer>> running;   // worker only
  std::vector<std::unique_ptr<Transfer>> finished;      // waiting for the main thread
  std::vector<int> cancelled;
  std::atomic<bool> stop{false};
  // Counts from Send until Drain takes the transfer, so replies waiting for the main thread are
  // included.
  std::atomic<int> inFlight{0};
  int nextId = 1;

  // Called by the worker with `mu` held. All options must be set before the handle joins `multi`
  // at the end.
  void Start(Transfer& t) {
    t.easy = curl_easy_init();
    CURL* e = t.easy;
    curl_easy_setopt(e, CURLOPT_URL, t.request.url.c_str());
    // Keeps libcurl from using signals for timeouts, which is unsafe in a process with several
    // threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
    t.sink.body = &t.response.body;
    t.sink.limit = t.request.maxBodyBytes;
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t.sink);
    // Lets libcurl fail early when the reply announces a length over the limit; OnBody catches
    // replies that announce none.
    if (t.request.maxBodyBytes > 0)
      curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.request.maxBodyBytes));
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t.response.reason);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // A transfer dropped while its name lookup is still pending must not wait for the
    // resolver thread (a lookup can hang for many seconds): the thread is left to finish alone.
    curl_easy_setopt(e, CURLOPT_QUICK_EXIT, 1L);
    if (t.request.timeoutSeconds > 0)
      curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(t.request.timeoutSeconds * 1000));
    const std::string& m = t.request.method;
    if (m == "GET") {
      curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else {
      // CUSTOMREQUEST replaces only the method word, while the POST option below makes libcurl
      // send a body. A DELETE with a body therefore uses both; a GET never sends `request.body`.
      if (m != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, m.c_str());
      if (m == "POST" || !t.request.body.empty()) {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        // libcurl does not copy these bytes, so the request must live as long as the transfer. The
        // explicit size lets the body contain zero bytes.
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.request.body.data());
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.request.body.size()));
      }
    }
    for (const auto& [k, v] : t.request.headers) t.headers = curl_slist_append(t.headers, (k + ": " + v).c_str());
    // A header name without a value removes the header, so libcurl does not ask for "100 Continue"
    // and wait before sending a larger body.
    t.headers = curl_slist_append(t.headers, "Expect:");
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
    curl_multi_add_handle(multi, e);
  }

  // Turns a completed handle into a response. CURLE_OK means that a reply came, whatever its
  // status, so a 404 also sets transportOk.
  void Finish(CURL* e, CURLcode code) {
    auto it = running.find(e);
    if (it == running.end()) return;
    auto t = std::move(it->second);
    running.erase(it);
    if (code == CURLE_OK) {
      t->response.transportOk = true;
      curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &t->response.status);
    } else {
      t->response.transportOk = false;
      t->response.error = curl_easy_strerror(code);
      // A failed transfer may have received part of the body, which must not pass for a reply.
      t->response.body.clear();
    }
    // The handle is released here on the worker, after its status was read and before the main
    // thread can own the transfer.
    Release(*t);
    std::lock_guard<std::mutex> lock(mu);
    finished.push_back(std::move(t));
  }

  // The easy handle leaves `multi` before it is cleaned up, and the header list is freed last
  // because the handle refers to it.
  void Release(Transfer& t) {
    if (t.easy) {
      curl_multi_remove_handle(multi, t.easy);
      curl_easy_cleanup(t.easy);
      t.easy = nullptr;
    }
    if (t.headers) curl_slist_free_all(t.headers);
    t.headers = nullptr;
  }

  void Loop() {
    while (!stop) {
      {
        std::lock_guard<std::mutex> lock(mu);
        while (!pending.empty()) {
          auto t = std::move(pending.front());
          pending.pop_front();
          Start(*t);
          CURL* e = t->easy;
          running[e] = std::move(t);
        }
      }
      int still = 0;
      curl_multi_perform(multi, &still);
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        // Finish removes the handle, which invalidates `msg`; handle and result are passed by
        // value, so nothing reads `msg` afterwards.
        if (msg->msg == CURLMSG_DONE) Finish(msg->easy_handle, msg->data.result);
      }
      // Sleeps until there is socket activity, a wakeup from Send or the destructor, or 50 ms have
      // passed.
      curl_multi_poll(multi, nullptr, 0, 50, nullptr);
    }
    // Transfers still running at shutdown are dropped without their callbacks.
    for (auto& [e, t] : running) Release(*t);
    running.clear();
  }
};

Web::Web(World& world) : world_(world), impl_(std::make_unique<Impl>()) {
  // libcurl's global setup runs once per process, however many worlds create a Web.
  std::call_once(curlInitOnce, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  impl_->multi = curl_multi_init();
  // Started after `multi` exists, since Loop uses it at once.
  impl_->worker = std::thread([this] { impl_->Loop(); });
  hook_ = world_.AddFrameHook(World::Phase::PreUpdate, [this] { Drain(); });
}

Web::~Web() {
  world_.RemoveFrameHook(hook_);
  // The order matters: set the flag, wake the worker so it sees it, join, and only then destroy
  // the multi handle the worker was using.
  impl_->stop = true;
  curl_multi_wakeup(impl_->multi);
  if (impl_->worker.joinable()) impl_->worker.join();
  curl_multi_cleanup(impl_->multi);
}

int Web::Send(WebRequest request, Done done) {
  auto t = std::make_unique<Impl::Transfer>();
  t->request = std::move(request);
  t->done = std::move(done);
  int id;
  {
    std::lock_guard<std::mutex> lock(impl_->mu);
    id = t->id = impl_->nextId++;
    impl_->pending.push_back(std::move(t));
  }
  ++impl_->inFlight;
  curl_multi_wakeup(impl_->multi);
  return id;
}

// Only notes the id. The transfer runs to its end and counts as in flight until Drain discards its
// result.
void Web::Cancel(int id) {
  std::lock_guard<std::mutex> lock(impl_->mu);
  impl_->cancelled.push_back(id);
}

int Web::InFlight() const { return impl_->inFlight; }

void Web::Drain() {
  std::vector<std::unique_ptr<Impl::Transfer>> done;
  std::vector<int> cancelled;
  {
    std::lock_guard<std::mutex> lock(impl_->mu);
    // The batch is taken out under the lock and processed without it, so a callback may call Send
    // or Cancel, which lock `mu` themselves.
    done.swap(impl_->finished);
    cancelled = impl_->cancelled;
  }
  for (auto& t : done) {
    // Lowered before the callback, so InFlight() read inside it no longer counts this transfer.
    --impl_->inFlight;
    bool drop = std::find(cancelled.begin(), cancelled.end(), t->id) != cancelled.end();
    if (drop) {
      std::lock_guard<std::mutex> lock(impl_->mu);
      auto& c = impl_->cancelled;
      c.erase(std::remove(c.begin(), c.end(), t->id), c.end());
      continue;
    }
    if (!t->done) continue;
    // The batch has already left `finished`, so an exception escaping here would lose the
    // remaining completions.
    try {
      t->done(t->response);
    } catch (const std::exception& e) {
      Log::Error(std::string("web completion failed: ") + e.what());
    }
  }
}

}  // namespace engine
