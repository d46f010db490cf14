#pragma once
#include <functional>
#include <string>

#include "sdk/VeskRecords.h"

// Failed logins kept for a later day: "LoginData/yyyy-MM-dd.jsonl", one JSON LoginInfo, at most
// one file per UTC day.
struct SaveLoginService {
  static bool WriteFileSync(const std::string& applicationFolder, const LoginInfo& loginInfo);
  static std::string FileNameFor(double unixSeconds);
};

// Posts the stored logins of earlier days; today's file stays for a later day.
struct ReadLoginService {
  // `send` posts one record and reports whether the server accepted it.
  using Sender = std::function<void(const LoginInfo&, std::function<void(bool)>)>;
  static void ReadFile(const std::string& applicationFolder, Sender send, std::function<void(bool)> done);
};
