/*
 * Resolves the address in the catalogue at start; an unknown one is logged as an error, and
 * without a SmartPool nothing is preloaded.
 */
#include "foundation/PreloadSpawnTemplates.h"

#include "engine/Log.h"
#include "engine/World.h"
#include "foundation/SmartPool.h"

void PreloadSpawnTemplates::Start() {
  const engine::Template* t = GetWorld().GetCatalogue().FindTemplate(item);
  if (!t) {
    engine::Log::Error("PreloadSpawnTemplates: no template at '" + item + "'");
    return;
  }
  if (auto* pool = SmartPool::Instance()) pool->Preload(t, 1);
}
