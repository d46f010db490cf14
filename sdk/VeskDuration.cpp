/*
 * Measures elapsed time per key against the client's TimeCount. The banked amount sits in
 * `duration` and the start of the current run in `dictStartTime`; a reading is the bank plus the
 * run. A pause folds runs into the bank, drops the start times and saves the bank as JSON in
 * Prefs; a resume gives each key a new start. In-app pauses are timed separately on the wall
 * clock, and the session and total-play trackers add them when read.
 */
#include "sdk/VeskDuration.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/Clock.h"
#include "engine/JsonUtility.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "sdk/VeskClient.h"

float VeskDuration::Now() {
  auto* c = VeskClient::GetInstance();
  return c ? static_cast<float>(c->TimeCount) : 0.0f;
}

namespace {

// Reads the saved form (one JSON object of numbers) member by member, in text order, without
// building a document: an ordered document looks every new member up among the previous ones.
class SavedFormReader : public nlohmann::json_sax<nlohmann::json> {
 public:
  std::vector<std::pair<std::string, float>> members;
  std::string error;
  bool syntaxError = false;

  bool null() override { return NotANumber(); }
  bool boolean(bool) override { return NotANumber(); }
  bool number_integer(number_integer_t v) override { return Number(static_cast<float>(v)); }
  bool number_unsigned(number_unsigned_t v) override { return Number(static_cast<float>(v)); }
  bool number_float(number_float_t v, const string_t&) override { return Number(static_cast<float>(v)); }
  bool string(string_t&) override { return NotANumber(); }
  bool binary(binary_t&) override { return NotANumber(); }
  // Only the outermost object is accepted. A nested one raises the depth first, so its error names
  // the offending key instead of saying "not a JSON object".
  bool start_object(std::size_t) override {
    if (depth_++ == 0) return true;
    return NotANumber();
  }
  bool key(string_t& k) override {
    key_ = std::move(k);
    return true;
  }
  bool end_object() override {
    --depth_;
    return true;
  }
  bool start_array(std::size_t) override { return NotANumber(); }
  bool end_array() override { return true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    syntaxError = true;
    return Fail(e.what());
  }

 private:
  int depth_ = 0;
  std::string key_;
  bool Number(float v) {
    if (depth_ != 1) return NotANumber();
    // Moving key_ out is fine because key() assigns it again before the next member's value.
    members.emplace_back(std::move(key_), v);
    return true;
  }
  bool NotANumber() { return Fail(depth_ == 0 ? "not a JSON object" : "the value of " + key_ + " is not a number"); }
  // Keeps the first error; the false result makes sax_parse stop there.
  bool Fail(const std::string& why) {
    if (error.empty()) error = why;
    return false;
  }
};

}  // namespace

void VeskDuration::LoadDataFromCache() {
  if (!hasSave) return;
  std::string text = engine::Prefs::GetString(keyData, "");
  if (text.empty()) return;
  SavedFormReader reader;
  bool ok = nlohmann::json::sax_parse(text, &reader);
  if (!ok && reader.error.empty()) reader.error = "not a JSON object";
  // A syntax error keeps nothing; a member that is not a number keeps the members before it.
  if (reader.syntaxError) reader.members.clear();
  // Saved values overwrite those in memory, and a key is listed once. With keys {a} and saved
  // {"a":3,"b":5}, a becomes 3 and b is appended.
  std::unordered_set<std::string> known(keys.begin(), keys.end());
  for (auto& [k, v] : reader.members) {
    duration[k] = v;
    if (known.insert(k).second) keys.push_back(k);
  }
  // After a failed read no start time is set, so a newly kept key stays at its banked value until
  // InitStartTime runs, as on resume.
  if (ok) InitStartTime();
  else engine::Log::Error("VeskDuration From Cache: " + reader.error);
}

void VeskDuration::InitStartTime() {
  for (const auto& k : keys) InitStartTime(k);
}

// Discards whatever ran since the old start, so the bank must already hold the wanted total.
void VeskDuration::InitStartTime(const std::string& key) { dictStartTime[key] = Now(); }

bool VeskDuration::Exist(const std::string& key) const {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

void VeskDuration::ClearAll() {
  duration.clear();
  keys.clear();
  dictStartTime.clear();
}

// Starting a known key again resets it to 0. In SingleKey mode every other key is dropped too.
void VeskDuration::Start(const std::string& key) {
  if (mode == VeskDurationMode::SingleKey) {
    lastKey = key;
    ClearAll();
  }
  duration[key] = 0;
  if (!Exist(key)) keys.push_back(key);
  dictStartTime[key] = Now();
}

int VeskDuration::GetDuration(const std::string& key) {
  auto it = duration.find(key);
  if (it == duration.end()) return 0;
  auto st = dictStartTime.find(key);
  // Without a start time the key is stopped and only the bank counts. With 12 banked, a start at
  // 100 and the clock at 130, the result is 42.
  float running = st == dictStartTime.end() ? 0.0f : Now() - st->second;
  return static_cast<int>(std::nearbyint(running + it->second));  // halves to even
}

int VeskDuration::End(const std::string& key) {
  int d = GetDuration(key);
  RemoveKey(key);
  return d;
}

void VeskDuration::RemoveKey(const std::string& key) {
  keys.erase(std::remove(keys.begin(), keys.end(), key), keys.end());
  duration.erase(key);
  dictStartTime.erase(key);
}

void VeskDuration::SaveData() {
  if (!hasSave) return;
  try {
    // The map is sorted already, as the plain document keeps its members: the same text as an
    // ordered document, without a look-up per member among the previous ones.
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [k, v] : duration) j[k] = v;
    engine::Prefs::SetString(keyData, j.dump());
  } catch (...) {
  }
}

// Banking and restarting go together, or the time already in `value` would be counted twice. The
// key is not added to `keys`, so SaveAllData folds it only if it was started or loaded.
void VeskDuration::Set(const std::string& key, int value) {
  duration[key] = static_cast<float>(value);
  InitStartTime(key);
}

void VeskDuration::SaveAllData() {
  for (const auto& k : std::vector<std::string>(keys)) Set(k, GetDuration(k));
  // With no start times left, the pause itself adds nothing, and a second pause call without a
  // resume leaves the bank unchanged.
  dictStartTime.clear();
  SaveData();
}

void VeskDuration::OnPauseChanged(bool pause) {
  if (pause) SaveAllData();
  else InitStartTime();
}

VeskLevelDuration& VeskLevelDuration::GetInstance() {
  static VeskLevelDuration instance;
  return instance;
}

VeskTaskQuestDuration& VeskTaskQuestDuration::GetInstance() {
  static VeskTaskQuestDuration instance;
  return instance;
}

VeskLevelMiniGameDuration& VeskLevelMiniGameDuration::GetInstance() {
  static VeskLevelMiniGameDuration instance;
  return instance;
}

DurationWatcher& DurationWatcher::GetInstance() {
  static DurationWatcher instance;
  return instance;
}

SingleDurationWatcher& SingleDurationWatcher::GetInstance() {
  static SingleDurationWatcher instance;
  return instance;
}

// --- in-app pause bookkeeping ---

double VeskPausedDuration::GetCurrentTime() const {
  return engine::Wall::UnixNow() + static_cast<double>(engine::Wall::LocalOffset());
}

void VeskPausedDuration::StartPause() {
  timeStartPause = GetCurrentTime();
  // Clearing the mark lets the next resume in OnPauseChanged count this pause.
  isMarkApplicationPause = false;
}

// The in-app mark may come before or after the application pause; whichever is second calls
// StartPause. An application pause without the mark stamps no start, so its resume adds nothing.
void VeskPausedDuration::OnPauseChanged(bool pause) {
  isApplicationPaused = pause;
  VeskDuration::OnPauseChanged(pause);
  if (pause && isMarkApplicationPause) StartPause();
  else if (!pause && !isMarkApplicationPause) CaculaTimePause();
}

void VeskPausedDuration::OnInAppPause() {
  isMarkApplicationPause = true;
  if (isApplicationPaused) StartPause();
}

void VeskPausedDuration::CaculaTimePause() {
  // Zero means no pause is being timed. Resetting to it below keeps a second resume signal from
  // adding the same pause again. Fractions are cut: 12.9 seconds add 12.
  if (timeStartPause <= 0) return;
  double seconds = GetCurrentTime() - timeStartPause;
  // A clock set back during the pause adds nothing.
  if (seconds > 0) totalPauseTime += static_cast<int>(seconds);
  timeStartPause = 0;
}

void VeskPausedDuration::Reset() {
  ClearAll();
  isApplicationPaused = false;
  isMarkApplicationPause = false;
  timeStartPause = 0;
  totalPauseTime = 0;
}

// --- session ---

VeskSessionTime& VeskSessionTime::GetInstance() {
  static VeskSessionTime instance;
  return instance;
}

void VeskSessionTime::Restart() {
  auto& s = GetInstance();
  s.RemoveKey(key);
  s.Start(key);
}

// Reading ends the session: the key and the pause total are cleared, so another call before
// Restart returns only pause time gathered since.
int VeskSessionTime::GetDuration() {
  auto& s = GetInstance();
  int d = s.VeskDuration::GetDuration(key) + s.totalPauseTime;
  s.totalPauseTime = 0;
  s.RemoveKey(key);
  return d;
}

// The key's presence is the flag; its stored value is not read here.
bool VeskSessionTime::IsFirstSessionTime() { return !engine::Prefs::HasKey("is_first_session_time"); }

void VeskSessionTime::MarkFirstSessionTimeSent() {
  if (engine::Prefs::HasKey("is_first_session_time")) return;
  engine::Prefs::SetInt("is_first_session_time", 0);
  engine::Prefs::SaveSoon();
}

void VeskSessionTime::OnLoadGame() {
  VeskDuration::OnLoadGame();
  // Runs after the base load, so anything loaded under this key is dropped and the session starts
  // at 0.
  Restart();
}


// --- total play ---

VeskTotalTimePlay& VeskTotalTimePlay::GetInstance() {
  static VeskTotalTimePlay instance;
  return instance;
}

void VeskTotalTimePlay::OnLoadGame() {
  VeskDuration::OnLoadGame();
  // Start would zero the total, so it is used only when no earlier total exists.
  if (!Exist(key)) Start(key);
}

int VeskTotalTimePlay::GetDuration(const std::string& k) {
  int d = VeskDuration::GetDuration(k);
  if (k != key) return d;
  d += totalPauseTime;
  totalPauseTime = 0;
  // Banks the sum, since the pause total was just cleared. With 100 banked, 30 running and 20
  // paused, it returns and stores 150; five counts later it gives 155.
  Set(k, d);
  return d;
}

void VeskPausedDuration::OnApplicationResume() {
  isMarkApplicationPause = false;
  // If the application is still paused, the count is left to OnPauseChanged(false).
  if (!isApplicationPaused) CaculaTimePause();
}

// Clears memory only; text already saved in Prefs stays. The last two use Reset because they also
// hold pause state.
void ResetDurationTrackers() {
  VeskLevelDuration::GetInstance().ClearAll();
  VeskLevelMiniGameDuration::GetInstance().ClearAll();
  VeskTaskQuestDuration::GetInstance().ClearAll();
  DurationWatcher::GetInstance().ClearAll();
  SingleDurationWatcher::GetInstance().ClearAll();
  VeskSessionTime::GetInstance().Reset();
  VeskTotalTimePlay::GetInstance().Reset();
}
