/*
 * Keeps drawn pictures in one checksummed file and serves them back as surfaces. Opening computes
 * a key from the look table's text, the font files and the square size, and the constructor reads
 * the file and accepts it whole or not at all. An entry's pixels are either in its own string or
 * at an offset in the file, and lookups follow whichever holds. Storing builds a complete new file
 * from both sources, then points the entries at their new offsets. Those offsets, the bytes kept
 * from the open and the file on disk must describe the same layout.
 */
#include "engine/render/LookCache.h"

#include <SDL2/SDL.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/render/EmojiArt.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {

constexpr char kMagic[8] = {'P', 'V', 'L', 'O', 'O', 'K', 'S', '3'};

// A fast 64-bit hash of bytes, for the key and the checksums: four independent lanes of a
// multiply-rotate round over 32-byte blocks (megabytes of pixels are checked at each start),
// the rest a word at a time.
uint64_t Rotl(uint64_t v, int r) { return (v << r) | (v >> (64 - r)); }
uint64_t Round(uint64_t acc, uint64_t w) { return Rotl(acc + w * 0xc2b2ae3d27d4eb4fULL, 31) * 0x9e3779b185ebca87ULL; }
// The seed lets calls be chained, one result feeding the next. For 45 bytes, one block of 32 goes
// through the lanes, one word of 8 is mixed in, and the last 5 bytes form the tail. At most 7
// bytes are left for the tail, so its top byte is free for the low byte of the length, which tells
// inputs apart that differ only by zeros at the end. Words are read in the machine's byte order.
uint64_t Hash(const char* p, size_t n, uint64_t h = 0x9e3779b97f4a7c15ULL) {
  uint64_t lane[4] = {h + 0x60ea27eeadc0b5d6ULL, h ^ 0xc2b2ae3d27d4eb4fULL, h, h - 0x9e3779b185ebca87ULL};
  size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    uint64_t w[4];
    std::memcpy(w, p + i, 32);
    for (int k = 0; k < 4; ++k) lane[k] = Round(lane[k], w[k]);
  }
  h = Rotl(lane[0], 1) + Rotl(lane[1], 7) + Rotl(lane[2], 12) + Rotl(lane[3], 18);
  auto mix = [&h](uint64_t w) {
    h ^= w + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    h *= 0xff51afd7ed558ccdULL;
  };
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    mix(w);
  }
  uint64_t tail = 0;
  std::memcpy(&tail, p + i, n - i);
  mix(tail ^ (static_cast<uint64_t>(n) << 56));
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  return h ^ (h >> 33);
}
uint64_t Hash(const std::string& s, uint64_t h) { return Hash(s.data(), s.size(), h); }

// What a font file is: its path, size and modification time.
std::string FileStamp(const std::string& path) {
  namespace fs = std::filesystem;
  // With an error code these calls report failure instead of throwing, and a missing font gets a
  // stamp of its own.
  std::error_code ec;
  auto size = fs::file_size(path, ec);
  if (ec) return path + "|missing";
  auto time = fs::last_write_time(path, ec);
  return path + "|" + std::to_string(size) + "|" + std::to_string(time.time_since_epoch().count());
}

template <class T>
void Put(std::string& out, T v) {
  out.append(reinterpret_cast<const char*>(&v), sizeof v);
}
template <class T>
bool Get(const std::string& in, size_t& at, size_t end, T& v) {
  // Needs at <= end, since the difference is unsigned; `at` moves only on success.
  if (end - at < sizeof v) return false;
  std::memcpy(&v, in.data() + at, sizeof v);
  at += sizeof v;
  return true;
}

std::map<std::string, std::weak_ptr<LookCache>>& OpenCaches() {
  static std::map<std::string, std::weak_ptr<LookCache>> open;
  return open;
}

}  // namespace

std::shared_ptr<LookCache> LookCache::Open(const std::string& folder, const std::string& dataPath) {
  std::string table = Files::Read(Files::Join(Files::Join(dataPath, "art"), "looks.json")).value_or("");
  // Each hash seeds the next, so a change in one part changes the final key. A table that cannot
  // be read counts as empty text.
  uint64_t key = Hash(table, 1);
  key = Hash(FileStamp(EmojiArt::FontPath()), key);
  key = Hash(FileStamp(Renderer::FontPath(true)), key);
  key = Hash(FileStamp(Renderer::FontPath(false)), key);
  key = Hash(std::to_string(EmojiArt::kSize), key);
  std::string path = Files::Join(folder, kFileName);
  auto& open = OpenCaches();
  // A live cache with another key is left to its holders, and the new one takes its place in the
  // table.
  if (auto it = open.find(path); it != open.end())
    if (auto shared = it->second.lock(); shared && shared->key_ == key) return shared;
  std::shared_ptr<LookCache> cache(new LookCache(path, key));
  open[path] = cache;
  return cache;
}

LookCache::LookCache(std::string path, unsigned long long key) : path_(std::move(path)), key_(key) { Load(); }

LookCache::~LookCache() {
  // Queue first, then wait: the wait has to cover the write that Store has just queued.
  Store();
  writer_.WaitAll();
}

// Layout: 8 bytes of magic, the 8-byte key and a 4-byte count; for each look a 2-byte name length,
// the name, width and height of 2 bytes each, an 8-byte pixel hash and the pixels; last an 8-byte
// checksum of everything before it. A file without looks therefore has 28 bytes. Store writes the
// same order, so change both together.
void LookCache::Load() {
  auto raw = Files::Read(path_);
  if (!raw) return;
  const std::string& in = *raw;
  auto distrust = [this](const char* why) {
    looks_.clear();
    Log::Info(std::string("looks: ") + path_ + " " + why + ": the looks are drawn again");
  };
  if (in.size() < sizeof kMagic + 8 + 4 + 8 || std::memcmp(in.data(), kMagic, sizeof kMagic) != 0)
    return distrust("is not a look cache");
  const size_t end = in.size() - 8;
  uint64_t sum = 0;
  std::memcpy(&sum, in.data() + end, 8);
  if (Hash(in.data(), end) != sum) return distrust("is damaged");
  size_t at = sizeof kMagic;
  uint64_t key = 0;
  uint32_t count = 0;
  if (!Get(in, at, end, key) || !Get(in, at, end, count)) return distrust("is damaged");
  if (key != key_) return distrust("was drawn from other fonts or another look table");
  // Entries gather here and reach looks_ only once the whole file has parsed.
  std::unordered_map<std::string, Entry> found;
  for (uint32_t i = 0; i < count; ++i) {
    uint16_t nameLen = 0, w = 0, h = 0;
    uint64_t hash = 0;
    if (!Get(in, at, end, nameLen) || end - at < nameLen) return distrust("is damaged");
    std::string name = in.substr(at, nameLen);
    at += nameLen;
    if (!Get(in, at, end, w) || !Get(in, at, end, h) || !Get(in, at, end, hash) || w == 0 || h == 0 || w > 1024 ||
        h > 1024)
      return distrust("is damaged");
    // At most 1024 * 1024 * 4 bytes, and a look of 128 by 128 takes 65536.
    const size_t bytes = static_cast<size_t>(w) * h * 4;
    if (end - at < bytes) return distrust("is damaged");
    Entry e;
    e.w = w, e.h = h, e.offset = at, e.hash = hash;
    found[name] = std::move(e);
    at += bytes;
  }
  if (at != end) return distrust("is damaged");
  looks_ = std::move(found);
  loaded_ = true;
  // Moved last, because `in` refers to this string. The offsets stay valid, as they count from the
  // start of the file.
  fileBytes_ = std::move(*raw);
}

bool LookCache::ReadInto(const Entry& e, char* out) const {
  const size_t bytes = static_cast<size_t>(e.w) * e.h * 4;
  // The file's checksum held for these bytes when it was opened.
  if (!fileBytes_.empty() && e.offset + bytes <= fileBytes_.size()) {
    std::memcpy(out, fileBytes_.data() + e.offset, bytes);
    return true;
  }
  writer_.Wait(path_);  // a rewrite of the file may be on its way
  FILE* f = std::fopen(path_.c_str(), "rb");
  if (!f) return false;
  bool ok = std::fseek(f, static_cast<long>(e.offset), SEEK_SET) == 0 && std::fread(out, 1, bytes, f) == bytes;
  std::fclose(f);
  // Checked again: the file may have changed since it was read.
  return ok && Hash(out, bytes) == e.hash;
}

bool LookCache::ReadPixels(const Entry& e, std::string& out) const {
  if (!e.pixels.empty()) {
    out = e.pixels;
    return true;
  }
  out.resize(static_cast<size_t>(e.w) * e.h * 4);
  return ReadInto(e, out.data());
}

SDL_Surface* LookCache::Find(const std::string& name) const {
  auto it = looks_.find(name);
  if (it == looks_.end()) return nullptr;
  const Entry& e = it->second;
  // Marks the look as wanted in this run, which keeps a text when Store drops old ones.
  e.used = true;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, e.w, e.h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  const size_t row = static_cast<size_t>(e.w) * 4;
  if (static_cast<size_t>(s->pitch) == row && e.pixels.empty()) {
    // Rows without padding: the pixels are read straight into the surface.
    if (ReadInto(e, static_cast<char*>(s->pixels))) return s;
    SDL_FreeSurface(s);
    return nullptr;
  }
  std::string pixels;
  if (!ReadPixels(e, pixels)) {
    SDL_FreeSurface(s);
    return nullptr;
  }
  // The surface's pitch may be wider than a row of pixels, so rows are copied one by one.
  for (int y = 0; y < e.h; ++y)
    std::memcpy(static_cast<Uint8*>(s->pixels) + y * s->pitch, pixels.data() + static_cast<size_t>(y) * row, row);
  return s;
}

void LookCache::Add(const std::string& name, const SDL_Surface* s) {
  // The same bounds as in Load, and the name length must fit its 16-bit field. A look beyond them
  // would make the next Load refuse the whole file.
  if (!s || s->format->format != SDL_PIXELFORMAT_ARGB8888 || s->w <= 0 || s->h <= 0 || s->w > 1024 || s->h > 1024 ||
      name.size() > 0xffff)
    return;
  Entry e;
  e.w = s->w, e.h = s->h;
  e.pixels.assign(static_cast<size_t>(s->w) * s->h * 4, '\0');
  // Rows are packed without the surface's padding, the form the file and the hash use.
  for (int y = 0; y < s->h; ++y)
    std::memcpy(e.pixels.data() + static_cast<size_t>(y) * s->w * 4, static_cast<const Uint8*>(s->pixels) + y * s->pitch,
                static_cast<size_t>(s->w) * 4);
  e.hash = Hash(e.pixels.data(), e.pixels.size());
  e.used = true;
  looks_[name] = std::move(e);
  unsaved_ = true;
}

void LookCache::Store() {
  if (!unsaved_) return;
  unsaved_ = false;
  // Looks already in the file come from it; the new file is written whole.
  writer_.Wait(path_);
  // Entries without pixels of their own have offsets into the file as last written, so its bytes
  // are needed before the new one replaces it.
  std::string old = fileBytes_.empty() ? Files::Read(path_).value_or("") : std::move(fileBytes_);
  // Must end up empty: ReadInto prefers these bytes, and the new offsets would not fit the old
  // layout.
  std::string().swap(fileBytes_);
  std::string out;
  size_t size = sizeof kMagic + 8 + 4 + 8;
  // The 14 bytes are the name length, width and height at 2 each and the hash at 8.
  for (const auto& [name, e] : looks_) size += 14 + name.size() + static_cast<size_t>(e.w) * e.h * 4;
  out.reserve(size);
  out.append(kMagic, sizeof kMagic);
  Put(out, static_cast<uint64_t>(key_));
  uint32_t count = 0;
  // Looks may be skipped below, so the count is written as zero and filled in at the end.
  const size_t countAt = out.size();
  Put(out, count);
  // Texts shown once and never again are let go when the texts grow past a megabyte.
  size_t textBytes = 0;
  for (const auto& [name, e] : looks_)
    if (!name.empty() && name[0] == kTextMark) textBytes += static_cast<size_t>(e.w) * e.h * 4;
  const bool dropOldTexts = textBytes > kTextBytes;
  std::unordered_map<std::string, size_t> at;
  for (const auto& [name, e] : looks_) {
    const size_t bytes = static_cast<size_t>(e.w) * e.h * 4;
    const char* pixels = e.pixels.data();
    if (dropOldTexts && !e.used && !name.empty() && name[0] == kTextMark) continue;  // a text of other runs
    if (e.pixels.empty()) {
      if (e.offset + bytes > old.size() || Hash(old.data() + e.offset, bytes) != e.hash) continue;  // lost: drawn again later
      pixels = old.data() + e.offset;
    }
    Put(out, static_cast<uint16_t>(name.size()));
    out += name;
    Put(out, static_cast<uint16_t>(e.w));
    Put(out, static_cast<uint16_t>(e.h));
    Put(out, static_cast<uint64_t>(e.hash));
    at[name] = out.size();
    out.append(pixels, bytes);
    ++count;
  }
  // Before the checksum, which covers the count too.
  std::memcpy(out.data() + countAt, &count, sizeof count);
  Put(out, Hash(out.data(), out.size()));
  // From now on every look is read from the new file.
  for (auto it = looks_.begin(); it != looks_.end();) {
    auto a = at.find(it->first);
    if (a == at.end()) {
      it = looks_.erase(it);
      continue;
    }
    it->second.offset = a->second;
    std::string().swap(it->second.pixels);
    ++it;
  }
  // The file's bytes and the looks' own copies go back to the heap for the next allocations
  // (trimming the whole heap here made the frames after it fault those pages in again).
  writer_.Write(path_, std::move(out));
  writer_.Poll();
}

void LookCache::Poll() { writer_.Poll(); }

}  // namespace engine
