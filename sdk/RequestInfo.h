#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/web/Web.h"
#include "sdk/VeskMultipartForm.h"

// One HTTP request of the SDK.
class RequestInfo {
 public:
  RequestInfo(std::string apiUrl, std::string method, std::function<void(const std::string&)> callback = nullptr);

  const std::string& uri() const { return uri_; }
  const std::string& method() const { return method_; }
  int timeout() const { return timeout_; }
  const std::string& bodyRaw() const { return bodyRaw_; }
  const std::string& contentType() const { return contentType_; }
  const std::function<void(const std::string&)>& callback() const { return callback_; }

  void SetTimeout(int secondTimeout) { timeout_ = secondTimeout; }
  void SetBodyRaw(std::string bodyRaw) { bodyRaw_ = std::move(bodyRaw); }
  void SetContentType(std::string contentType) { contentType_ = std::move(contentType); }
  void SetMessagePackContentType() { contentType_ = "application/x-msgpack"; }
  std::string GetApiUrl() const { return uri_; }
  // The body as text when it is JSON; otherwise empty.
  std::string GetDataString() const;

  // "PackageName" header.
  void AddHeaderDefault(engine::WebRequest& request) const;
  // The request of the frame-stepped pipeline: Authorization only with a token, Content-Type always.
  engine::WebRequest ToFrameRequest(const std::string& veskToken) const;
  // The request of the asynchronous sender: Content-Type only with a body.
  engine::WebRequest ToHttpRequestMessage(const std::string& veskToken) const;

  // The multipart POST: the form's body, its content type and the Authorization header.
  engine::WebRequest ToMultiPartRequest(const VeskMultipartForm& form, const std::string& veskToken) const;

  static std::string GetPackageName();

 private:
  std::string uri_;
  std::string method_;
  std::function<void(const std::string&)> callback_;
  std::string bodyRaw_;
  std::string contentType_ = "application/json";
  int timeout_ = 5;
};
