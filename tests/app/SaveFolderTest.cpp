// The real binary on save folders in trouble: a second game, a killed write's leftovers, a damaged or unreadable save, a full disk, and --level on the player's own folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>

#include <engine/Unicode.h>

#include "EngineFixture.h"
#include "GameHooks.h"
#include "Processes.h"
#include "StorageFaults.h"
#include "progress/NrbfWriter.h"
#include "progress/SaveDecoder.h"
#include "progress/SaveValue.h"
#include "progress/SavesXMLLogic.h"
#include "progress/StorageNotice.h"
#include "state/Translation.h"

namespace {

namespace fs = std::filesystem;
using testing_support::RunCommand;
using testing_support::ShellQuote;
using testing_support::TempDir;

std::string Bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class SaveFolderTest : public ::testing::Test {
 protected:
  // A headless run of the game on the fixture levels with `data` as its save folder.
  // `runAs` goes before the program (a command that changes the user).
  testing_support::CommandOutcome Play(const fs::path& folder, const std::string& script,
                                       std::vector<std::string> args = {}, const std::string& runAs = "") {
    std::ofstream(work.Path() / "run.txt") << script;
    std::string cmd = "cd " + ShellQuote(work.Path().string()) + " && " + runAs + ShellQuote(PW_PHOTOWORDS) +
                      " --headless --resources " + ShellQuote((testing_support::FixturesDir() / "resources").string()) +
                      " --data-dir " + ShellQuote(folder.string()) + " --script run.txt";
    for (const auto& a : args) cmd += " " + ShellQuote(a);
    return RunCommand(cmd);
  }
  fs::path Save(const fs::path& folder) { return folder / "save.lexsav"; }

  TempDir work;
  TempDir data;
};

TEST_F(SaveFolderTest, ASecondGameOnTheSameFolderIsRefused) {
  const int fd = ::open(data.Path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  const auto refused = Play(data.Path(), "wait 0.1\n");
  EXPECT_EQ(refused.exitCode, 1) << refused.output;
  EXPECT_NE(refused.output.find("another game is already running on the data folder"), std::string::npos)
      << refused.output;
  EXPECT_FALSE(fs::exists(Save(data.Path()))) << "the refused game wrote nothing";
  ::close(fd);
  const auto alone = Play(data.Path(), "wait 0.1\n");
  EXPECT_EQ(alone.exitCode, 0) << alone.output;
  EXPECT_TRUE(fs::exists(Save(data.Path())));
}

TEST_F(SaveFolderTest, WhatAKilledWriteLeftIsRemovedAtStart) {
  ASSERT_EQ(Play(data.Path(), "wait 0.1\n").exitCode, 0);
  // A replace of the save and one of a copy kept aside, by this version and by older ones.
  const std::vector<fs::path> leftovers{
      data.Path() / ".save.lexsav.photowords-tmp.k1ll3d",
      data.Path() / ".save.lexsav.tmp.k1ll3d",
      data.Path() / ".save.lexsav.unreadable-20261224T101500Z-001.photowords-tmp.k1ll3d",
      data.Path() / ".save.lexsav.unreadable-20261224T101500Z-001.tmp.k1ll3d",
      // The reward ledger's and the advert stand-in's record.
      data.Path() / ".rewards.ledger.photowords-tmp.k1ll3d",
      data.Path() / ".localads.rewards.photowords-tmp.k1ll3d",
  };
  for (const auto& leftover : leftovers) std::ofstream(leftover) << "half a save";
  const auto o = Play(data.Path(), "wait 0.1\n");
  EXPECT_EQ(o.exitCode, 0) << o.output;
  for (const auto& leftover : leftovers) EXPECT_FALSE(fs::exists(leftover)) << leftover;
  EXPECT_TRUE(fs::exists(Save(data.Path())));
}

TEST_F(SaveFolderTest, ASaveWithADamagedRootClassNameIsKeptAsideBeforeAnythingIsWritten) {
  SavesValuesData record;
  record.lanindex = 0;
  record.coins = 777;
  std::string bytes = NrbfWriter::Write(record);
  const size_t at = bytes.find("SavesValuesData");
  ASSERT_NE(at, std::string::npos);
  bytes[at + 3] ^= 0x01;  // one flipped bit in the class name
  std::ofstream(Save(data.Path()), std::ios::binary) << bytes;

  const auto o = Play(data.Path(), "wait 1\n");
  EXPECT_EQ(o.exitCode, 0) << o.output;
  const auto copies = SavesXMLLogic::KeptCopies(Save(data.Path()).string());
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(Bytes(copies[0]), bytes);
  EXPECT_NE(o.output.find("its bytes are kept in " + copies[0]), std::string::npos) << o.output;
}

TEST_F(SaveFolderTest, AnUnreadableSaveIsLeftAsItIsAndThePlayerIsTold) {
  fs::create_directory(Save(data.Path()));
  const auto o = Play(data.Path(),
                      "wait 1\n"
                      "expect StorageNotice/Strip/Message " +
                          engine::Utf16ToUtf8(StorageNotice::m_saveUnreadable[0]) + "\n");
  EXPECT_EQ(o.exitCode, 0) << o.output;
  EXPECT_TRUE(fs::is_directory(Save(data.Path())));
  EXPECT_TRUE(fs::is_empty(Save(data.Path())));
}

TEST_F(SaveFolderTest, ASaveWithoutReadPermissionIsLeftAsItIsAndThePlayerIsTold) {
  // Root reads through permissions, so as root the game runs as nobody.
  std::string runAs;
  fs::permissions(data.Path(), fs::perms::all);  // the folder itself takes writes
  if (::geteuid() == 0) {
    if (RunCommand("command -v setpriv").exitCode != 0) GTEST_SKIP() << "running the game as another user needs setpriv";
    runAs = testing_support::kAsNobody;
    std::ofstream(work.Path() / "run.txt").flush();
    fs::permissions(work.Path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    fs::permissions(work.Path() / "run.txt", fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
    const std::string out = testing_support::FirstOutOfReach(
        runAs, {PW_PHOTOWORDS},
        {(testing_support::FixturesDir() / "resources").string(), std::string(PW_ASSETS_DIR) + "/fonts",
         (work.Path() / "run.txt").string(), data.Path().string()});
    // The game reads its fonts from the checkout, wherever it is, so a copy would not help.
    if (!out.empty()) GTEST_SKIP() << "user nobody cannot reach " << out << " (is the checkout in a private folder?)";
  }
  SavesValuesData record;
  record.lanindex = 1;
  record.coins = 4321;
  const std::string bytes = NrbfWriter::Write(record);
  std::ofstream(Save(data.Path()), std::ios::binary) << bytes;
  fs::permissions(Save(data.Path()), fs::perms::none);

  const auto o = Play(data.Path(),
                      "wait 1\n"
                      "expect StorageNotice/Strip/Message " +
                          engine::Utf16ToUtf8(StorageNotice::m_saveUnreadable[0]) + "\n",
                      {"--language", "0"}, runAs);  // storing the language is a write
  fs::permissions(Save(data.Path()), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(o.exitCode, 0) << o.output;
  EXPECT_EQ(Bytes(Save(data.Path())), bytes) << "written over";
  EXPECT_NE(o.output.find("Save file cannot be read (Permission denied)"), std::string::npos) << o.output;
}

TEST_F(SaveFolderTest, OnAFullDiskTheNoticeShowsInThePlayersLanguageAndTheFileStaysWhole) {
  testing_support::TinyFilesystem tiny(128);
  if (!tiny.Mounted()) GTEST_SKIP() << tiny.SkipReason();
  // The first start writes the save from the level select; opening the
  // level's play scene later deals its words and must write.
  ASSERT_EQ(Play(tiny.Path(), "wait 0.1\n", {"--scene", "2", "--language", "2"}).exitCode, 0);
  const std::string before = Bytes(Save(tiny.Path()));
  ASSERT_TRUE(tiny.Fill());
  const auto o = Play(tiny.Path(),
                      "wait 3\n"
                      "expect StorageNotice/Strip/Message " +
                          engine::Utf16ToUtf8(StorageNotice::m_storageFull[2]) +
                          "\n"
                          "tap ReglasPanel/Card/OkButton\n"
                          "wait 1\n"
                          "tap TilePool/Buttontext[0]\n"
                          "expect TopBar/LevelText " +
                          engine::Utf16ToUtf8(Translation::m_level[2]) + " 1\n",
                      {"--scene", "3"});
  EXPECT_EQ(o.exitCode, 0) << o.output;
  EXPECT_EQ(Bytes(Save(tiny.Path())), before) << "the last whole save stays";
  EXPECT_NE(o.output.find(std::string(SavesXMLLogic::kNotFound) + ": No space left on device"), std::string::npos)
      << o.output;
}

TEST_F(SaveFolderTest, UnderAFileSizeLimitTheNoticeShowsAndTheGamePlaysOn) {
  // No file of the game may grow at all: the first save is refused (EFBIG),
  // where the signal the system sends for it would end the game.
  const auto o = Play(data.Path(),
                      "wait 1\n"
                      "expect StorageNotice/Strip/Message " +
                          engine::Utf16ToUtf8(StorageNotice::m_storageRefused[0]) + "\n",
                      {"--language", "0"}, "ulimit -f 0 && ");
  EXPECT_EQ(o.exitCode, 0) << o.output;
  EXPECT_NE(o.output.find(std::string(SavesXMLLogic::kNotFound) + ": File too large"), std::string::npos) << o.output;
  EXPECT_FALSE(fs::exists(Save(data.Path())));
}

TEST_F(SaveFolderTest, HeadlessFoldersThatKilledRunsLeftAreRemoved) {
  // Headless runs without --data-dir play in a folder of their own under TMPDIR.
  const fs::path temp = work.Path() / "tmp";
  fs::create_directory(temp);
  auto folder = [&](const std::string& name, bool old) {
    fs::create_directory(temp / name);
    std::ofstream(temp / name / "save.lexsav") << "a save";
    if (old) fs::last_write_time(temp / name, fs::file_time_type::clock::now() - std::chrono::hours(2));
    return temp / name;
  };
  folder("photowords-headless-1", true);               // a killed run's
  const fs::path live = folder("photowords-headless-2", true);  // a run that still plays
  folder("photowords-headless-3", false);              // a run that has not locked it yet
  folder("photowords-other-4", true);                  // not a headless run's
  const int fd = ::open(live.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  std::ofstream(work.Path() / "run.txt") << "wait 0.1\n";
  const auto o = RunCommand("cd " + ShellQuote(work.Path().string()) + " && TMPDIR=" + ShellQuote(temp.string()) + " " +
                            ShellQuote(PW_PHOTOWORDS) + " --headless --resources " +
                            ShellQuote((testing_support::FixturesDir() / "resources").string()) + " --script run.txt");
  ::close(fd);
  EXPECT_EQ(o.exitCode, 0) << o.output;
  std::set<std::string> left;
  for (const auto& e : fs::directory_iterator(temp)) left.insert(e.path().filename().string());
  EXPECT_EQ(left, (std::set<std::string>{"photowords-headless-2", "photowords-headless-3", "photowords-other-4"}))
      << "the run's own folder goes at its end";
}

// What a test that runs the game as another user checks first, so that a
// checkout in a private folder makes it skip, not fail.
TEST(ReachTest, WhatAnotherUserCannotUseIsNamed) {
  if (::geteuid() != 0 || RunCommand("command -v setpriv").exitCode != 0) {
    GTEST_SKIP() << "changing the user needs root and setpriv";
  }
  TempDir top;
  fs::permissions(top.Path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  const fs::path open = top.Path() / "open";
  const fs::path home = top.Path() / "home";  // a private folder
  for (const fs::path& folder : {open, home}) {
    fs::create_directory(folder);
    fs::copy_file("/bin/true", folder / "game");
    std::ofstream(folder / "font") << "x";
  }
  fs::permissions(open, fs::perms::owner_all | fs::perms::group_all | fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(home, fs::perms::owner_all);
  std::ofstream(open / "secret") << "x";
  fs::permissions(open / "secret", fs::perms::owner_read | fs::perms::owner_write);
  using testing_support::FirstOutOfReach;
  using testing_support::kAsNobody;
  EXPECT_EQ(FirstOutOfReach(kAsNobody, {(open / "game").string()}, {open.string(), (open / "font").string()}), "");
  EXPECT_EQ(FirstOutOfReach(kAsNobody, {(home / "game").string()}, {open.string()}), (home / "game").string());
  EXPECT_EQ(FirstOutOfReach(kAsNobody, {}, {(open / "font").string(), (home / "font").string()}), (home / "font").string());
  EXPECT_EQ(FirstOutOfReach(kAsNobody, {}, {home.string()}), home.string());
  EXPECT_EQ(FirstOutOfReach(kAsNobody, {}, {(open / "secret").string()}), (open / "secret").string());
  EXPECT_EQ(FirstOutOfReach("", {(home / "game").string()}, {home.string()}), "") << "root itself reaches it all";
}

// --level on the player's own folder: only the level in progress.
struct LevelCase {
  const char* name;
  bool playersFolder;
  int level;
  bool opens;
};

class LevelOptionTest : public ::testing::TestWithParam<LevelCase> {};

TEST_P(LevelOptionTest, AnotherLevelIsRefusedOnlyOnThePlayersFolder) {
  TempDir folder;
  engine::Engine e({folder.Path(), testing_support::FixturesDir() / "resources", 1});
  e.log.SetCapture(true);
  SaveValue record(e);
  record.lanindex = 0;
  record.progress_ended_levels[0] = 2;
  record.ValueSave();
  const std::string saved = Bytes(folder.Path() / "save.lexsav");
  app::GameOptions options;
  options.level = GetParam().level;
  options.playersFolder = GetParam().playersFolder;
  std::string error;
  EXPECT_EQ(app::OpenSaveFolder(e, options, error), GetParam().opens) << error;
  if (!GetParam().opens) {
    EXPECT_NE(error.find("--level " + std::to_string(GetParam().level) + ": the level in progress is 2"),
              std::string::npos)
        << error;
  }
  EXPECT_EQ(Bytes(folder.Path() / "save.lexsav"), saved);
}

INSTANTIATE_TEST_SUITE_P(Cases, LevelOptionTest,
                         ::testing::Values(LevelCase{"PlayersFolderOtherLevel", true, 3, false},
                                           LevelCase{"PlayersFolderEarlierLevel", true, 0, false},
                                           LevelCase{"PlayersFolderLevelInProgress", true, 2, true},
                                           LevelCase{"TestFolderOtherLevel", false, 3, true},
                                           LevelCase{"PlayersFolderNoLevelGiven", true, -1, true}),
                         [](const auto& named) { return std::string(named.param.name); });

}  // namespace
