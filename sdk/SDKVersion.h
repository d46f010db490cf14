/*
 * Holds the version strings as plain data, empty until set apart from the engine's default, and
 * compares two reports field by field.
 */
#pragma once
#include <string>

#include "engine/JsonUtility.h"

// The version report sent after each login.
struct SDKVersion {
  std::string veskSdk, adjustSdk, ironSourceSdk, maxSdk, admobSdk, firebaseSdk, facebookSdk;
  std::string engineVersion = "plumvale-engine";
  PV_FIELDS(veskSdk, adjustSdk, ironSourceSdk, maxSdk, admobSdk, firebaseSdk, facebookSdk, engineVersion)
  bool operator==(const SDKVersion&) const = default;
};
