#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/HeadlessWorld.h"

// Plays a whole session of the real game on a headless world from a small script, through
// the real event system and the shipped data, checking the board's bookkeeping after every
// step, and ends by comparing the save on disk with a recorded one.
//
// A script is text, one step a line; '#' starts a comment. Steps:
//   tutorials off                 (before boot) every tutorial is taken away as soon as it appears,
//                                 for sessions about the rest of the game; its id is still marked
//   tutorials on                  from here on tutorials show again (a session that plays up to one)
//   from FILE                     (before boot) start from that save instead of a new game: FILE,
//                                 beside the script (e.g. saves/level3_served.dat), becomes data.dat
//   boot                          start the game as the app does and wait for the first screen
//   tap X Y                       tap the board cell of row X, column Y
//   drag X1 Y1 X2 Y2 [STEPS]      drag from one cell to another (pointer moves, default 6)
//   tap button NAME [in PARENT]   tap the active object of that name (a button, a panel's close...),
//                                 with "in", the first one inside the active object PARENT
//   serve TASK                    tap the serve button on the order card of that task
//   go TASK                       tap the Go button of that task's row in the open task list
//   await SCENE [SECONDS]         run frames until the scene is loaded and the loader is free
//   wait SECONDS                  run frames of 1/60 s for that much game time
//   clock +SECONDS | -SECONDS     move the wall clock only (the device's clock changes)
//   clock YYYY-MM-DD HH:MM[:SS]   set the wall clock's local date and time
//   restart [+SECONDS]            end the process and start it again (the wall clock moves on by
//                                 SECONDS while it is down), then boot
//   pending REASON                the replay waits for a part of the game: skipped from here
//   keep DIR                      saves and copies the data folder into DIR (to go on from there
//                                 in a window with --data-dir DIR)
//   show                          prints the board's records, the dialogs, the tutorial steps and
//                                 the objects on top of the scenes
//   expect KEY ARGS... VALUE      energy|gold|gems|exp|level|day N; item X Y ID; empty X Y;
//                                 scene NAME; board N (records on the board); inventory N; queue N;
//                                 furniture ID SKIN (on record, and shown by the hub when it is open);
//                                 paused yes|no (a tutorial holds the game's clock); dialog KEY|none
//                                 (the tutorial dialog on screen shows KEY's text); uncovered X Y
//                                 (no tutorial dialog lies over that board cell); dialogs onscreen (each
//                                 shown dialog lies wholly on the screen); landed X Y (the
//                                 cell's item has come to rest there, full size, ready for a drag);
//                                 toast KEY (the board's notification shows KEY's text; a {0} in it
//                                 matches anything); label NAME KEY (the first shown text inside the
//                                 active object NAME shows KEY's text); shown NAME,
//                                 hidden NAME (an active object of that name is on screen, or none);
//                                 boardno N (the board on show); hand X Y (the pointing hand is over
//                                 that cell); text WORDS... (an active text on screen holds those
//                                 words); camera X Y (where the main camera looks); strip whole (no
//                                 order card is cut at the strip's edge); popups KIND...|none
//                                 (the hub's popups on screen, of rating pack sign-in reward
//                                 feedback skin, in that order); step NAME|none (the
//                                 tutorial's current step); pointer NAME [in PARENT] | pointer cell
//                                 X Y (the current step points there: a tap spot, frame or hand of
//                                 it lies over the thing, or the thing is lifted above the tutorial,
//                                 and no dialog covers it); focus 112|play (the round table's order
//                                 bubble is raised over the tutorial; the level panel's Play is
//                                 lifted to 220)
//
// The golden save is golden/<script name>.json beside the script. Values that come from the
// wall clock are masked and instance ids are numbered in order of appearance, so two runs of
// the same script give the same text. PLUMVALE_RECORD_GOLDENS=1 writes the goldens instead of
// comparing (see RecordCommand()).
class Replay {
 public:
  explicit Replay(HeadlessWorld& hw) : hw_(hw) {}

  // Plays a script file; every failing step is reported as "<file>:<line>: ...".
  void RunFile(const std::string& path);
  // Plays a script text; `name` names it in messages and picks its golden file.
  void Run(const std::string& text, const std::string& name, const std::string& goldenPath);

  // The save as it is on disk now, decoded, masked and ready to compare.
  nlohmann::ordered_json SavedRecord();

  static bool Recording();
  static std::string RecordCommand();
  // Path-by-path differences between two records ("" when equal), at most `maxLines` lines.
  static std::string Diff(const nlohmann::ordered_json& want, const nlohmann::ordered_json& got,
                          size_t maxLines = 60);
  // Masks wall-clock values and numbers instance ids (in place).
  static void Mask(nlohmann::ordered_json& record);

 private:
  bool Step(const std::vector<std::string>& words, std::string& error);
  void Boot();
  void CheckBoard(const std::string& where);
  HeadlessWorld& hw_;
  std::string scriptDir_ = ".";
  int loadsSeen_ = 0;
  bool tutorialsOff_ = false;
};
