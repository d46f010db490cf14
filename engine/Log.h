#pragma once
#include <functional>
#include <string>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

// Process-wide log with listeners (the game's log-message callback).
class Log {
 public:
  using Listener = std::function<void(LogLevel, const std::string&)>;

  static void Debug(const std::string& msg) { Write(LogLevel::Debug, msg); }
  static void Info(const std::string& msg) { Write(LogLevel::Info, msg); }
  static void Warning(const std::string& msg) { Write(LogLevel::Warning, msg); }
  static void Error(const std::string& msg) { Write(LogLevel::Error, msg); }
  static void Write(LogLevel level, const std::string& msg);

  // Lowest level printed to stderr (listeners see every level).
  static void SetConsoleLevel(LogLevel level);
  static LogLevel ConsoleLevel();

  static int AddListener(Listener listener);
  static void RemoveListener(int id);
};

}  // namespace engine
