#pragma once
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// One request as the loopback backend received it.
struct RecordedRequest {
  std::string method;
  std::string path;    // decoded
  std::string target;  // as sent: path and query, still percent-encoded
  std::map<std::string, std::string> params;   // decoded query parameters
  std::map<std::string, std::string> headers;  // names as sent
  std::string body;
  // Parts of a multipart/form-data body by name: content, file name, content type.
  struct FormPart {
    std::string content, filename, contentType;
  };
  std::map<std::string, FormPart> form;
  std::string Header(const std::string& name) const;
  std::string Param(const std::string& name) const;
};

// A reply of the loopback backend.
struct CannedReply {
  int status = 200;
  std::string body;
  std::string contentType = "application/json";
  double delaySeconds = 0;  // real time before answering (time-out tests)
};

// An HTTP backend on 127.0.0.1 (an ephemeral port) that records every request and answers
// from per-route handlers; unknown routes get 404. Runs on its own thread.
class LoopbackBackend {
 public:
  using Handler = std::function<CannedReply(const RecordedRequest&)>;
  LoopbackBackend();
  ~LoopbackBackend();
  LoopbackBackend(const LoopbackBackend&) = delete;
  LoopbackBackend& operator=(const LoopbackBackend&) = delete;

  int Port() const { return port_; }
  std::string Origin() const { return "http://127.0.0.1:" + std::to_string(port_); }

  // Route by method and path (the query is not part of the path).
  void On(const std::string& method, const std::string& path, Handler handler);
  void Reply(const std::string& method, const std::string& path, CannedReply reply);

  std::vector<RecordedRequest> Requests() const;
  std::vector<RecordedRequest> RequestsTo(const std::string& path) const;
  int CountTo(const std::string& path) const { return static_cast<int>(RequestsTo(path).size()); }
  void ClearRequests();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int port_ = 0;
};

// The Vesk API's answers: configuration (Production, echoing the hosts), login with a token
// (MessagePack), country lookup "/geo", event batches, SDK-version report ("1").
struct VeskBackendReplies {
  static std::string LoginReplyBytes(const std::string& token, int64_t utcTicks, int logBatchSize = 0,
                                     bool isTest = false);
  static void ServeDefaults(LoopbackBackend& backend, const std::string& token = "tok-1");
};

// The in-house ads API: "/api/ads/config" (`config`, "" for the defaults reply), "/api/ads/load"
// answering the campaign JSON kept for the asked kind (an empty reply for other kinds), and
// "/api/ads/interact" ("" with 200). Creative files are served with ServeFile.
struct InhouseAdsReplies {
  static void Serve(LoopbackBackend& backend, std::map<int, std::string> campaignsByType,
                    const std::string& config = "{\"fileLimitCount\":60,\"enableFirstRequestAds\":true}");
  static void ServeFile(LoopbackBackend& backend, const std::string& path, const std::string& bytes,
                        const std::string& contentType = "image/png");
  // A small PNG picture of one colour.
  static std::string PngBytes(int width = 8, int height = 8);
};
