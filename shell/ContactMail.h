#pragma once
#include <string>

// The prefilled support mail and the store page, shared by the settings panel and the
// feedback popup.
struct ContactMail {
  // Percent-encodes everything but the unreserved characters (A-Z a-z 0-9 - _ . ~).
  static std::string Encode(const std::string& s);
  // "mailto:" + support address + "?subject=" + the subject with the player's and the device's
  // facts joined by `separator` + "&body=" + the contact text. Every part is encoded, so no
  // "&", "?" or "#" in a fact can change the link.
  static std::string Link(const std::string& separator);
  // The store page of the game.
  static std::string StoreLink();
  static std::string PrivacyPolicyLink();
};
