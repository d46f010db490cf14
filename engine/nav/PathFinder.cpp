/*
 * Finds paths over a grid of walkable nodes and moves objects along them. A follower's Update
 * takes its destination, plans through SearchPath when that destination differs from the planned
 * one, then spends the frame's travel distance on the stored path nodes. SearchPath asks the first
 * enabled grid for an A* path, or heads straight for the destination when there is no grid.
 * Distances are measured in x and y, and a walking object keeps its z.
 */
#include "engine/nav/PathFinder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

#include "engine/GameObject.h"
#include "engine/World.h"

namespace engine {

void GridGraph::SetSize(int w, int d) {
  width = std::max(0, w);
  depth = std::max(0, d);
  blocked_.assign(static_cast<size_t>(width * depth), 0);
}

void GridGraph::SetWalkable(int x, int y, bool walkable) {
  if (x < 0 || y < 0 || x >= width || y >= depth) return;
  // width and depth are public, so they can change without SetSize. When the cell count no longer
  // fits, the old marks are dropped and every cell starts walkable; IsWalkable likewise treats
  // such a grid as open.
  if (blocked_.size() != static_cast<size_t>(width * depth)) blocked_.assign(static_cast<size_t>(width * depth), 0);
  // Rows lie one after another: at width 10, cell (3, 2) is entry 23.
  blocked_[static_cast<size_t>(y * width + x)] = walkable ? 0 : 1;
}

bool GridGraph::IsWalkable(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= depth) return false;
  if (blocked_.size() != static_cast<size_t>(width * depth)) return true;
  return !blocked_[static_cast<size_t>(y * width + x)];
}

Vec3 GridGraph::NodePosition(int x, int y) const {
  Vec3 o = gameObject()->WorldPosition();
  return {o.x + x * nodeSize, o.y + y * nodeSize, o.z};
}

// Scans the whole grid, so the cost grows with width times depth. On equal distances the first
// node in row order wins.
std::optional<GridGraph::Node> GridGraph::GetNearest(Vec3 p, bool walkableOnly) const {
  std::optional<Node> best;
  float bestD = std::numeric_limits<float>::max();
  for (int y = 0; y < depth; ++y)
    for (int x = 0; x < width; ++x) {
      bool w = IsWalkable(x, y);
      if (walkableOnly && !w) continue;
      Vec3 np = NodePosition(x, y);
      float d = (Vec2{np.x, np.y} - Vec2{p.x, p.y}).Length();
      if (d < bestD) {
        bestD = d;
        best = Node{x, y, np, w};
      }
    }
  return best;
}

std::vector<Vec3> GridGraph::FindPath(Vec3 from, Vec3 to) const {
  auto a = GetNearest(from, true);
  auto b = GetNearest(to, true);
  if (!a || !b) return {};
  int n = width * depth;
  std::vector<float> g(static_cast<size_t>(n), std::numeric_limits<float>::max());
  std::vector<int> prev(static_cast<size_t>(n), -1);
  auto idx = [this](int x, int y) { return y * width + x; };
  // The straight-line distance never exceeds the real cost of 8-way steps, so the search may stop
  // as soon as the goal is taken from the queue.
  auto h = [&](int x, int y) { return std::hypot(static_cast<float>(x - b->x), static_cast<float>(y - b->y)); };
  using Item = std::pair<float, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
  g[static_cast<size_t>(idx(a->x, a->y))] = 0;
  open.push({h(a->x, a->y), idx(a->x, a->y)});
  int goal = idx(b->x, b->y);
  while (!open.empty()) {
    auto [f, cur] = open.top();
    open.pop();
    if (cur == goal) break;
    int cx = cur % width, cy = cur / width;
    // A node is pushed again whenever a cheaper way to it turns up, and the older entries stay
    // queued. f - h gives back the cost at the time of the push; if that is above the best known
    // cost, the entry is stale. The small margin absorbs float rounding.
    if (f - h(cx, cy) > g[static_cast<size_t>(cur)] + 1e-4f) continue;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        if (!dx && !dy) continue;
        int nx = cx + dx, ny = cy + dy;
        if (!IsWalkable(nx, ny)) continue;
        // A diagonal step needs both cells beside it open, or the path would cut a blocked corner.
        if (dx && dy && (!IsWalkable(cx + dx, cy) || !IsWalkable(cx, cy + dy))) continue;
        float cost = g[static_cast<size_t>(cur)] + ((dx && dy) ? 1.41421356f : 1.f);
        int ni = idx(nx, ny);
        if (cost < g[static_cast<size_t>(ni)]) {
          g[static_cast<size_t>(ni)] = cost;
          prev[static_cast<size_t>(ni)] = cur;
          open.push({cost + h(nx, ny), ni});
        }
      }
  }
  if (g[static_cast<size_t>(goal)] == std::numeric_limits<float>::max()) return {};
  std::vector<Vec3> out;
  // The start node keeps prev at -1, which ends the walk back from the goal.
  for (int c = goal; c != -1; c = prev[static_cast<size_t>(c)]) out.push_back(NodePosition(c % width, c / width));
  std::reverse(out.begin(), out.end());
  return out;
}

GridGraph* GridGraph::Active() {
  for (auto* g : World::Current().FindObjectsOfType<GridGraph>())
    if (g->IsActiveAndEnabled()) return g;
  return nullptr;
}

bool PathFollower::reachedDestination() const {
  if (!hasDestination) return true;
  // When the walk ends at a node short of the destination, distance can't tell arrival, so a
  // used-up path does. The plannedFor_ test keeps a new destination from counting as reached
  // before it is planned.
  if (!endOnDestination_) return path_.empty() && plannedFor_ == destination;
  Vec3 p = gameObject()->WorldPosition();
  return (Vec2{p.x, p.y} - Vec2{destination.x, destination.y}).Length() <= endReachedDistance;
}

void PathFollower::SearchPath() {
  path_.clear();
  plannedFor_ = destination;
  endOnDestination_ = true;
  GridGraph* grid = GridGraph::Active();
  Vec3 p = gameObject()->WorldPosition();
  if (!grid) {
    path_.push_back(destination);
    return;
  }
  // Within reach of a walkable node (a diagonal half-step) counts as on the walkable area.
  if (auto end = grid->GetNearest(destination, true)) {
    const Vec2 d{end->position.x - destination.x, end->position.y - destination.y};
    // Half a cell's diagonal is about 0.707 of nodeSize, so 0.75 accepts a point anywhere in a
    // walkable node's own cell.
    endOnDestination_ = d.Length() <= grid->nodeSize * 0.75f;
  }
  path_ = grid->FindPath(p, destination);
  if (!path_.empty()) path_.erase(path_.begin());  // the node we stand near
}

void PathFollower::Teleport(Vec3 p) {
  gameObject()->SetWorldPosition(p);
  path_.clear();
  // Differs from any ordinary destination, so the next Update that may move plans again from the
  // new place.
  plannedFor_ = {1e9f, 1e9f, 1e9f};
}

void PathFollower::Update() {
  if (auto* s = gameObject()->GetComponent<DestinationSetter>(); s && s->target) {
    // A live target overwrites the destination each frame, including one set by hand.
    destination = s->target->WorldPosition();
    hasDestination = true;
  }
  // Cleared first, so the early returns below leave no old movement behind.
  velocity = {0, 0, 0};
  if (!hasDestination || !canMove) return;
  // Only a changed destination triggers a new plan; after changing the grid, call SearchPath to
  // have the path follow it.
  if (!(destination == plannedFor_)) SearchPath();
  float dt = static_cast<float>(GetWorld().deltaTime());
  if (dt <= 0) return;
  GameObject* go = gameObject();
  Vec3 start = go->WorldPosition();
  // Distance left for this frame, which may span several nodes: speed 2 over 0.5 s gives 1 unit,
  // and a node 0.25 away leaves 0.75 for the next.
  float budget = maxSpeed * dt;
  Vec3 p = start;
  while (budget > 0 && !path_.empty()) {
    Vec3 target = path_.front();
    // The last step ends on the destination itself.
    if (path_.size() == 1 && endOnDestination_) target = {destination.x, destination.y, p.z};
    Vec2 d{target.x - p.x, target.y - p.y};
    float len = d.Length();
    if (len <= budget) {
      p = {target.x, target.y, p.z};
      budget -= len;
      path_.erase(path_.begin());
    } else {
      // len is greater than a positive budget here, so the division never meets zero.
      p = {p.x + d.x / len * budget, p.y + d.y / len * budget, p.z};
      budget = 0;
    }
  }
  go->SetWorldPosition(p);
  // Taken from the real displacement, so it drops below maxSpeed in a frame where the path ends
  // early.
  velocity = (p - start) * (1 / dt);
}

}  // namespace engine
