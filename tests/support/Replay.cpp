/*
 * Plays a line-based script against the game, checks expectations on the way and compares the save
 * left at the end with a golden JSON record. RunFile loads the script and derives the golden's
 * path, Run hands the words of each line to Step, and Step acts through the event system, moves
 * time, or inspects game state. An open board is also checked for soundness between steps. At the
 * end the save is written, read back from disk and masked of values that vary between runs, then
 * either stored as the golden or diffed against it. The harness hw_, the tutorialsOff_ flag and
 * scriptDir_ carry over from step to step.
 */
#include "tests/support/Replay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "app/App.h"
#include "board/BaseItemController.h"
#include "board/EffectItemController.h"
#include "board/GamePlayController.h"
#include "board/GamePlayState.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/Localization.h"
#include "engine/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Screen.h"
#include "engine/ui/ScrollRect.h"
#include "foundation/DataController.h"
#include "foundation/DecorationState.h"
#include "foundation/SaveFile.h"
#include "foundation/ToolHelper.h"
#include "progression/DecorationDataController.h"
#include "progression/DecorationSkinPanel.h"
#include "services/LoginPanelController.h"
#include "shell/FeedbackController.h"
#include "shell/RateUsController.h"
#include "shell/RewardPanelController.h"
#include "shop/PackController.h"
#include "progression/DecorationItem.h"
#include "progression/PanelLevelController.h"
#include "engine/anim/StateMachine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "progression/NewTaskUIController.h"
#include "progression/NewTaskUIItemController.h"
#include "progression/TaskPanelController.h"
#include "shell/SceneController.h"
#include "shell/UIController.h"
#include "shell/tutorial/TutorialDialogs.h"
#include "shell/tutorial/TutorialStates.h"
#include "tests/support/BoardInvariant.h"

using nlohmann::ordered_json;

namespace {

// Boot seeds ToolHelper's generator with this, so draws from it repeat between runs. Another value
// can change what the scripts meet and therefore the recorded goldens.
constexpr unsigned kSeed = 20260615;
constexpr const char* kRecordVar = "PLUMVALE_RECORD_GOLDENS";
constexpr const char* kHubScene = "Decoration";

// A '#' anywhere starts a comment, even inside a word: "tap 3 4 # merge" gives tap, 3, 4. Without
// one, find returns npos and substr keeps the whole line. A blank or comment-only line gives an
// empty list, which Run skips.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line.substr(0, line.find('#')));
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The whole word must be a number. stoi stops at the first character it cannot use, so for "12x"
// it reports 2 used of 3 and the word is refused, although v already holds 12. Empty text and
// values beyond int throw and end in the catch.
bool ToInt(const std::string& s, int& v) {
  try {
    size_t used = 0;
    v = std::stoi(s, &used);
    return used == s.size();
  } catch (...) {
    return false;
  }
}

// The same whole-word rule for decimals. stod accepts a leading sign, which is why "+3600" can be
// passed in as it stands by the clock and restart steps.
bool ToDouble(const std::string& s, double& v) {
  try {
    size_t used = 0;
    v = std::stod(s, &used);
    return used == s.size();
  } catch (...) {
    return false;
  }
}

// Depth first, with the parent tested before its children, so the first match in hierarchy order
// wins when names repeat. An inactive or dying object hides everything below it. The pointer does
// not own the object.
engine::GameObject* FindActive(engine::GameObject* go, const std::string& name) {
  if (!go->ActiveInHierarchy() || go->IsDestroying()) return nullptr;
  if (go->name == name) return go;
  for (auto& c : go->Children())
    if (auto* hit = FindActive(c.get(), name)) return hit;
  return nullptr;
}

// The texts of the tutorial dialogs on screen (shown and not on their way out).
std::vector<std::string> ShownDialogTexts(engine::World& world) {
  // A shown dialog without a text component still adds an empty string, so an empty list means
  // that no dialog is shown, not that one has no words.
  std::vector<std::string> out;
  for (auto* view : world.FindObjectsOfType<TutorialDialogView>())
    if (engine::GameObject* panel = view->dialogPanel.Get(); panel && panel->ActiveInHierarchy() && !view->Hiding())
      out.push_back(view->dialog ? view->dialog->text : std::string());
  return out;
}

// Null until the board exists, is initialised and has its item list. Callers rely on this and use
// IIDOnBoard without a check of their own.
GamePlayController* Board() {
  GamePlayController* b = GamePlayController::instance.Get();
  return b && b->isInit && b->IIDOnBoard ? b : nullptr;
}

// Keys whose numbers come from the wall clock.
bool ClockKey(const std::string& key) {
  // The match ignores case and looks anywhere in the name, so "LastUpdate" counts too, because it
  // contains "date". Keep this in mind when naming a new save key. The cast to unsigned char is
  // needed because tolower is undefined for negative values.
  std::string k;
  for (char c : key) k += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return k.find("time") != std::string::npos || k.find("date") != std::string::npos;
}

// Rewrites the record in place. Array elements inherit the key of their list, so rules that go by
// name reach each element. The ids map is shared by the whole walk, which gives an id the same
// label wherever it turns up.
void MaskNode(ordered_json& j, const std::string& key, std::map<std::string, std::string>& ids, bool clockList) {
  if (j.is_object()) {
    // A key-value pair of a list of stamps ("ListTimeStamp"): its value is a clock reading.
    bool stampPair = clockList && j.contains("Key") && j.contains("Value");
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (stampPair && it.key() == "Value") {
        // The strings "0", "" and "-1" stay, so a stamp that goes from unset to set still shows as
        // a difference. Under "ListTimeStamp", {"Key": "a", "Value": "1700"} keeps its Key and
        // gets "<clock>" as its Value. A Value that is not a string is masked whatever it holds.
        if (!it.value().is_string() || (it.value() != "0" && it.value() != "" && it.value() != "-1"))
          it.value() = "<clock>";
        continue;
      }
      // The flag is worked out anew for each member, so it reaches the objects that lie directly
      // in a clock-named list but not those nested deeper under another name.
      MaskNode(it.value(), it.key(), ids, ClockKey(it.key()));
    }
    return;
  }
  if (j.is_array()) {
    for (auto& e : j) MaskNode(e, key, ids, clockList);
    return;
  }
  if (key == "InstanceID" || key == "CurrentUnlockChest" || key == "ItemInstanceID") {
    if (j.is_string() && !j.get<std::string>().empty()) {
      std::string s = j.get<std::string>();
      // Ids are numbered in the order they are first met: the first becomes "#1", the next new one
      // "#2", and a repeat gets its earlier label because emplace leaves an existing entry alone.
      // The comparison thus sees which items refer to each other, not the raw ids. It also means
      // that one extra id early in the record shifts the labels after it.
      auto [it, fresh] = ids.emplace(s, "#" + std::to_string(ids.size() + 1));
      j = it->second;
    }
    return;
  }
  // Drawn at random for a new player.
  if ((key == "userID" || key == "PlayerAvatar") && j.is_string() && !j.get<std::string>().empty()) {
    j = "<random>";
    return;
  }
  // Clock readings: 0 and -1 stand for "never" and stay visible.
  if (ClockKey(key) && j.is_number() && j.get<double>() != 0 && j.get<double>() != -1) j = "<clock>";
}

// Turns the tree into leaves with paths such as "a.b[2].c". Empty objects and arrays count as
// leaves, "{}" or "[]", so a list that has become empty is still visible in a diff. Values are
// dumped as JSON, which keeps the number 5 apart from the string "5".
void Flatten(const ordered_json& j, const std::string& path, std::vector<std::pair<std::string, std::string>>& out) {
  if (j.is_object() && !j.empty()) {
    for (auto it = j.begin(); it != j.end(); ++it) Flatten(it.value(), path.empty() ? it.key() : path + "." + it.key(), out);
  } else if (j.is_array() && !j.empty()) {
    for (size_t i = 0; i < j.size(); ++i) Flatten(j[i], path + "[" + std::to_string(i) + "]", out);
  } else {
    out.emplace_back(path, j.dump());
  }
}

}  // namespace

// Unset, empty and "0" mean compare; any other value means record.
bool Replay::Recording() {
  const char* v = std::getenv(kRecordVar);
  return v && *v && std::string(v) != "0";
}

std::string Replay::RecordCommand() {
  return std::string("scripts/record-replays  (or, in build/test: ") + kRecordVar + "=1 ctest -R Replays)";
}

void Replay::Mask(ordered_json& record) {
  // A fresh map for each record starts the labels at "#1" again, which is what makes two
  // separately masked records comparable.
  std::map<std::string, std::string> ids;
  MaskNode(record, "", ids, false);
}

// Returns an empty string when the records agree, which Run relies on. For {"a":1,"b":2} against
// {"a":3,"c":4} the lines are "a: 1 -> 3", "- b: 2" and "+ c: 4". Arrays are matched by index, so
// an element inserted at the front shows up as changes all along the list.
std::string Replay::Diff(const ordered_json& want, const ordered_json& got, size_t maxLines) {
  std::vector<std::pair<std::string, std::string>> a, b;
  Flatten(want, "", a);
  Flatten(got, "", b);
  // The maps are for lookup by path; the vectors are kept because they hold the record's own
  // order, in which the lines are printed.
  std::map<std::string, std::string> am(a.begin(), a.end()), bm(b.begin(), b.end());
  std::vector<std::string> lines;
  for (const auto& [path, value] : a) {
    auto it = bm.find(path);
    if (it == bm.end())
      lines.push_back("- " + path + ": " + value);
    else if (it->second != value)
      lines.push_back("  " + path + ": " + value + " -> " + it->second);
  }
  for (const auto& [path, value] : b)
    if (!am.count(path)) lines.push_back("+ " + path + ": " + value);
  if (lines.empty()) return "";
  std::ostringstream s;
  // The header counts all differences, even when the list is cut: 50 with a limit of 40 prints 40
  // lines and "... and 10 more".
  s << lines.size() << " difference(s) (golden -> now; '-' only in the golden, '+' only now):\n";
  for (size_t i = 0; i < lines.size() && i < maxLines; ++i) s << lines[i] << "\n";
  if (lines.size() > maxLines) s << "... and " << lines.size() - maxLines << " more\n";
  return s.str();
}

// A missing or unreadable save comes back as an object with one member naming the problem, and a
// missing data controller as a null record. Either then appears in the diff as an ordinary
// difference.
ordered_json Replay::SavedRecord() {
  auto* dc = DataController::Instance();
  if (!dc) return ordered_json();
  dc->FlushSaves();  // the save as the worker leaves it on disk
  auto text = engine::Files::Read(dc->dataPath);
  if (!text) return ordered_json{{"no save file", dc->dataPath}};
  std::string error;
  auto data = SaveFile::Decode(*text, dc->KEY, &error);
  if (!data) return ordered_json{{"unreadable save", error}};
  ordered_json j = ordered_json::parse(SaveFile::ToJson(*data));
  Mask(j);
  return j;
}

void Replay::Boot() {
  // Seeding comes before the content is registered and the first scene loads, so draws made during
  // start-up repeat as well.
  ToolHelper::Random().seed(kSeed);
  // Fixes the pixel space in which taps, drags and the on-screen checks of Step work.
  engine::Screen::SetSize(540, 960);
  auto& world = hw_.world();
  RegisterGameContent(world);
  world.LoadSceneNow(kBootSceneName, engine::LoadSceneMode::Single);
  if (auto* boot = world.GetSceneByName(kBootSceneName)) boot->persistent = true;
  // The hook reads tutorialsOff_ anew in each frame, so the flag may be set before boot or changed
  // in mid-session. It looks again every frame because a tutorial can appear at any time. The
  // lambda holds this and a reference to the world, so the Replay must outlive the frames that run
  // it.
  world.AddFrameHook(engine::World::Phase::LateUpdate, [this, &world] {
    if (!tutorialsOff_) return;
    for (auto* root : world.FindObjectsOfType<TutorialRoot>(true))
      if (!root->gameObject()->IsDestroying()) world.Destroy(root->gameObject());
  });
}

// Passes quietly when no board is open. A failure is non-fatal, so the script goes on and later
// steps still report.
void Replay::CheckBoard(const std::string& where) {
  if (auto* board = Board()) EXPECT_TRUE(BoardIsSound(*board)) << where;
}

// Runs one step and returns false with the reason in error, be it wrong usage, a target that
// cannot be reached or a failed expectation; the caller adds the script position. The list must
// not be empty, since w[0] is read at once. The branches are tried in order, and some depend on
// standing before others.
bool Replay::Step(const std::vector<std::string>& w, std::string& error) {
  auto& world = hw_.world();
  auto& ev = world.GetService<engine::EventSystem>();
  const std::string& op = w[0];
  if (op == "tutorials") {
    if (w.size() != 2 || (w[1] != "off" && w[1] != "on")) {
      error = "tutorials off|on";
      return false;
    }
    // Only the flag changes here; the hook set up by Boot removes the tutorials in LateUpdate.
    // Switching back on does not restore those already destroyed.
    tutorialsOff_ = w[1] == "off";
    return true;
  }
  if (op == "from") {
    if (w.size() != 2) {
      error = "from FILE";
      return false;
    }
    // The save is looked up next to the script, not in the working directory; an absolute path
    // replaces the folder altogether. It overwrites data.dat, so it has to be in place before the
    // game starts, and Run refuses this step after boot.
    const std::filesystem::path save = std::filesystem::path(scriptDir_) / w[1];
    const std::filesystem::path into = std::filesystem::path(hw_.PersistentDir()) / "data.dat";
    std::error_code ec;
    std::filesystem::copy_file(save, into, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) error = "cannot start from " + save.string() + ": " + ec.message();
    return !ec;
  }
  // Reads n whole numbers starting at word from: for "expect empty 3 4", ints(2, 2, n) gives {3,
  // 4}. Words beyond those are not looked at, so callers also check w.size(). After a false
  // result, out may hold the numbers read so far.
  auto ints = [&](size_t from, size_t n, std::vector<int>& out) {
    out.clear();
    for (size_t i = from; i < from + n; ++i) {
      int v = 0;
      if (i >= w.size() || !ToInt(w[i], v)) return false;
      out.push_back(v);
    }
    return true;
  };
  // Finds the screen point of a board cell. It fills in error itself, so callers just return
  // false, and p is left alone on failure.
  auto cellPoint = [&](int x, int y, engine::Vec2& p) {
    GamePlayController* board = Board();
    IHolder* cell = board ? board->GetItemHolder(Point(x, y)) : nullptr;
    if (!cell) {
      error = "no board cell " + Point(x, y).ToString() + (board ? "" : " (no board is open)");
      return false;
    }
    p = engine::EventSystem::ScreenPointOf(cell->GetTransform());
    return true;
  };
  // Counts each harness step as 1/60 s of the limit, so 30 means about 1800 frames, not real
  // seconds. The condition is tested before each frame and once more after the last, so even a
  // limit of 0 gets one test and a condition met in the final frame still counts.
  auto frames = [&](double seconds, const std::function<bool()>& done) {
    for (double t = 0; t < seconds; t += 1.0 / 60) {
      if (done()) return true;
      hw_.Step(1);
    }
    return done();
  };
  // Taps an object through the event system; a tap that another object would take fails.
  auto tapObject = [&](engine::GameObject* target, const std::string& what) {
    const engine::Vec2 at = engine::EventSystem::ScreenPointOf(target);
    engine::GameObject* hit = ev.Raycast(at);
    // A hit on a descendant, such as the label inside a button, counts as a hit on the target. If
    // the walk upwards never meets the target, either something else is in front or nothing was
    // hit, and no click is sent.
    engine::GameObject* up = hit;
    while (up && up != target) up = up->Parent();
    if (!up) {
      error = what + " is not under the pointer at (" + std::to_string(static_cast<int>(at.x)) + ", " +
              std::to_string(static_cast<int>(at.y)) + "): " + (hit ? "'" + hit->name + "' is" : "nothing is") +
              " hit there";
      return false;
    }
    ev.Click(at);
    return true;
  };
  std::vector<int> n;

  if (op == "boot") {
    Boot();
    // The hub scene being present is not enough: the scene controller must also have finished
    // loading before the next step may act.
    bool up = frames(30, [&] {
      auto* sc = SceneController::Instance();
      return sc && !sc->isLoading && world.GetSceneByName(kHubScene);
    });
    if (!up) error = "the game did not reach its first screen in 30 s";
    return up;
  }
  // The offline gap is in seconds and defaults to 0; a negative one is refused.
  if (op == "restart") {
    double gap = 0;
    if (w.size() > 1 && (!ToDouble(w[1], gap) || gap < 0)) {
      error = "restart takes an offline gap of +SECONDS";
      return false;
    }
    hw_.Restart(gap);
    // Going through the boot step reseeds the generator, adds the frame hook and waits for the hub
    // just as on the first start. tutorialsOff_ keeps its value across the restart.
    return Step({"boot"}, error);
  }
  // Must stand before the plain tap branch, which would try to read "button" as a cell number and
  // refuse it.
  if (op == "tap" && w.size() >= 3 && w[1] == "button") {
    if (w.size() != 3 && (w.size() != 5 || w[3] != "in")) {
      error = "tap button NAME [in PARENT]";
      return false;
    }
    // Searches the roots of the loaded scenes in order. The loops run on after a match, but the
    // test on hit keeps the first one.
    auto findActive = [&](const std::string& name) {
      engine::GameObject* hit = nullptr;
      for (auto* s : world.LoadedScenes())
        for (auto* root : s->RootObjects())
          if (!hit) hit = FindActive(root, name);
      return hit;
    };
    engine::GameObject* target = nullptr;
    if (w.size() == 5) {
      engine::GameObject* parent = findActive(w[4]);
      if (!parent) {
        error = "no active object named '" + w[4] + "'";
        return false;
      }
      // Starts at the children, so the parent itself is never the target, even when it has the
      // same name as the wanted button.
      for (auto& c : parent->Children())
        if (!target) target = FindActive(c.get(), w[2]);
    } else {
      target = findActive(w[2]);
    }
    if (!target) {
      error = "no active object named '" + w[2] + "'" + (w.size() == 5 ? " inside '" + w[4] + "'" : "");
      return false;
    }
    return tapObject(target, "'" + w[2] + "'");
  }
  if (op == "serve") {
    if (w.size() != 2) {
      error = "serve TASK";
      return false;
    }
    auto* strip = NewTaskUIController::Instance();
    NewTaskUIItemController* card = strip ? strip->GetNewTaskUIItemController(w[1]) : nullptr;
    if (!card) {
      error = strip ? "no order card for " + w[1] : "no order strip is open";
      return false;
    }
    // The finish button being active is what counts as ready. The tap then goes through tapObject,
    // so a button that is covered or off the pointer's path fails the step.
    engine::GameObject* btn = card->BtnFinish.Get();
    if (!btn || !btn->ActiveInHierarchy()) {
      error = "the order " + w[1] + " is not ready to serve";
      return false;
    }
    return tapObject(btn, "the serve button of " + w[1]);
  }
  if (op == "go") {
    if (w.size() != 2) {
      error = "go TASK";
      return false;
    }
    auto* list = world.FindObjectOfType<TaskPanelController>();
    TaskItemController* row = list ? list->GetTaskItemController(w[1]) : nullptr;
    if (!row) {
      error = list ? "the task list has no row for " + w[1] : "no task list is open";
      return false;
    }
    // The same rule as for serve, applied to the task list: the Go button must be active and must
    // be what the pointer hits.
    engine::GameObject* btn = row->BtnGo.Get();
    if (!btn || !btn->ActiveInHierarchy()) {
      error = "the row of " + w[1] + " shows no Go button";
      return false;
    }
    return tapObject(btn, "the Go button of " + w[1]);
  }
  if (op == "tap") {
    engine::Vec2 p;
    if (!ints(1, 2, n) || w.size() != 3) {
      error = "tap X Y | tap button NAME";
      return false;
    }
    if (!cellPoint(n[0], n[1], p)) return false;
    // Unlike tapObject, this does not check what lies at the point, so anything drawn over the
    // cell may take the click.
    ev.Click(p);
    return true;
  }
  if (op == "drag") {
    engine::Vec2 a, b;
    if (!ints(1, 4, n) || (w.size() != 5 && w.size() != 6)) {
      error = "drag X1 Y1 X2 Y2 [STEPS]";
      return false;
    }
    // Used when the script names no step count; a given count must be at least 1.
    int steps = 6;
    if (w.size() == 6 && (!ToInt(w[5], steps) || steps < 1)) {
      error = "drag steps must be a whole number above 0";
      return false;
    }
    // Both cells are resolved before the pointer moves, so a bad end cell fails the step without
    // starting a drag.
    if (!cellPoint(n[0], n[1], a) || !cellPoint(n[2], n[3], b)) return false;
    ev.Drag(a, b, steps);
    return true;
  }
  if (op == "await") {
    double limit = 30;
    if (w.size() < 2 || (w.size() > 2 && !ToDouble(w[2], limit))) {
      error = "await SCENE [SECONDS]";
      return false;
    }
    bool ok = frames(limit, [&] {
      auto* sc = SceneController::Instance();
      // The scene can be loaded before its board is initialised, so for "Merge" an open board is
      // required as well. Later tap and drag steps need its cells.
      bool board = w[1] != "Merge" || Board();
      return world.GetSceneByName(w[1]) && sc && !sc->isLoading && board;
    });
    if (!ok) error = "scene " + w[1] + " was not up within " + std::to_string(limit) + " s";
    return ok;
  }
  if (op == "wait") {
    double s = 0;
    if (w.size() != 2 || !ToDouble(w[1], s) || s < 0) {
      error = "wait SECONDS";
      return false;
    }
    hw_.Advance(s);
    return true;
  }
  if (op == "clock") {
    // A signed first word means an offset from the present wall clock: "clock +3600" moves it an
    // hour on, "clock -60" a minute back. No frames run here; the game meets the new time when a
    // later step runs some.
    if (w.size() == 2 && (w[1][0] == '+' || w[1][0] == '-')) {
      double s = 0;
      if (!ToDouble(w[1], s)) {
        error = "clock +SECONDS";
        return false;
      }
      hw_.wall().Set(hw_.wall().UnixSeconds() + s);
      return true;
    }
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0;
    std::string when = w.size() > 1 ? w[1] : "", at = w.size() > 2 ? w[2] : "";
    // sscanf returns how many fields it filled. "08:30" gives 2, which is enough and leaves se at
    // 0, while "08" gives 1 and is refused. The date needs all three of its fields.
    if (w.size() != 3 || std::sscanf(when.c_str(), "%d-%d-%d", &y, &mo, &d) != 3 ||
        std::sscanf(at.c_str(), "%d:%d:%d", &h, &mi, &se) < 2) {
      error = "clock YYYY-MM-DD HH:MM[:SS]";
      return false;
    }
    hw_.SetLocalTime(y, mo, d, h, mi, se);
    return true;
  }
  if (op == "keep") {
    // Saves and copies the data folder, to go on playing from here in a window.
    auto* dc = DataController::Instance();
    // The comma form used from here on sets error and then returns false in one statement.
    if (w.size() != 2 || !dc) return error = dc ? "keep DIR" : "keep: the game is not running", false;
    dc->SaveData(false);
    std::error_code ec;
    std::filesystem::create_directories(w[1], ec);
    for (const auto& f : std::filesystem::directory_iterator(hw_.PersistentDir(), ec))
      if (f.is_regular_file())
        std::filesystem::copy_file(f.path(), std::filesystem::path(w[1]) / f.path().filename(),
                                   std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) error = "cannot keep the data folder in " + w[1] + ": " + ec.message();
    return !ec;
  }
  if (op == "show") {
    // For writing scripts: what the board holds (id@row,column/status), the dialogs and steps.
    std::ostringstream out;
    out << "show\n  board:";
    if (auto* b = Board())
      for (const auto& r : *b->IIDOnBoard)
        out << " " << r->ID << "@" << r->Point.X << "," << r->Point.Y << "/" << static_cast<int>(r->ITEM_STATUS);
    out << "\n  dialogs:";
    for (const auto& t : ShownDialogTexts(world)) out << " \"" << t << "\"";
    out << "\n  tutorial steps:";
    // State components can also sit outside tutorials; only those under a tutorial root are
    // listed.
    for (auto* st : world.FindObjectsOfType<engine::State>())
      if (TutorialRoot::Of(st->gameObject())) out << " " << st->gameObject()->name;
    out << "\n  time scale " << world.timeScale();
    out << "\n  on top:";
    for (auto* sc : world.LoadedScenes())
      for (auto* root : sc->RootObjects())
        if (root->ActiveInHierarchy() && !root->IsDestroying()) out << " " << root->name;
    out << "\n";
    std::cout << out.str();
    return true;
  }
  // Checks one fact and, apart from the running of property getters, leaves the game as it is. At
  // least three words are needed, so even an expectation of nothing has to say "none". A failed
  // expectation is reported by Run, but the script carries on.
  if (op == "expect") {
    auto* dc = DataController::Instance();
    if (w.size() < 3 || !dc) {
      error = dc ? "expect KEY ... VALUE" : "expect: the game is not running";
      return false;
    }
    const std::string& key = w[1];
    // Shared by the counters: "expect level 4" compares g->Level with 4. The actual value is a
    // long long so that container sizes fit too, while the expected one must fit an int.
    auto number = [&](const std::string& what, long long got) {
      int want = 0;
      if (w.size() != 3 || !ToInt(w[2], want)) {
        error = "expect " + what + " N";
        return false;
      }
      if (got != want) error = what + " is " + std::to_string(got) + ", expected " + std::to_string(want);
      return got == want;
    };
    // Maps script words to collectible ids, so "expect gold 120" reads the amount held under
    // ID_GOLD. A further currency needs only an entry here.
    const std::map<std::string, int> currencies = {{"energy", DataController::ID_ENERGY},
                                                   {"gold", DataController::ID_GOLD},
                                                   {"gems", DataController::ID_GEM},
                                                   {"exp", DataController::ID_EXP}};
    if (auto c = currencies.find(key); c != currencies.end()) return number(key, dc->GetCollectibleById(c->second).amount);
    GameData* g = dc->GetGameData();
    if (key == "level") return number(key, g->Level);
    if (key == "day") return number(key, g->Day);
    if (key == "boardno") return number(key, dc->CurrentBoard);
    if (key == "inventory") return number(key, static_cast<long long>(g->IIDInInventory.size()));
    if (key == "queue") return number(key, static_cast<long long>(g->ListItemInQueue.size()));
    GamePlayController* board = Board();
    // This is the number of items on the open board; which board is current is the matter of
    // "boardno".
    if (key == "board") {
      if (!board) return error = "no board is open", false;
      return number(key, static_cast<long long>(board->IIDOnBoard->size()));
    }
    if (key == "scene") {
      if (w.size() != 3) return error = "expect scene NAME", false;
      // Asks only whether the scene is in the world, not whether loading has ended; await is the
      // step that waits for both.
      if (!world.GetSceneByName(w[2])) return error = "scene " + w[2] + " is not loaded", false;
      return true;
    }
    if (key == "furniture") {
      // The skin on record, and the look the hub shows when it is open.
      if (w.size() != 4 || !ints(2, 2, n)) return error = "expect furniture ID SKIN", false;
      auto* deco = DecorationDataController::HasInstance() ? DecorationDataController::Instance() : nullptr;
      // The recorded skin is compared first and works in any scene. The look is compared only
      // while the hub is loaded, so the same line can be used on the board.
      DecorationState* state = deco ? deco->GetDecorationState(n[0]) : nullptr;
      if (!state) return error = "no furniture " + w[2] + " on record", false;
      if (state->Skin() != n[1])
        return error = "furniture " + w[2] + " has skin " + std::to_string(state->Skin()) + ", expected " + w[3], false;
      if (world.GetSceneByName(kHubScene)) {
        DecorationItem* shown = nullptr;
        for (auto* item : world.FindObjectsOfType<DecorationItem>())
          if (item->id == n[0]) shown = item;
        if (!shown) return error = "the hub has no furniture " + w[2], false;
        if (shown->skin != n[1])
          return error = "the hub shows furniture " + w[2] + " with skin " + std::to_string(shown->skin) + ", expected " + w[3], false;
      }
      return true;
    }
    if (key == "paused") {
      // The game's clock stands still (a tutorial step holds it).
      if (w.size() != 3 || (w[2] != "yes" && w[2] != "no")) return error = "expect paused yes|no", false;
      // Only a scale of exactly 0 counts as paused; a game that is merely slowed does not.
      const bool paused = world.timeScale() == 0;
      if (paused != (w[2] == "yes")) return error = std::string("the game is ") + (paused ? "" : "not ") + "paused", false;
      return true;
    }
    if (key == "dialog") {
      // The tutorial dialog on screen shows the text of KEY ("none": no dialog is shown).
      if (w.size() != 3) return error = "expect dialog KEY|none", false;
      std::vector<std::string> shown = ShownDialogTexts(world);
      if (w[2] == "none") {
        if (!shown.empty()) return error = "a dialog shows \"" + shown.front() + "\"", false;
        return true;
      }
      // The script gives a localization key, and the text it yields must equal the whole text of a
      // dialog. With several dialogs shown, one match is enough, though the failure message quotes
      // only the first.
      const std::string want = engine::Localization::Text(w[2]);
      for (const auto& t : shown)
        if (t == want) return true;
      return error = "no dialog shows \"" + want + "\"" + (shown.empty() ? " (none is shown)" : "; shown: \"" + shown.front() + "\""), false;
    }
    // With any word other than "onscreen" this branch is passed over and the step ends as an
    // unknown expectation. With no dialog shown the check passes.
    if (key == "dialogs" && w.size() == 3 && w[2] == "onscreen") {
      // Every shown tutorial dialog lies wholly on the screen.
      const engine::Rect screen{0, 0, static_cast<float>(engine::Screen::Width()), static_cast<float>(engine::Screen::Height())};
      for (auto* view : world.FindObjectsOfType<TutorialDialogView>())
        if (engine::GameObject* panel = view->dialogPanel.Get(); panel && panel->ActiveInHierarchy() && !view->Hiding()) {
          const engine::Rect r = engine::EventSystem::ScreenRectOf(panel);
          // Half a pixel of slack absorbs rounding: on a screen 540 wide, a right edge at 540.4
          // passes and one at 540.6 fails.
          if (r.x < screen.x - 0.5f || r.y < screen.y - 0.5f || r.xMax() > screen.xMax() + 0.5f || r.yMax() > screen.yMax() + 0.5f)
            return error = "a dialog (\"" + (view->dialog ? view->dialog->text : std::string()) + "\") is cut at the screen's edge", false;
        }
      return true;
    }
    if (key == "uncovered") {
      // No shown tutorial dialog lies over the board cell.
      if (w.size() != 4 || !ints(2, 2, n)) return error = "expect uncovered X Y", false;
      IHolder* cell = board ? board->GetItemHolder(Point(n[0], n[1])) : nullptr;
      if (!cell) return error = "no board cell " + Point(n[0], n[1]).ToString(), false;
      // The two rectangles are compared in screen space, because the dialog and the cell need not
      // share a parent. The check passes when no dialog is shown.
      const engine::Rect at = engine::EventSystem::ScreenRectOf(cell->GetTransform());
      for (auto* view : world.FindObjectsOfType<TutorialDialogView>())
        if (engine::GameObject* panel = view->dialogPanel.Get(); panel && panel->ActiveInHierarchy() && !view->Hiding())
          if (engine::EventSystem::ScreenRectOf(panel).Overlaps(at))
            return error = "a dialog (\"" + (view->dialog ? view->dialog->text : std::string()) + "\") covers " +
                           Point(n[0], n[1]).ToString(), false;
      return true;
    }
    if (key == "shown" || key == "hidden") {
      // An active object of that name is on screen (shown), or none is (hidden).
      if (w.size() != 3) return error = "expect shown|hidden NAME", false;
      engine::GameObject* hit = nullptr;
      for (auto* sc : world.LoadedScenes())
        for (auto* root : sc->RootObjects())
          if (!hit) hit = FindActive(root, w[2]);
      // Both sides are yes or no, and unequal means failure: for "hidden", a found object gives
      // true against false, and for "shown", a missing one gives false against true.
      if ((hit != nullptr) != (key == "shown")) return error = "'" + w[2] + "' is " + (hit ? "shown" : "not shown"), false;
      return true;
    }
    // A shown text against KEY's text; a "{0}" in it stands for any number or name.
    auto sameText = [](const std::string& got, const std::string& textKey) {
      const std::string want = engine::Localization::Text(textKey);
      const size_t at = want.find("{0}");
      // For "Level {0} open" the head is "Level " and the tail " open", so "Level 12 open"
      // matches. The length test stops head and tail from sharing characters: with "aa{0}aa", the
      // text "aaa" is refused because 3 is less than 4. Only the first "{0}" is a placeholder; a
      // second would have to match literally.
      if (at == std::string::npos) return got == want;
      const std::string head = want.substr(0, at), tail = want.substr(at + 3);
      return got.size() >= head.size() + tail.size() && got.compare(0, head.size(), head) == 0 &&
             got.compare(got.size() - tail.size(), tail.size(), tail) == 0;
    };
    if (key == "toast" || key == "label") {
      // toast KEY: the board's notification shows KEY's text; label NAME KEY: the first shown
      // text inside the active object NAME does.
      if (w.size() != (key == "toast" ? 3u : 4u)) return error = "expect toast KEY | expect label NAME KEY", false;
      engine::GameObject* holder = nullptr;
      if (key == "toast") {
        auto* ui = UIController::HasInstance() ? UIController::Instance() : nullptr;
        holder = ui ? ui->goNotification.Get() : nullptr;
        // An inactive notification is treated like a missing one, so text left in it from earlier
        // cannot satisfy the check.
        if (holder && !holder->ActiveInHierarchy()) holder = nullptr;
      } else {
        for (auto* sc : world.LoadedScenes())
          for (auto* root : sc->RootObjects())
            if (!holder) holder = FindActive(root, w[2]);
      }
      engine::Text* t = holder ? holder->GetComponentInChildren<engine::Text>() : nullptr;
      if (!t) return error = key == "toast" ? "no notification is shown" : "no text is shown in '" + w[2] + "'", false;
      // The key is the last word in both forms: word 2 for toast, word 3 for label.
      const std::string& textKey = w.back();
      if (!sameText(t->text, textKey))
        return error = "it shows \"" + t->text + "\", not \"" + engine::Localization::Text(textKey) + "\"", false;
      return true;
    }
    if (key == "landed") {
      // The item of the cell has come to rest in it: drawn at full size and ready for a drag.
      if (w.size() != 4 || !ints(2, 2, n)) return error = "expect landed X Y", false;
      IHolder* cell = board ? board->GetItemHolder(Point(n[0], n[1])) : nullptr;
      auto* item = cell ? dynamic_cast<BaseItemController*>(cell->GetIItem()) : nullptr;
      if (!item) return error = "no item in " + Point(n[0], n[1]).ToString(), false;
      engine::GameObject* go = item->gameObject();
      // The scale may be animated on the item or on its effect object, so both are measured.
      // Without an effect controller the item stands in for both.
      engine::GameObject* look = item->EffectItemController ? item->EffectItemController->gameObject() : go;
      std::string why;
      // The local position is the offset from the item's parent, and rest means close to zero. The
      // small margins allow for the last bit of an animation, and the first test that fails
      // supplies the reason.
      if (go->localPosition.Length() > 0.05f) why = "is still in flight";
      else if (go->localScale.x < 0.95f || look->localScale.x < 0.95f) why = "is not drawn at full size";
      else if (!item->CanMove()) why = "does not take a drag";
      if (!why.empty()) return error = "the item in " + Point(n[0], n[1]).ToString() + " " + why, false;
      return true;
    }
    if (key == "hand") {
      // The pointing hand shows over that cell.
      if (w.size() != 4 || !ints(2, 2, n)) return error = "expect hand X Y", false;
      if (!board) return error = "no board is open", false;
      auto* state = world.FindObjectOfType<GamePlayState>();
      engine::GameObject* hand = state ? state->handTutorial.Get() : nullptr;
      if (!hand || !hand->ActiveInHierarchy()) return error = "no hand is shown", false;
      IHolder* cell = board->GetItemHolder(Point(n[0], n[1]));
      if (!cell) return error = "no board cell " + Point(n[0], n[1]).ToString(), false;
      const engine::Vec3 a = hand->WorldPosition(), b = cell->GetPosition();
      // The sum of the x and y offsets in world units. Depth is left out, since the hand may be
      // drawn on another plane than the cell.
      const float d = std::abs(a.x - b.x) + std::abs(a.y - b.y);
      if (d > 0.01f) return error = "the hand is not over " + Point(n[0], n[1]).ToString(), false;
      return true;
    }
    if (key == "step") {
      // The running tutorial's current step ("none": no tutorial is on screen).
      if (w.size() != 3) return error = "expect step NAME|none", false;
      // Stays "none" when there is no tutorial root, or when its state machine has no active
      // current state. If several roots qualify, the last one found is compared.
      std::string now = "none";
      for (auto* root : world.FindObjectsOfType<TutorialRoot>())
        if (auto* m = root->gameObject()->GetComponentInChildren<engine::StateMachine>(); m && !root->gameObject()->IsDestroying())
          if (engine::GameObject* st = m->CurrentState(); st && st->ActiveInHierarchy()) now = st->name;
      if (now != w[2]) return error = "the tutorial is on step " + now + ", expected " + w[2], false;
      return true;
    }
    if (key == "pointer") {
      // expect pointer NAME [in PARENT] | expect pointer cell X Y: the current tutorial step
      // points there (a tap spot, frame or hand of the step lies over it, or the step lifted
      // it above its layer), and no shown dialog covers it.
      engine::GameObject* step = nullptr;
      // Stays null when the tutorial root has no canvas of its own. The lifted test below then
      // cannot pass, and only a part of the step lying over the target can.
      engine::Canvas* layer = nullptr;
      for (auto* root : world.FindObjectsOfType<TutorialRoot>())
        if (auto* m = root->gameObject()->GetComponentInChildren<engine::StateMachine>())
          if (engine::GameObject* st = m->CurrentState(); st && st->ActiveInHierarchy()) {
            step = st;
            layer = root->gameObject()->GetComponent<engine::Canvas>();
          }
      if (!step) return error = "no tutorial step is on screen", false;
      engine::GameObject* target = nullptr;
      std::string what;
      if (w.size() == 5 && w[2] == "cell" && ints(3, 2, n)) {
        IHolder* cell = board ? board->GetItemHolder(Point(n[0], n[1])) : nullptr;
        if (!cell) return error = "no board cell " + Point(n[0], n[1]).ToString(), false;
        target = cell->GetTransform();
        what = Point(n[0], n[1]).ToString();
      } else if (w.size() == 3 || (w.size() == 5 && w[3] == "in")) {
        // Outside every tutorial (a tutorial's spot may bear the name of what it points at).
        std::function<engine::GameObject*(engine::GameObject*, const std::string&)> outside =
            [&](engine::GameObject* g, const std::string& name) -> engine::GameObject* {
          // Follows the rules of FindActive and also skips whole tutorial subtrees. It is a
          // std::function because a plain lambda has no name by which to call itself.
          if (!g->ActiveInHierarchy() || g->IsDestroying() || g->GetComponent<TutorialRoot>()) return nullptr;
          if (g->name == name) return g;
          for (auto& c : g->Children())
            if (auto* hit = outside(c.get(), name)) return hit;
          return nullptr;
        };
        for (auto* sc : world.LoadedScenes())
          for (auto* root : sc->RootObjects()) {
            if (target) continue;
            // With "in PARENT", the search runs only below a parent that is itself outside the
            // tutorials. The parent is tested too, so unlike "tap button" this form can match the
            // parent itself.
            engine::GameObject* from = w.size() == 5 ? outside(root, w[4]) : root;
            if (from) target = outside(from, w[2]);
          }
        what = "'" + w[2] + "'";
        if (!target) return error = "no shown " + what + " outside the tutorial", false;
      } else {
        return error = "expect pointer NAME [in PARENT] | expect pointer cell X Y", false;
      }
      // A target without a width, such as one with no drawn rectangle, gets a box of 60 by 60
      // around its point: (270, 480) becomes x 240 to 300 and y 450 to 510.
      const engine::Rect at = engine::EventSystem::ScreenRectOf(target).width > 0
                                  ? engine::EventSystem::ScreenRectOf(target)
                                  : engine::Rect{engine::EventSystem::ScreenPointOf(target).x - 30,
                                                 engine::EventSystem::ScreenPointOf(target).y - 30, 60, 60};
      // The first way to count as pointed at is found by walking from the target up through its
      // parents, because a canvas that overrides sorting lifts everything under it. Its order must
      // be strictly greater than the layer's: over a layer at 200, 220 passes and 200 does not.
      bool pointed = false;
      // Lifted above the tutorial's layer?
      for (engine::GameObject* g = target; g && !pointed; g = g->Parent())
        if (auto* c = g->GetComponent<engine::Canvas>(); c && c->overrideSorting)
          pointed = layer && c->sortingOrder > layer->sortingOrder;
      // A shown part of the step over it (not a full-screen dimmer, not a dialog).
      std::function<void(engine::GameObject*)> scan = [&](engine::GameObject* g) {
        // Stops at dialogs together with all they contain, so a dialog that happens to lie near
        // the target does not count as pointing.
        if (pointed || !g->ActiveInHierarchy() || g->GetComponent<TutorialDialogView>()) return;
        if (g->GetComponent<engine::RectTransform>() && g != step) {
          const engine::Rect r = engine::EventSystem::ScreenRectOf(g);
          // At 540 by 960, a part at least 486 wide and 864 high is taken for a dimmer. Its centre
          // could fall on a target in the middle of the screen without meaning anything.
          const bool whole = r.width >= engine::Screen::Width() * 0.9f && r.height >= engine::Screen::Height() * 0.9f;
          const engine::Vec2 c = r.center();
          // The centre of the part must lie inside the target's box; a mere overlap is not enough,
          // or a large frame around something else would count. The box's edges are included.
          if (!whole && r.width > 0 && c.x >= at.x && c.x <= at.xMax() && c.y >= at.y && c.y <= at.yMax()) pointed = true;
        }
        for (auto& ch : g->Children()) scan(ch.get());
      };
      scan(step);
      // A dialog over the target is looked for only once the step is known to point there, so the
      // message names the more basic fault first.
      if (!pointed) return error = "the step " + step->name + " does not point at " + what, false;
      for (auto* view : world.FindObjectsOfType<TutorialDialogView>())
        if (engine::GameObject* panel = view->dialogPanel.Get(); panel && panel->ActiveInHierarchy() && !view->Hiding())
          if (engine::EventSystem::ScreenRectOf(panel).Overlaps(at))
            return error = "a dialog (\"" + (view->dialog ? view->dialog->text : std::string()) + "\") covers " + what, false;
      return true;
    }
    if (key == "focus") {
      // expect focus 112: the round table's order bubble shows over the tutorial's layer;
      // expect focus play: the level panel's Play is lifted above it.
      if (w.size() != 3 || (w[2] != "112" && w[2] != "play")) return error = "expect focus 112|play", false;
      if (w[2] == "112") {
        DecorationItem* table = nullptr;
        for (auto* item : world.FindObjectsOfType<DecorationItem>())
          if (item->id == 112) table = item;
        if (!table || !table->taskBubble) return error = "the hub shows no round table with an order bubble", false;
        auto sprites = table->taskBubble->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true);
        if (sprites.empty()) return error = "the round table's bubble draws nothing", false;
        // Every sprite of the bubble must be raised, inactive ones included if the search returns
        // them; a single one at 199 fails the check.
        for (auto* r : sprites)
          if (r->sortingOrder < 200) return error = "the round table's bubble is not raised over the tutorial", false;
        return true;
      }
      auto* panel = world.FindObjectOfType<PanelLevelController>();
      engine::GameObject* play = panel ? panel->GoBtnPlay.Get() : nullptr;
      if (!play || !play->ActiveInHierarchy()) return error = "no level panel with its Play is shown", false;
      auto* c = play->GetComponent<engine::Canvas>();
      // An exact value, not a minimum, so a change to the lift in the game has to be matched here.
      if (!c || !c->overrideSorting || c->sortingOrder != 220) return error = "the level panel's Play is not lifted to 220", false;
      return true;
    }
    if (key == "camera") {
      // Where the hub's camera looks (x and y, world units).
      double x = 0, y = 0;
      if (w.size() != 4 || !ToDouble(w[2], x) || !ToDouble(w[3], y)) return error = "expect camera X Y", false;
      const engine::Camera* cam = engine::Camera::main();
      if (!cam) return error = "no camera", false;
      const engine::Vec3 at = cam->gameObject()->WorldPosition();
      // Each axis has its own tolerance: for an expected x of 1, 1.04 passes and 1.06 fails. The z
      // coordinate is not compared.
      if (std::abs(at.x - x) > 0.05 || std::abs(at.y - y) > 0.05)
        return error = "the camera looks at (" + std::to_string(at.x) + ", " + std::to_string(at.y) + ")", false;
      return true;
    }
    if (key == "strip") {
      // expect strip whole: every order card is either wholly inside the strip or wholly out.
      if (w.size() != 3 || w[2] != "whole") return error = "expect strip whole", false;
      auto* strip = NewTaskUIController::Instance();
      if (!strip || !strip->scrollRect) return error = "no order strip is open", false;
      const engine::Rect view = engine::EventSystem::ScreenRectOf(strip->scrollRect->gameObject());
      for (auto* card : strip->Cards()) {
        if (!card->gameObject()->ActiveInHierarchy()) continue;
        const engine::Rect r = engine::EventSystem::ScreenRectOf(card->gameObject());
        const engine::Rect in = r.Intersect(view);
        const float part = in.width * in.height, whole = r.width * r.height;
        // Compares areas in square pixels. A card of 100 by 50 has 5000: an overlap of 5000 is
        // wholly inside, 0 is wholly outside, and 2500 is cut. The 1 on either side absorbs
        // rounding.
        if (part > 1 && part < whole - 1)
          return error = "the card of " + card->TaskID() + " is cut at the strip's edge", false;
      }
      return true;
    }
    if (key == "popups") {
      // The hub's popups on screen (rating, pack, sign-in, reward, feedback, skin), in that
      // order, or none: they come one at a time.
      std::vector<std::string> on;
      // The argument is a null pointer that is never read; it only carries the type to search for,
      // from which T is derived.
      auto count = [&](auto* tag, const char* what) {
        using T = std::remove_pointer_t<decltype(tag)>;
        for (auto* c : world.FindObjectsOfType<T>())
          if (c->gameObject()->ActiveInHierarchy() && !c->gameObject()->IsDestroying()) on.push_back(what);
      };
      // The order of these calls fixes the order of names in the result, so a script must list
      // popups the same way: "expect popups rating reward" can pass, "reward rating" cannot. Two
      // popups of one kind give the name twice.
      count(static_cast<RateUsController*>(nullptr), "rating");
      count(static_cast<PackController*>(nullptr), "pack");
      count(static_cast<LoginPanelController*>(nullptr), "sign-in");
      count(static_cast<RewardPanelController*>(nullptr), "reward");
      count(static_cast<FeedbackController*>(nullptr), "feedback");
      count(static_cast<DecorationSkinPanel*>(nullptr), "skin");
      std::string got, want;
      for (const auto& o : on) got += (got.empty() ? "" : " ") + o;
      for (size_t i = 2; i < w.size(); ++i) want += (i > 2 ? " " : "") + w[i];
      if (got.empty()) got = "none";
      if (got != want) return error = "the popups on screen are: " + got, false;
      return true;
    }
    if (key == "text") {
      // Some text on screen holds these words.
      std::string want;
      // The words are joined again with single spaces, so a run of spaces in the script matches
      // one space on screen. The phrase may be any part of a visible text.
      for (size_t i = 2; i < w.size(); ++i) want += (i > 2 ? " " : "") + w[i];
      for (auto* t : world.FindObjectsOfType<engine::Text>())
        if (t->gameObject()->ActiveInHierarchy() && t->VisibleText().find(want) != std::string::npos) return true;
      return error = "no text on screen holds \"" + want + "\"", false;
    }
    if (key == "item" || key == "empty") {
      // The word counts for "expect item X Y ID" and "expect empty X Y". Both forms share the
      // comparison below, where an empty cell goes by the name "nothing".
      size_t want = key == "item" ? 5 : 4;
      if (w.size() != want || !ints(2, 2, n)) return error = "expect item X Y ID | expect empty X Y", false;
      if (!board) return error = "no board is open", false;
      // The board's item list is searched by position rather than asking the cell, so this checks
      // the data behind the board and not what is drawn.
      IngameItemDataPtr at;
      for (const auto& r : *board->IIDOnBoard)
        if (r->Point == Point(n[0], n[1])) at = r;
      std::string got = at ? at->ID : "nothing";
      std::string expected = key == "item" ? w[4] : "nothing";
      if (got != expected) error = Point(n[0], n[1]).ToString() + " holds " + got + ", expected " + expected;
      return got == expected;
    }
    error = "unknown expectation '" + key + "'";
    return false;
  }
  error = "unknown step '" + op + "'";
  return false;
}

// For "replays/shop.txt" the golden is "replays/golden/shop.json", and messages use the name
// "shop.txt".
void Replay::RunFile(const std::string& path) {
  auto text = engine::Files::Read(path);
  ASSERT_TRUE(text) << "cannot read the script " << path;
  std::filesystem::path p(path);
  std::string name = p.stem().string();
  // A bare file name has an empty parent path; "." makes the from step look in the working
  // directory in that case.
  scriptDir_ = p.parent_path().empty() ? "." : p.parent_path().string();
  Run(*text, p.filename().string(), (p.parent_path() / "golden" / (name + ".json")).string());
}

// Plays the script line by line, then judges the save. A failed action ends the run before the
// save is compared, while a failed expectation lets it continue, so one run can report several of
// them.
void Replay::Run(const std::string& text, const std::string& name, const std::string& goldenPath) {
  std::istringstream in(text);
  int lineNo = 0;
  bool booted = false;
  for (std::string line; std::getline(in, line);) {
    ++lineNo;
    auto w = Words(line);
    if (w.empty()) continue;
    std::string where = name + ":" + std::to_string(lineNo) + ": " + line;
    if (w[0] == "pending") {
      // GTEST_SKIP returns from this function, so neither the remaining steps nor the golden
      // comparison run.
      GTEST_SKIP() << name << " is waiting: " << line.substr(line.find("pending") + 8);
    }
    // Steps other than these need a running game; the four allowed ones either start it or prepare
    // the clock, the tutorial flag or the save beforehand.
    if (!booted && w[0] != "boot" && w[0] != "clock" && w[0] != "tutorials" && w[0] != "from") {
      ADD_FAILURE() << where << "\n  a script starts with boot (clock, tutorials and from steps may come before it)";
      return;
    }
    if (booted && w[0] == "from") {
      ADD_FAILURE() << where << "\n  from comes before boot";
      return;
    }
    booted = booted || w[0] == "boot";
    std::string error;
    if (!Step(w, error)) {
      ADD_FAILURE() << where << "\n  " << error;
      // A session that went off its road proves nothing further.
      if (w[0] != "expect") return;
    }
    // Also reached after a failed expectation, so damage to the board is reported at the line
    // where it first shows.
    CheckBoard(where);
    if (::testing::Test::HasFatalFailure()) return;
  }
  // The save on disk as the session leaves it.
  auto* dc = DataController::Instance();
  ASSERT_NE(dc, nullptr) << name << ": the game is not running at the end";
  dc->SaveDataAndWait(false);
  // The record is read back from disk rather than from memory, so the golden covers the writing
  // and decoding of the save as well.
  ordered_json got = SavedRecord();
  if (Recording()) {
    // The golden folder need not exist yet. Recording returns before the comparison, so the
    // present save becomes the reference without being judged.
    std::filesystem::create_directories(std::filesystem::path(goldenPath).parent_path());
    ASSERT_TRUE(engine::Files::WriteAtomic(goldenPath, got.dump(2) + "\n")) << "cannot write " << goldenPath;
    std::cout << "[ recorded ] " << goldenPath << "\n";
    return;
  }
  auto want = engine::Files::Read(goldenPath);
  if (!want) {
    ADD_FAILURE() << name << ": no golden save at " << goldenPath << "; record it with\n  " << RecordCommand();
    return;
  }
  // The third argument turns off exceptions: malformed JSON comes back as a discarded value and is
  // reported as this script's failure instead of being thrown.
  ordered_json golden = ordered_json::parse(*want, nullptr, false);
  if (golden.is_discarded()) {
    ADD_FAILURE() << name << ": the golden " << goldenPath << " is not JSON; record it again with\n  " << RecordCommand();
    return;
  }
  // The golden was masked when it was recorded and is not masked again here, so a change to the
  // masking rules calls for recording the goldens anew.
  std::string diff = Diff(golden, got);
  EXPECT_TRUE(diff.empty()) << name << ": the save differs from " << goldenPath << "\n"
                            << diff << "If the change is meant, record the goldens again with\n  "
                            << RecordCommand();
}
