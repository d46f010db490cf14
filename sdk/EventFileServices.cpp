/*
 * Keeps event pages on disk until they are accepted by the sender, as JSON lines in files named
 * after their write time. WriteNew puts each page in a file of its own and moves to the next free
 * millisecond when a name is taken; WriteFile and WriteFileSync flush to the disk, WritePage does
 * not. ReadFiles lists the same folder, sorts it oldest first and hands the paths to an
 * EventReplay, which sends one file at a time and deletes it once accepted. Both sides depend on
 * the name format, which carries the order and the age of a file.
 */
#include "sdk/EventFileServices.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cmath>
#include <map>
#include <mutex>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/Clock.h"
#include "engine/Files.h"
#include "engine/JsonUtility.h"
#include "engine/Log.h"
#include "sdk/Constants.h"

namespace fs = std::filesystem;

// Zero-padded fields of fixed width make name order equal time order, which the sort in ReadFiles
// relies on. 5 March 2024, 07:08:09.012 gives "20240305_070809_012.jsonl"; ParseFileTime reads the
// 19 characters before the extension back, so the two must change together.
std::string WriteFileService::FileNameFor(double unixSeconds) {
  auto d = engine::DateTime::FromSeconds(unixSeconds);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d_%02d%02d%02d_%03d.jsonl", d.year, d.month, d.day, d.hour, d.minute,
                d.second, d.millisecond);
  return buf;
}

// The writer and the replay both resolve the folder here, so they agree on it. An empty or
// relative folder falls back to the persistent path.
std::string WriteFileService::SpillRoot(const std::string& applicationFolder) {
  if (!applicationFolder.empty() && fs::path(applicationFolder).is_absolute()) return applicationFolder;
  return engine::Paths::PersistentDataPath();
}

namespace {
// Creates the file only when no file has the name (false with EEXIST when one has) and writes
// the text in one call, without a disk flush: the page cache outlives the process, which is
// what a page waiting for its send needs (a flush per page costs more than the send). A cut
// write leaves a last line the replay skips.
bool WriteExclusive(const std::string& path, const std::string& text, int& err) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    err = errno;
    return false;
  }
  size_t done = 0;
  while (done < text.size()) {
    // A write may take only part of the text, so the loop goes on from `done`; an interrupted call
    // is simply repeated.
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A result of 0 is treated as an I/O error, since retrying it could loop forever. The partial
    // file is removed so that a failed page leaves nothing to replay.
    if (n <= 0) {
      err = n < 0 ? errno : EIO;
      ::close(fd);
      ::unlink(path.c_str());
      return false;
    }
    done += static_cast<size_t>(n);
  }
  if (::close(fd) != 0) {
    err = errno;
    ::unlink(path.c_str());
    return false;
  }
  return true;
}
}  // namespace

// Returns the path written, or an empty string for an empty page or a failure, which is logged and
// not thrown. currentFilePath names the file being tried; it is cleared on success and keeps its
// value when the write fails.
std::string WriteFileService::WriteNew(const std::string& applicationFolder, const std::vector<EventItem>& items,
                                       const char* successLog, bool flush) {
  if (items.empty()) return "";
  try {
    std::string folder = engine::Files::Join(SpillRoot(applicationFolder), Constants::EventFolder);
    // Every page has a file of its own (a sent page's file is deleted alone): a name already
    // taken moves on by a millisecond. Pages of one instant start after the last name given
    // out in the folder, so a burst costs one file creation per page.
    static std::mutex lastMutex;
    static std::map<std::string, long long> lastMillis;
    std::unique_lock<std::mutex> lock(lastMutex);
    double now = engine::Wall::UnixNow();
    double whole = std::floor(now);
    // Milliseconds since 1970, built from the whole seconds and the fraction: 100.25 gives 100 *
    // 1000 + 250 = 100250. The cap at 999 keeps the result inside the same second.
    long long ms = static_cast<long long>(whole) * 1000 +
                   std::min(999LL, static_cast<long long>(std::floor((now - whole) * 1000.0 + 1e-6)));
    auto last = lastMillis.find(folder);
    // Also covers a clock that was set back: with 100250 given out last, any time up to 100250
    // becomes 100251.
    bool moved = last != lastMillis.end() && ms <= last->second;
    if (moved) ms = last->second + 1;
    auto nameAt = [&](long long m) {
      // A moved name is built from `m` plus 0.4 ms, so 100251 becomes 100.2514 s; neither
      // truncating nor rounding to the nearest millisecond can then land on a neighbouring name.
      return engine::Files::Join(folder, FileNameFor(moved ? static_cast<double>(m) / 1000.0 + 0.0004 : now));
    };
    std::string text;
    for (const auto& item : items) text += engine::JsonUtility::ToJson(item) + "\n";
    std::string path = nameAt(ms);
    currentFilePath = path;
    if (flush) {
      // The pause-time save: flushed to the disk, as every file the game must not lose.
      if (!engine::Files::EnsureDirectory(folder)) throw std::runtime_error("cannot create " + folder);
      for (int i = 0; engine::Files::Exists(path); ++i) {
        if (i > 100000) throw std::runtime_error("no free spill file name in " + folder);
        // nameAt reads `moved` by reference, so the flag has to be set before the call; otherwise
        // it would build the name from `now` again and never advance.
        moved = true;
        path = nameAt(++ms);
      }
      currentFilePath = path;
      if (!engine::Files::WriteAtomic(path, text)) throw std::runtime_error("cannot write " + path);
    } else {
      bool madeFolder = false;
      for (int i = 0;; ++i) {
        int err = 0;
        if (WriteExclusive(path, text, err)) break;
        // The folder is created only after a write has failed for lack of it, which spares the
        // usual page a directory check. This happens once; a second ENOENT is thrown as an error.
        if (err == ENOENT && !madeFolder) {
          madeFolder = true;
          if (!engine::Files::EnsureDirectory(folder)) throw std::runtime_error("cannot create " + folder);
          continue;
        }
        if (err != EEXIST) throw std::runtime_error("cannot write " + path + ": " + std::strerror(err));
        if (i > 100000) throw std::runtime_error("no free spill file name in " + folder);
        moved = true;
        path = nameAt(++ms);
        currentFilePath = path;
      }
    }
    // Recorded after a successful write and still under the lock, so the next page in this folder
    // starts from ms + 1. A failed write leaves the previous entry as it was.
    lastMillis[folder] = ms;
    lock.unlock();
    if (successLog) engine::Log::Info(std::string(successLog) + path);
    currentFilePath.clear();
    return path;
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("Write file error: ") + e.what());
    return "";
  }
}

bool WriteFileService::Write(const std::string& applicationFolder, const std::vector<EventItem>& items,
                             const char* successLog) {
  return !WriteNew(applicationFolder, items, successLog, true).empty();
}

std::string WriteFileService::WritePage(const std::string& applicationFolder, const std::vector<EventItem>& items) {
  return WriteNew(applicationFolder, items, nullptr, false);
}

void WriteFileService::DeletePage(const std::string& path) {
  std::error_code ec;
  // A file that is already gone sets no error code, so deleting it twice logs nothing.
  fs::remove(path, ec);
  if (ec) engine::Log::Error("Failed to delete file " + path + ": " + ec.message());
}

void WriteFileService::WriteFile(const std::string& applicationFolder, const std::vector<EventItem>& items,
                                 std::function<void(bool)> done) {
  bool ok = Write(applicationFolder, items, "WriteFile Success: ");
  if (done) done(ok);
}

bool WriteFileService::WriteFileSync(const std::string& applicationFolder, const std::vector<EventItem>& items) {
  return Write(applicationFolder, items, "WriteFileSync Success: ");
}

// Leaves unixSeconds untouched when it returns false. The length and digit checks come first so
// that the stoi calls below get nothing but digits and cannot throw.
bool ReadFileService::ParseFileTime(const std::string& stem, double& unixSeconds) {
  if (stem.size() != 19 || stem[8] != '_' || stem[15] != '_') return false;
  for (size_t i = 0; i < stem.size(); ++i)
    if (i != 8 && i != 15 && (stem[i] < '0' || stem[i] > '9')) return false;
  auto num = [&](size_t at, size_t n) { return std::stoi(stem.substr(at, n)); };
  engine::DateTime d{num(0, 4), num(4, 2), num(6, 2), num(9, 2), num(11, 2), num(13, 2), num(16, 3)};
  if (d.year < 1 || d.month < 1 || d.month > 12 || d.day < 1 || d.hour > 23 || d.minute > 59 || d.second > 59)
    return false;
  double s = d.ToSeconds();
  if (engine::DateTime::FromSeconds(s).day != d.day) return false;  // 31 April and the like
  unixSeconds = s;
  return true;
}

namespace {

// The state of one replay pass. The callback given to the sender holds a shared pointer to it,
// which keeps it alive between sends; `finished` makes sure `done` runs at most once.
struct EventReplay : std::enable_shared_from_this<EventReplay> {
  std::vector<std::string> files;
  size_t next = 0;
  double now = 0;
  int limitDay = 15;
  ReadFileService::Sender sender;
  std::function<void()> done;

  int sent = 0;
  bool running = false;
  bool again = false;
  bool finished = false;

  void Finish() {
    if (finished) return;
    finished = true;
    if (done) done();
  }

  // A send that completes at once resumes the loop here instead of nesting one call per file.
  void Step() {
    if (running) {
      // Reached when the sender calls back before Next has returned: the loop further up the stack
      // sees the flag and takes the next file.
      again = true;
      return;
    }
    running = true;
    do {
      again = false;
      Next();
    } while (again && !finished);
    running = false;
  }

  // Handles files until one send is under way, or ends the pass.
  void Next() {
    try {
      while (next < files.size()) {
        // `sent` counts files handed to the sender, accepted or not; expired and empty files do
        // not use up the limit. Leaving the loop here ends the pass through Finish.
        if (sent >= ReadFileService::kMaxFilesPerPass) break;  // the rest waits for the next pass
        const std::string path = files[next++];
        double stamp = 0;
        // With a limit of 15, a file aged 15.5 days is deleted unsent and one aged exactly 15 is
        // still sent. A name that does not parse has no age, so its file never expires.
        if (ReadFileService::ParseFileTime(fs::path(path).stem().string(), stamp) &&
            (now - stamp) / 86400.0 > static_cast<double>(limitDay)) {
          std::error_code ec;
          fs::remove(path, ec);
          continue;
        }
        std::ifstream in(path, std::ios::binary);
        if (!in) throw std::runtime_error("cannot open " + path);
        std::vector<EventItem> events;
        std::string line;
        while (std::getline(in, line)) {
          if (line.find_first_not_of(" \t\r\n\v\f") == std::string::npos) continue;
          try {
            auto j = engine::OrderedJson::parse(line);
            if (j.is_null()) {
              engine::Log::Warning("Not DeserializeObject");
              continue;
            }
            if (!j.is_object()) throw std::runtime_error("not a JSON object");
            EventItem e;
            engine::JsonUtility::FromJsonValue(j, e);
            events.push_back(std::move(e));
          } catch (const std::exception& err) {
            // A bad line costs only itself: the other events of the file are still sent, and once
            // they are accepted the file goes, bad line included.
            engine::Log::Warning("Deserialize line failed in file " + path + ": " + err.what());
          }
        }
        if (in.bad()) throw std::runtime_error("cannot read " + path);
        // Nothing to send, so the file stays on disk until the age check removes it.
        if (events.empty()) continue;
        ++sent;
        auto self = shared_from_this();
        sender(events, [self, path](bool accepted) {
          // A rejected file stays for a later pass, and the replay moves on to the next one either
          // way.
          if (accepted) {
            std::error_code ec;
            fs::remove(path, ec);
            if (ec) engine::Log::Error("Failed to delete file " + path + ": " + ec.message());
          }
          self->Step();
        });
        return;
      }
      Finish();
    } catch (const std::exception& e) {
      engine::Log::Error(std::string("Read file error: ") + e.what());
      // An exception ends the whole pass; the files not yet reached stay on disk.
      Finish();
    }
  }
};

}  // namespace

void ReadFileService::ReadFiles(const std::string& applicationFolder, Sender sender, int limitDay,
                                std::function<void()> done) {
  std::string folder = engine::Files::Join(WriteFileService::SpillRoot(applicationFolder), Constants::EventFolder);
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    engine::Log::Warning("Folder not found: " + folder);
    if (done) done();
    return;
  }
  auto replay = std::make_shared<EventReplay>();
  replay->sender = std::move(sender);
  replay->limitDay = limitDay;
  replay->done = std::move(done);
  replay->now = engine::Wall::UnixNow();
  for (const auto& e : fs::directory_iterator(folder, ec))
    if (e.is_regular_file()) replay->files.push_back(e.path().string());
  if (ec) {
    engine::Log::Error("Read file error: " + ec.message());
    replay->Finish();
    return;
  }
  // Oldest first: the names are their write times.
  std::sort(replay->files.begin(), replay->files.end());
  replay->Step();
}
