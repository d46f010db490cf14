// Cloud sign-in and the cloud copy of the save.
#include <cstdio>
#include <filesystem>
#include <unordered_set>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Resources.h"
#include "foundation/DataController.h"
#include "foundation/RecordJson.h"
#include "foundation/SaveFile.h"
#include "foundation/TryInstance.h"
#include "platform/Cloud.h"
#include "platform/SignInProviders.h"
#include "services/AccountTransactionController.h"
#include "services/AppleSignInController.h"
#include "services/FacebookController.h"
#include "services/FirebaseServiceController.h"
#include "services/LoginPanelController.h"
#include "shell/SceneController.h"

using engine::Log;

namespace {

// The same text serves the fail callbacks of the sign-in and sync methods and the log line in
// PostData, whichever of them finds the auth handle null.
const char* const kNoAuth = "SignInWithCredentialAsync encountered an error: FirebaseAuth is not found";
const char* const kNoDatabase = "SignInWithCredentialAsync encountered an error: FirebaseDatabase is not found";

// Looked up again at each entry and never stored. Callers test the result for null before using
// it, because these static methods can be called when no controller exists.
FirebaseServiceController* Self() { return TryInstance<FirebaseServiceController>(); }

// Calling an empty std::function throws std::bad_function_call, so a caller that passes no
// callback is simply not told.
void Call(const FirebaseServiceController::TextCallback& cb, const std::string& text) {
  if (cb) cb(text);
}

// Writes a record that lost a comparison into the persistent folder, in the save's own format.
void KeepCopy(const GameData& data, const char* name) {
  // The write needs the DataController's KEY, so without a controller no copy is made.
  auto* dc = TryInstance<DataController>();
  if (!dc) return;
  std::string path = engine::Files::Join(engine::Paths::PersistentDataPath(), name);
  if (SaveFile::Write(path, data, dc->KEY)) Log::Info("cloud copy: the replaced save is kept in " + std::string(name));
}

// A cloud node as a record, through the load road's validity test: a node that would not pass as
// the save file is not played either.
std::shared_ptr<GameData> ParseNode(const std::string& json, std::string* error) {
  auto* dc = TryInstance<DataController>();
  if (!dc) {
    if (error) *error = "no data owner";
    return nullptr;
  }
  // A null result means the node is unusable, with the reason in error. Both callers then stop
  // before replacing or uploading anything.
  return dc->ReadValidRecord(json, error);
}

// Purchases granted in the local record that the cloud copy does not hold: taking that copy
// would take them away.
size_t MissingPurchases(const GameData& local, const GameData& remote) {
  // Only purchases missing from the remote side count; extra ones there do not matter. With local
  // {a, b, c} and remote {b, d} the result is 2, for a and c. Callers use it mainly as a yes or
  // no.
  std::unordered_set<std::string> held(remote.ListIAPTransaction.begin(), remote.ListIAPTransaction.end());
  size_t missing = 0;
  for (const auto& id : local.ListIAPTransaction) missing += held.count(id) == 0;
  return missing;
}

// The save time of the copy this device last uploaded or took for a cloud user: a cloud copy with
// that time is this device's own, so a later local save of equal progress may replace it.
std::string SyncedKey(const std::string& userId) { return "cloud_synced_save_time_" + userId; }

void MarkSynced(const std::string& userId, double saveTime) {
  char buf[40];
  // Seventeen significant digits bring a double back bit for bit when read again. IsOwnCopy
  // compares with ==, so a shorter format would make this device's own copy look foreign.
  std::snprintf(buf, sizeof buf, "%.17g", saveTime);
  engine::Prefs::SetString(SyncedKey(userId), buf);
  engine::Prefs::Save();
}

// True only when the cloud copy's save time equals the mark exactly. A user with no mark on this
// device gets false, so equal progress with different times ends as a conflict and not as an
// overwrite.
bool IsOwnCopy(const std::string& userId, const GameData& remote) {
  std::string text = engine::Prefs::GetString(SyncedKey(userId), "");
  if (text.empty()) return false;
  // std::stod throws on text that is not a number or is out of range. A damaged mark then counts
  // as no mark.
  try {
    return std::stod(text) == remote.SaveTime;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

// Operations on the controller's private cloud-session state.
struct CloudSync {
  // False (logged, nothing changed) when the copy lacks purchases granted here.
  static bool UseRemote(FirebaseServiceController& fs, std::shared_ptr<GameData> remote) {
    auto* dc = TryInstance<DataController>();
    if (!dc) return false;
    // Tested here as well as before the choice is offered, because ResolveConflict can run long
    // after the comparison and the local record may have gained a purchase since.
    if (dc->gameData) {
      if (size_t missing = MissingPurchases(*dc->gameData, *remote)) {
        Log::Error("cloud copy: not taken, it lacks " + std::to_string(missing) + " purchase(s) granted on this device");
        return false;
      }
    }
    Log::Info("Use remote");
    // The local record has to be written out before the assignment below, which lets go of it.
    if (dc->gameData) KeepCopy(*dc->gameData, FirebaseServiceController::kLocalCopyKept);
    // Read now because the move leaves remote empty, and the mark must carry the time the cloud
    // holds, not one set by a later local save.
    const double remoteSaveTime = remote->SaveTime;
    dc->gameData = std::move(remote);
    // Both task calls work on the record just taken and come before SaveData, so what they change
    // in it is there when it is saved.
    dc->ReSetListGameCurrentTasks();
    dc->ReCheckGameTask();
    dc->SaveData(false);
    // The cloud still holds the copy taken, saved at its old time: mark it as this device's.
    if (auto user = fs.auth ? fs.auth->CurrentUser() : std::nullopt) MarkSynced(user->userId, remoteSaveTime);
    return true;
  }
  // The cloud record is kept on disk before the upload replaces it. The post is forced because
  // SaveDataToDatabase calls this before it has set checkedUser_ or lifted a hold, and an unforced
  // post would stop at either test.
  static void UploadLocal(const GameData* remote) {
    Log::Info("Use local");
    if (remote) KeepCopy(*remote, FirebaseServiceController::kCloudCopyKept);
    FirebaseServiceController::PostData(true);
  }
  // Sends the whole local record as JSON under the user's id. The database handle is used without
  // a test here, so callers must have made sure it is set.
  static void Upload(FirebaseServiceController& fs, const std::string& userId) {
    auto* dc = TryInstance<DataController>();
    if (!dc || !dc->gameData) return;
    (void)fs;
    // Taken at the moment of sending: the record may be saved again before the reply comes, and
    // the mark must match what was actually sent.
    const double saveTime = dc->gameData->SaveTime;
    fs.database->SetRawJson(userId, SaveFile::ToJson(*dc->gameData), [userId, saveTime](const platform::CloudDatabase::Result& r) {
      if (r.status != platform::TaskStatus::Completed) {
        Log::Warning("cloud copy: upload failed: " + r.error);
        return;
      }
      // Marked only once the upload has completed. After a failure the old mark stays, and it
      // still describes the copy in the cloud.
      MarkSynced(userId, saveTime);
    });
  }
  // The first unforced upload of a restored session: compare, then upload or hold.
  static void CheckThenUpload(FirebaseServiceController& fs, const std::string& userId) {
    // One comparison runs at a time. Posts that arrive meanwhile are dropped and not queued, which
    // loses nothing when this one ends in an upload, since Upload reads the record as it is by
    // then.
    if (fs.checking_) return;
    fs.checking_ = true;
    // The reply may come after the controller is gone, so the callback holds a Ref and tests it
    // instead of keeping a raw pointer.
    engine::Ref<FirebaseServiceController> ref(&fs);
    fs.database->GetValue(userId, [ref, userId](const platform::CloudDatabase::Result& r) {
      auto* self = ref.Get();
      if (!self) return;
      // Cleared before any of the returns below. Otherwise one failed read would block every later
      // comparison.
      self->checking_ = false;
      if (r.status != platform::TaskStatus::Completed) {
        Log::Warning("cloud copy: cannot compare before uploading: " + r.error);
        return;
      }
      auto* dc = TryInstance<DataController>();
      if (!dc || !dc->gameData) return;
      if (r.exists) {
        std::string error;
        auto remote = ParseNode(r.json, &error);
        // checkedUser_ stays unset, so the next unforced post compares again, and an unreadable
        // cloud node is not overwritten by this road.
        if (!remote) {
          Log::Error("cloud copy: the cloud copy cannot be used; nothing is uploaded: " + error);
          return;
        }
        auto choice = FirebaseServiceController::Compare(*dc->gameData, *remote, IsOwnCopy(userId, *remote));
        if (choice == FirebaseServiceController::CloudChoice::UseRemote ||
            choice == FirebaseServiceController::CloudChoice::Conflict) {
          // A copy that lacks purchases is not offered as a choice. No hold is set either, so a
          // later unforced post reads the cloud again.
          if (MissingPurchases(*dc->gameData, *remote)) {
            Log::Error("cloud copy: the cloud copy lacks purchases granted on this device; nothing is uploaded");
            return;
          }
          Log::Warning("cloud copy: the cloud holds a save from elsewhere; uploads wait for the player's choice");
          // From here unforced posts stop in PostData until the conflict is resolved, a sync
          // finishes or the user signs out. Even a cloud copy with more progress waits for the
          // player here, while SaveDataToDatabase takes such a copy at once.
          self->uploadsHeld_ = true;
          self->pendingRemote_ = std::move(remote);
          self->pendingUser_ = userId;
          LoginPanelController::OpenOnConflict();
          return;
        }
        // Equal copies also count as checked, so later unforced posts for this user go straight to
        // Upload.
        self->checkedUser_ = userId;
        if (choice == FirebaseServiceController::CloudChoice::Same) return;
      } else {
        self->checkedUser_ = userId;
      }
      // Reached when the local record won the comparison or the cloud had no copy at all.
      Upload(*self, userId);
    });
  }
};

// Before initialisation this changes nothing, and the other methods treat a null handle as a
// missing service. The pointers are borrowed from platform::Cloud and not owned here.
void FirebaseServiceController::TakeHandles() {
  if (!isFirebaseInited) return;
  auth = &platform::Cloud::Get().Auth();
  database = &platform::Cloud::Get().Database();
}

// Progress decides first, by the number of done tasks and not by which ones they are. With 12
// local and 15 remote the remote wins, even if the local save is newer. With 10 each, local time
// 200 and remote time 100, the result is UploadLocal if the remote is this device's own copy and
// Conflict if not. A newer remote with equal progress is a conflict either way.
FirebaseServiceController::CloudChoice FirebaseServiceController::Compare(const GameData& local, const GameData& remote,
                                                                           bool remoteIsOwnCopy) {
  size_t l = local.DoneTasks.size(), r = remote.DoneTasks.size();
  if (r > l) return CloudChoice::UseRemote;
  if (l > r) return CloudChoice::UploadLocal;
  if (local.SaveTime == remote.SaveTime) return CloudChoice::Same;
  // Equal progress replaces only this device's own earlier copy, by a later save.
  return remoteIsOwnCopy && local.SaveTime > remote.SaveTime ? CloudChoice::UploadLocal : CloudChoice::Conflict;
}

// ---------------------------------------------------------------- cloud sign-in

void FirebaseServiceController::SignInWithFBToken(const std::string& token, TextCallback success, TextCallback fail) {
  // This only signs in. Unlike the interactive Google road it does not start the sync, which is
  // left to a separate SaveDataToDatabase call. A missing auth handle is reported through fail
  // before the method returns.
  auto* self = Self();
  if (!self || !self->auth) {
    Call(fail, kNoAuth);
    return;
  }
  self->auth->SignInWithCredential(platform::CloudCredential::Social(token),
                                   [success, fail](const platform::CloudAuth::Result& r) {
                                     if (r.status == platform::TaskStatus::Canceled) {
                                       Log::Error("SignInWithCredentialAsync was canceled.");
                                       Call(fail, "SignInWithCredentialAsync was canceled.");
                                     } else if (r.status == platform::TaskStatus::Faulted) {
                                       std::string m = "SignInWithCredentialAsync encountered an error: " + r.error;
                                       Log::Error(m);
                                       Call(fail, m);
                                     } else {
                                       Log::Info("User signed in successfully: " + r.user.displayName + " (" +
                                                 r.user.userId + ")");
                                       Call(success, "Logged in successfully");
                                     }
                                   });
}

namespace {

// Both Google sign-in roads call this first. An existing configuration is left alone, so repeated
// logins do not configure again.
void ConfigureGoogle() {
  auto& google = platform::GoogleSignIn::Get();
  if (!google.HasConfiguration()) google.Configure(engine::Settings::GetString("google_web_client_id"), true);
}

// The Google road after the account picker: the cloud sign-in, then (interactive only) the sync.
void GoogleCloudSignIn(const platform::GoogleSignIn::Result& g, bool interactive) {
  auto* self = Self();
  if (!self || !self->auth) {
    Log::Error(kNoAuth);
    // Only an interactive login writes this flag. A failed silent sign-in leaves the stored value
    // as it was.
    if (interactive) engine::Prefs::SetInt("LoginGoogle", 0);
    return;
  }
  Log::Info("Google user " + g.userId);
  self->auth->SignInWithCredential(platform::CloudCredential::Google(g.idToken), [interactive](
                                                                                   const platform::CloudAuth::Result& r) {
    if (r.status == platform::TaskStatus::Canceled) {
      Log::Info("Autask canceled");
      if (interactive) engine::Prefs::SetInt("LoginGoogle", 0);
      return;
    }
    if (r.status == platform::TaskStatus::Faulted) {
      Log::Info("Autask faulted");
      if (interactive) engine::Prefs::SetInt("LoginGoogle", 0);
      return;
    }
    Log::Info("Autask completed " + r.user.userId);
    // A silent sign-in ends here without a sync. The first unforced PostData then finds the user
    // unchecked and makes the comparison.
    if (!interactive) return;
    // The sync ends in one of three ways, and each stores the login flag before the panel is told:
    // finished and conflict store 1, failure stores 0.
    FirebaseServiceController::SaveDataToDatabase(
        [](const std::string&, bool firstTime) {
          engine::Prefs::SetInt("LoginGoogle", 1);
          engine::Prefs::Save();
          LoginPanelController::ShowSyncResult(firstTime);
        },
        [](const std::string& message) {
          engine::Prefs::SetInt("LoginGoogle", 0);
          engine::Prefs::Save();
          LoginPanelController::ShowFailReasonIfOpen(message);
        },
        [] {
          // A conflict still counts as logged in, because the cloud session is valid and only the
          // choice of save is open.
          engine::Prefs::SetInt("LoginGoogle", 1);
          engine::Prefs::Save();
          LoginPanelController::ShowConflictIfOpen();
        });
  });
}

}  // namespace

// If the account picker is canceled or fails, the method stops without touching LoginGoogle. The
// flag changes only after the picker has returned an account.
void FirebaseServiceController::LoginGoogle() {
  ConfigureGoogle();
  platform::GoogleSignIn::Get().SignIn([](const platform::GoogleSignIn::Result& g) {
    if (g.status == platform::GoogleSignIn::Status::Canceled) {
      Log::Info("Login google canceled");
      return;
    }
    if (g.status == platform::GoogleSignIn::Status::Faulted) {
      Log::Info("Login google faulted: " + g.error);
      return;
    }
    GoogleCloudSignIn(g, true);
  });
}

void FirebaseServiceController::LogInGoogleSilently() {
  ConfigureGoogle();
  platform::GoogleSignIn::Get().SignInSilently([](const platform::GoogleSignIn::Result& g) {
    if (g.status == platform::GoogleSignIn::Status::Canceled) {
      Log::Info("Login google canceled");
      return;
    }
    if (g.status == platform::GoogleSignIn::Status::Faulted) {
      Log::Info("Login google faulted: " + g.error);
      return;
    }
    GoogleCloudSignIn(g, false);
  });
}

// The sync state belongs to one user, so it goes with the session: the next user starts with a
// fresh comparison, and an open conflict is dropped with both saves unchanged.
void FirebaseServiceController::SignOutAuth() {
  auto* self = Self();
  if (!self || !self->auth) return;
  self->auth->SignOut();
  self->checkedUser_.clear();
  self->uploadsHeld_ = false;
  self->pendingRemote_.reset();
  self->pendingUser_.clear();
}

// ---------------------------------------------------------------- cloud copy

void FirebaseServiceController::SaveDataToDatabase(SyncSuccess success, TextCallback fail,
                                                   std::function<void()> conflict) {
  // Ends in success, fail or conflict. The failures tested before GetValue are reported before
  // this method returns; the other outcomes come from its callback.
  auto* self = Self();
  if (!self || !self->auth) {
    Call(fail, kNoAuth);
    return;
  }
  if (!self->database) {
    Call(fail, kNoDatabase);
    return;
  }
  auto user = self->auth->CurrentUser();
  if (!user) {
    Call(fail, "Can't connect to database: no signed-in cloud user");
    return;
  }
  const std::string uid = user->userId;
  engine::Ref<FirebaseServiceController> ref(self);
  self->database->GetValue(uid, [ref, uid, success, fail, conflict](const platform::CloudDatabase::Result& r) {
    auto* fs = ref.Get();
    auto* dc = TryInstance<DataController>();
    // Tested again inside the callback, because the controller or the loaded record may have gone
    // while the read was under way.
    if (!fs || !dc || !dc->gameData) {
      Call(fail, "Can't connect to database: the game data is not loaded");
      return;
    }
    if (r.status != platform::TaskStatus::Completed) {
      Call(fail, "Can't connect to database: " + r.error);
      return;
    }
    if (!r.exists) {
      // With no cloud copy there is nothing to compare, so the user counts as checked at once. The
      // true passed to success tells the caller that this was the first copy.
      fs->checkedUser_ = uid;
      fs->uploadsHeld_ = false;
      PostData(true);
      if (success) success("Data has saved", true);
      return;
    }
    std::string error;
    auto remote = ParseNode(r.json, &error);
    if (!remote) {
      // Neither copy is touched: the player may try again once the cloud copy is mended.
      Log::Error("cloud copy: the cloud copy cannot be used: " + error);
      Call(fail, "The cloud copy cannot be read: " + error);
      return;
    }
    Log::Info(std::to_string(remote->DoneTasks.size()) + " " + std::to_string(dc->gameData->DoneTasks.size()));
    auto choice = Compare(*dc->gameData, *remote, IsOwnCopy(uid, *remote));
    // Tested before the switch so that a copy lacking purchases is neither taken nor offered to
    // the player. UploadLocal needs no such test, since it keeps the local record and its
    // purchases.
    if ((choice == CloudChoice::UseRemote || choice == CloudChoice::Conflict) &&
        MissingPurchases(*dc->gameData, *remote)) {
      Log::Error(std::string("cloud copy: ") + FirebaseServiceController::kCloudLacksPurchases);
      Call(fail, FirebaseServiceController::kCloudLacksPurchases);
      return;
    }
    switch (choice) {
      case CloudChoice::UseRemote:
        if (!CloudSync::UseRemote(*fs, std::move(remote))) {
          Call(fail, FirebaseServiceController::kCloudLacksPurchases);
          return;
        }
        break;
      case CloudChoice::UploadLocal:
        CloudSync::UploadLocal(remote.get());
        break;
      // Neither side is written, but the user still becomes checked below.
      case CloudChoice::Same:
        Log::Info("Use local");
        break;
      case CloudChoice::Conflict:
        // These three fields are the open conflict that ResolveConflict later uses. checkedUser_
        // is left alone because nothing has been settled yet.
        fs->uploadsHeld_ = true;
        fs->pendingRemote_ = std::move(remote);
        fs->pendingUser_ = uid;
        // A caller without a conflict callback hears of it through fail, and the conflict stays
        // open all the same.
        if (conflict) {
          conflict();
        } else {
          Call(fail, "The cloud copy was saved later than this device's: choose which to keep");
        }
        return;
    }
    // Only the settled cases get here. From now on unforced posts for this user upload without
    // another comparison.
    fs->checkedUser_ = uid;
    fs->uploadsHeld_ = false;
    if (success) success("Data has saved", false);
  });
}

bool FirebaseServiceController::HasConflict() {
  auto* self = Self();
  return self && self->pendingRemote_ != nullptr;
}

// Not the same as HasConflict: after ResolveConflict(false) is refused, the pending copy is gone
// while uploads are still held.
bool FirebaseServiceController::UploadsHeld() {
  auto* self = Self();
  return self && self->uploadsHeld_;
}

// Returns false when no conflict is open or when the cloud copy was refused. keepLocal true
// uploads the local record; false replaces it with the pending one.
bool FirebaseServiceController::ResolveConflict(bool keepLocal) {
  auto* self = Self();
  if (!self || !self->pendingRemote_) return false;
  // The pending copy is taken out first, so the conflict is closed whatever follows and a second
  // call returns false.
  auto remote = std::move(self->pendingRemote_);
  self->pendingRemote_.reset();
  if (keepLocal) {
    self->checkedUser_ = self->pendingUser_;
    self->uploadsHeld_ = false;
    CloudSync::UploadLocal(remote.get());
    return true;
  }
  // A purchase made here while the choice was open: neither copy changes, uploads stay held.
  if (!CloudSync::UseRemote(*self, std::move(remote))) return false;
  // Set only after the cloud copy has really been taken, so a refusal does not let uploads
  // through.
  self->checkedUser_ = self->pendingUser_;
  self->uploadsHeld_ = false;
  return true;
}

// force skips the login test, the request count, the hold and the comparison. It is for callers
// that have already settled which copy wins; the handles and a signed-in user are needed either
// way.
void FirebaseServiceController::PostData(bool force) {
  if (!force && !AccountTransactionController::IsLoggedIn()) return;
  auto* self = Self();
  if (!self) return;
  // Counts requests and not uploads: it goes up even if the post then stops at a missing handle, a
  // hold or a comparison.
  if (!force) ++self->postDataRequests;
  if (!self->auth) {
    Log::Info(kNoAuth);
    return;
  }
  if (!self->database) {
    Log::Info(kNoDatabase);
    return;
  }
  auto user = self->auth->CurrentUser();
  if (!user) return;
  if (!force) {
    if (self->uploadsHeld_) return;
    // True when no user has been checked yet, and also after a switch to another user, so each
    // account is compared before its first unforced upload.
    if (self->checkedUser_ != user->userId) {
      CloudSync::CheckThenUpload(*self, user->userId);
      return;
    }
  }
  CloudSync::Upload(*self, user->userId);
}

namespace {

// Only regular files directly in the folder whose names end in ".dat".
void DeleteDataFiles() {
  namespace fs = std::filesystem;
  std::error_code ec;
  const std::string folder = engine::Paths::PersistentDataPath();
  // The error_code forms do not throw on file system errors. A folder that cannot be opened, or an
  // error while stepping, just ends the loop.
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const auto name = it->path().filename().string();
    // The size test comes first so that the subtraction cannot wrap. "a.dat" is deleted, while a
    // file named only ".dat" is kept, and so is "a.DAT" because case counts.
    if (name.size() <= 4 || name.compare(name.size() - 4, 4, ".dat") != 0) continue;
    std::error_code kind;
    if (!it->is_regular_file(kind)) continue;
    std::error_code rm;
    // Each removal has its own error code, so one file that cannot be deleted does not stop the
    // rest.
    fs::remove(it->path(), rm);
    if (rm) Log::Warning("could not delete " + name + ": " + rm.message());
  }
}

}  // namespace

void FirebaseServiceController::DeleteAccount() {
  auto* self = Self();
  if (!self || !self->auth || !self->database) {
    Log::Warning("delete account: the cloud service is not available");
    return;
  }
  auto user = self->auth->CurrentUser();
  if (!user) {
    Log::Warning("delete account: no signed-in cloud user");
    return;
  }
  // The cloud copy goes first, and local data is erased only after that has completed. A failed or
  // canceled removal leaves the device as it was.
  self->database->Remove(user->userId, [](const platform::CloudDatabase::Result& r) {
    if (r.status == platform::TaskStatus::Faulted) {
      Log::Error("can't delete data " + r.error);
      return;
    }
    if (r.status != platform::TaskStatus::Completed) return;
    auto* dc = TryInstance<DataController>();
    if (dc) dc->ResetData();
    // This also clears the synced save times, so no old mark can match a later cloud copy.
    engine::Prefs::DeleteAll();
    engine::Prefs::Save();
    DeleteDataFiles();
    // Every provider and the cloud are signed out, so no old session comes back.
    AccountTransactionController::SignOutEverywhere();
    // Written after DeleteAll, which would have removed it, and after the sign-outs.
    engine::Prefs::SetInt("LoginApple", 0);
    engine::Prefs::Save();
    if (dc) {
      // Set before LoadData so that the flag is already false while the record is loaded again.
      dc->shouldPostData = false;
      dc->LoadData(false);
    }
    Log::Info("ReloadAfterDeleteAcc");
    // Comes last, so the scene starts on the cleared preferences and the reloaded record.
    if (auto* scenes = TryInstance<SceneController>()) scenes->ForceLoadScene("Reset", true, false);
  });
}
