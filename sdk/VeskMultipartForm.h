#pragma once
#include <string>
#include <vector>

// A multipart/form-data body: text fields and files, in the order added.
class VeskMultipartForm {
 public:
  void AddField(std::string name, std::string value) { parts_.push_back({std::move(name), std::move(value), "", ""}); }
  void AddBinaryData(std::string name, std::string bytes, std::string fileName = "file.dat",
                     std::string mimeType = "application/octet-stream") {
    parts_.push_back({std::move(name), std::move(bytes), std::move(fileName), std::move(mimeType)});
  }
  bool Empty() const { return parts_.empty(); }
  // The body and the Content-Type header value that goes with it.
  std::string Encode(const std::string& boundary) const;
  static std::string ContentType(const std::string& boundary) { return "multipart/form-data; boundary=" + boundary; }

 private:
  struct Part {
    std::string name, data, fileName, mimeType;
  };
  std::vector<Part> parts_;
};
