// Tests of photowords-save and its JSON form of the record: key order, checked input, exit statuses.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <engine/Unicode.h>

#include "EngineFixture.h"
#include "SaveExpect.h"
#include "SaveJson.h"
#include "SaveRecords.h"
#include "progress/NrbfWriter.h"
#include "progress/SaveDecoder.h"
#include "progress/SavesXMLLogic.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Reads in binary so that save bytes compare exactly. A file that cannot be opened gives an empty
// string, not an error, so a missing file surfaces as a failed comparison in the calling test.
std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Keeps the result in the type ToJson returns, because converting it to plain nlohmann::json would
// sort the keys alphabetically and lose the order under test.
TEST(SaveJson, KeysComeInFileOrder) {
  const auto j = save_tool::ToJson(testing_support::FullRecord());
  std::vector<std::string> keys;
  for (const auto& [key, value] : j.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"lanindex", "coins", "sound", "rate", "progress_ended_levels", "extraLetter",
                                            "randomhint", "saveInt", "bighint"}));
  EXPECT_EQ(j["extraLetter"][2][0].get<std::string>(), engine::Utf16ToUtf8(testing_support::FullRecord().extraLetter[2][0]));
  EXPECT_EQ(j["extraLetter"][2][0].get<std::string>()[0], '\xD0');  // Cyrillic, as UTF-8
  EXPECT_EQ(j["saveInt"][0][0], 0);
  EXPECT_EQ(j["bighint"][0][0], -1);
}

TEST(SaveJson, RoundTripsEveryRecord) {
  for (const auto& record : testing_support::AllRecords()) {
    std::string error;
    // The conversion to plain json sorts the keys, so this also shows that FromJson accepts them
    // in another order than the file's.
    const auto back = save_tool::FromJson(json(save_tool::ToJson(record.data)), error);
    EXPECT_EQ(error, "") << record.name;
    EXPECT_TRUE(back == record.data) << record.name;
  }
}

// One way to break a valid document: change edits it in place, and error is the part of the
// message that must appear. The name becomes the test's suffix, so it must be unique and hold only
// letters, digits or underscores.
struct BadJson {
  const char* name;
  std::function<void(json&)> change;
  const char* error;
};

class SaveJsonErrors : public ::testing::TestWithParam<BadJson> {};

// Starts from the full record so that the entries the cases touch, such as randomhint[1][4], exist
// beforehand. The change is then the document's one fault, and the message can only come from it.
TEST_P(SaveJsonErrors, NameTheFaultyValue) {
  json j = json(save_tool::ToJson(testing_support::FullRecord()));
  GetParam().change(j);
  std::string error;
  save_tool::FromJson(j, error);
  EXPECT_NE(error.find(GetParam().error), std::string::npos) << "error: " << error;
}

// The two range cases would look valid if they were narrowed silently to 32 bits: 4294967296 is
// 2^32 and would become 0 coins, and -2147483649 is one below the lowest int32 and would wrap to
// 2147483647.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveJsonErrors,
    ::testing::Values(BadJson{"NotAnObject", [](json& j) { j = json::array(); }, "must be an object"},
                      BadJson{"MissingKey", [](json& j) { j.erase("rate"); }, "missing key 'rate'"},
                      BadJson{"UnknownKey", [](json& j) { j["coin"] = 5; }, "unknown key 'coin'"},
                      BadJson{"FractionalCoins", [](json& j) { j["coins"] = 1.5; }, "coins must be an integer"},
                      BadJson{"CoinsTooLarge", [](json& j) { j["coins"] = 4294967296LL; }, "coins is out of range"},
                      BadJson{"LanindexTooSmall", [](json& j) { j["lanindex"] = -2147483649LL; }, "lanindex is out of range"},
                      BadJson{"SoundAsNumber", [](json& j) { j["sound"] = 1; }, "sound must be true or false"},
                      BadJson{"SixLevels", [](json& j) { j["progress_ended_levels"].erase(0); }, "progress_ended_levels must be an array of 7"},
                      BadJson{"ListNotArray", [](json& j) { j["extraLetter"][2] = "abc"; }, "extraLetter[2] must be an array of strings"},
                      BadJson{"NumberInStrings", [](json& j) { j["randomhint"][1][4] = 4; }, "randomhint[1][4] must be a string"},
                      BadJson{"StringInIntegers", [](json& j) { j["saveInt"][6][0] = "-1"; }, "saveInt[6][0] must be an integer"}),
    [](const auto& p) { return std::string(p.param.name); });

// Each test gets a temporary folder of its own, while out and err hold the output of the latest
// Run alone, so they must be checked before the next call.
class SaveTool : public ::testing::Test {
 protected:
  // Runs photowords-save; returns its exit status, with stdout and stderr kept.
  int Run(const std::string& args) {
    const std::string command = std::string("'") + PW_SAVE_TOOL + "' " + args + " >'" + (dir.Path() / "out").string() +
                                "' 2>'" + (dir.Path() / "err").string() + "'";
    const int status = std::system(command.c_str());
    out = Slurp(dir.Path() / "out");
    err = Slurp(dir.Path() / "err");
    // std::system returns an encoded wait status, not the exit status itself, so it has to be
    // unpacked. A command that did not exit normally gives -1, which matches neither the 0 nor the
    // 1 that tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // The quotes are part of the result, so it fits only inside a command line. Code that opens the
  // file itself uses dir.Path() / name.
  std::string Path(const std::string& name) { return "'" + (dir.Path() / name).string() + "'"; }
  std::string Fixture(const std::string& name) { return "'" + (testing_support::FixturesDir() / "save" / name).string() + "'"; }

  testing_support::TempDir dir;
  std::string out;
  std::string err;
};

TEST_F(SaveTool, ShowPrintsTheRecordAsJson) {
  ASSERT_EQ(Run("show " + Fixture("mono-full.lexsav")), 0) << err;
  // Comparing parsed values ignores spacing and key order, which is why the order is checked
  // separately on the raw text below.
  EXPECT_EQ(json::parse(out), json::parse(Slurp(testing_support::FixturesDir() / "save" / "mono-full.json")));
  EXPECT_LT(out.find("\"lanindex\""), out.find("\"coins\""));
  EXPECT_LT(out.find("\"saveInt\""), out.find("\"bighint\""));
}

TEST_F(SaveTool, WriteMakesTheFileTheGameWrites) {
  // The unnamed stream is destroyed at the end of the statement, so the JSON is flushed and closed
  // before the tool reads it.
  std::ofstream(dir.Path() / "in.json") << save_tool::ToJson(testing_support::FullRecord()).dump();
  ASSERT_EQ(Run("write " + Path("in.json") + " " + Path("save.lexsav")), 0) << err;
  const auto read = SaveDecoder::Decode(Slurp(dir.Path() / "save.lexsav"));
  ASSERT_EQ(read.outcome, SaveDecoder::Outcome::Record) << read.reason;
  EXPECT_TRUE(read.data == testing_support::FullRecord());
  // Fresh JSON gives exactly the fresh file.
  std::ofstream(dir.Path() / "fresh.json") << save_tool::ToJson(SavesValuesData{}).dump();
  ASSERT_EQ(Run("write " + Path("fresh.json") + " " + Path("fresh.lexsav")), 0) << err;
  // Compared byte for byte, which is stricter than the decoded comparison used for the full record
  // above.
  EXPECT_EQ(Slurp(dir.Path() / "fresh.lexsav"), NrbfWriter::Write(SavesValuesData{}));
}

// The target starts as "old", so a tool that truncated or rewrote it before checking its input
// would be caught. The first input fails to parse; the second parses but lacks keys.
TEST_F(SaveTool, WriteRefusesBadJsonAndLeavesTheFileAlone) {
  std::ofstream(dir.Path() / "save.lexsav") << "old";
  std::ofstream(dir.Path() / "broken.json") << "{\"lanindex\": ";
  EXPECT_EQ(Run("write " + Path("broken.json") + " " + Path("save.lexsav")), 1);
  EXPECT_NE(err.find("not valid JSON"), std::string::npos) << err;
  std::ofstream(dir.Path() / "short.json") << "{\"lanindex\": 1}";
  EXPECT_EQ(Run("write " + Path("short.json") + " " + Path("save.lexsav")), 1);
  EXPECT_NE(err.find("missing key 'coins'"), std::string::npos) << err;
  EXPECT_EQ(Slurp(dir.Path() / "save.lexsav"), "old");
  // The input here is a good fixture, so the failure can only come from the output path.
  EXPECT_EQ(Run("write " + Fixture("mono-full.json") + " " + Path("no/such/folder/save.lexsav")), 1);
  EXPECT_NE(err.find("does not exist"), std::string::npos) << err;
}

TEST_F(SaveTool, CheckSaysWhyAFileIsNoSave) {
  EXPECT_EQ(Run("check " + Fixture("mono-edge.lexsav")), 0) << err;
  std::string bytes = Slurp(testing_support::FixturesDir() / "save" / "mono-edge.lexsav");
  std::ofstream(dir.Path() / "cut.lexsav", std::ios::binary) << bytes.substr(0, 500);
  EXPECT_EQ(Run("check " + Path("cut.lexsav")), 1);
  // The position named is 483, before the cut at 500, so this text depends on both the cut length
  // and the fixture's exact bytes.
  EXPECT_NE(err.find("not a save file: at byte 483: the file ends inside a class name"), std::string::npos) << err;
  EXPECT_EQ(Run("show " + Path("cut.lexsav")), 1);
  // A failed show must leave stdout empty, with no partial JSON for a reader to pick up.
  EXPECT_EQ(out, "");
  std::ofstream(dir.Path() / "text.lexsav") << "hello";
  EXPECT_EQ(Run("check " + Path("text.lexsav")), 1);
  EXPECT_NE(err.find("not a serialised object stream"), std::string::npos) << err;
  EXPECT_EQ(Run("check " + Path("missing.lexsav")), 1);
  EXPECT_NE(err.find("cannot read"), std::string::npos) << err;
  EXPECT_NE(Run("frobnicate"), 0);
}

TEST_F(SaveTool, AFileLargerThanTheGameReadsIsRefusedUnread) {
  {
    // The inner block closes the stream before the file is resized. The content is a valid save,
    // so size is the one reason left to refuse it.
    std::ofstream(dir.Path() / "huge.lexsav", std::ios::binary) << NrbfWriter::Write(SavesValuesData{});
  }
  fs::resize_file(dir.Path() / "huge.lexsav", SavesXMLLogic::kMaxFileSize + 1);  // sparse
  // Covers a named file and standard input, where the tool is given "-" and the shell opens the
  // file.
  for (const std::string& args : {"check " + Path("huge.lexsav"), "show " + Path("huge.lexsav"),
                                  "check - <" + Path("huge.lexsav")}) {
    EXPECT_EQ(Run(args), 1) << args;
    EXPECT_NE(err.find("more than a save file can be"), std::string::npos) << args << ": " << err;
    EXPECT_EQ(out, "") << args;
  }
  // At the bound it is read, as the game reads it (and the zeros after its end are ignored).
  fs::resize_file(dir.Path() / "huge.lexsav", SavesXMLLogic::kMaxFileSize);
  // One byte less than the refused size is accepted, so the limit is inclusive on both routes.
  EXPECT_EQ(Run("check " + Path("huge.lexsav")), 0) << err;
  EXPECT_EQ(Run("check - <" + Path("huge.lexsav")), 0) << err;
}

}  // namespace
