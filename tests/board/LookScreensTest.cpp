// The main screens drawn by the software renderer at 540 x 960, written under the build
// folder, and checked by their pixels: every item is a colour picture (not a flat shape),
// its level badge sits inside its cell, the selection frame shows, and no raw key is shown.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "app/App.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Screen.h"
#include "foundation/DecorationState.h"
#include "foundation/ToolHelper.h"
#include "progression/DecorationDataController.h"
#include "progression/DecorationItem.h"
#include "progression/DecorationScene.h"
#include "progression/DecorationSkinPanel.h"
#include "progression/MainMenuState.h"
#include "shell/RewardPanelController.h"
#include "shell/SceneController.h"
#include "shell/ShellScenes.h"
#include "shell/tutorial/TutorialStates.h"
#include "shop/PackController.h"
#include "tests/board/MergeSceneFixture.h"
#include "tests/support/ScreenTexts.h"

namespace {

struct Shot {
  SDL_Surface* s = nullptr;
  ~Shot() {
    if (s) SDL_FreeSurface(s);
  }
  SDL_Rect RectOf(engine::GameObject* go) const { return RectOf(engine::EventSystem::ScreenRectOf(go)); }
  // A rectangle in screen units (y up) as pixels of the shot (y down).
  SDL_Rect RectOf(engine::Rect r) const {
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
  void Prepare() override {
    ShellScenes::Register(world().GetCatalogue());
    // The same hints and drops every run, so the shots of two builds can be compared pixel by pixel.
    ToolHelper::Random().seed(20261228);
  }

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
    if (!gray) { EXPECT_GE(vivid, 40) << what << ": no colour glyph"; }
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

// ---- the boot screen and the restaurant hub, as the game starts them ----

class HubLookScreens : public HeadlessTest {
 protected:
  void StartGame() {
    ToolHelper::Random().seed(20260615);
    engine::Screen::SetSize(540, 960);
    RegisterGameContent(world());
    world().LoadSceneNow(kBootSceneName, engine::LoadSceneMode::Single);
    if (auto* boot = world().GetSceneByName(kBootSceneName)) boot->persistent = true;
  }
  bool RunUntil(double seconds, const std::function<bool()>& done) {
    for (double t = 0; t < seconds; t += 1.0 / 60) {
      if (done()) return true;
      hw.Step(1);
    }
    return done();
  }
  bool HubUp() {
    auto* sc = SceneController::Instance();
    return sc && !sc->isLoading && world().GetSceneByName(DecorationScene::kName);
  }
  std::unique_ptr<Shot> Take(const std::string& name) {
    auto shot = std::make_unique<Shot>();
    shot->s = engine::Renderer::RenderToSurface(world(), 540, 960);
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
  // Where a furniture of the hub stands on screen.
  SDL_Rect FurnitureRect(const Shot& shot, int id) {
    const DecorationScene::Piece* piece = nullptr;
    for (const auto& p : DecorationScene::Layout())
      if (p.id == id) piece = &p;
    DecorationItem* item = nullptr;
    for (auto* d : world().FindObjectsOfType<DecorationItem>())
      if (d->id == id) item = d;
    engine::Camera* cam = engine::Camera::main();
    if (!piece || !item || !cam) {
      ADD_FAILURE() << "no furniture " << id << " on show";
      return {0, 0, 0, 0};
    }
    const engine::Vec3 c = item->gameObject()->WorldPosition();
    engine::Vec2 a = cam->WorldToScreenPoint({c.x - piece->size.x / 2, c.y - piece->size.y / 2, 0});
    engine::Vec2 b = cam->WorldToScreenPoint({c.x + piece->size.x / 2, c.y + piece->size.y / 2, 0});
    return shot.RectOf(engine::Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)});
  }
  int Vivid(const Shot& shot, SDL_Rect r) {
    size_t distinct = 0;
    int vivid = 0;
    shot.Colours(r, distinct, vivid);
    return vivid;
  }
  // The top bar's energy, coin and gem counters each show their icon as a colour picture.
  void ExpectCurrencyIcons(const Shot& shot, const std::string& screen) {
    for (const char* pill : {"Energy", "Gold", "Gem"}) {
      engine::GameObject* icon = world().FindByPath(std::string("DecorationScene/TopCanvas/SafeArea/TopBar/") + pill + "/Icon");
      ASSERT_NE(icon, nullptr) << screen << ": no " << pill << " counter";
      size_t distinct = 0;
      int vivid = 0;
      shot.Colours(shot.RectOf(icon), distinct, vivid);
      EXPECT_GE(distinct, 20u) << screen << ": the " << pill << " icon is a flat shape";
      EXPECT_GE(vivid, 30) << screen << ": the " << pill << " icon has no colour glyph";
    }
  }
};

TEST_F(HubLookScreens, TheBootScreenShowsTheTitleAndTheLoadingBar) {
  StartGame();
  engine::GameObject* screen = nullptr;
  ASSERT_TRUE(RunUntil(5, [&] {
    screen = world().FindByPath("Boot/SceneController/LoadCanvas");
    return screen && screen->ActiveInHierarchy();
  }));
  hw.Step(5);
  ASSERT_TRUE(screen->ActiveInHierarchy()) << "the boot screen went before it could be seen";
  auto shot = Take("boot");
  int background = 0, total = 0;
  shot->Each({0, 0, 540, 960}, [&](int, int, Uint8 R, Uint8 G, Uint8 B) {
    ++total;
    background += Near(R, G, B, 245, 199, 140, 16);
  });
  EXPECT_GE(background, total * 8 / 10) << "the boot screen does not cover the screen";
  // The title's letters and the bar are drawn in plum.
  auto plum = [&](engine::GameObject* go) {
    int n = 0;
    shot->Each(shot->RectOf(go), [&](int, int, Uint8 R, Uint8 G, Uint8 B) { n += Near(R, G, B, 115, 51, 89, 30); });
    return n;
  };
  EXPECT_GE(plum(world().FindByPath("Boot/SceneController/LoadCanvas/Title")), 800) << "no title";
  EXPECT_GE(plum(world().FindByPath("Boot/SceneController/LoadCanvas/BarFrame/ProgressBar")), 1) << "no loading bar";
  ExpectNoRawKey("boot screen");
  EXPECT_TRUE(RunUntil(30, [&] { return HubUp(); })) << "the hub did not come up";
}

TEST_F(HubLookScreens, TheHubShowsItsFurnitureFaintUntilBuiltThenInColour) {
  StartGame();
  ASSERT_TRUE(RunUntil(30, [&] { return HubUp(); }));
  hw.Advance(2);
  auto before = Take("hub_level_1");
  ExpectCurrencyIcons(*before, "hub at level 1");
  ExpectNoRawKey("hub at level 1");
  std::map<int, int> vividBefore;
  for (const auto& p : DecorationScene::Layout()) vividBefore[p.id] = Vivid(*before, FurnitureRect(*before, p.id));

  // Levels done through the hub's own level-up, as the shipped level table builds furniture:
  // the pieces of the first four levels, then on until the floor and the wallpaper are built.
  auto* dc = DataController::Instance();
  auto* hub = world().FindObjectOfType<MainMenuState>();
  ASSERT_TRUE(dc && hub);
  const std::set<int> surfaces = {101, 102};
  std::vector<int> pieces;
  std::set<int> built;
  auto furnitureOf = [](const std::string& address) {
    // "room_furniture_skin"
    const auto a = address.find('_'), b = address.find('_', a + 1);
    return a == std::string::npos || b == std::string::npos ? 0 : std::atoi(address.substr(a + 1, b - a - 1).c_str());
  };
  int level = 1;
  for (; level <= 4 || !std::includes(built.begin(), built.end(), surfaces.begin(), surfaces.end()); ++level) {
    ASSERT_LE(level, 40) << "the level table never builds the floor and the wallpaper";
    auto row = dc->GetPlayerLevelData(level);
    ASSERT_NE(row, nullptr);
    const int id = furnitureOf(row->FunitureID);
    ASSERT_GT(id, 0) << "level " << level << " builds " << row->FunitureID;
    built.insert(id);
    if (level <= 4 && !surfaces.count(id)) pieces.push_back(id);
    for (const auto& t : row->TaskRequire) dc->GetGameData()->DoneTasks.push_back(t);
    bool reported = false;
    hub->CheckFinishAllTask([&](bool) { reported = true; });
    ASSERT_TRUE(RunUntil(5, [&] { return reported; }));
    hw.Advance(1);
  }
  ASSERT_EQ(dc->Level(), level);
  ASSERT_FALSE(pieces.empty()) << "the first levels build only surfaces";
  // The first-run tutorial, the level's story and the skin panel the last build opened lie
  // over the hub; this looks at what is below.
  for (auto* t : world().FindObjectsOfType<TutorialRoot>(true)) world().Destroy(t->gameObject());
  for (auto* p : world().FindObjectsOfType<DecorationSkinPanel>()) p->OnClickCloseBtn();
  hw.Advance(0.5);
  // Closing the skin panel offers the starter pack.
  for (auto* pc : world().FindObjectsOfType<PackController>())
    world().Destroy(pc->panelRoot ? pc->panelRoot.Get() : pc->gameObject());
  hw.Advance(5);  // the character's celebration ends by focusing the next order's furniture
  // The camera went to the furniture built last and zoomed in; it is brought home to compare
  // like with like.
  engine::GameObject* target = world().FindByPath("DecorationScene/CameraTarget");
  ASSERT_NE(target, nullptr);
  target->localPosition = {0, 0.6f, 0};
  hub->ZoomCamera(8, 0);
  hw.Advance(2);
  auto after = Take("hub_levelled_up");
  auto* deco = DecorationDataController::Instance();
  for (int id : built) ASSERT_EQ(deco->GetDecorationState(id)->Skin(), 1) << id;
  // The first levels' pieces: a colour picture where there was a faint grey one.
  for (int id : pieces) {
    const int vivid = Vivid(*after, FurnitureRect(*after, id));
    EXPECT_GE(vivid, 300) << "built furniture " << id << " shows no colour glyph";
    EXPECT_GE(vivid, 3 * vividBefore[id] + 100) << "built furniture " << id << " looks hardly more built than before";
  }
  // The floor and the wallpaper: most of their place is drawn anew.
  for (int id : surfaces) {
    SDL_Rect r = FurnitureRect(*after, id);
    int changed = 0, total = 0;
    after->Each(r, [&](int x, int y, Uint8 R, Uint8 G, Uint8 B) {
      Uint8 r0, g0, b0;
      SDL_GetRGB(reinterpret_cast<Uint32*>(static_cast<Uint8*>(before->s->pixels) + y * before->s->pitch)[x],
                 before->s->format, &r0, &g0, &b0);
      ++total;
      changed += std::abs(R - r0) + std::abs(G - g0) + std::abs(B - b0) > 24;
    });
    EXPECT_GE(changed, total / 3) << "built furniture " << id << " looks as it did unbuilt";
  }
  ExpectCurrencyIcons(*after, "hub levelled up");
  ExpectNoRawKey("hub levelled up");
}

}  // namespace
