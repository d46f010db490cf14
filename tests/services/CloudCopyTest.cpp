/*
 * Follows the cloud copy of the save through sign-in, conflict, upload and account deletion, using
 * a local cloud database. A typical test gives the local save some finished tasks, saves it, puts
 * a record into the user's node and signs in through the panel. It then compares the panel's
 * state, the live data, the node and the files on disk. The local save comes first because the
 * cloud record's time is set relative to it. Nodes are mostly compared as whole text, so even a
 * rewrite with equal meaning would show.
 */
#include <filesystem>

#include <nlohmann/json.hpp>

#include "foundation/RecordJson.h"
#include "platform/IdentityTokens.h"
#include "services/AccountTransactionController.h"
#include "tests/services/CloudFixture.h"

namespace {

class CloudCopy : public CloudTest {};

// The sync after an interactive sign-in, by the two copies' progress and save times.
TEST_F(CloudCopy, TheSyncKeepsTheCopyThatIsAheadAndNeverOverwritesSilently) {
  // Own is the same record as Record, plus a preference saying that this device has already synced
  // that save time. Malformed is JSON text that breaks off in the middle.
  enum class Remote { None, Record, Own, Malformed };
  // Finished tasks decide first: 12 against 8 takes the cloud copy, and 3 against 8 uploads the
  // local one. The save times in those two rows point the other way, which shows that progress
  // outweighs time. With 8 against 8 the player is asked whichever copy is later, unless the cloud
  // copy is this device's own earlier upload.
  struct Case {
    const char* name;
    Remote remote;
    int remoteTasks, localTasks;
    double remoteAge;  // seconds the cloud copy was saved before the local one (negative: after)
    std::string state;
    int tasksAfter;
    bool nodeIsLocal;     // the cloud node holds the local save afterwards
    bool nodeUnchanged;   // the cloud node is as it was
    const char* keptFile;  // the copy that lost, kept on the device
  } cases[] = {
      {"cloud ahead", Remote::Record, 12, 8, 3600, "WelcomeBackState", 12, false, true, FirebaseServiceController::kLocalCopyKept},
      {"equal, this device's earlier upload", Remote::Own, 8, 8, 3600, "WelcomeBackState", 8, true, false,
       FirebaseServiceController::kCloudCopyKept},
      {"equal, local later, from elsewhere", Remote::Record, 8, 8, 3600, "ConflictState", 8, false, true, nullptr},
      {"local ahead", Remote::Record, 3, 8, -3600, "WelcomeBackState", 8, true, false, FirebaseServiceController::kCloudCopyKept},
      {"no cloud copy", Remote::None, 0, 8, 0, "NewAccountState", 8, true, false, nullptr},
      {"equal, cloud later", Remote::Record, 8, 8, -3600, "ConflictState", 8, false, true, nullptr},
      {"malformed node", Remote::Malformed, 0, 8, 0, "FailState", 8, false, true, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Preferences, cloud nodes and kept files outlive a restart, so they are cleared for each row.
    // A kept file from an earlier row could otherwise satisfy the check at the end.
    Restart();
    Prefs::DeleteAll();
    std::filesystem::remove_all(platform::LocalCloudDatabase::Folder());
    for (const char* f : {FirebaseServiceController::kLocalCopyKept, FirebaseServiceController::kCloudCopyKept})
      engine::Files::Remove(engine::Files::Join(hw.PersistentDir(), f));
    SetLocalTasks(c.localTasks);
    dc->SaveData(false);
    // Read after the save, so the cloud record is offset from the time that the local file really
    // carries.
    const double localTime = Data().SaveTime;
    std::string before;
    if (c.remote == Remote::Record || c.remote == Remote::Own) before = RecordJson(c.remoteTasks, localTime - c.remoteAge, 777);
    if (c.remote == Remote::Own) {
      char mark[40];
      // Seventeen significant digits bring a double back unchanged, so the mark can match the
      // node's save time exactly. The preference key includes the user id, so the mark belongs to
      // one account.
      std::snprintf(mark, sizeof mark, "%.17g", localTime - c.remoteAge);
      Prefs::SetString("cloud_synced_save_time_" + GoogleUid(), mark);
    }
    if (c.remote == Remote::Malformed) before = "{\"collectibles\":[{\"id\":";
    if (c.remote != Remote::None) PutNode(GoogleUid(), before);
    // The full text of the live data, for the rows in which nothing local may change.
    const std::string localBefore = SaveFile::ToJson(Data());

    auto* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    panel->OnClickLoginGoogle();
    // The state is read straight after the click, with no clock advance, so the whole sync has to
    // finish within it.
    EXPECT_EQ(panel->CurrentState(), c.state);
    EXPECT_EQ(Data().DoneTasks.size(), static_cast<size_t>(c.tasksAfter));
    auto node = Node(GoogleUid());
    if (c.nodeUnchanged) {
      ASSERT_TRUE(node);
      EXPECT_EQ(*node, before);
    }
    if (c.nodeIsLocal) {
      ASSERT_TRUE(node);
      EXPECT_EQ(*node, SaveFile::ToJson(Data()));
    }
    // A failed sync and an open conflict both leave the live data identical, down to its text.
    if (c.state == "FailState" || c.state == "ConflictState") {
      EXPECT_EQ(SaveFile::ToJson(Data()), localBefore);
    }
    // An open conflict still counts as signed in. Only the failed sync leaves the login preference
    // at 0.
    EXPECT_EQ(Prefs::GetInt("LoginGoogle", 0), c.state == "FailState" ? 0 : 1);
    // A kept copy is encoded like the save file, so the same key decodes it. If the node ended up
    // local, the cloud copy lost: "local ahead" keeps the cloud's 3 tasks. Otherwise the local
    // copy lost: "cloud ahead" keeps the device's 8.
    if (c.keptFile) {
      auto kept = engine::Files::Read(engine::Files::Join(hw.PersistentDir(), c.keptFile));
      ASSERT_TRUE(kept);
      auto record = SaveFile::Decode(*kept, dc->KEY);
      ASSERT_NE(record, nullptr);
      // The kept copy is the one that lost.
      EXPECT_EQ(record->DoneTasks.size(), static_cast<size_t>(c.tasksAfter == c.localTasks && c.nodeIsLocal
                                                                  ? c.remoteTasks
                                                                  : c.localTasks));
    }
  }
}

TEST_F(CloudCopy, TheCloudCopyReplacesTheLocalSaveOnDiskToo) {
  SetLocalTasks(8);
  dc->SaveData(false);
  // The cloud copy has 12 tasks against 8 but is 60 s older, so it wins by progress.
  PutNode(GoogleUid(), RecordJson(12, Data().SaveTime - 60, 777));
  OpenPanel()->OnClickLoginGoogle();
  EXPECT_EQ(dc->Gem(), 777);
  // Checking the live data alone would miss a copy that is lost at the next start, so the file
  // itself is decoded.
  auto onDisk = SaveFile::Decode(*engine::Files::Read(dc->dataPath), dc->KEY);
  ASSERT_NE(onDisk, nullptr);
  EXPECT_EQ(onDisk->DoneTasks.size(), 12u);
}

TEST_F(CloudCopy, TheConflictIsSettledByThePlayerAndTheLosingCopyIsKept) {
  // Both answers start from the same conflict, so each pass resets the preferences and the cloud
  // first.
  for (bool keepLocal : {true, false}) {
    SCOPED_TRACE(keepLocal ? "keep this device" : "keep the cloud");
    Restart();
    Prefs::DeleteAll();
    std::filesystem::remove_all(platform::LocalCloudDatabase::Folder());
    SetLocalTasks(8);
    // Both copies have 8 tasks, so the gems tell them apart: 40 on this device and 777 in the
    // cloud.
    dc->SetGem(40);
    dc->SaveData(false);
    PutNode(GoogleUid(), RecordJson(8, Data().SaveTime + 600, 777));
    auto* panel = OpenPanel();
    panel->OnClickLoginGoogle();
    ASSERT_EQ(panel->CurrentState(), "ConflictState");
    EXPECT_TRUE(FirebaseServiceController::UploadsHeld());
    // No upload while the choice is open.
    dc->SaveData(true);
    // Leaves time for the upload just asked for to go out. The 777 still in the node shows that it
    // was held back.
    hw.Advance(20);
    EXPECT_EQ(dc->Gem(), 40);
    EXPECT_NE(Node(GoogleUid())->find("777"), std::string::npos);
    if (keepLocal)
      panel->OnClickKeepLocal();
    else
      panel->OnClickKeepCloud();
    EXPECT_EQ(panel->CurrentState(), "WelcomeBackState");
    EXPECT_FALSE(FirebaseServiceController::HasConflict());
    // The node has to parse as a full record after either choice, whether or not it was rewritten.
    GameData cloud;
    ASSERT_TRUE(record_json::FromJson(*Node(GoogleUid()), cloud));
    EXPECT_EQ(dc->Gem(), keepLocal ? 40 : 777);
    EXPECT_EQ(cloud.collectibles.empty(), false);
    const char* kept = keepLocal ? FirebaseServiceController::kCloudCopyKept : FirebaseServiceController::kLocalCopyKept;
    auto record = SaveFile::Decode(*engine::Files::Read(engine::Files::Join(hw.PersistentDir(), kept)), dc->KEY);
    ASSERT_NE(record, nullptr);
    // The kept copy is not the live game, so its gems are read from its own rows. Keeping the
    // device leaves 777 in the kept file, and keeping the cloud leaves 40.
    int keptGems = 0;
    for (auto& row : record->collectibles)
      if (row.id == DataController::ID_GEM) keptGems = row.amount;
    EXPECT_EQ(keptGems, keepLocal ? 777 : 40);
  }
}

// A session restored at start (no sync in this run) does not upload over a cloud copy that is
// ahead: it asks the player.
TEST_F(CloudCopy, ARestoredSessionComparesBeforeItsFirstUpload) {
  // Signing in at the platform directly, without the panel, gives a session that has not been
  // synced in this run.
  platform::GoogleSignIn::Get().SignIn(nullptr);  // signed in on an earlier run
  Prefs::SetInt("LoginGoogle", 1);
  SetLocalTasks(8);
  dc->SaveData(false);
  const std::string cloud = RecordJson(12, Data().SaveTime - 60, 777);
  PutNode(GoogleUid(), cloud);
  // The silent login restores the cloud user but leaves the comparison to the first upload.
  FirebaseServiceController::LogInGoogleSilently();
  ASSERT_TRUE(Auth().CurrentUser());
  EXPECT_EQ(Prefs::GetInt("LoginGoogle", 0), 1);
  // The upload finds 12 tasks in the cloud against 8 here. It writes nothing, holds further
  // uploads and opens the conflict panel. An interactive sign-in would have taken this copy
  // without asking.
  FirebaseServiceController::PostData(false);
  EXPECT_EQ(*Node(GoogleUid()), cloud);
  EXPECT_TRUE(FirebaseServiceController::UploadsHeld());
  auto* panel = LoginPanelController::Find();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->CurrentState(), "ConflictState");
  // Trying again while the choice is open must not get past the hold.
  FirebaseServiceController::PostData(false);
  EXPECT_EQ(*Node(GoogleUid()), cloud);

  // Behind the local save: the upload goes.
  FirebaseServiceController::SignOutAuth();
  std::filesystem::remove_all(platform::LocalCloudDatabase::Folder());
  PutNode(GoogleUid(), RecordJson(3, Data().SaveTime - 60, 1));
  // The new session compares again and does not keep the earlier hold: 3 tasks are behind 8, so
  // the next upload replaces the node.
  FirebaseServiceController::LogInGoogleSilently();
  FirebaseServiceController::PostData(false);
  EXPECT_EQ(*Node(GoogleUid()), SaveFile::ToJson(Data()));
}

// A request made with SaveData(true) still uploads after a later SaveData(false).
TEST_F(CloudCopy, AnUploadAskedForSurvivesALaterPlainSave) {
  OpenPanel()->OnClickLoginGoogle();
  ASSERT_TRUE(Node(GoogleUid()));
  // Signing in has already uploaded once, so the count is taken afterwards.
  const int writes = Db().writes;
  dc->SetGem(321);
  dc->SaveData(true);
  // At 3 s the requested upload is still waiting, so the plain save arrives in time to cancel it
  // if it wrongly could.
  hw.Advance(3);
  dc->SaveData(false);
  hw.Advance(20);
  // Exactly one more write: the request was kept, and the plain save did not add an upload of its
  // own.
  EXPECT_EQ(Db().writes, writes + 1);
  GameData cloud;
  ASSERT_TRUE(record_json::FromJson(*Node(GoogleUid()), cloud));
  int gems = 0;
  for (auto& row : cloud.collectibles)
    if (row.id == DataController::ID_GEM) gems = row.amount;
  EXPECT_EQ(gems, 321);
}

TEST_F(CloudCopy, SyncFailuresReachThePanelAndChangeNothing) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::string message;
  } cases[] = {
      {"no auth", [this] { fs->auth = nullptr; },
       "SignInWithCredentialAsync encountered an error: FirebaseAuth is not found"},
      {"no database", [this] { fs->database = nullptr; },
       "SignInWithCredentialAsync encountered an error: FirebaseDatabase is not found"},
      {"read fails", [this] { Db().failReads = "network down"; }, "Can't connect to database: network down"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Earlier rows set the auth and database handles to null, so they are fetched again before
    // Auth() is used.
    fs->TakeHandles();
    Db().failReads.clear();
    Auth().SignInWithCredential(platform::CloudCredential::Google(
                                    platform::IdentityTokens::Issue({"google.com", "g-1", "G", ""})),
                                nullptr);
    // The fault is put in after a working sign-in, so the message comes from the sync and not from
    // a missing user.
    c.arrange();
    std::string failed;
    // The callbacks run before the call returns, because the message is compared right after it.
    FirebaseServiceController::SaveDataToDatabase([](const std::string&, bool) { FAIL() << "no success"; },
                                                  [&](const std::string& m) { failed = m; });
    EXPECT_EQ(failed, c.message);
  }
}

// A cloud copy ahead of the local save is taken only when it would pass as the save file, and
// never over purchases granted here.
TEST_F(CloudCopy, ACloudCopyThatFailsTheSaveTestOrLacksPurchasesIsRefused) {
  using json = nlohmann::ordered_json;
  struct Case {
    const char* name;
    std::function<void(json&)> damage;
    bool taken;
  } cases[] = {
      {"whole, ledger held", [](json&) {}, true},
      {"negative gems", [](json& j) {
         for (auto& row : j["collectibles"])
           if (row["id"] == DataController::ID_GEM) row["amount"] = -50;
       }, false},
      {"no gold row", [](json& j) {
         auto& rows = j["collectibles"];
         // Erasing moves the next row into slot i, so i steps back to look at that slot again. At
         // i = 0 the unsigned value wraps round, and the loop's ++i brings it back to 0.
         for (size_t i = 0; i < rows.size(); ++i)
           if (rows[i]["id"] == DataController::ID_GOLD) rows.erase(i--);
       }, false},
      {"wrong-typed level", [](json& j) { j["Level"] = "nine"; }, false},
      {"level 0", [](json& j) { j["Level"] = 0; }, false},
      {"empty board", [](json& j) { j["IIDOnBoard"] = json::array(); }, false},
      {"no ledger field", [](json& j) { j.erase("ListIAPTransaction"); }, false},
      {"ledger without a purchase of here", [](json& j) { j["ListIAPTransaction"] = json::array({"t-1"}); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    Prefs::DeleteAll();
    std::filesystem::remove_all(platform::LocalCloudDatabase::Folder());
    SetLocalTasks(8);
    // The device has two granted purchases. A cloud ledger with just t-1 would lose t-2, so that
    // copy is refused although its progress is ahead.
    Data().ListIAPTransaction = {"t-1", "t-2"};
    dc->SaveData(false);
    // With 12 tasks against 8, the undamaged record would be taken, as the first row shows. A
    // refusal therefore comes from the damage.
    auto node = json::parse(RecordJson(12, Data().SaveTime - 60, 777));
    c.damage(node);
    // The node is stored in dumped form even when it is undamaged, so a later text comparison is
    // not upset by formatting.
    const std::string before = node.dump();
    PutNode(GoogleUid(), before);
    const std::string localBefore = SaveFile::ToJson(Data());

    auto* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    panel->OnClickLoginGoogle();
    if (c.taken) {
      EXPECT_EQ(panel->CurrentState(), "WelcomeBackState");
      EXPECT_EQ(Data().DoneTasks.size(), 12u);
      EXPECT_EQ(dc->Gem(), 777);
      continue;
    }
    EXPECT_EQ(panel->CurrentState(), "FailState");
    // A refusal must leave three things as they were: the live data, the node and the save file.
    EXPECT_EQ(SaveFile::ToJson(Data()), localBefore);
    EXPECT_EQ(*Node(GoogleUid()), before);
    auto onDisk = SaveFile::Decode(*engine::Files::Read(dc->dataPath), dc->KEY);
    ASSERT_NE(onDisk, nullptr);
    EXPECT_EQ(onDisk->DoneTasks.size(), 8u);
    // The next start plays the local save.
    Restart();
    EXPECT_EQ(Data().DoneTasks.size(), 8u);
    EXPECT_EQ(Data().ListIAPTransaction.size(), 2u);

    // A restored session neither takes the node nor uploads over it, and holds nothing.
    platform::GoogleSignIn::Get().SignIn(nullptr);
    Prefs::SetInt("LoginGoogle", 1);
    FirebaseServiceController::LogInGoogleSilently();
    ASSERT_TRUE(Auth().CurrentUser());
    // This upload would normally compare and either write or ask. A copy that cannot be accepted
    // is not offered as a choice, so no conflict is opened, and the node stays as it is.
    FirebaseServiceController::PostData(false);
    EXPECT_EQ(*Node(GoogleUid()), before);
    EXPECT_FALSE(FirebaseServiceController::HasConflict());
    EXPECT_EQ(Data().DoneTasks.size(), 8u);
    // Both the cloud user and the platform session are ended, so the next row does not begin
    // signed in.
    FirebaseServiceController::SignOutAuth();
    platform::GoogleSignIn::Get().SignOut();
  }
}

// A purchase granted while the conflict choice is open: the cloud's copy is refused.
TEST_F(CloudCopy, KeepingTheCloudCopyNeverTakesAPurchaseMadeMeanwhile) {
  SetLocalTasks(8);
  dc->SaveData(false);
  const std::string cloud = RecordJson(8, Data().SaveTime + 600, 777);
  PutNode(GoogleUid(), cloud);
  auto* panel = OpenPanel();
  panel->OnClickLoginGoogle();
  ASSERT_EQ(panel->CurrentState(), "ConflictState");
  // The purchase arrives after the comparison, so the ledger has to be checked again when the
  // player chooses. The cloud record lacks t-new.
  Data().ListIAPTransaction.push_back("t-new");
  dc->SaveData(false);
  const std::string localBefore = SaveFile::ToJson(Data());
  panel->OnClickKeepCloud();
  EXPECT_EQ(panel->CurrentState(), "FailState");
  EXPECT_EQ(SaveFile::ToJson(Data()), localBefore);
  EXPECT_EQ(*Node(GoogleUid()), cloud);
  // The refused choice does not release the hold, so even the upload requested next cannot
  // overwrite the cloud copy.
  EXPECT_TRUE(FirebaseServiceController::UploadsHeld());
  dc->SaveData(true);
  hw.Advance(20);
  EXPECT_EQ(*Node(GoogleUid()), cloud);
}

TEST_F(CloudCopy, TheCloudSignInChecksTheCredential) {
  struct Case {
    const char* name;
    // The forged row keeps the first 40 characters of a real token and ends it with a false
    // signature. An Apple token carries the SHA-256 of the nonce, so it passes with "raw", whose
    // hash it holds, and fails with "other".
    platform::CloudCredential credential;
    bool ok;
  } cases[] = {
      {"google token", platform::CloudCredential::Google(platform::IdentityTokens::Issue({"google.com", "7", "A", ""})), true},
      {"forged signature", platform::CloudCredential::Google(
                               platform::IdentityTokens::Issue({"google.com", "7", "A", ""}).substr(0, 40) + ".00"),
       false},
      {"token of another provider", platform::CloudCredential::Google(
                                        platform::IdentityTokens::Issue({"facebook.com", "7", "A", ""})),
       false},
      {"apple with its nonce", platform::CloudCredential::OAuth("apple.com",
                                                                platform::IdentityTokens::Issue(
                                                                    {"apple.com", "a", "A", platform::IdentityTokens::Sha256Hex("raw")}),
                                                                "raw", "code"),
       true},
      {"apple with another nonce", platform::CloudCredential::OAuth("apple.com",
                                                                    platform::IdentityTokens::Issue(
                                                                        {"apple.com", "a", "A", platform::IdentityTokens::Sha256Hex("raw")}),
                                                                    "other", "code"),
       false},
      {"empty", platform::CloudCredential::Social(""), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A user left by an accepted row would make the last check wrong for a refused one.
    Auth().SignOut();
    bool ok = false;
    Auth().SignInWithCredential(c.credential, [&](const platform::CloudAuth::Result& r) {
      ok = r.status == platform::TaskStatus::Completed;
    });
    EXPECT_EQ(ok, c.ok);
    // A refused credential must leave no user behind, besides reporting that it failed.
    EXPECT_EQ(Auth().CurrentUser().has_value(), c.ok);
  }
}

TEST_F(CloudCopy, NoUploadWithoutACloudUserOrWhileSignedOut) {
  // An upload needs both the login preference and a cloud user. This half has the preference
  // alone, and the second half has the user alone.
  Prefs::SetInt("LoginGoogle", 1);
  FirebaseServiceController::PostData(false);  // signed in by preference, no cloud user
  EXPECT_EQ(Db().writes, 0);
  Prefs::SetInt("LoginGoogle", 0);
  OpenPanel()->OnClickLoginGoogle();
  // The sign-in uploads by itself, so the later check compares with this count and not with zero.
  const int writes = Db().writes;
  Prefs::SetInt("LoginGoogle", 0);
  FirebaseServiceController::PostData(false);
  EXPECT_EQ(Db().writes, writes);
}

TEST_F(CloudCopy, DeletingTheAccountRemovesTheNodeOnlyDatFilesAndEverySession) {
  // Builds up something of each kind that deletion has to clear: a cloud node, social and platform
  // sessions, a keychain entry, preferences and local files.
  OpenPanel()->OnClickLoginGoogle();
  platform::SocialSignIn::Get().LogInWithReadPermissions({"public_profile"}, nullptr);
  platform::Keychain::Get().Set("AppleUserIdKeyToken", "t");
  Prefs::SetInt("LoginApple", 1);
  Prefs::SetString("some_pref", "x");
  ASSERT_TRUE(Node(GoogleUid()));
  const std::string dir = hw.PersistentDir();
  // Deletion takes regular files directly in the folder whose names end in .dat. The other entries
  // each miss one condition: a longer ending, a directory with a .dat name, and a .dat file one
  // level down.
  engine::Files::WriteAtomic(engine::Files::Join(dir, "ads_data.dat"), "x");
  engine::Files::WriteAtomic(engine::Files::Join(dir, "notes.dat.txt"), "keep");
  engine::Files::EnsureDirectory(engine::Files::Join(dir, "folder.dat"));
  engine::Files::EnsureDirectory(engine::Files::Join(dir, "sub"));
  engine::Files::WriteAtomic(engine::Files::Join(dir, "sub/inner.dat"), "keep");
  dc->SetGem(999);
  dc->SaveData(false);

  FirebaseServiceController::DeleteAccount();
  EXPECT_FALSE(Node(GoogleUid()));
  EXPECT_FALSE(engine::Files::Exists(engine::Files::Join(dir, "ads_data.dat")));
  EXPECT_TRUE(engine::Files::Exists(engine::Files::Join(dir, "notes.dat.txt")));
  EXPECT_TRUE(std::filesystem::is_directory(engine::Files::Join(dir, "folder.dat")));
  EXPECT_TRUE(engine::Files::Exists(engine::Files::Join(dir, "sub/inner.dat")));
  EXPECT_NE(dc->Gem(), 999);  // a new game
  EXPECT_FALSE(Prefs::HasKey("some_pref"));
  EXPECT_FALSE(AccountTransactionController::IsLoggedIn());
  EXPECT_FALSE(platform::SocialSignIn::Get().IsLoggedIn());
  EXPECT_FALSE(platform::GoogleSignIn::Get().IsSignedIn());
  EXPECT_FALSE(Auth().CurrentUser());
  EXPECT_FALSE(platform::Keychain::Get().Find("AppleUserIdKeyToken"));
  // The running game still has the old state in memory, so one reset is requested, and not one for
  // each thing cleared.
  EXPECT_EQ(ResetRequests(), 1);
}

TEST_F(CloudCopy, AFailedDeletionChangesNothing) {
  OpenPanel()->OnClickLoginGoogle();
  dc->SetGem(999);
  // The cloud refuses to remove the node. Local data and sessions must therefore go only after
  // that removal has succeeded, or the player would lose this device's save while the account
  // still exists.
  Db().failRemoves = "denied";
  FirebaseServiceController::DeleteAccount();
  EXPECT_TRUE(Node(GoogleUid()));
  EXPECT_EQ(dc->Gem(), 999);
  EXPECT_TRUE(AccountTransactionController::IsLoggedIn());
  EXPECT_EQ(ResetRequests(), 0);
  EXPECT_GE(CountLogs("can't delete data"), 1);
}

}  // namespace
