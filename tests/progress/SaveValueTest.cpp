// Tests of the progress record and the save file on disk: operations, reload rules, missing, foreign and broken files, failed writes.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "NrbfBuilder.h"
#include "SaveExpect.h"
#include "SaveRecords.h"
#include "progress/NrbfWriter.h"
#include "progress/SaveDecoder.h"
#include "progress/SaveValue.h"
#include "progress/SavesXMLLogic.h"
#include "state/Translation.h"

namespace {

namespace fs = std::filesystem;
using engine::LogLevel;

class SaveValueTest : public testing_support::EngineFixture {
 protected:
  ~SaveValueTest() override { Translation::languageindex = 0; }

  std::string SavePath() { return SavesXMLLogic::Path(E().files); }

  std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }

  SavesValuesData OnDisk() {
    const auto read = SaveDecoder::Decode(FileBytes(SavePath()));
    EXPECT_EQ(read.outcome, SaveDecoder::Outcome::Record) << read.reason;
    return read.data;
  }

  // A record with values no fresh record has, to see whether a load kept them.
  static void MarkRecord(SaveValue& save) {
    save.coins = 777;
    save.lanindex = 4;
    save.saveInt[4].Add(0);
  }

  static void ExpectMarked(const SaveValue& save) {
    EXPECT_EQ(save.coins, 777);
    EXPECT_EQ(save.lanindex, 4);
    EXPECT_EQ(save.saveInt[4], (List<int32_t>{0}));
  }

  std::vector<fs::path> DataFiles() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(E().files.DataDir())) files.push_back(entry.path().filename());
    return files;
  }
};

TEST_F(SaveValueTest, PathIsTheSaveFileInTheDataDirectory) {
  EXPECT_EQ(SavePath(), (E().files.DataDir() / "save.lexsav").string());
}

TEST_F(SaveValueTest, FreshRecordIsTheFirstSaveFile) {
  SaveValue save(E());
  EXPECT_EQ(save.lanindex, -1);
  EXPECT_EQ(save.coins, 100);
  EXPECT_TRUE(save.sound);
  EXPECT_FALSE(save.rate);
  EXPECT_FALSE(fs::exists(SavePath()));  // construction touches no file
  save.ValueSave();
  testing_support::ExpectSameRecord(OnDisk(), SavesValuesData{});
  EXPECT_TRUE(E().log.Lines().empty());
  // Only the save file itself: the atomic replace leaves no temporary behind.
  EXPECT_EQ(DataFiles(), std::vector<fs::path>{"save.lexsav"});
}

TEST_F(SaveValueTest, DeleteProgressCompletesOnlyTheCurrentLanguage) {
  SaveValue writer(E());
  writer.coins = 345;
  writer.progress_ended_levels = {3, 0, 5, 0, 0, 0, 1};
  for (size_t l : {1u, 2u}) {
    writer.extraLetter[l].Add(u"ab");
    writer.randomhint[l].Add(u"1,");
    writer.saveInt[l].Add(0);
    writer.bighint[l].Add(-1);
  }
  writer.ValueSave();

  Translation::languageindex = 2;
  SaveValue save(E());
  save.DeleteProgress();
  const SavesValuesData disk = OnDisk();
  EXPECT_EQ(disk.progress_ended_levels, (std::array<int32_t, 7>{3, 0, 6, 0, 0, 0, 1}));
  EXPECT_EQ(disk.coins, 345);
  EXPECT_TRUE(disk.extraLetter[2].Empty() && disk.randomhint[2].Empty() && disk.saveInt[2].Empty() &&
              disk.bighint[2].Empty());
  EXPECT_EQ(disk.extraLetter[1], (List<std::u16string>{u"ab"}));
  EXPECT_EQ(disk.saveInt[1], (List<int32_t>{0}));
  EXPECT_EQ(disk.extraLetter[2].Capacity(), 4);  // cleared, as the platform's list is
}

TEST_F(SaveValueTest, DeleteProgressWithoutALanguageChangesNothing) {
  SaveValue writer(E());
  writer.ValueSave();
  const std::string before = FileBytes(SavePath());
  Translation::languageindex = -1;
  SaveValue(E()).DeleteProgress();
  EXPECT_EQ(FileBytes(SavePath()), before);
  EXPECT_TRUE(E().log.ContainsError("DeleteProgress"));
}

TEST_F(SaveValueTest, CoinsChangeThroughTheFile) {
  SaveValue(E()).ValueSave();
  SaveValue video(E());
  video.PlusCoins(20);
  EXPECT_EQ(SaveValue(E()).ShowCoins(), u"120");

  SaveValue hint(E());
  hint.MinusCoins(150);
  EXPECT_EQ(hint.coins, -30);
  EXPECT_EQ(SaveValue(E()).ShowCoins(), u"-30");
  // The first record still holds its old value until its next operation reloads it.
  EXPECT_EQ(video.coins, 120);
  EXPECT_EQ(video.ShowCoins(), u"-30");
}

TEST_F(SaveValueTest, MinusCoinsDoesNotClamp) {
  SaveValue(E()).ValueSave();
  SaveValue save(E());
  save.MinusCoins(150);
  EXPECT_EQ(save.ShowCoins(), u"-50");
  EXPECT_EQ(OnDisk().coins, -50);
}

// Counts at the ends of their range stay there instead of wrapping to the other end.
TEST_F(SaveValueTest, CoinsAndTheLevelCountSaturateAtTheEndsOfTheirRange) {
  struct Case {
    const char* name;
    int32_t coins;
    std::function<void(SaveValue&)> act;
    int32_t expected;
  };
  const Case cases[] = {
      {"plus at the top", INT32_MAX, [](SaveValue& s) { s.PlusCoins(20); }, INT32_MAX},
      {"plus near the top", INT32_MAX - 5, [](SaveValue& s) { s.PlusCoins(20); }, INT32_MAX},
      {"minus at the bottom", INT32_MIN, [](SaveValue& s) { s.MinusCoins(20); }, INT32_MIN},
      {"minus the lowest number", 0, [](SaveValue& s) { s.MinusCoins(INT32_MIN); }, INT32_MAX},
      {"plus in range", -30, [](SaveValue& s) { s.PlusCoins(20); }, -10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SaveValue writer(E());
    writer.coins = c.coins;
    writer.ValueSave();
    SaveValue save(E());
    c.act(save);
    EXPECT_EQ(save.coins, c.expected);
    EXPECT_EQ(OnDisk().coins, c.expected);
  }

  // The last level of a count at the top of its range completed: the count stays, it does not read back as 0.
  Translation::languageindex = 3;
  SaveValue writer(E());
  writer.progress_ended_levels[3] = INT32_MAX;
  writer.saveInt[3].Add(SaveValue::kWordSolved);
  writer.ValueSave();
  SaveValue(E()).DeleteProgress();
  EXPECT_EQ(OnDisk().progress_ended_levels[3], INT32_MAX);
  EXPECT_TRUE(OnDisk().saveInt[3].Empty());
}

TEST_F(SaveValueTest, AChangeWithoutValueSaveIsLostAtTheNextOperation) {
  SaveValue(E()).ValueSave();
  SaveValue careless(E());
  careless.LoadSave();
  careless.coins = 5000;
  careless.sound = false;
  SaveValue other(E());
  EXPECT_EQ(other.ShowCoins(), u"100");
  EXPECT_EQ(careless.ShowCoins(), u"100");
  EXPECT_TRUE(careless.sound);
}

TEST_F(SaveValueTest, LoadSaveReplacesEveryField) {
  SaveValue writer(E());
  writer.Assign(testing_support::FullRecord());
  writer.ValueSave();
  SaveValue reader(E());
  reader.LoadSave();
  testing_support::ExpectSameRecord(SavesValuesData(reader), testing_support::FullRecord());
}

TEST_F(SaveValueTest, LoadSaveIntoARecordThatHeldOtherValuesReplacesThemAll) {
  // The reload reuses the record's lists and strings; nothing of the old values may remain.
  // (What it reads is the file's record under the rules for values no game writes.)
  for (const auto& file : testing_support::AllRecords()) {
    SaveValue writer(E());
    writer.Assign(file.data);
    writer.ValueSave();
    SavesValuesData expected = file.data;
    expected.Fields().Normalise();
    for (const auto& held : testing_support::AllRecords()) {
      SaveValue reader(E());
      reader.Assign(held.data);
      reader.LoadSave();
      testing_support::ExpectSameRecord(SavesValuesData(reader), expected);
    }
  }
}

TEST_F(SaveValueTest, MissingFileLogsOnceAndKeepsTheValues) {
  SaveValue save(E());
  MarkRecord(save);
  save.LoadSave();
  ExpectMarked(save);
  EXPECT_EQ(E().log.Count(SavesXMLLogic::kNotFound), 1);
  EXPECT_EQ(E().log.Texts(LogLevel::Error), std::vector<std::string>{std::string(SavesXMLLogic::kNotFound)});
}

TEST_F(SaveValueTest, ForeignRootYieldsNothingAndIsKeptAside) {
  // A damaged root class name decodes to another class: it is still the
  // player's file, so its bytes are kept before anything writes over it.
  testing_support::NrbfBuilder b;
  b.Header(1).Record(testing_support::NrbfBuilder::RT::ArraySingleString).Int32(1).Int32(1).Str(2, "hello").End();
  WriteFile(SavePath(), b.bytes);
  SaveValue save(E());
  MarkRecord(save);
  const auto read = SavesXMLLogic::LoadSave(E());
  EXPECT_EQ(read.outcome, SavesXMLLogic::Outcome::Foreign);
  save.LoadSave();
  ExpectMarked(save);
  const auto copies = SavesXMLLogic::KeptCopies(SavePath());
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(FileBytes(copies[0]), b.bytes);
  ASSERT_EQ(E().log.Texts(LogLevel::Error).size(), 1u);  // the second read is not logged again
  EXPECT_TRUE(E().log.ContainsError(copies[0]));
}

TEST_F(SaveValueTest, UndecodableFileIsKeptAsideAndTheValuesStay) {
  std::string broken = NrbfWriter::Write(testing_support::FullRecord());
  broken.resize(broken.size() / 2);
  WriteFile(SavePath(), broken);

  SaveValue save(E());
  MarkRecord(save);
  save.LoadSave();
  ExpectMarked(save);
  ASSERT_EQ(SavesXMLLogic::KeptCopies(SavePath()).size(), 1u);
  const std::string copy = SavesXMLLogic::KeptCopies(SavePath())[0];
  EXPECT_EQ(FileBytes(copy), broken);
  ASSERT_EQ(E().log.Texts(LogLevel::Error).size(), 1u);
  EXPECT_TRUE(E().log.ContainsError("Save file cannot be decoded (at byte "));
  EXPECT_TRUE(E().log.ContainsError(copy));

  // Reading it again keeps the one copy; the next write replaces the broken file
  // and leaves the copy for support.
  save.LoadSave();
  EXPECT_EQ(DataFiles().size(), 2u);
  save.ValueSave();
  EXPECT_EQ(OnDisk().coins, 777);
  EXPECT_EQ(FileBytes(copy), broken);
}

TEST_F(SaveValueTest, DistinctBrokenFilesEachKeepACopyOfTheirOwn) {
  // One game after another on the same folder, each finding a broken save:
  // every distinct content gets a copy with a name of its own, a content
  // already kept gets none.
  for (const std::string& junk : {std::string("junk one"), std::string("junk two"), std::string("junk one")}) {
    WriteFile(SavePath(), junk);
    engine::Engine run({E().files.DataDir(), testing_support::FixturesDir() / "resources", 1});
    run.log.SetCapture(true);
    SaveValue(run).LoadSave();
    EXPECT_TRUE(run.log.ContainsError("its bytes are kept in"));
  }
  const auto copies = SavesXMLLogic::KeptCopies(SavePath());
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_EQ(FileBytes(copies[0]), "junk one");
  EXPECT_EQ(FileBytes(copies[1]), "junk two");
  EXPECT_EQ(DataFiles().size(), 3u);
}

TEST_F(SaveValueTest, OversizeFileIsMovedAsideUnread) {
  {
    std::ofstream out(SavePath(), std::ios::binary);
  }
  fs::resize_file(SavePath(), SavesXMLLogic::kMaxFileSize + 1);  // sparse, costs no disk
  SaveValue save(E());
  MarkRecord(save);
  save.LoadSave();
  ExpectMarked(save);
  EXPECT_FALSE(fs::exists(SavePath()));
  const auto copies = SavesXMLLogic::KeptCopies(SavePath());
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(fs::file_size(copies[0]), SavesXMLLogic::kMaxFileSize + 1);
  EXPECT_TRUE(E().log.ContainsError("more than a save file can be"));
  EXPECT_TRUE(E().log.ContainsError(copies[0]));
}

TEST_F(SaveValueTest, WriteIntoAFolderThatRefusesWritesLogsTheSaveError) {
  // The data directory's place is taken by a plain file, so nothing can be created in it.
  const fs::path blocked = dataDir.Path() / "blocked";
  WriteFile(blocked.string(), "not a folder");
  engine::Engine other({blocked, testing_support::FixturesDir() / "resources", 1});
  other.log.SetCapture(true);
  SaveValue save(other);
  save.PlusCoins(20);
  EXPECT_EQ(save.coins, 120);  // the record keeps its in-memory values
  // The reload finds no file; the write's line adds its cause.
  EXPECT_EQ(other.log.Count(SavesXMLLogic::kNotFound), 1);
  EXPECT_EQ(other.log.Count(std::string(SavesXMLLogic::kNotFound) + ": Not a directory"), 1);
}

TEST_F(SaveValueTest, AFailedWriteLeavesThePreviousFileWhole) {
  SaveValue writer(E());
  writer.Assign(testing_support::FreshRecord());
  writer.ValueSave();
  const std::string before = FileBytes(SavePath());

  // Let no file grow past 1 KiB: the full record cannot be written.
  struct rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  auto* previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  writer.Assign(testing_support::FullRecord());
  const bool written = SavesXMLLogic::SavesValues(E(), writer);
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previous);

  EXPECT_FALSE(written);
  EXPECT_EQ(FileBytes(SavePath()), before);
  EXPECT_EQ(E().log.Count(std::string(SavesXMLLogic::kNotFound) + ": File too large"), 1);
  EXPECT_EQ(DataFiles(), std::vector<fs::path>{"save.lexsav"});
}

TEST_F(SaveValueTest, NonAsciiExtraLettersSurviveTheFile) {
  SaveValue writer(E());
  const std::u16string letters[] = {u"ЁЖЩЪ", u"ÉÈÇÀ", u"ÑÁÍ", u"ÃÕ", u"ÄÖÜß", u"ÌÒÙ"};
  for (const auto& text : letters) writer.extraLetter[3].Add(text);
  writer.ValueSave();
  SaveValue reader(E());
  reader.LoadSave();
  ASSERT_EQ(reader.extraLetter[3].Count(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(reader.extraLetter[3][i], letters[i]);
}

struct HintCase {
  std::u16string text;
  std::vector<int32_t> positions;
};

class RevealedPositions : public ::testing::TestWithParam<HintCase> {};

TEST_P(RevealedPositions, SplitAtCommas) {
  EXPECT_EQ(SaveValue::RevealedPositions(GetParam().text), GetParam().positions);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, RevealedPositions,
    ::testing::Values(HintCase{u"3,0,", {3, 0}}, HintCase{u"", {}}, HintCase{u"2020", {}}, HintCase{u"5", {5}},
                      HintCase{u"1,,2,", {1, 2}}, HintCase{u"10,2,7,", {10, 2, 7}}, HintCase{u"x,4,-1,", {4}},
                      HintCase{u"99999999999,1,", {1}}));

}  // namespace
