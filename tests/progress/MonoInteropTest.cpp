// Interoperability with the platform's own serialiser, run under Mono: each side reads what the other wrote.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "EngineFixture.h"
#include "SaveJson.h"
#include "SaveRecords.h"
#include "progress/NrbfWriter.h"
#include "progress/SaveDecoder.h"

namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }

class MonoInterop : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string mono = PW_MONO;
    if (mono.empty() || mono.find("NOTFOUND") != std::string::npos || !fs::exists(PW_INTEROP_EXE)) {
      FAIL() << "Mono and its C# compiler are needed (scripts/setup installs them); program: " << PW_INTEROP_EXE;
    }
  }

  // Runs the C# program with these arguments; true on exit status 0.
  bool Mono(const std::string& args) {
    const std::string command = Quote(PW_MONO) + " " + Quote(PW_INTEROP_EXE) + " " + args;
    return std::system(command.c_str()) == 0;
  }

  testing_support::TempDir dir;
};

TEST_F(MonoInterop, OurReaderReadsWhatMonoWrites) {
  ASSERT_TRUE(Mono("write " + Quote(dir.Path())));
  for (const char* name : {"fresh", "full", "cleared", "edge"}) {
    SCOPED_TRACE(name);
    const std::string file = std::string("mono-") + name;
    const std::string bytes = Slurp(dir.Path() / (file + ".lexsav"));
    const auto read = SaveDecoder::Decode(bytes);
    ASSERT_EQ(read.outcome, SaveDecoder::Outcome::Record) << read.reason;
    EXPECT_EQ(nlohmann::json(save_tool::ToJson(read.data)), nlohmann::json::parse(Slurp(dir.Path() / (file + ".json"))));
    // The committed fixtures are what Mono writes today; refresh them with the save-fixtures target.
    EXPECT_EQ(bytes, Slurp(testing_support::FixturesDir() / "save" / (file + ".lexsav"))) << "stale fixture";
  }
}

TEST_F(MonoInterop, MonoReadsWhatOurWriterWrites) {
  std::vector<testing_support::NamedRecord> records = testing_support::AllRecords();
  // Also the records Mono made, rebuilt from their JSON the way the tool does.
  for (const char* name : {"full", "edge"}) {
    std::string error;
    const auto json = nlohmann::json::parse(Slurp(testing_support::FixturesDir() / "save" / (std::string("mono-") + name + ".json")));
    records.push_back({std::string("mono-") + name, save_tool::FromJson(json, error)});
    ASSERT_EQ(error, "");
  }
  for (const auto& record : records) {
    SCOPED_TRACE(record.name);
    const fs::path file = dir.Path() / (record.name + ".lexsav");
    const fs::path json = dir.Path() / (record.name + ".json");
    std::ofstream(file, std::ios::binary) << NrbfWriter::Write(record.data);
    ASSERT_TRUE(Mono("show " + Quote(file) + " " + Quote(json)));
    EXPECT_EQ(nlohmann::json::parse(Slurp(json)), nlohmann::json(save_tool::ToJson(record.data)));
  }
}

}  // namespace
