// The main screens drawn by the software renderer at 540 x 960, written under the build
// folder, and checked by their pixels: every item is a colour picture (not a flat shape),
// its level badge sits inside its cell, the selection frame shows, and no raw key is shown.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <filesystem>
#include <set>

#include "engine/render/Renderer.h"
#include "engine/ui/Screen.h"
#include "shell/RewardPanelController.h"
#include "shell/ShellScenes.h"
#include "tests/board/MergeSceneFixture.h"
#include "tests/support/ScreenTexts.h"

namespace {

struct Shot {
  SDL_Surface* s = nullptr;
  ~Shot() {
    if (s) SDL_FreeSurface(s);
  }
  SDL_Rect RectOf(engine::GameObject* go) const {
    engine::Rect r = engine::EventSystem::ScreenRectOf(go);
    return {static_cast<int>(r.x), static_cast<int>(s->h - r.yMax()), static_cast<int>(r.width), static_cast<int>(r.height)};
  }
  template <class F>
  void Each(SDL_Rect r, F f) const {
    for (int y = std::max(0, r.y); y < std::min(s->h, r.y + r.h); ++y)
      for (int x = std::max(0, r.x); x < std::min(s->w, r.x + r.w); ++x) {
        Uint8 R, G, B;
        SDL_GetRGB(reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x], s->format, &R, &G, &B);
        f(x, y, R, G, B);
      }
  }
  // Distinct colours (5 bits a channel) and vivid pixels (a clear hue) in a rectangle.
  void Colours(SDL_Rect r, size_t& distinct, int& vivid) const {
    std::set<int> seen;
    vivid = 0;
    Each(r, [&](int, int, Uint8 R, Uint8 G, Uint8 B) {
      seen.insert((R >> 3) << 10 | (G >> 3) << 5 | (B >> 3));
      if (std::max({R, G, B}) - std::min({R, G, B}) > 70) ++vivid;
    });
    distinct = seen.size();
  }
};

bool Near(Uint8 r, Uint8 g, Uint8 b, int R, int G, int B, int tol) {
  return std::abs(r - R) <= tol && std::abs(g - G) <= tol && std::abs(b - B) <= tol;
}

class LookScreens : public MergeSceneUiTest {
 protected:
  void Prepare() override { ShellScenes::Register(world().GetCatalogue()); }

  std::unique_ptr<Shot> Take(const std::string& name) {
    auto shot = std::make_unique<Shot>();
    EXPECT_EQ(engine::Screen::Width(), 540);
    EXPECT_EQ(engine::Screen::Height(), 960);
    shot->s = engine::Renderer::RenderToSurface(world(), engine::Screen::Width(), engine::Screen::Height());
    EXPECT_NE(shot->s, nullptr);
    std::filesystem::create_directories("test-output/looks");
    engine::Renderer::SaveScreenshot(world(), "test-output/looks/" + name + ".png");
    return shot;
  }
  void ExpectNoRawKey(const std::string& screen) {
    std::vector<std::string> found;
    ScreenTexts::Collect(world(), found);
    std::string all;
    for (auto& f : found) all += "\n  " + f;
    EXPECT_TRUE(found.empty()) << screen << ":" << all;
  }
  // `gray`: drawn desaturated on purpose (caught in a web), so only shades are counted.
  void ExpectPicture(const Shot& shot, engine::GameObject* go, const std::string& what, bool gray = false) {
    size_t distinct = 0;
    int vivid = 0;
    shot.Colours(shot.RectOf(go), distinct, vivid);
    EXPECT_GE(distinct, 40u) << what << ": a flat shape, not a picture";
    if (!gray) EXPECT_GE(vivid, 40) << what << ": no colour glyph";
  }
  void PutOnFreeCell(const std::string& id, ITEM_STATUS status) {
    for (int i = 0; i < BoardController::kCellCount; ++i) {
      IHolder* cell = board->GetItemHolder(Point(i / 7, i % 7));
      if (!cell->IsEmptyHolder()) continue;
      auto rec = std::make_shared<IngameItemData>(id, Point(i / 7, i % 7));
      rec->ITEM_STATUS = status;
      if (status == ITEM_STATUS::DOUBLE_BUBBLE) rec->BubbleTimeStamp = timer->GetUnixTimeStampNow(false);
      board->SpawnItemController(rec, cell, cell->GetPosition());
      return;
    }
    FAIL() << "no free cell for " << id;
  }
  int ChainLength(const ItemDataBase& row) {
    int n = 0;
    for (const auto& r : dc->ItemDataBases)
      n += r->ItemTypeID == row.ItemTypeID && r->ItemType == row.ItemType;
    return n;
  }
};

TEST_F(LookScreens, BoardWithEveryItemStateShowsPicturesBadgesAndTheFrame) {
  PutOnFreeCell("103_1_4", ITEM_STATUS::DOUBLE_BUBBLE);
  PutOnFreeCell("102_1_2", ITEM_STATUS::COBWEBBED);
  PutOnFreeCell("104_1_1", ITEM_STATUS::SEAL_CARTON);
  PutOnFreeCell("91_9_1", ITEM_STATUS::NONE);  // a timed item: its clock runs
  PutOnFreeCell("206_4_2", ITEM_STATUS::NONE);
  PutOnFreeCell("2002_4_3", ITEM_STATUS::NONE);
  PutOnFreeCell("209_4_3", ITEM_STATUS::NONE);
  hw.Advance(0.8);
  // Select a plain item: its frame shows.
  IngameItemDataPtr selected;
  for (const auto& r : g->IIDOnBoard)
    if (r->ID == "101_1_2" && r->ITEM_STATUS == ITEM_STATUS::NONE) selected = r;
  ASSERT_NE(selected, nullptr);
  events().Click(CellPoint(selected->Point.X, selected->Point.Y));
  hw.Advance(0.3);
  auto shot = Take("board_item_states");
  std::set<ITEM_STATUS> states;
  for (const auto& r : g->IIDOnBoard) {
    IHolder* cell = board->GetItemHolder(r->Point);
    ASSERT_NE(cell, nullptr);
    std::string what = r->ID + " at " + std::to_string(r->Point.X) + "_" + std::to_string(r->Point.Y);
    states.insert(r->ITEM_STATUS);
    ExpectPicture(*shot, cell->GetTransform(), what, r->ITEM_STATUS == ITEM_STATUS::COBWEBBED);
    auto row = dc->GetItemDataBase(r->ID);
    ASSERT_NE(row, nullptr);
    if (r->ITEM_STATUS != ITEM_STATUS::NONE || ChainLength(*row) < 2) continue;
    // The level badge: its dark disc is in the cell's lower right quarter and does not
    // spill over the cell's right or lower edge (the tiles around are light).
    SDL_Rect c = shot->RectOf(cell->GetTransform());
    int inCorner = 0, outside = 0;
    shot->Each({c.x, c.y, c.w + 14, c.h + 14}, [&](int x, int y, Uint8 R, Uint8 G, Uint8 B) {
      if (std::max({R, G, B}) > 125) return;  // the disc's dark ink, also under a glow
      bool inside = x < c.x + c.w && y < c.y + c.h;
      if (!inside) ++outside;
      else if (x >= c.x + c.w / 2 && y >= c.y + c.h / 2) ++inCorner;
    });
    EXPECT_GE(inCorner, 30) << what << ": no level badge in the corner";
    EXPECT_EQ(outside, 0) << what << ": the badge leaves the cell";
  }
  EXPECT_GE(states.size(), 4u);  // plain, bubble, cobweb, carton
  // The selection frame: a bright band along the selected cell's edge.
  SDL_Rect c = shot->RectOf(board->GetItemHolder(selected->Point)->GetTransform());
  int frame = 0;
  shot->Each(c, [&](int x, int y, Uint8 R, Uint8 G, Uint8 B) {
    bool edge = x < c.x + 8 || y < c.y + 8 || x >= c.x + c.w - 8 || y >= c.y + c.h - 8;
    if (edge && Near(R, G, B, 255, 210, 63, 30)) ++frame;
  });
  EXPECT_GE(frame, 150) << "no selection frame";
  ExpectNoRawKey("board");
}

TEST_F(LookScreens, ItemPanelOfAProducerReadsInEnglish) {
  IngameItemDataPtr producer;
  for (const auto& r : g->IIDOnBoard)
    if (r->ID.rfind("21_2_", 0) == 0) producer = r;
  ASSERT_NE(producer, nullptr);
  events().Click(CellPoint(producer->Point.X, producer->Point.Y));
  hw.Advance(0.3);
  auto shot = Take("item_panel");
  ExpectPicture(*shot, board->GetItemHolder(producer->Point)->GetTransform(), "the producer");
  ExpectNoRawKey("item panel");
}

TEST_F(LookScreens, InventoryShowsItsItemAndTheLockedSlotAsPictures) {
  dc->AddItemInventory(std::make_shared<IngameItemData>("105_1_3", Point(999, 999)));
  inventory->UpdateDisplay();
  events().Click(PointOf(Button()));
  hw.Advance(0.4);
  ASSERT_TRUE(Panel()->gameObject()->ActiveSelf());
  auto shot = Take("inventory");
  auto cells = Cells();
  ASSERT_FALSE(cells.empty());
  int pictures = 0;
  for (auto* cell : cells) {
    engine::GameObject* icon = cell->Icon.Get();
    auto* img = icon ? icon->GetComponent<engine::Image>() : nullptr;
    if (!img || img->sprite.empty() || !icon->ActiveInHierarchy()) continue;
    ExpectPicture(*shot, img->gameObject(), "inventory cell " + img->sprite);
    ++pictures;
  }
  EXPECT_GE(pictures, 1);
  ExpectPicture(*shot, Button(), "the inventory button");
  ExpectNoRawKey("inventory");
}

TEST_F(LookScreens, RewardPopupShowsEveryRewardAsAPicture) {
  Pack pack;
  pack.PackID = "look";
  pack.Items = {{"Coin", "50"}, {"Gem", "5"}, {"Energy", "20"}, {"101_1_4", "1"}};
  auto* popup = RewardPanelController::Spawn(pack, false);
  ASSERT_NE(popup, nullptr);
  hw.Advance(1.0);
  auto shot = Take("reward_popup");
  ASSERT_EQ(popup->activeRewardElements.size(), 4u);
  for (auto& e : popup->activeRewardElements) {
    ASSERT_TRUE(e && e->rewardIcon);
    ExpectPicture(*shot, e->rewardIcon->gameObject(), "reward " + e->rewardIcon->sprite);
  }
  ExpectNoRawKey("reward popup");
}

}  // namespace
