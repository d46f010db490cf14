#pragma once
#include <string>
#include <vector>

#include "engine/JsonUtility.h"
#include "shop/Pack.h"

// A catalogue of packs: the real-money catalogue "IAP_Config" and the relax-corner ladder.
struct Packs {
  std::vector<Pack> packs;
  int ItemOfferCooldown = 0;
  int InventoryOfferCooldown = 0;  // seconds between two inventory-pack offers
  PV_FIELDS(packs, ItemOfferCooldown, InventoryOfferCooldown)

  // The first pack of that product id; null when none.
  const Pack* GetPackById(const std::string& packId) const;
  float GetPackPrice(const std::string& packId) const;
};

// The real-money catalogue "IAP_Config", read once per run.
class IAPPackHelper {
 public:
  static constexpr const char* IAP_VALUE = "user_iap_value";
  // The pack of that product id; null when unknown.
  static const Pack* GetPack(const std::string& packId);
  static float GetPackPrice(const std::string& packId);
  static std::string GetTimeStampKey(const std::string& packId) { return packId + "_timestamp"; }
  static int GetInventoryOfferCooldown();
  static int GetItemOfferCooldown();
  static const Packs& Catalogue();
  // Drops the cache (tests, content reloads).
  static void Reset();
  // Replaces the catalogue for the rest of the run (tests).
  static void Use(Packs catalogue);
  // A catalogue resource read as a Packs record; empty (logged) when missing or unreadable.
  static Packs Read(const std::string& resource);
};
