#pragma once
#include <optional>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {

class GameObject;

// A walkable grid in the x-y plane: node (0, 0) at the object's position, `nodeSize` apart.
class GridGraph : public Component {
 public:
  int width = 10, depth = 10;
  float nodeSize = 1;
  struct Node {
    int x = 0, y = 0;
    Vec3 position;
    bool walkable = true;
  };
  void SetSize(int w, int d);
  void SetWalkable(int x, int y, bool walkable);
  bool IsWalkable(int x, int y) const;
  Vec3 NodePosition(int x, int y) const;
  // The nearest node to a point (walkable ones only when asked); none on an empty grid.
  std::optional<Node> GetNearest(Vec3 p, bool walkableOnly = true) const;
  // Node positions from the node nearest `from` to the walkable node nearest `to` (8-way,
  // no corner cutting); empty when there is no way.
  std::vector<Vec3> FindPath(Vec3 from, Vec3 to) const;
  // The first live grid of the world.
  static GridGraph* Active();

 private:
  std::vector<char> blocked_;
};

// Walks its object along the grid toward `destination` (or its DestinationSetter's target)
// unless halted with canMove = false; velocity is this frame's movement per second. A
// destination off the walkable area (on a blocked cell) ends the walk at the nearest
// walkable node instead.
class PathFollower : public Component {
 public:
  float maxSpeed = 2;
  bool canMove = true;
  float endReachedDistance = 0.1f;
  Vec3 destination;
  bool hasDestination = false;
  Vec3 velocity;
  bool reachedDestination() const;
  const std::vector<Vec3>& Path() const { return path_; }
  void SearchPath();
  void Teleport(Vec3 p);
  void Update() override;

 private:
  std::vector<Vec3> path_;
  Vec3 plannedFor_{1e9f, 1e9f, 1e9f};
  bool endOnDestination_ = true;
};

// Keeps a follower's destination on a target object.
class DestinationSetter : public Component {
 public:
  Ref<GameObject> target;
};

}  // namespace engine
