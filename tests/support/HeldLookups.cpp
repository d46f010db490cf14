/*
 * Puts a getaddrinfo of its own in front of the system's and parks chosen look-ups in it. The test
 * thread and the resolving threads meet in one shared state: a look-up announces its entry and its
 * return, and Release announces the end of the hold, all through the same condition variable.
 */
#include "tests/support/HeldLookups.h"

#include <dlfcn.h>
#include <netdb.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

namespace {

// Starts released, so look-ups pass through until the first Hold.
struct State {
  std::mutex mu;
  std::condition_variable cv;
  std::string suffix;
  int entered = 0;
  int returned = 0;
  bool released = true;
};

State& S() {
  static State* s = new State;  // outlives threads left waiting at exit
  return *s;
}

// An empty suffix matches nothing; the comparison is case-sensitive.
bool EndsWith(const char* name, const std::string& suffix) {
  size_t n = std::strlen(name);
  return !suffix.empty() && n >= suffix.size() && std::strcmp(name + n - suffix.size(), suffix.c_str()) == 0;
}

}  // namespace

void HeldLookups::Hold(const std::string& suffix) {
  std::lock_guard<std::mutex> lock(S().mu);
  S().suffix = suffix;
  S().entered = S().returned = 0;
  S().released = false;
}

void HeldLookups::Release() {
  std::unique_lock<std::mutex> lock(S().mu);
  S().released = true;
  S().cv.notify_all();
  // Waiting gives up the mutex, which the parked look-ups need to count their return.
  S().cv.wait_for(lock, std::chrono::seconds(10), [] { return S().returned >= S().entered; });
  S().suffix.clear();
}

bool HeldLookups::WaitEntered(double seconds) {
  std::unique_lock<std::mutex> lock(S().mu);
  return S().cv.wait_for(lock, std::chrono::duration<double>(seconds), [] { return S().entered > 0; });
}

int HeldLookups::Entered() {
  std::lock_guard<std::mutex> lock(S().mu);
  return S().entered;
}

int HeldLookups::Returned() {
  std::lock_guard<std::mutex> lock(S().mu);
  return S().returned;
}

extern "C" int getaddrinfo(const char* node, const char* service, const struct addrinfo* hints,
                           struct addrinfo** res) {
  using Real = int (*)(const char*, const char*, const struct addrinfo*, struct addrinfo**);
  // RTLD_NEXT finds the definition after this one; a plain call would recurse.
  static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "getaddrinfo"));
  {
    // The lock ends with this block, so a slow system look-up doesn't hold up the others.
    std::unique_lock<std::mutex> lock(S().mu);
    if (node && !S().released && EndsWith(node, S().suffix)) {
      ++S().entered;
      S().cv.notify_all();
      S().cv.wait_for(lock, std::chrono::seconds(120), [] { return S().released; });
      ++S().returned;
      S().cv.notify_all();
      return EAI_AGAIN;
    }
  }
  return real ? real(node, service, hints, res) : EAI_FAIL;
}
