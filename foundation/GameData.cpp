/*
 * Stamps a new record's energy clock with the current time, or with 0 while there is no current
 * engine world.
 */
#include "foundation/GameData.h"

#include "engine/World.h"
#include "foundation/ToolHelper.h"

namespace {
double NowStamp() { return engine::World::HasCurrent() ? ToolHelper::ConvertToUnixTimeNow() : 0.0; }
}  // namespace

GameData::GameData() : EnergyTimeStamp(NowStamp()) {}

GameData::GameData(std::vector<Collectible> collectibles)
    : collectibles(std::move(collectibles)), EnergyTimeStamp(NowStamp()) {}
