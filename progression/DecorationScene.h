#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {
class Catalogue;
class GridGraph;
}

// The restaurant hub "Decoration": the restaurant with its furniture seen through the hub
// camera, the "MainCanvas" with the hub's states and buttons, and the top bar.
struct DecorationScene {
  static constexpr const char* kName = "Decoration";
  static constexpr const char* kBlockCanvas = "BlockCanvas";
  static constexpr const char* kFingerHold = "FingerHold";
  static constexpr const char* kSkinElement = "SkinElement";

  // Where a furniture stands in the restaurant and how big its look is (world units).
  struct Piece {
    int id = 0;
    const char* what = "";  // for the art table and the developers
    engine::Vec2 at;
    engine::Vec2 size;
    int sortingOrder = 0;
    // Where the task bubble floats, from the piece's middle; none: just above its top edge.
    std::optional<engine::Vec2> bubble = std::nullopt;
  };
  static const std::vector<Piece>& Layout();
  // The dice event's furniture in the hub: each zone's pieces stand together.
  struct EventPiece {
    int id = 0;
    engine::Vec2 at;
    const char* what = "";
  };
  static const std::vector<EventPiece>& EventLayout();
  // Where the hub camera shows a dice-event zone's furniture (zones from 1; the middle of its pieces).
  static engine::Vec3 EventZoneSpot(int zone);
  // The restaurants' rooms stand side by side, this far apart (world units).
  static constexpr int kRooms = 3;
  static constexpr float kRoomStride = 10;
  // Skin looks registered per furniture (skin 0 is the unbuilt look).
  static constexpr int kLookSkins = 6;

  // The character's walkable grid: the rooms' floors, less where furniture stands on them.
  static constexpr float kWalkNode = 0.5f;
  static constexpr float kFloorHalfWidth = 4.25f;
  static constexpr float kFloorBottom = -5.25f;
  static constexpr float kFloorTop = 1.25f;
  static constexpr engine::Vec2 kCharacterHome{0.5f, -3};
  static void BuildWalkGrid(engine::GridGraph& grid);

  static void Register(engine::Catalogue& catalogue);
};
