// The files service beyond plain replaces: links written through, durable files held in memory while the disk refuses them, the folder lock, stale temporaries.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <engine/Files.h>
#include <engine/Log.h>

#include "EngineFixture.h"
#include "StorageFaults.h"

namespace {

namespace fs = std::filesystem;
using engine::Files;
using engine::Log;
using engine::StorageFault;
using testing_support::TempDir;

// Reads straight from the disk, past the files service, so a check can tell what landed from what
// Files only holds in memory. A file that cannot be opened gives an empty string, the same as an
// empty file.
std::string Bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Gives each test its own data folder, a log whose lines can be read back, and a Files object over
// both.
class DurableFilesTest : public ::testing::Test {
 protected:
  DurableFilesTest() : files(dir.Path(), log) { log.SetCapture(true); }
  std::string PathOf(const char* name) { return files.PersistentDataPath() + "/" + name; }
  // The order of these members matters: files is built from dir and log, so both must be declared
  // before it. Destruction runs in reverse, so files goes while the folder and the log still
  // exist.
  TempDir dir;
  Log log;
  Files files;
};

// Renaming a new file onto the link's own name would leave a plain file there and the old bytes in
// the target. So the test looks at both ends: the link is still a link, and the target has the new
// bytes.
TEST_F(DurableFilesTest, AReplaceThroughALinkUpdatesItsTargetAndKeepsTheLink) {
  TempDir elsewhere;
  const fs::path target = elsewhere.Path() / "real.lexsav";
  // The unnamed stream closes at the end of the statement, so the bytes are on disk before the
  // replace starts.
  std::ofstream(target) << "old";
  fs::create_symlink(target, PathOf("save.lexsav"));
  ASSERT_TRUE(files.ReplaceAtomic(PathOf("save.lexsav"), "new"));
  EXPECT_TRUE(fs::is_symlink(PathOf("save.lexsav")));
  EXPECT_EQ(Bytes(target), "new");
  EXPECT_EQ(files.ReadAll(PathOf("save.lexsav")), "new");
  // A relative link, two hops long.
  fs::create_symlink("save.lexsav", PathOf("second"));
  // The chain is second -> save.lexsav -> real.lexsav. The text of the first hop is relative, so
  // it counts from the folder that holds the link, not from the working directory.
  ASSERT_TRUE(files.ReplaceAtomic(PathOf("second"), "newer"));
  EXPECT_TRUE(fs::is_symlink(PathOf("second")) && fs::is_symlink(PathOf("save.lexsav")));
  EXPECT_EQ(Bytes(target), "newer");
  // The one entry is real.lexsav itself. A temporary left beside the target would make it two.
  EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere.Path()), fs::directory_iterator()), 1) << "no temporary left";
}

// Follows one path through landed, refused, refused again and landed. A refusal leaves the disk as
// it was, keeps the bytes in memory and raises a fault; the next Store that lands clears both.
TEST_F(DurableFilesTest, AStoreTheDiskRefusesIsHeldUntilOneLands) {
  ASSERT_TRUE(files.Store(PathOf("save.lexsav"), "first").written);
  EXPECT_EQ(files.DurableWrites(), 1);
  EXPECT_FALSE(files.Fault());
  {
    // "first" landed before the limit was set. Both records in this block are longer than 4 bytes,
    // so neither can be written whole, and the limit goes with the block so that "fourth" can
    // land.
    testing_support::FileSizeLimit limit(4);
    const auto refused = files.Store(PathOf("save.lexsav"), "second, too long");
    EXPECT_FALSE(refused.written);
    EXPECT_TRUE(refused.newFault);
    EXPECT_EQ(refused.cause, "File too large");
    const auto again = files.Store(PathOf("save.lexsav"), "third, too long");
    EXPECT_FALSE(again.newFault) << "the same fault is told once";
  }
  EXPECT_EQ(Bytes(PathOf("save.lexsav")), "first") << "the disk keeps the last whole file";
  ASSERT_NE(files.Held(PathOf("save.lexsav")), nullptr);
  // Only the newest refused record is held: "third, too long" has taken the place of "second, too
  // long", and there is no queue to write out later.
  EXPECT_EQ(*files.Held(PathOf("save.lexsav")), "third, too long");
  ASSERT_TRUE(files.Fault());
  EXPECT_EQ(files.Fault()->kind, StorageFault::Kind::Refused);
  EXPECT_EQ(files.Fault()->path, PathOf("save.lexsav"));

  ASSERT_TRUE(files.Store(PathOf("save.lexsav"), "fourth").written);
  EXPECT_EQ(Bytes(PathOf("save.lexsav")), "fourth");
  EXPECT_EQ(files.Held(PathOf("save.lexsav")), nullptr);
  EXPECT_FALSE(files.Fault());
  // Counts Stores that landed, not attempts: "first" and "fourth" make 2, and the two refused ones
  // between them add nothing.
  EXPECT_EQ(files.DurableWrites(), 2);
  EXPECT_TRUE(log.Lines().empty()) << "Store leaves the telling to its caller";
}

TEST_F(DurableFilesTest, AFullDeviceIsToldApartFromARefusal) {
  testing_support::TinyFilesystem tiny;
  // Where the small filesystem cannot be mounted the test is skipped, not failed.
  if (!tiny.Mounted()) GTEST_SKIP() << tiny.SkipReason();
  Files onTiny(tiny.Path(), log);
  // This record must land before Fill uses up the space: it is the old file that has to survive
  // the failed Store.
  ASSERT_TRUE(onTiny.Store(onTiny.PersistentDataPath() + "/save.lexsav", "before").written);
  ASSERT_TRUE(tiny.Fill());
  const auto full = onTiny.Store(onTiny.PersistentDataPath() + "/save.lexsav", std::string(8192, 'x'));
  EXPECT_FALSE(full.written);
  ASSERT_TRUE(onTiny.Fault());
  EXPECT_EQ(onTiny.Fault()->kind, StorageFault::Kind::Full);
  EXPECT_EQ(Bytes(tiny.Path() / "save.lexsav"), "before");
  tiny.Free();
  EXPECT_TRUE(onTiny.Store(onTiny.PersistentDataPath() + "/save.lexsav", "after").written);
  EXPECT_FALSE(onTiny.Fault());
}

// A path marked with KeepUnwritten still accepts Stores, but they stay in memory: the reason given
// comes back as the cause, and the fault is Unreadable, not Refused.
TEST_F(DurableFilesTest, AFileKeptUnwrittenIsNeverTouched) {
  fs::create_directory(PathOf("save.lexsav"));
  files.KeepUnwritten(PathOf("save.lexsav"), "it is a folder");
  EXPECT_TRUE(files.IsKeptUnwritten(PathOf("save.lexsav")));
  const auto held = files.Store(PathOf("save.lexsav"), "record");
  EXPECT_FALSE(held.written);
  EXPECT_EQ(held.cause, "it is a folder");
  EXPECT_TRUE(fs::is_directory(PathOf("save.lexsav")));
  EXPECT_EQ(*files.Held(PathOf("save.lexsav")), "record");
  ASSERT_TRUE(files.Fault());
  EXPECT_EQ(files.Fault()->kind, StorageFault::Kind::Unreadable);
  EXPECT_EQ(files.DurableWrites(), 0);
}

// A platform that keeps the folder elsewhere (the browser's IndexedDB) and answers each Store later.
class PersistedFilesTest : public DurableFilesTest {
 protected:
  PersistedFilesTest() {
    // Only notes the serial. No answer comes by itself, so each test calls Persisted when it likes
    // and chooses both the order and the outcome.
    files.SetPersist([this](long long serial) { asked.push_back(serial); });
  }
  std::vector<long long> asked;
  // The same answer serves for different files, yet the tests expect Fault()->path to name the
  // file that was stored. Files therefore fills in the path itself.
  const StorageFault full{StorageFault::Kind::Full, "", "QuotaExceededError"};
};

TEST_F(PersistedFilesTest, AStoreNotKeptIsHeldAndToldOnceUntilALaterOneIsKept) {
  const std::string save = PathOf("save.lexsav");
  ASSERT_TRUE(files.Store(save, "first").written);
  EXPECT_EQ(asked, (std::vector<long long>{1}));
  // written says only that the bytes landed in the local folder. The Store counts as unkept until
  // the platform answers for its serial.
  EXPECT_EQ(files.Unkept(), 1u);
  files.Persisted(1, std::nullopt);
  EXPECT_EQ(files.Unkept(), 0u);
  EXPECT_FALSE(files.Fault());

  ASSERT_TRUE(files.Store(save, "second").written);
  files.Persisted(2, full);
  ASSERT_TRUE(files.Fault());
  EXPECT_EQ(files.Fault()->kind, StorageFault::Kind::Full);
  EXPECT_EQ(files.Fault()->path, save);
  ASSERT_NE(files.Held(save), nullptr);
  // The bytes are held although this Store returned written: a lost answer puts the record back in
  // memory.
  EXPECT_EQ(*files.Held(save), "second");

  // Landing in memory is not being kept: the fault stands, reads see the newest bytes.
  ASSERT_TRUE(files.Store(save, "third").written);
  ASSERT_TRUE(files.Fault());
  EXPECT_EQ(*files.Held(save), "third");
  files.Persisted(3, full);
  // Answers 2 and 3 both reported a loss, but the fault from 2 still stood when 3 came, so there
  // is one line and not two.
  EXPECT_EQ(log.Count("Files: the storage did not keep '" + save + "': QuotaExceededError"), 1) << "told once";

  ASSERT_TRUE(files.Store(save, "fourth").written);
  files.Persisted(4, std::nullopt);
  EXPECT_FALSE(files.Fault());
  EXPECT_EQ(files.Held(save), nullptr);
  EXPECT_EQ(files.ReadAll(save), "fourth");
  EXPECT_EQ(files.Unkept(), 0u);
}

// An answer speaks for a copy of the whole folder, taken at its serial. It settles that Store and
// earlier ones, and says nothing of those after it.
TEST_F(PersistedFilesTest, AnAnswerSettlesOnlyTheStoresBeforeIt) {
  const std::string save = PathOf("save.lexsav");
  const std::string copy = PathOf("save.lexsav.unreadable-20261224T000000Z-001");
  ASSERT_TRUE(files.Store(copy, "kept aside").written);
  ASSERT_TRUE(files.Store(save, "new record").written);
  EXPECT_EQ(asked, (std::vector<long long>{1, 2}));
  // The copy of the folder taken before the second Store was lost.
  files.Persisted(1, full);
  ASSERT_TRUE(files.Fault());
  EXPECT_EQ(files.Fault()->path, copy);
  EXPECT_EQ(files.Held(save), nullptr) << "the save's own answer is still to come";
  // Serial 2 was taken with both files in the folder, so this one answer also ends the fault that
  // answer 1 left on the other file.
  files.Persisted(2, std::nullopt);
  EXPECT_FALSE(files.Fault()) << "the later copy held both files";
  EXPECT_EQ(files.Unkept(), 0u);
}

// The answer for a Store that landed says nothing of a later Store the disk
// refused: that one's bytes stay held and its fault stands, whether the
// earlier copy was kept or lost.
TEST_F(PersistedFilesTest, AnAnswerForAnOlderStoreLeavesALaterRefusedOneHeld) {
  const std::string later = "a later record, longer than the disk takes";
  // Each round uses its own file name, so nothing held in the first can satisfy a check in the
  // second.
  for (const bool kept : {true, false}) {
    const std::string save = PathOf(kept ? "kept.lexsav" : "lost.lexsav");
    ASSERT_TRUE(files.Store(save, "landed").written);
    // Read before the refused Store below, so it belongs to "landed" whatever happens next.
    const long long serial = asked.back();
    {
      // "landed" is 6 bytes and is already on disk; the later record is far over 8, so the disk
      // refuses it.
      testing_support::FileSizeLimit limit(8);
      ASSERT_FALSE(files.Store(save, later).written);
    }
    kept ? files.Persisted(serial, std::nullopt) : files.Persisted(serial, full);
    ASSERT_NE(files.Held(save), nullptr) << (kept ? "kept" : "lost");
    EXPECT_EQ(*files.Held(save), later) << (kept ? "kept" : "lost");
    ASSERT_TRUE(files.Fault());
    EXPECT_EQ(files.Fault()->path, save);
    EXPECT_EQ(files.Fault()->kind, StorageFault::Kind::Refused) << "the disk's own refusal, not the answer's";
    ASSERT_TRUE(files.Store(save, "lands again").written);
    files.Persisted(asked.back(), std::nullopt);
    EXPECT_EQ(files.Held(save), nullptr);
  }
  EXPECT_FALSE(files.Fault());
}

// A reward's ledger is written by a plain replace: it reaches the platform as a Store does, in the same order.
TEST_F(PersistedFilesTest, APlainReplaceIsHandedOnAndAnsweredLikeAStore) {
  const std::string ledger = PathOf("rewards.ledger");
  const std::string save = PathOf("save.lexsav");
  ASSERT_TRUE(files.ReplaceAtomic(ledger, "reported 1\npaid 0\n"));
  ASSERT_TRUE(files.Store(save, "paid").written);
  // The replace and the Store draw on one run of serials, so an answer for the Store can also
  // cover the replace made before it.
  EXPECT_EQ(asked, (std::vector<long long>{1, 2}));
  EXPECT_FALSE(files.ReplaceAtomic(PathOf("missing-folder/file"), "x", nullptr)) << "a replace that fails";
  EXPECT_EQ(asked.size(), 2u) << "only a replace that landed is handed on";
  files.Persisted(1, full);
  ASSERT_TRUE(files.Fault()) << "a ledger not kept is a storage fault like a save not kept";
  EXPECT_EQ(files.Fault()->path, ledger);
  // The ledger was in the folder when serial 2 was taken, so keeping that copy keeps the ledger
  // too, without a second replace.
  files.Persisted(2, std::nullopt);
  EXPECT_FALSE(files.Fault());
  EXPECT_EQ(files.Unkept(), 0u);
}

TEST_F(PersistedFilesTest, AFileMarkedNeverToBeWrittenKeepsItsFault) {
  const std::string save = PathOf("save.lexsav");
  ASSERT_TRUE(files.Store(save, "landed").written);
  files.KeepUnwritten(save, "the browser's storage could not be opened");
  EXPECT_FALSE(files.Store(save, "held only").written);
  EXPECT_EQ(asked.size(), 1u) << "nothing more to keep";
  // This late answer belongs to "landed", stored before the mark. It must not clear the Unreadable
  // fault or drop the bytes held since.
  files.Persisted(1, std::nullopt);
  ASSERT_TRUE(files.Fault());
  EXPECT_EQ(files.Fault()->kind, StorageFault::Kind::Unreadable);
  EXPECT_EQ(*files.Held(save), "held only");
}

// In these cases Exists is true only for the plain file, while Present also sees a folder and a
// link that leads nowhere. A caller that asked only Exists could take an occupied name for a free
// one.
TEST_F(DurableFilesTest, PresentSeesWhatExistsDoesNot) {
  fs::create_directory(PathOf("folder"));
  fs::create_symlink(PathOf("nowhere"), PathOf("dangling"));
  std::ofstream(PathOf("plain")) << "x";
  struct Case {
    const char* name;
    bool exists;
    bool present;
  };
  for (const Case c : {Case{"folder", false, true}, Case{"dangling", false, true}, Case{"plain", true, true},
                       Case{"missing", false, false}}) {
    EXPECT_EQ(files.Exists(PathOf(c.name)), c.exists) << c.name;
    EXPECT_EQ(files.Present(PathOf(c.name)), c.present) << c.name;
  }
}

TEST_F(DurableFilesTest, TheFolderLockRefusesASecondHolderUntilTheFirstGoes) {
  std::string error;
  ASSERT_TRUE(files.LockDataDir(error)) << error;
  {
    Log other;
    // Both holders live in one process, so the lock has to tell Files objects apart. A POSIX
    // record lock belongs to the process and would let the second one in.
    Files second(dir.Path(), other);
    EXPECT_FALSE(second.LockDataDir(error));
    EXPECT_NE(error.find("another game is already running on the data folder"), std::string::npos) << error;
  }
  // The first holder keeps the lock when a refused one goes.
  auto third = std::make_unique<Files>(dir.Path(), log);
  // By now second has been destroyed. Had its end released the first holder's lock, this call
  // would succeed.
  EXPECT_FALSE(third->LockDataDir(error));
  third.reset();
}

// There is no unlock call: the end of the block destroys first, and that alone must free the
// folder for next.
TEST_F(DurableFilesTest, TheLockIsReleasedWithItsHolder) {
  std::string error;
  {
    Files first(dir.Path(), log);
    ASSERT_TRUE(first.LockDataDir(error)) << error;
  }
  Files next(dir.Path(), log);
  EXPECT_TRUE(next.LockDataDir(error)) << error;
}

TEST_F(DurableFilesTest, ALinkWithDotDotAfterALinkedFolderIsWrittenWhereItIsRead) {
  // The system resolves "sub" first and ".." from where it leads; by text,
  // "sub/.." would vanish and the writes would land in the data folder.
  TempDir elsewhere;
  fs::create_directory(elsewhere.Path() / "deep");
  std::ofstream(elsewhere.Path() / "real.lexsav") << "old";
  fs::create_directory_symlink(elsewhere.Path() / "deep", PathOf("sub"));
  // By the system, sub leads to elsewhere/deep, ".." from there is elsewhere, and the file is
  // elsewhere/real.lexsav. By text the same link would give real.lexsav in the data folder.
  fs::create_symlink("sub/../real.lexsav", PathOf("save.lexsav"));
  ASSERT_EQ(files.ReadAll(PathOf("save.lexsav")), "old");
  EXPECT_EQ(fs::path(files.WriteTarget(PathOf("save.lexsav"))), fs::canonical(elsewhere.Path() / "real.lexsav"));
  ASSERT_TRUE(files.ReplaceAtomic(PathOf("save.lexsav"), "new"));
  EXPECT_EQ(files.ReadAll(PathOf("save.lexsav")), "new");
  EXPECT_EQ(Bytes(elsewhere.Path() / "real.lexsav"), "new");
  EXPECT_TRUE(fs::is_symlink(PathOf("save.lexsav")));
  // This is where a write resolved by text would have landed.
  EXPECT_FALSE(fs::exists(PathOf("real.lexsav")));
}

TEST_F(DurableFilesTest, AReplaceKeepsThePermissionBitsOfTheFileItReplaces) {
  TempDir elsewhere;
  struct Case {
    const char* name;
    fs::path file;       // replaced through `path`
    std::string path;
    mode_t mode;         // 0: no file there before
    mode_t expected;
  };
  const fs::path linked = elsewhere.Path() / "synced.lexsav";
  // The link dangles at first; the loop creates its target when it writes c.file, before the
  // replace goes through the link.
  fs::create_symlink(linked, PathOf("linked.lexsav"));
  const std::vector<Case> cases{
      {"PrivateFile", PathOf("private"), PathOf("private"), 0600, 0600},
      {"GroupReadable", PathOf("group"), PathOf("group"), 0640, 0640},
      {"LinkedPrivateFile", linked, PathOf("linked.lexsav"), 0600, 0600},
      {"NewFile", PathOf("new"), PathOf("new"), 0, 0644},
  };
  for (const Case& c : cases) {
    if (c.mode != 0) {
      std::ofstream(c.file) << "old";
      // The mode of a file made by the stream depends on the umask, so chmod sets the exact bits
      // to be kept.
      ASSERT_EQ(::chmod(c.file.c_str(), c.mode), 0);
    }
    ASSERT_TRUE(files.ReplaceAtomic(c.path, "new")) << c.name;
    struct stat st {};
    ASSERT_EQ(::stat(c.file.c_str(), &st), 0) << c.name;
    // The mask drops the file type, which st_mode also carries, and leaves the permission, set-id
    // and sticky bits.
    EXPECT_EQ(st.st_mode & 07777, c.expected) << c.name;
    EXPECT_EQ(Bytes(c.file), "new") << c.name;
  }
}

TEST_F(DurableFilesTest, OnlyTheGamesOwnTemporariesGo) {
  // The save is a link into a folder that other programs write too (a synced
  // folder): there only names the game's replaces make are removed. The data
  // folder is the game's own, so there the names of older versions go as well.
  TempDir elsewhere;
  std::ofstream(elsewhere.Path() / "kept.lexsav") << "save";
  fs::create_symlink(elsewhere.Path() / "kept.lexsav", PathOf("save.lexsav"));
  struct Entry {
    fs::path path;
    bool removed;
  };
  const fs::path data = dir.Path();
  const fs::path other = elsewhere.Path();
  // A temporary's name is a dot, the file's name, the marker and exactly six characters: in the
  // linked folder Qw3rty goes, while Qw3rty7 and Qw3 stay. The prefix there comes from the target,
  // kept.lexsav, not from the link. The older ".tmp." form goes only in the data folder, where its
  // ending may have another length, as Zz9 shows. The set-aside copies have no leading dot and
  // stay.
  const std::vector<Entry> entries{
      {data / ".save.lexsav.photowords-tmp.Ab12Cd", true},
      {data / ".save.lexsav.unreadable-20261224T101500Z-001.photowords-tmp.xY9zQ1", true},
      {data / ".save.lexsav.tmp.abc123", true},
      {data / ".save.lexsav.tmp.Zz9", true},
      {data / ".save.lexsav.unreadable-20261224T101500Z-001.tmp.k1ll3d", true},
      {data / ".other.tmp.abc", false},
      {data / "save.lexsav.unreadable-20261224T000000Z-001", false},
      {other / ".kept.lexsav.photowords-tmp.Qw3rty", true},
      {other / ".kept.lexsav.tmp.abc123", false},
      {other / ".kept.lexsav.photowords-tmp.Qw3rty7", false},
      {other / ".kept.lexsav.photowords-tmp.Qw3", false},
      {other / ".notes.photowords-tmp.Qw3rty", false},
  };
  for (const Entry& e : entries) std::ofstream(e.path) << "x";
  // "Folder" has six characters, so the name fits the pattern; only its being a directory keeps
  // it.
  fs::create_directory(data / ".save.lexsav.photowords-tmp.Folder");
  int removed = 0;
  for (const Entry& e : entries) removed += e.removed;
  // The count returned must match the entries marked true, six here, so the directory must not be
  // counted either.
  EXPECT_EQ(files.RemoveStaleTemporaries(PathOf("save.lexsav")), removed);
  for (const Entry& e : entries) EXPECT_EQ(fs::exists(e.path), !e.removed) << e.path;
  EXPECT_TRUE(fs::is_directory(data / ".save.lexsav.photowords-tmp.Folder"));
  EXPECT_EQ(Bytes(elsewhere.Path() / "kept.lexsav"), "save");
}

TEST_F(DurableFilesTest, AReadIsBoundedAndTakesOnlyPlainFiles) {
  std::ofstream(PathOf("sixteen")) << "0123456789abcdef";
  std::string cause;
  // The limit is inclusive: 16 bytes pass with a limit of 16 and are refused with 15, with no
  // shortened text returned.
  EXPECT_EQ(files.ReadAll(PathOf("sixteen"), &cause, 16), "0123456789abcdef");
  EXPECT_EQ(files.ReadAll(PathOf("sixteen"), &cause, 15), std::nullopt);
  EXPECT_EQ(cause, "it is larger than 15 bytes");
  {
    testing_support::FifoGuard fifo(PathOf("fifo"));
    // Opening a fifo for reading normally blocks until a writer comes, so ReadAll has to turn it
    // down without waiting.
    EXPECT_EQ(files.ReadAll(PathOf("fifo"), &cause), std::nullopt);
    EXPECT_FALSE(fifo.Stalled()) << "a read waited on a fifo";
    EXPECT_EQ(cause, "it is not a plain file");
  }
  fs::create_directory(PathOf("folder"));
  EXPECT_EQ(files.ReadAll(PathOf("folder"), &cause), std::nullopt);
  EXPECT_EQ(cause, "it is a folder");
  EXPECT_EQ(files.ReadAll(PathOf("missing"), &cause), std::nullopt);
  // The failed reads above report through the return value and cause alone; telling the player or
  // the log is left to the caller.
  EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
