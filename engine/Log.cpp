/*
 * Prints messages at or above the console level to stderr and hands every message to the
 * listeners. All functions share one LogState, whose mutex guards the level, the listener map and
 * the id counter.
 */
#include "engine/Log.h"

#include <cstdio>
#include <map>
#include <mutex>

namespace engine {
namespace {
struct LogState {
  std::mutex mutex;
  LogLevel console = LogLevel::Info;
  std::map<int, Log::Listener> listeners;
  int nextId = 1;
};
// Built on first use, so logging also works from static initialisers in other source files.
LogState& State() {
  static LogState s;
  return s;
}
const char* LevelName(LogLevel l) {
  switch (l) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}
}  // namespace

void Log::Write(LogLevel level, const std::string& msg) {
  auto& s = State();
  std::map<int, Listener> listeners;
  {
    std::lock_guard lock(s.mutex);
    if (level >= s.console) std::fprintf(stderr, "[%s] %s\n", LevelName(level), msg.c_str());
    // Copied so the callbacks run after the lock is released; the mutex is not recursive, and a
    // listener that logs would otherwise deadlock.
    listeners = s.listeners;
  }
  for (auto& [id, fn] : listeners) fn(level, msg);
}

void Log::SetConsoleLevel(LogLevel level) {
  std::lock_guard lock(State().mutex);
  State().console = level;
}

LogLevel Log::ConsoleLevel() {
  std::lock_guard lock(State().mutex);
  return State().console;
}

int Log::AddListener(Listener listener) {
  std::lock_guard lock(State().mutex);
  int id = State().nextId++;
  State().listeners[id] = std::move(listener);
  return id;
}

void Log::RemoveListener(int id) {
  std::lock_guard lock(State().mutex);
  State().listeners.erase(id);
}

}  // namespace engine
