#include "sdk/RequestInfo.h"

#include "engine/Resources.h"
#include "engine/World.h"

RequestInfo::RequestInfo(std::string apiUrl, std::string method, std::function<void(const std::string&)> callback)
    : uri_(std::move(apiUrl)), method_(std::move(method)), callback_(std::move(callback)) {}

std::string RequestInfo::GetDataString() const {
  if (!bodyRaw_.empty() && contentType_ == "application/json") return bodyRaw_;
  return "";
}

std::string RequestInfo::GetPackageName() {
  return engine::World::HasCurrent() ? engine::Settings::GetString("package_id") : "";
}

void RequestInfo::AddHeaderDefault(engine::WebRequest& request) const {
  request.headers.emplace_back("PackageName", GetPackageName());
}

engine::WebRequest RequestInfo::ToFrameRequest(const std::string& veskToken) const {
  engine::WebRequest r;
  r.method = method_;
  r.url = uri_;
  r.timeoutSeconds = timeout_;
  r.body = bodyRaw_;
  if (!veskToken.empty()) r.headers.emplace_back("Authorization", "Bearer " + veskToken);
  r.headers.emplace_back("Content-Type", contentType_);
  AddHeaderDefault(r);
  return r;
}

engine::WebRequest RequestInfo::ToHttpRequestMessage(const std::string& veskToken) const {
  engine::WebRequest r;
  r.method = method_;
  r.url = uri_;
  r.timeoutSeconds = timeout_;
  r.body = bodyRaw_;
  if (!bodyRaw_.empty()) r.headers.emplace_back("Content-Type", contentType_);
  if (!veskToken.empty()) r.headers.emplace_back("Authorization", "Bearer " + veskToken);
  AddHeaderDefault(r);
  return r;
}
