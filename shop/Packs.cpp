/*
 * Parses pack catalogues from JSON resources and answers lookups by product id. The helper's
 * getters go through Catalogue, which loads "IAP_Config" on first use and keeps it at file scope.
 * Reset and Use destroy that instance, so a Pack pointer or catalogue reference obtained earlier
 * must not be used after them.
 */
#include "shop/Packs.h"

#include <memory>

#include "engine/Log.h"
#include "engine/Resources.h"

namespace {
std::unique_ptr<Packs> gCatalogue;
}

const Pack* Packs::GetPackById(const std::string& packId) const {
  for (const auto& p : packs)
    if (p.PackID == packId) return &p;
  return nullptr;
}

float Packs::GetPackPrice(const std::string& packId) const {
  const Pack* p = GetPackById(packId);
  return p ? p->Price : 0.f;
}

Packs IAPPackHelper::Read(const std::string& resource) {
  Packs out;
  auto text = engine::Resources::LoadText(resource);
  std::string error;
  if (!text) {
    engine::Log::Error("packs: no resource \"" + resource + "\"");
  } else if (!engine::JsonUtility::FromJsonOverwrite(*text, out, &error)) {
    engine::Log::Error("packs: \"" + resource + "\" unreadable: " + error);
    // The parse writes into out in place, so a failed one could leave it half filled; callers get
    // an empty catalogue instead.
    out = Packs{};
  }
  return out;
}

const Packs& IAPPackHelper::Catalogue() {
  if (!gCatalogue) gCatalogue = std::make_unique<Packs>(Read("IAP_Config"));
  return *gCatalogue;
}

void IAPPackHelper::Reset() { gCatalogue.reset(); }

void IAPPackHelper::Use(Packs catalogue) { gCatalogue = std::make_unique<Packs>(std::move(catalogue)); }

const Pack* IAPPackHelper::GetPack(const std::string& packId) { return Catalogue().GetPackById(packId); }
float IAPPackHelper::GetPackPrice(const std::string& packId) { return Catalogue().GetPackPrice(packId); }
int IAPPackHelper::GetInventoryOfferCooldown() { return Catalogue().InventoryOfferCooldown; }
int IAPPackHelper::GetItemOfferCooldown() { return Catalogue().ItemOfferCooldown; }
