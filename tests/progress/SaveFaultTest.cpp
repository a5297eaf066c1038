// A save file that is there but cannot be used, writes the disk refuses, and decoded values no game writes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <engine/Unicode.h>

#include "EngineFixture.h"
#include "SaveRecords.h"
#include "StorageFaults.h"
#include "progress/NrbfWriter.h"
#include "progress/SaveDecoder.h"
#include "progress/SaveValue.h"
#include "progress/SavesXMLLogic.h"
#include "state/Translation.h"

namespace {

namespace fs = std::filesystem;
using engine::LogLevel;
using engine::StorageFault;

// Puts files, links, folders and fifos at the save's place, lets the save code load them and write
// over them, then compares both the bytes on disk and the error log. The fixture's engine holds
// the state of one run, so a second SaveValue on the same engine sees progress the disk did not
// take, while Restart makes a fresh engine on the same folder. Each test sets up the disk before
// the first load, because that load decides whether later writes may reach the file. The
// parameterised suites further down check how odd decoded values and hint entries are read.
std::string Bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary, so it is flushed and closed at the end of the statement and the bytes
// can be read by the next one. An existing file is emptied first, and a link is followed to its
// target.
void Write(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// Adds to the engine fixture the path of the save and a way to start a second engine beside E().
class SaveFaultTest : public testing_support::EngineFixture {
 protected:
  // Asked of the save code itself, so the tests plant their files exactly where a load will look.
  std::string SavePath() { return SavesXMLLogic::Path(E().files); }
  // A second game on the same folder, as after a restart.
  std::unique_ptr<engine::Engine> Restart() {
    // Only the data folder is shared with E(). What an engine remembers in memory, such as a path
    // it must not write, does not carry over to the new one.
    auto e = std::make_unique<engine::Engine>(
        engine::EngineConfig{E().files.DataDir(), testing_support::FixturesDir() / "resources", 1});
    // Each engine has a log of its own, so capture has to be switched on again here.
    e->log.SetCapture(true);
    return e;
  }
};

// Something is at the save's place that cannot be read as a file.
struct UnreadableCase {
  // Becomes the end of the generated test name, so it may hold only letters, digits and
  // underscores.
  const char* name;
  // Creates the obstacle at the given path; it runs before the first load.
  std::function<void(const std::string& path)> make;
  // Tells after the write attempts whether the same kind of obstacle is still there.
  std::function<bool(const std::string& path)> untouched;
  // A fragment that the single logged error must contain.
  const char* reason;
};

class UnreadableSaveTest : public SaveFaultTest, public ::testing::WithParamInterface<UnreadableCase> {};

// The numbers run 555, then 575 after adding 20. The first is never on disk, so a record that
// shows 575 can only have got it from what the engine holds in memory.
TEST_P(UnreadableSaveTest, IsNeverWrittenOverAndTheGamePlaysOnInMemory) {
  const UnreadableCase& c = GetParam();
  // Made before the SaveValue exists, so nothing in the record can come from an earlier good file.
  c.make(SavePath());
  SaveValue save(E());
  save.coins = 555;
  const auto read = SavesXMLLogic::LoadSave(E());
  EXPECT_EQ(read.outcome, SavesXMLLogic::Outcome::Unreadable);
  // This has to stop the test when it fails, because the next line reads the first error by index.
  ASSERT_EQ(E().log.Texts(LogLevel::Error).size(), 1u);
  EXPECT_TRUE(E().log.ContainsError(c.reason)) << E().log.Texts(LogLevel::Error)[0];
  save.LoadSave();
  EXPECT_EQ(save.coins, 555) << "the record keeps its values";

  save.PlusCoins(20);
  // Checked after PlusCoins, which is the step that would have replaced the obstacle.
  EXPECT_TRUE(c.untouched(SavePath())) << "written over";
  EXPECT_EQ(SaveValue(E()).ShowCoins(), u"575") << "another record sees the progress held in memory";
  ASSERT_TRUE(E().files.Fault());
  EXPECT_EQ(E().files.Fault()->kind, StorageFault::Kind::Unreadable);
  // A count of zero also rules out a write that went to some other name in the data folder.
  EXPECT_EQ(E().files.DurableWrites(), 0);
  EXPECT_EQ(E().log.Texts(LogLevel::Error).size(), 1u) << "told once, not at every reload and write";
}

// The link case also checks that its missing target stays missing: a write that followed the link
// would create that target and leave the link itself in place, so looking at the link alone would
// not notice it.
INSTANTIATE_TEST_SUITE_P(
    Places, UnreadableSaveTest,
    ::testing::Values(
        UnreadableCase{"Folder", [](const std::string& p) { fs::create_directory(p); },
                       [](const std::string& p) { return fs::is_directory(p); }, "it is a folder"},
        UnreadableCase{"DanglingLink", [](const std::string& p) { fs::create_symlink(p + ".gone", p); },
                       [](const std::string& p) { return fs::is_symlink(p) && !fs::exists(p + ".gone"); },
                       "a link that leads nowhere"},
        UnreadableCase{"Fifo", [](const std::string& p) { ::mkfifo(p.c_str(), 0600); },
                       [](const std::string& p) { return fs::is_fifo(p); }, "not a plain file"}),
    [](const auto& named) { return std::string(named.param.name); });

// The file holds a good record and only its permission bits stand in the way. ValueSave would
// replace it with the values of a record that never got to read it.
TEST_F(SaveFaultTest, AFileWithoutReadPermissionIsNeverWrittenOver) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads through permissions; this case needs an ordinary user";
  Write(SavePath(), NrbfWriter::Write(testing_support::FullRecord()));
  // Read while the file can still be opened; the comparison at the end likewise waits until the
  // permission is given back.
  const std::string before = Bytes(SavePath());
  ::chmod(SavePath().c_str(), 0);
  SaveValue save(E());
  save.LoadSave();
  save.ValueSave();
  ::chmod(SavePath().c_str(), 0600);
  EXPECT_EQ(Bytes(SavePath()), before);
  EXPECT_TRUE(E().log.ContainsError("Permission denied"));
}

// The load must first keep a copy of bytes it cannot decode before the save may be replaced. Here
// the copy fails, so the write after it has to leave the file alone.
TEST_F(SaveFaultTest, ABrokenFileThatCannotBeCopiedStaysUnwritten) {
  // Larger than any file this process may make, so the copy fails as on a full disk.
  std::string broken(4096, '\x7f');
  // Written before the limit is set, as 4096 bytes would not fit under the limit of 1024 either.
  Write(SavePath(), broken);
  {
    testing_support::FileSizeLimit limit(1024);
    SaveValue save(E());
    save.coins = 9;
    // The order matters: the load finds the damage and fails to copy it, and only then does
    // ValueSave meet a path marked as not to be written.
    save.LoadSave();
    save.ValueSave();
  }
  EXPECT_EQ(Bytes(SavePath()), broken);
  EXPECT_TRUE(SavesXMLLogic::KeptCopies(SavePath()).empty());
  EXPECT_TRUE(E().log.ContainsError("keeping a copy of its bytes failed"));
  EXPECT_TRUE(E().files.IsKeptUnwritten(SavePath()));
  // Later in the same run, with room again, it still stays: it was never kept.
  SaveValue(E()).PlusCoins(1);
  EXPECT_EQ(Bytes(SavePath()), broken);
}

// The same rule as in the test before, but with a disk that is really full, so the logged reason
// is the system's own text for that condition.
TEST_F(SaveFaultTest, OnAFullDiskABrokenFileStaysWhereItIsUnwritten) {
  testing_support::TinyFilesystem tiny(64);
  if (!tiny.Mounted()) GTEST_SKIP() << tiny.SkipReason();
  const std::string broken(8192, '\x42');
  // The broken save goes in before Fill takes the remaining room; the other way round there would
  // be no space for it.
  Write(tiny.Path() / "save.lexsav", broken);
  ASSERT_TRUE(tiny.Fill());
  // An engine of its own is needed because E() works on another data folder.
  engine::Engine onTiny({tiny.Path(), testing_support::FixturesDir() / "resources", 1});
  onTiny.log.SetCapture(true);
  SaveValue save(onTiny);
  save.LoadSave();
  tiny.Free();  // room again: still the file is not written over in this run
  save.PlusCoins(3);
  EXPECT_EQ(Bytes(tiny.Path() / "save.lexsav"), broken);
  EXPECT_TRUE(SavesXMLLogic::KeptCopies((tiny.Path() / "save.lexsav").string()).empty());
  EXPECT_TRUE(onTiny.log.ContainsError("keeping a copy of its bytes failed: No space left on device"));
  // A record starts with 100 coins, and the 3 added are held in memory: 100 + 3 = 103.
  EXPECT_EQ(SaveValue(onTiny).ShowCoins(), u"103") << "the game plays on in memory";
}

// Each round plants different bytes and loads them with a new engine, so each round yields a copy
// of its own. Three rounds more than the bound force the three oldest copies out.
TEST_F(SaveFaultTest, KeptCopiesHaveNamesOfTheirOwnAndTheirNumberIsBounded) {
  const size_t runs = SavesXMLLogic::kMaxKeptCopies + 3;
  for (size_t k = 0; k < runs; ++k) {
    Write(SavePath(), "broken save number " + std::to_string(k));
    // A new engine per round stands for a new start of the game, with nothing remembered about the
    // file from the round before.
    auto run = Restart();
    SaveValue(*run).LoadSave();
  }
  const auto copies = SavesXMLLogic::KeptCopies(SavePath());
  ASSERT_EQ(copies.size(), SavesXMLLogic::kMaxKeptCopies);
  // The rounds are quick enough to fall within one second, so the time stamp alone would not keep
  // the names apart; the three digits at the end do.
  const std::regex name(R"(save\.lexsav\.unreadable-\d{8}T\d{6}Z-\d{3})");
  for (const auto& copy : copies) EXPECT_TRUE(std::regex_match(fs::path(copy).filename().string(), name)) << copy;
  // The oldest went; the newest are there, oldest first.
  for (size_t k = 0; k < copies.size(); ++k) {
    // With three copies pruned, index 0 must hold "broken save number 3", index 1 number 4, and so
    // on up to the last round.
    EXPECT_EQ(Bytes(copies[k]), "broken save number " + std::to_string(runs - copies.size() + k));
  }
}

// The result must be 321 + 9 = 330, which shows that the write built on the values behind the link
// and not on the 100 coins of a new record.
TEST_F(SaveFaultTest, ALinkedSaveIsReadAndWrittenThroughItsLink) {
  // A player who keeps the save in a folder of its own (a synced one): the
  // link stays, the file keeps its permissions, and what other programs keep
  // beside it stays too.
  testing_support::TempDir elsewhere;
  const fs::path target = elsewhere.Path() / "kept.lexsav";
  SavesValuesData start;
  start.coins = 321;
  Write(target, NrbfWriter::Write(start));
  ::chmod(target.c_str(), 0600);
  // Named like a temporary file for the target, so a clean-up that goes by name alone would remove
  // it.
  const fs::path lookalike = elsewhere.Path() / ".kept.lexsav.tmp.Ab12Cd";
  Write(lookalike, "another program's file");
  fs::create_symlink(target, SavePath());
  // Called before the record is made, so the lookalike has to survive the opening as well as the
  // write.
  SavesXMLLogic::Open(E());
  SaveValue save(E());
  save.PlusCoins(9);
  EXPECT_TRUE(fs::is_symlink(SavePath()));
  // Decodes the target by its own path. Reading through the save's path would give the same answer
  // if the link had been replaced by a plain file.
  const auto onDisk = SaveDecoder::Decode(Bytes(target));
  ASSERT_EQ(onDisk.outcome, SaveDecoder::Outcome::Record);
  EXPECT_EQ(onDisk.data.coins, 330);
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  // The mask drops the file type bits that st_mode also carries.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(Bytes(lookalike), "another program's file");
}

// The loop runs two rounds more than the bound, so pruning has to happen too, and it must work in
// the link's folder rather than in the target's.
TEST_F(SaveFaultTest, CopiesOfALinkedSaveAreKeptAndPrunedInTheDataFolder) {
  testing_support::TempDir elsewhere;
  const fs::path target = elsewhere.Path() / "kept.lexsav";
  fs::create_symlink(target, SavePath());
  // Counts the entries beside the target; stray copies and temporary files would both raise it.
  auto inElsewhere = [&] { return std::distance(fs::directory_iterator(elsewhere.Path()), fs::directory_iterator()); };
  // Damaged, then far too large: each time a copy goes into the data folder,
  // and the count there stays within its bound.
  for (size_t k = 0; k < SavesXMLLogic::kMaxKeptCopies + 2; ++k) {
    Write(target, "broken save number " + std::to_string(k));
    // Odd rounds grow the file past the size limit. The added part is a hole, so it takes hardly
    // any disk space, and adding k gives each large file a size of its own.
    if (k % 2 == 1) fs::resize_file(target, SavesXMLLogic::kMaxFileSize + 1 + k);  // sparse
    auto run = Restart();
    SaveValue save(*run);
    save.LoadSave();
    save.PlusCoins(1);
    // The copy succeeded, so this time the path is free for writing and PlusCoins may replace the
    // damaged bytes.
    EXPECT_FALSE(run->files.IsKeptUnwritten(SavePath())) << k;
    EXPECT_EQ(inElsewhere(), 1) << "only the save itself beside the target";
    const auto written = SaveDecoder::Decode(Bytes(target));
    EXPECT_EQ(written.outcome, SaveDecoder::Outcome::Record) << "the next write goes through the link";
  }
  EXPECT_TRUE(fs::is_symlink(SavePath()));
  const auto copies = SavesXMLLogic::KeptCopies(SavePath());
  ASSERT_EQ(copies.size(), SavesXMLLogic::kMaxKeptCopies);
  // The folder is compared with that of the link, not with the one the link leads to.
  for (const auto& copy : copies) EXPECT_EQ(fs::path(copy).parent_path(), fs::path(SavePath()).parent_path());
  // The last round has k = kMaxKeptCopies + 1, which gives this size. It matches only if that
  // round is odd and so grows the file, which means that kMaxKeptCopies has to be even.
  EXPECT_EQ(fs::file_size(copies.back()), SavesXMLLogic::kMaxFileSize + 1 + SavesXMLLogic::kMaxKeptCopies + 1);
}

// Opening a fifo for reading normally blocks until somebody writes to it. Looking for an earlier
// copy with the same bytes must therefore skip entries that are not plain files.
TEST_F(SaveFaultTest, KeptCopiesAreComparedWithoutWaitingOnWhatIsNoFile) {
  const std::string broken = "a damaged save";
  Write(SavePath(), broken);
  const std::string stem = SavePath() + std::string(SavesXMLLogic::kKeptCopyInfix) + "20260101T000000Z-";
  Write(stem + "001", broken + " and more");  // another size: not the same bytes
  // The guard records whether anything got stuck on the fifo, so a wrong open shows up as a failed
  // expectation.
  testing_support::FifoGuard fifo(stem + "002");
  const auto read = SavesXMLLogic::LoadSave(E());
  EXPECT_FALSE(fifo.Stalled()) << "the start waited on a fifo named like a kept copy";
  EXPECT_EQ(read.outcome, SavesXMLLogic::Outcome::Undecodable);
  const auto copies = SavesXMLLogic::KeptCopies(SavePath());
  // The two planted entries and the new copy. The fifo is listed because its name fits, even
  // though its content is never compared.
  ASSERT_EQ(copies.size(), 3u);
  EXPECT_EQ(Bytes(copies.back()), broken) << "a copy of its own";
  EXPECT_TRUE(E().log.ContainsError("its bytes are kept in " + copies.back()));
}

// Coins go from 100 to 105 and 112 while the disk refuses, then to 113 once it has room. One
// successful write carries the whole sum, so the failed ones need no replay.
TEST_F(SaveFaultTest, WritesTheDiskRefusesAreHeldToldOnceAndLandLater) {
  // Leaves a good file on disk before the limit applies, so there is something the refused writes
  // could damage.
  SaveValue(E()).ValueSave();
  const std::string before = Bytes(SavePath());
  {
    testing_support::FileSizeLimit limit(64);  // smaller than any save file
    SaveValue hint(E());
    hint.PlusCoins(5);
    // Made after the first refused write, so its 7 coins must be added to the held 105 and not to
    // the 100 on disk.
    SaveValue other(E());
    other.PlusCoins(7);
    EXPECT_EQ(SaveValue(E()).ShowCoins(), u"112") << "progress does not vanish with the failed writes";
    EXPECT_EQ(Bytes(SavePath()), before);
    EXPECT_EQ(E().log.Count(std::string(SavesXMLLogic::kNotFound) + ": File too large"), 1);
    // Together with the count above, this shows that the second refused write added no error of
    // any kind.
    EXPECT_EQ(E().log.Texts(LogLevel::Error).size(), 1u);
  }
  SaveValue(E()).PlusCoins(1);
  const auto onDisk = SaveDecoder::Decode(Bytes(SavePath()));
  ASSERT_EQ(onDisk.outcome, SaveDecoder::Outcome::Record);
  EXPECT_EQ(onDisk.data.coins, 113) << "everything held lands with the next write";
  // The fault is cleared by the write that succeeds, so a later refusal counts as a new one.
  EXPECT_FALSE(E().files.Fault());
}

// A class name comes straight from the file and may hold any bytes, yet the log line that quotes
// it has to remain valid text.
TEST_F(SaveFaultTest, AClassNameThatIsNotUtf8IsLoggedEscaped) {
  std::string bytes = NrbfWriter::Write(testing_support::FullRecord());
  const size_t at = bytes.find("SavesValuesData");
  ASSERT_NE(at, std::string::npos);
  // Two bytes replace two, so the length stored before the name still fits. FF occurs nowhere in
  // UTF-8, and C3 needs a continuation byte after it but gets the letter l.
  bytes.replace(at + 5, 2, "\xFF\xC3");  // "Saves" + two bytes that are no UTF-8 + "luesData"
  Write(SavePath(), bytes);
  const auto read = SavesXMLLogic::LoadSave(E());
  EXPECT_EQ(read.outcome, SavesXMLLogic::Outcome::Foreign);
  const auto errors = E().log.Texts(LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Saves\\xFF\\xC3luesData"), std::string::npos) << errors[0];
  // Bytes that are no valid UTF-8 would not survive the way to UTF-16 and back unchanged.
  EXPECT_EQ(engine::Utf16ToUtf8(engine::Utf8ToUtf16(errors[0])), errors[0]) << "not valid UTF-8";
}

// Values that decode but that no game writes, and what they are read as.
struct OddValue {
  const char* name;
  // Changes a fresh record before it is written to the file.
  std::function<void(SavesValuesData&)> plant;
  // States what the values must read as; it is run on two records that were filled in different
  // ways.
  std::function<void(const SaveValue&)> check;
};

class OddValueTest : public SaveFaultTest, public ::testing::WithParamInterface<OddValue> {};

// The rule has to hold on both ways into a record: its own LoadSave, and Assign from a separately
// loaded snapshot.
TEST_P(OddValueTest, IsReadByItsRuleAndTheFileKeepsItsBytes) {
  SavesValuesData planted = testing_support::FreshRecord();
  GetParam().plant(planted);
  const std::string bytes = NrbfWriter::Write(planted);
  Write(SavePath(), bytes);
  SaveValue save(E());
  save.LoadSave();
  GetParam().check(save);
  const auto snapshot = SavesXMLLogic::LoadSave(E());
  ASSERT_TRUE(snapshot.data);
  // The lambda is called at once and builds the second record, so that check receives a finished
  // SaveValue.
  GetParam().check([&] {
    SaveValue s(E());
    s.Assign(*snapshot.data);
    return s;
  }());
  EXPECT_EQ(Bytes(SavePath()), bytes) << "reading changes nothing on disk";
  // Odd values are not treated as damage, so not even a warning is logged.
  EXPECT_TRUE(E().log.Lines().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Values, OddValueTest,
    ::testing::Values(
        OddValue{"NegativeLevelCount",
                 [](SavesValuesData& d) { d.progress_ended_levels = {-1, INT32_MIN, 3, 0, 0, 0, INT32_MAX}; },
                 [](const SaveValue& s) {
                   // Negative counts become 0, while 3 and INT32_MAX pass through unchanged.
                   EXPECT_EQ(s.progress_ended_levels, (std::array<int32_t, 7>{0, 0, 3, 0, 0, 0, INT32_MAX}));
                 }},
        OddValue{"SolvedMarksOtherThanZero",
                 [](SavesValuesData& d) {
                   // One entry goes into each of the four lists per value, so that the lists of
                   // this language stay equally long.
                   for (int v : {-1, 0, 5, INT32_MIN, -2}) {
                     d.saveInt[1].Add(v);
                     d.bighint[1].Add(v);
                     d.extraLetter[1].Add(u"");
                     d.randomhint[1].Add(u"");
                   }
                 },
                 [](const SaveValue& s) {
                   // The two lists lean opposite ways: 5 and -2 become 0 here but -1 in bighint
                   // below.
                   EXPECT_EQ(s.saveInt[1], (List<int32_t>{-1, 0, 0, 0, 0})) << "only -1 is open";
                   EXPECT_EQ(s.bighint[1], (List<int32_t>{-1, 0, -1, -1, -1})) << "only 0 is used";
                 }}),
    [](const auto& named) { return std::string(named.param.name); });

struct RevealCase {
  const char* name;
  // The stored text: letter positions, each followed by a comma, or the mark for a fully revealed
  // word.
  std::u16string entry;
  std::u16string word;
  // The expected positions, in the order in which they were revealed.
  std::vector<int32_t> letters;
};

class RevealedLettersTest : public ::testing::TestWithParam<RevealCase> {};

// RevealedLetters is static and depends on its two arguments alone, so no engine is needed.
TEST_P(RevealedLettersTest, KeepOnlyTheWordsLettersOnce) {
  EXPECT_EQ(SaveValue::RevealedLetters(GetParam().entry, GetParam().word), GetParam().letters);
}

// Positions count from 0 and include spaces. In ICE CREAM position 3 is the space, so "2,3," gives
// only 2 and the full reveal leaves out 3. From "x,-1,,1a,0," only the last piece is a whole
// number within the word.
INSTANTIATE_TEST_SUITE_P(
    Entries, RevealedLettersTest,
    ::testing::Values(RevealCase{"InRevealOrder", u"3,0,", u"HOUSE", {3, 0}},
                      RevealCase{"RepeatedCountsOnce", u"1,1,1,", u"CAT", {1}},
                      RevealCase{"PastTheWordIgnored", u"2,9,40,", u"CAT", {2}},
                      RevealCase{"OnASpaceIgnored", u"2,3,", u"ICE CREAM", {2}},
                      RevealCase{"GarbageIgnored", u"x,-1,,1a,0,", u"CAT", {0}},
                      RevealCase{"AllRevealedSkipsSpaces", u"2020", u"ICE CREAM", {0, 1, 2, 4, 5, 6, 7, 8}},
                      RevealCase{"Empty", u"", u"CAT", {}}),
    [](const auto& named) { return std::string(named.param.name); });

}  // namespace
