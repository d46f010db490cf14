/*
 * Stores logins that could not be delivered, one JSON file per UTC day, and posts them on a later
 * day. WriteFileSync saves a record under the current date; ReadFile lists the folder and starts a
 * LoginReplay, which sends one record at a time, deletes its file once accepted and continues from
 * the send's callback. That callback also keeps the replay alive.
 */
#include "sdk/LoginServices.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "engine/Clock.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "sdk/Constants.h"

std::string SaveLoginService::FileNameFor(double unixSeconds) {
  auto d = engine::DateTime::FromSeconds(unixSeconds);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d.jsonl", d.year, d.month, d.day);
  return buf;
}

bool SaveLoginService::WriteFileSync(const std::string& applicationFolder, const LoginInfo& loginInfo) {
  if (!loginInfo.IsValid()) return false;
  try {
    std::string folder = engine::Files::Join(applicationFolder, Constants::LoginFolder);
    if (!engine::Files::EnsureDirectory(folder)) throw std::runtime_error("cannot create " + folder);
    std::string path = engine::Files::Join(folder, FileNameFor(engine::Wall::UnixNow()));
    // The first login stored on a day is kept: a later one on the same date writes nothing and
    // still reports success.
    if (engine::Files::Exists(path)) return true;
    if (!engine::Files::WriteAtomic(path, engine::JsonUtility::ToJson(loginInfo)))
      throw std::runtime_error("cannot write " + path);
    engine::Log::Info("WriteFileSync Login Success: " + path);
    return true;
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("Write file Login error: ") + e.what());
    return false;
  }
}

namespace {

struct LoginReplay : std::enable_shared_from_this<LoginReplay> {
  std::vector<std::string> files;
  size_t next = 0;
  std::string today;
  ReadLoginService::Sender send;
  std::function<void(bool)> done;

  void Finish(bool ok) {
    if (done) done(ok);
  }

  // Goes on from `next`, so a file is tried once per pass. A rejected record keeps its file and
  // does not make the pass fail; an exception or a failed deletion ends it with false.
  void Step() {
    try {
      while (next < files.size()) {
        const std::string path = files[next++];
        // Today's failed login waits for a later day's replay; it is never dropped unsent.
        if (path == today) continue;
        auto text = engine::Files::Read(path);
        if (!text) throw std::runtime_error("cannot read " + path);
        // Blank and unparsable files are passed over and left on disk.
        if (text->find_first_not_of(" \t\r\n") == std::string::npos) continue;
        std::string error;
        auto record = engine::JsonUtility::FromJson<LoginInfo>(*text, &error);
        if (!record) {
          engine::Log::Warning("Deserialize line failed in file " + path + ": " + error);
          continue;
        }
        auto self = shared_from_this();
        send(*record, [self, path](bool sent) {
          if (sent) {
            std::error_code ec;
            std::filesystem::remove(path, ec);
            if (ec) {
              engine::Log::Error("Write file error: " + ec.message());
              self->Finish(false);
              return;
            }
          }
          self->Step();
        });
        return;
      }
      Finish(true);
    } catch (const std::exception& e) {
      engine::Log::Error(std::string("Write file error: ") + e.what());
      Finish(false);
    }
  }
};

}  // namespace

void ReadLoginService::ReadFile(const std::string& applicationFolder, Sender send, std::function<void(bool)> done) {
  std::string folder = engine::Files::Join(applicationFolder, Constants::LoginFolder);
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    if (done) done(false);
    return;
  }
  auto replay = std::make_shared<LoginReplay>();
  // Step compares this with the listed paths as whole strings, so both must spell the folder the
  // same way.
  replay->today = engine::Files::Join(folder, SaveLoginService::FileNameFor(engine::Wall::UnixNow()));
  replay->send = std::move(send);
  replay->done = std::move(done);
  // Directory order is unspecified and the list is not sorted, so stored days may be posted in any
  // order.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    if (entry.is_regular_file()) replay->files.push_back(entry.path().string());
  if (ec) {
    engine::Log::Error("Write file error: " + ec.message());
    if (replay->done) replay->done(false);
    return;
  }
  replay->Step();
}
