/*
 * Turns the URL, method, body and timeout held by a RequestInfo into an engine::WebRequest for one
 * of three senders. The variants differ in when they set Content-Type and in where the body comes
 * from; each adds Authorization only when a token is given.
 */
#include "sdk/RequestInfo.h"

#include <cstdint>

#include "engine/Resources.h"
#include "engine/World.h"

RequestInfo::RequestInfo(std::string apiUrl, std::string method, std::function<void(const std::string&)> callback)
    : uri_(std::move(apiUrl)), method_(std::move(method)), callback_(std::move(callback)) {}

std::string RequestInfo::GetDataString() const {
  if (!bodyRaw_.empty() && contentType_ == "application/json") return bodyRaw_;
  return "";
}

std::string RequestInfo::GetPackageName() {
  // Settings are read only while a world exists; without one the PackageName header goes out with
  // an empty value.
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

namespace {
// Form field names and file names go inside quoted header values: no quotes or line breaks.
std::string HeaderSafe(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != '"' && c != '\r' && c != '\n' && c != '\\') out += c;
  return out;
}
}  // namespace

// One part named a with data x and boundary B becomes "--B", its Content-Disposition line, a blank
// line, "x" and the closing "--B--", with CRLF line ends. The data goes in unescaped, so the
// boundary must not occur in it.
std::string VeskMultipartForm::Encode(const std::string& boundary) const {
  std::string body;
  for (const auto& p : parts_) {
    body += "--" + boundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"" + HeaderSafe(p.name) + "\"";
    if (!p.fileName.empty()) body += "; filename=\"" + HeaderSafe(p.fileName) + "\"";
    body += "\r\n";
    if (!p.mimeType.empty()) body += "Content-Type: " + HeaderSafe(p.mimeType) + "\r\n";
    body += "\r\n" + p.data + "\r\n";
  }
  body += "--" + boundary + "--\r\n";
  return body;
}

// Takes its body from the form and is a POST whatever method_ says; bodyRaw_ and contentType_ play
// no part.
engine::WebRequest RequestInfo::ToMultiPartRequest(const VeskMultipartForm& form, const std::string& veskToken) const {
  static int counter = 0;
  // The counter makes the boundary differ between calls even when a new form reuses an old
  // address.
  std::string boundary = "vesk-form-" + std::to_string(++counter) + "-" + std::to_string(reinterpret_cast<uintptr_t>(&form));
  engine::WebRequest r;
  r.method = "POST";
  r.url = uri_;
  r.timeoutSeconds = timeout_;
  r.body = form.Encode(boundary);
  r.headers.emplace_back("Content-Type", VeskMultipartForm::ContentType(boundary));
  if (!veskToken.empty()) r.headers.emplace_back("Authorization", "Bearer " + veskToken);
  return r;
}
