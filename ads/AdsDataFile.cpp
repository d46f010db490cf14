// "ads_data.dat": the binary string stream around the watch records' JSON text.
#include "ads/AdsController.h"

namespace {

// Lowest byte first, whatever the machine's own order: 1 becomes 01 00 00 00 and -1 becomes FF FF
// FF FF.
void PutInt32(std::string& out, int32_t v) {
  auto u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

// Does no bounds check, so the caller must make sure four bytes exist from `at`. The unsigned char
// cast keeps bytes of 0x80 and above from spreading their sign into the higher bits.
int32_t GetInt32(const std::string& in, size_t at) {
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
  return static_cast<int32_t>(u);
}

}  // namespace

std::string AdsDataFile::Wrap(const std::string& json) {
  std::string out;
  out.push_back('\x00');  // serialisation header
  PutInt32(out, 1);       // root id
  PutInt32(out, -1);      // header id
  PutInt32(out, 1);       // major version
  PutInt32(out, 0);       // minor version
  out.push_back('\x06');  // string object
  PutInt32(out, 1);       // object id
  auto n = static_cast<uint32_t>(json.size());
  // Seven bits per byte, lowest first, with the top bit set while more follow: 300 becomes AC 02.
  // An empty text still writes one zero byte.
  do {
    unsigned char b = n & 0x7F;
    n >>= 7;
    if (n) b |= 0x80;
    out.push_back(static_cast<char>(b));
  } while (n);
  out += json;
  out.push_back('\x0B');  // end of the message
  return out;
}

std::optional<std::string> AdsDataFile::Unwrap(const std::string& bytes) {
  // 23 is the 22 fixed bytes plus at least one length byte. Testing the size first keeps the
  // fixed-offset reads inside the string.
  if (bytes.size() < 23 || bytes[0] != '\x00' || GetInt32(bytes, 1) != 1 || GetInt32(bytes, 5) != -1 ||
      GetInt32(bytes, 9) != 1 || GetInt32(bytes, 13) != 0 || bytes[17] != '\x06')
    return std::nullopt;
  size_t at = 22;
  uint64_t len = 0;
  for (int shift = 0;; shift += 7) {
    // Stops after five length bytes, so a broken prefix can't run on.
    if (at >= bytes.size() || shift > 28) return std::nullopt;
    auto b = static_cast<unsigned char>(bytes[at++]);
    len |= static_cast<uint64_t>(b & 0x7F) << shift;
    if (!(b & 0x80)) break;
  }
  // The extra 1 is the end byte, which must exist before it is read.
  if (at + len + 1 > bytes.size() || bytes[at + len] != '\x0B') return std::nullopt;
  return bytes.substr(at, len);  // anything after the end record is ignored
}

bool AdsDataFile::Read(const std::string& bytes, AdsDataCollection& out, std::string& error) {
  std::optional<std::string> json = Unwrap(bytes);
  if (!json) {
    error = "not a serialised string";
    return false;
  }
  // Exceptions are off, so bad JSON gives a discarded value that the is_object test rejects.
  auto j = engine::OrderedJson::parse(*json, nullptr, false);
  if (!j.is_object() || !j.contains("adsCollection") || !j["adsCollection"].is_array()) {
    error = "no adsCollection list";
    return false;
  }
  // Cleared after all the checks, so a failed read leaves the caller's records alone.
  out = AdsDataCollection{};
  engine::JsonUtility::FromJsonValue(j, out);
  return true;
}
