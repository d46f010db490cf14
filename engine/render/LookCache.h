#pragma once
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/FileWriter.h"

struct SDL_Surface;

namespace engine {

// Looks drawn from the emoji font (and the texts of the start-up), kept between runs in
// "looks.cache" of the persistent folder. The file is used only when it was made from the same
// font files (path, size, time), the same look table text and the same square size, and only
// when its checksum holds; anything else is ignored and the file written anew as looks are drawn.
class LookCache {
 public:
  static constexpr const char* kFileName = "looks.cache";
  // Names starting with it are texts (DejaVu Sans drawn). Past kTextBytes of them, a write
  // keeps only those used or added in its run, so that texts shown once do not pile up.
  static constexpr char kTextMark = '\x01';
  static constexpr size_t kTextBytes = 1 << 20;
  // The cache of a persistent folder, shared by the renderers that hold it; read on first open.
  static std::shared_ptr<LookCache> Open(const std::string& folder, const std::string& dataPath);
  ~LookCache();
  LookCache(const LookCache&) = delete;
  LookCache& operator=(const LookCache&) = delete;

  // A copy of the look drawn for `name` (the caller frees it), or null.
  SDL_Surface* Find(const std::string& name) const;
  void Add(const std::string& name, const SDL_Surface* surface);
  // Looks added since the last write.
  bool Unsaved() const { return unsaved_; }
  // Queues the file's write (on a worker thread) when looks were added.
  void Store();
  // Finishes what the last write left to do on this thread.
  void Poll();
  int Size() const { return static_cast<int>(looks_.size()); }
  // Whether the file was read and trusted when the cache was opened.
  bool LoadedFromDisk() const { return loaded_; }
  // The file's bytes read at the open serve the first looks asked for (they were checked
  // whole then); once let go, looks are read from the file again, one at a time.
  void ReleaseFileBytes() { std::string().swap(fileBytes_); }

 private:
  LookCache(std::string path, unsigned long long key);
  void Load();
  // A look is held in memory until it is written, then read back from the file when asked for.
  struct Entry {
    int w = 0, h = 0;
    std::string pixels;             // ARGB8888, w * 4 bytes a row (empty: in the file)
    size_t offset = 0;              // of the pixels in the file
    unsigned long long hash = 0;    // of the pixels
    mutable bool used = false;      // asked for in this run
  };
  bool ReadPixels(const Entry& e, std::string& out) const;
  // The pixels of a look in the file into `out` (w * h * 4 bytes); false when they are not whole.
  bool ReadInto(const Entry& e, char* out) const;
  std::string path_;
  unsigned long long key_;
  std::unordered_map<std::string, Entry> looks_;
  bool unsaved_ = false;
  bool loaded_ = false;
  std::string fileBytes_;  // the file as it was opened (empty once let go or rewritten)
  mutable FileWriter writer_{false};  // the file is checked whole when opened
};

}  // namespace engine
