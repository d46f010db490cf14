/*
 * Builds the one shared set of hooks on first use and hands out the same object after that.
 */
#include "foundation/FoundationHooks.h"

FoundationHooks& FoundationHooks::Get() {
  static FoundationHooks hooks;
  return hooks;
}
