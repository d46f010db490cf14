#pragma once
#include <string>

// SDK tunables (the login reply replaces the numbers with its positive values) and folder names.
class Constants {
 public:
  static int LogBatchSize() { return logBatchSize_; }
  static int DelayTimeSendScore() { return delayTimeSendScore_; }
  static int DelaySendTimePlay() { return delaySendTimePlay_; }
  static void SetLogBatchSize(int v) { logBatchSize_ = v; }
  static void SetDelayTimeSendScore(int v) { delayTimeSendScore_ = v; }
  static void SetDelaySendTimePlay(int v) { delaySendTimePlay_ = v; }
  static inline const std::string EventFolder = "EventData";
  static inline const std::string LoginFolder = "LoginData";
  // Back to the built-in values (tests; a new process starts with them).
  static void ResetDefaults() {
    logBatchSize_ = 10;
    delayTimeSendScore_ = 20;
    delaySendTimePlay_ = 0;
  }

 private:
  static inline int logBatchSize_ = 10;
  static inline int delayTimeSendScore_ = 20;
  static inline int delaySendTimePlay_ = 0;
};
