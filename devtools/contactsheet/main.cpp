// Draws every item look of the shipped item table with its English name through the game's
// renderer, one chain a row, into one PNG: a tool for checking that pictures match names.
//   plumvale_contact_sheet OUT.png [DATA_DIR]
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/Localization.h"
#include "engine/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"

namespace {

// In pixels: twelve columns make the picture 2 * 12 + 12 * 112 = 1368 wide.
constexpr int kCellW = 112, kCellH = 138, kIcon = 84, kMargin = 12, kMaxColumns = 12;

struct Entry {
  std::string id;
  int typeId = 0, type = 0, level = 0;
};

// Anchors the box to the parent's top left corner with its pivot in the middle, so `at` is the
// box's centre and y goes negative downwards.
engine::GameObject* Box(engine::GameObject* parent, const std::string& name, engine::Vec2 size, engine::Vec2 at) {
  auto* go = parent->GetWorld().CreateObject(name, parent);
  auto* rt = go->AddComponent<engine::RectTransform>();
  rt->anchorMin = rt->anchorMax = {0, 1};
  rt->pivot = {0.5f, 0.5f};
  rt->sizeDelta = size;
  rt->SetAnchoredPosition(at);
  return go;
}

}  // namespace

// Groups and counts first, draws second, because the picture's height must be known before the
// screen is sized. Returns 2 without an output path, 1 when the table cannot be read or the
// picture not saved, 0 on success.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: plumvale_contact_sheet OUT.png [DATA_DIR]\n");
    return 2;
  }
  const std::string out = argv[1];
  const std::string data = argc > 2 ? argv[2] : std::string(PLUMVALE_SOURCE_DIR) + "/data";
  std::ifstream in(data + "/Item_Data.json");
  // With exceptions off, a missing or malformed file gives a discarded value, which the array test
  // below rejects.
  nlohmann::json rows = nlohmann::json::parse(in, nullptr, false);
  if (!rows.is_array()) {
    std::fprintf(stderr, "cannot read %s/Item_Data.json\n", data.c_str());
    return 1;
  }
  // One row per chain (type id and behaviour), in table order, levels ascending.
  std::vector<std::pair<int, int>> order;
  // The map sorts by key, so order separately remembers the sequence in which the chains first
  // appeared.
  std::map<std::pair<int, int>, std::vector<Entry>> chains;
  for (const auto& r : rows) {
    Entry e{r.value("ID", ""), r.value("ItemTypeID", 0), r.value("ItemType", 0), r.value("ItemLevel", 0)};
    const auto key = std::make_pair(e.typeId, e.type);
    if (!chains.count(key)) order.push_back(key);
    chains[key].push_back(e);
  }
  int lines = 0;
  for (const auto& key : order) {
    auto& c = chains[key];
    // Stable, so entries of equal level keep their table order.
    std::stable_sort(c.begin(), c.end(), [](const Entry& a, const Entry& b) { return a.level < b.level; });
    // Rounds up: 12 entries take one line, 13 take (13 + 11) / 12 = 2.
    lines += static_cast<int>((c.size() + kMaxColumns - 1) / kMaxColumns);
  }

  const std::string temp = (std::filesystem::temp_directory_path() / "plumvale-contact-sheet").string();
  std::filesystem::create_directories(temp);
  engine::World world(engine::WorldConfig{temp, data, true}, std::make_unique<engine::ManualClock>());
  engine::Localization::SetLanguage("en");
  const int width = kMargin * 2 + kCellW * kMaxColumns, height = kMargin * 2 + kCellH * lines;
  engine::Screen::SetSize(width, height);

  auto* cam = world.CreateObject("Main Camera");
  cam->tag = "MainCamera";
  cam->AddComponent<engine::Camera>()->backgroundColor = {1, 1, 1, 1};
  auto* canvasGo = world.CreateObject("Sheet");
  canvasGo->AddComponent<engine::Canvas>();
  int line = 0;
  for (const auto& key : order) {
    const auto& c = chains[key];
    for (size_t i = 0; i < c.size(); ++i) {
      const int col = static_cast<int>(i % kMaxColumns);
      // Wraps within a chain, as at entry 12. The first entry is exempt because the step after the
      // previous chain already opened its line.
      if (i > 0 && col == 0) ++line;
      const float x = kMargin + kCellW * (col + 0.5f), top = kMargin + static_cast<float>(kCellH * line);
      auto* cell = Box(canvasGo, c[i].id, {kCellW - 4.0f, kCellH - 4.0f}, {x, -(top + kCellH / 2.0f)});
      cell->AddComponent<engine::Image>()->color = line % 2 ? engine::Color{0.96f, 0.96f, 0.96f, 1}
                                                            : engine::Color{0.92f, 0.94f, 0.97f, 1};
      // Icon and label hang from the canvas, not the cell, so all three share one coordinate
      // system. The icon covers 8 to 92 below top and the label 96 to 136.
      auto* icon = Box(canvasGo, "Icon", {kIcon, kIcon}, {x, -(top + 8 + kIcon / 2.0f)});
      icon->AddComponent<engine::Image>()->sprite = "icon_" + c[i].id;
      auto* label = Box(canvasGo, "Name", {kCellW - 8.0f, 40}, {x, -(top + kIcon + 32)});
      auto* t = label->AddComponent<engine::Text>();
      // The id under the name leads from a wrong picture back to its table row.
      t->text = engine::Localization::Text("name_" + c[i].id) + "\n" + c[i].id;
      t->fontSize = 13;
      t->color = {0.15f, 0.1f, 0.1f, 1};
    }
    ++line;
  }
  world.Tick();
  if (!engine::Renderer::SaveScreenshot(world, out)) return 1;
  std::printf("%s: %zu chains, %d x %d\n", out.c_str(), order.size(), width, height);
  return 0;
}
