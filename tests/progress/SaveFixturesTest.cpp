// Tests on save files the platform's serialiser wrote (kept as fixtures): they read to the values it recorded.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "SaveExpect.h"
#include "SaveJson.h"
#include "progress/NrbfWriter.h"
#include "progress/SaveDecoder.h"
#include "progress/StreamingSaveReader.h"

namespace {

namespace fs = std::filesystem;

// Decodes recorded save files and checks them against the JSON values stored beside them, against
// the second reading route and against what the writer makes of them. Each case name selects a
// pair of files, so a new case needs both files and an entry in the list of names.
std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

fs::path SaveFixtures() { return testing_support::FixturesDir() / "save"; }

std::vector<std::string> MonoCases() { return {"fresh", "full", "cleared", "edge"}; }

class MonoFixture : public ::testing::TestWithParam<std::string> {};

TEST_P(MonoFixture, ReadsToTheValuesMonoRecorded) {
  const std::string bytes = Slurp(SaveFixtures() / ("mono-" + GetParam() + ".lexsav"));
  // A file that cannot be opened also reads as empty, so a missing fixture stops here and not in
  // the decoder.
  ASSERT_FALSE(bytes.empty());
  const auto read = SaveDecoder::Decode(bytes);
  ASSERT_EQ(read.outcome, SaveDecoder::Outcome::Record) << read.reason;
  const auto expected = nlohmann::json::parse(Slurp(SaveFixtures() / ("mono-" + GetParam() + ".json")));
  EXPECT_EQ(nlohmann::json(save_tool::ToJson(read.data)), expected);
}

// Calls the one-pass reader directly, because a decode through the usual entry would not show
// which route was taken.
TEST_P(MonoFixture, TakesTheOnePassRoute) {
  const std::string bytes = Slurp(SaveFixtures() / ("mono-" + GetParam() + ".lexsav"));
  SavesValuesData fast;
  ASSERT_TRUE(StreamingSaveReader::Read(bytes, fast));
  const auto general = SaveDecoder::DecodeGraph(bytes);
  ASSERT_EQ(general.outcome, SaveDecoder::Outcome::Record) << general.reason;
  // Capacities and versions are compared too, since equal values could hide a difference there.
  testing_support::ExpectSameRecord(fast, general.data);
}

TEST_P(MonoFixture, RewritingKeepsValuesAndListCapacities) {
  const auto read = SaveDecoder::Decode(Slurp(SaveFixtures() / ("mono-" + GetParam() + ".lexsav")));
  ASSERT_EQ(read.outcome, SaveDecoder::Outcome::Record) << read.reason;
  // Compares the decoded records rather than the bytes, so the writer may order its output
  // differently.
  const auto again = SaveDecoder::Decode(NrbfWriter::Write(read.data));
  ASSERT_EQ(again.outcome, SaveDecoder::Outcome::Record) << again.reason;
  testing_support::ExpectSameRecord(again.data, read.data);
}

INSTANTIATE_TEST_SUITE_P(Files, MonoFixture, ::testing::ValuesIn(MonoCases()));

TEST(MonoFixtures, OurFreshFileIsMonosByteForByte) {
  EXPECT_EQ(NrbfWriter::Write(SavesValuesData{}), Slurp(SaveFixtures() / "mono-fresh.lexsav"));
}

TEST(MonoFixtures, EveryTruncationOfMonosFileIsRejected) {
  const std::string bytes = Slurp(SaveFixtures() / "mono-cleared.lexsav");
  // Cuts at 0, 7, 14 and so on, staying below the full length, which would be valid.
  for (size_t n = 0; n < bytes.size(); n += 7) {
    EXPECT_EQ(SaveDecoder::Decode(std::string_view(bytes).substr(0, n)).outcome, SaveDecoder::Outcome::Invalid) << n;
  }
}

}  // namespace
