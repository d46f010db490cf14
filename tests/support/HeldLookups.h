#pragma once
#include <string>

// A name server that never answers, without any network: while a suffix is held, this test
// program's own getaddrinfo keeps look-ups of names ending in it waiting until Release() (or
// 120 s), then fails them; every other name goes to the system's resolver.
struct HeldLookups {
  static void Hold(const std::string& suffix);
  // Lets the waiting look-ups fail and waits (at most 10 s) until they have returned.
  static void Release();
  // Waits (at most `seconds`) until at least one held look-up has started.
  static bool WaitEntered(double seconds);
  static int Entered();
  static int Returned();
};
