/*
 * Maps font files into memory and gives SDL_ttf read-only streams over the mapping. Opening a font
 * finds the live mapping of its path or makes one, then wraps it in a stream with a position of
 * its own. The streams hold shared references while the table by path holds weak ones, so the file
 * is unmapped when the last holder lets go. The table is static and has no lock, so calls must not
 * overlap.
 */
#include "engine/render/Fonts.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

namespace engine {

namespace {

using Mapping = Fonts::File;

// Live mappings by path; an entry expires with the last font on it.
std::map<std::string, std::weak_ptr<Mapping>>& Mapped() {
  static std::map<std::string, std::weak_ptr<Mapping>> mapped;
  return mapped;
}

std::shared_ptr<Mapping> MapFile(const std::string& path) {
  auto& mapped = Mapped();
  // Expired entries go first, so the table does not grow with paths no longer in use.
  std::erase_if(mapped, [](const auto& entry) { return entry.second.expired(); });
  if (auto it = mapped.find(path); it != mapped.end())
    if (auto live = it->second.lock()) return live;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st {};
  void* data = MAP_FAILED;
  // mmap refuses a length of zero, so an empty file counts as one that cannot be mapped.
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
    data = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
  // A mapping outlives its descriptor, so this is right on success and failure alike.
  close(fd);
  if (data == MAP_FAILED) return nullptr;
  auto m = std::make_shared<Mapping>();
  m->data = static_cast<const unsigned char*>(data);
  m->size = static_cast<size_t>(st.st_size);
  mapped[path] = m;
  return m;
}

// A read-only stream over a mapping that holds the mapping until it is closed.
struct Stream {
  std::shared_ptr<const Mapping> map;
  size_t pos = 0;
};

Stream* Of(SDL_RWops* rw) { return static_cast<Stream*>(rw->hidden.unknown.data1); }

Sint64 StreamSize(SDL_RWops* rw) { return static_cast<Sint64>(Of(rw)->map->size); }

Sint64 StreamSeek(SDL_RWops* rw, Sint64 offset, int whence) {
  Stream* s = Of(rw);
  const Sint64 size = static_cast<Sint64>(s->map->size);
  if (whence != RW_SEEK_SET && whence != RW_SEEK_CUR && whence != RW_SEEK_END) return SDL_SetError("bad seek");
  const Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? static_cast<Sint64>(s->pos) : size;
  // Clamping keeps the position within [0, size], and StreamRead's subtraction relies on that. In
  // a file of 100 bytes, -10 from the end gives 90 and +10 gives 100.
  Sint64 to = base + offset;
  if (to < 0) to = 0;
  if (to > size) to = size;
  s->pos = static_cast<size_t>(to);
  return to;
}

size_t StreamRead(SDL_RWops* rw, void* ptr, size_t size, size_t maxnum) {
  Stream* s = Of(rw);
  if (size == 0 || maxnum == 0) return 0;
  const size_t left = s->map->size - s->pos;
  // Whole items only: with 10 bytes left and items of 4, two are read and 2 bytes stay.
  const size_t num = std::min(maxnum, left / size);
  std::memcpy(ptr, s->map->data + s->pos, num * size);
  s->pos += num * size;
  return num;
}

size_t StreamWrite(SDL_RWops*, const void*, size_t, size_t) {
  SDL_SetError("a font mapping is read-only");
  return 0;
}

int StreamClose(SDL_RWops* rw) {
  // This drops the stream's hold on the mapping, which may unmap the file.
  delete Of(rw);
  SDL_FreeRW(rw);
  return 0;
}

SDL_RWops* OpenStream(std::shared_ptr<const Mapping> map) {
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return nullptr;
  rw->size = StreamSize;
  rw->seek = StreamSeek;
  rw->read = StreamRead;
  rw->write = StreamWrite;
  rw->close = StreamClose;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = new Stream{std::move(map), 0};
  return rw;
}

}  // namespace

Fonts::File::~File() {
  if (data) munmap(const_cast<unsigned char*>(data), size);
}

std::shared_ptr<const Fonts::File> Fonts::Map(const std::string& path) { return MapFile(path); }

TTF_Font* Fonts::Open(const std::string& path, int px) {
  if (!TTF_WasInit()) return nullptr;
  if (auto map = MapFile(path))
    if (SDL_RWops* rw = OpenStream(std::move(map))) return TTF_OpenFontRW(rw, 1, px);  // closes rw on failure
  return TTF_OpenFont(path.c_str(), px);
}

bool Fonts::IsMapped(const std::string& path) {
  // An expired entry stays in the table until the next MapFile, so finding the path is not enough.
  auto it = Mapped().find(path);
  return it != Mapped().end() && !it->second.expired();
}

}  // namespace engine
