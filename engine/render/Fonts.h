#pragma once
#include <cstddef>
#include <memory>
#include <string>

typedef struct _TTF_Font TTF_Font;

namespace engine {

// Font files read from one read-only mapping of the file, shared by every size opened on it:
// glyphs are read from memory instead of a seek and a read of the file each. The mapping
// lives as long as the last font opened on it.
class Fonts {
 public:
  // A font file's bytes, mapped read-only.
  struct File {
    const unsigned char* data = nullptr;
    size_t size = 0;
    File() = default;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File();
  };
  // The file's mapping (the one the fonts opened on it read), or null when it cannot be mapped.
  static std::shared_ptr<const File> Map(const std::string& path);
  // The font of the file at `px`, or null when the file is missing or no font. Close it with
  // TTF_CloseFont. Where the file cannot be mapped it is opened by its path.
  static TTF_Font* Open(const std::string& path, int px);
  // Whether the file is mapped now (some font opened on it is open).
  static bool IsMapped(const std::string& path);
};

}  // namespace engine
