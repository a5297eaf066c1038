// Tests of the save-file writer: the record sequence of a fresh file, ids, shared arrays and strings, round trips.
#include <gtest/gtest.h>

#include <engine/Unicode.h>

#include <algorithm>
#include <set>
#include <string>

#include "SaveExpect.h"
#include "SaveRecords.h"
#include "progress/NrbfReader.h"
#include "progress/NrbfWriter.h"
#include "progress/SaveDecoder.h"

namespace {

using nrbf::NrbfGraph;
using nrbf::Object;
using testing_support::AllRecords;

std::string Hex(std::string_view bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

// The graph points into `bytes`, which must outlive it.
NrbfGraph Graph(const std::string& bytes) {
  auto read = NrbfReader::Read(bytes);
  EXPECT_TRUE(read.ok) << read.reason;
  return std::move(read.graph);
}
NrbfGraph Graph(std::string&&) = delete;

// The id the list object `listId` points to for its items.
int32_t ItemsOf(const NrbfGraph& g, int32_t listId) {
  const Object* list = g.Find(listId);
  EXPECT_NE(list, nullptr);
  return g.Member(*list, "_items")->reference;
}

TEST(NrbfWriter, FreshFileStartsWithHeaderLibraryAndRootClass) {
  const std::string bytes = NrbfWriter::Write(SavesValuesData{});
  // Header: root 1, header id -1, version 1.0; then library 2.
  const std::string start = "00" "01000000" "ffffffff" "01000000" "00000000" "0c" "02000000";
  EXPECT_EQ(Hex(bytes.substr(0, start.size() / 2)), start);
  const std::string root = std::string("\x05\x01\x00\x00\x00\x0fSavesValuesData\x09\x00\x00\x00", 25);
  EXPECT_NE(bytes.find(root), std::string::npos);
  // Member types 0,0,0,0,7,3,3,3,3 and the primitive codes 8,8,1,1,8.
  EXPECT_NE(bytes.find(std::string("\x00\x00\x00\x00\x07\x03\x03\x03\x03\x08\x08\x01\x01\x08", 14)), std::string::npos);
  // Values: -1, 100, true, false, then references to objects 3..7.
  const std::string values = "ffffffff" "64000000" "01" "00" "0903000000" "0904000000" "0905000000" "0906000000" "0907000000";
  EXPECT_NE(Hex(bytes).find(values), std::string::npos);
}

TEST(NrbfWriter, FreshFileEndsWithTheTwoSharedEmptyItemArrays) {
  const std::string bytes = NrbfWriter::Write(SavesValuesData{});
  // String array 36 of length 0, integer array 37 of length 0, message end.
  const std::string tail = "11" "24000000" "00000000" "0f" "25000000" "00000000" "08" "0b";
  ASSERT_GT(bytes.size(), tail.size() / 2);
  EXPECT_EQ(Hex(bytes.substr(bytes.size() - tail.size() / 2)), tail);

  const NrbfGraph g = Graph(bytes);
  for (int32_t list = 8; list <= 21; ++list) EXPECT_EQ(ItemsOf(g, list), 36) << list;
  for (int32_t list = 22; list <= 35; ++list) EXPECT_EQ(ItemsOf(g, list), 37) << list;
  std::set<int32_t> ids;
  for (const auto& [id, index] : g.byId) ids.insert(id);
  // Objects 1 and 3..37; id 2 is the library.
  EXPECT_EQ(ids.size(), 36u);
  EXPECT_EQ(ids.count(2), 0u);
  EXPECT_EQ(*ids.begin(), 1);
  EXPECT_EQ(*ids.rbegin(), 37);
}

TEST(NrbfWriter, OnlyTheFirstListOfEachTypeCarriesItsClass) {
  const std::string bytes = NrbfWriter::Write(testing_support::FullRecord());
  const NrbfGraph g = Graph(bytes);
  ASSERT_EQ(g.classes.size(), 3u);  // the root, the string list, the integer list
  EXPECT_EQ(g.ClassOf(*g.Find(8)).name, nrbf::kStringListName);
  EXPECT_EQ(g.ClassOf(*g.Find(21)).name, nrbf::kStringListName);
  EXPECT_EQ(g.ClassOf(*g.Find(22)).name, nrbf::kIntListName);
  EXPECT_EQ(g.ClassOf(*g.Find(35)).name, nrbf::kIntListName);
}

TEST(NrbfWriter, ItemArrayIdsFollowTheListsAndStringsFollowThem) {
  const SavesValuesData full = testing_support::FullRecord();
  const std::string bytes = NrbfWriter::Write(full);
  const NrbfGraph g = Graph(bytes);
  // Every list of the full record holds items, so each has its own array, ids 36..63 in list order.
  for (int32_t list = 8; list <= 35; ++list) EXPECT_EQ(ItemsOf(g, list), list + 28) << list;
  std::set<std::u16string> distinct;
  for (const auto* lists : {&full.extraLetter, &full.randomhint}) {
    for (const auto& list : *lists) distinct.insert(list.begin(), list.end());
  }
  size_t strings = 0;
  int32_t lowest = INT32_MAX;
  for (const Object& o : g.objects) {
    if (o.kind != Object::Kind::String) continue;
    ++strings;
    lowest = std::min(lowest, o.id);
  }
  EXPECT_EQ(strings, distinct.size());  // equal texts are written once and referenced
  EXPECT_EQ(lowest, 64);
}

TEST(NrbfWriter, ClearedListKeepsItsCapacityAndNullTail) {
  SavesValuesData d;
  for (int i = 0; i < 9; ++i) d.extraLetter[3].Add(u"ab");
  d.extraLetter[3].Clear();
  d.extraLetter[3].Add(u"z");
  const std::string bytes = NrbfWriter::Write(d);
  // Ids in list order: 36 the shared empty string array, 37 extraLetter[3]'s
  // items, 38 the empty integer array, 39 the first string. Array 37 has
  // length 16: the string, then one run of 15 nulls.
  const std::string hex = Hex(bytes);
  EXPECT_NE(hex.find("11" "25000000" "10000000" "06" "27000000" "017a" "0d0f"), std::string::npos) << hex;
}

TEST(NrbfWriter, NonAsciiTextIsWrittenAsUtf8) {
  SavesValuesData d;
  d.extraLetter[2].Add(u"ЁЖЯ");
  d.extraLetter[5].Add(u"äöüß");
  const std::string bytes = NrbfWriter::Write(d);
  EXPECT_NE(bytes.find("\x06" + engine::Utf16ToUtf8(u"ЁЖЯ")), std::string::npos);
  EXPECT_NE(bytes.find("\x08" + engine::Utf16ToUtf8(u"äöüß")), std::string::npos);
}

TEST(NrbfWriter, UnpairedSurrogateBecomesTheReplacementCharacter) {
  SavesValuesData d;
  d.extraLetter[0].Add(std::u16string(u"a") + char16_t(0xD800) + u"b");
  const auto read = SaveDecoder::Decode(NrbfWriter::Write(d));
  ASSERT_EQ(read.outcome, SaveDecoder::Outcome::Record) << read.reason;
  EXPECT_EQ(read.data.extraLetter[0][0], u"a\uFFFDb");
}

class RoundTrip : public ::testing::TestWithParam<testing_support::NamedRecord> {};

TEST_P(RoundTrip, ReadsBackTheSameValuesAndLayout) {
  const SavesValuesData& record = GetParam().data;
  const std::string bytes = NrbfWriter::Write(record);
  const auto read = SaveDecoder::Decode(bytes);
  ASSERT_EQ(read.outcome, SaveDecoder::Outcome::Record) << read.reason;
  testing_support::ExpectSameRecord(read.data, record);
  // Writing what was read gives the same bytes.
  EXPECT_EQ(NrbfWriter::Write(read.data), bytes);
}

INSTANTIATE_TEST_SUITE_P(Records, RoundTrip, ::testing::ValuesIn(AllRecords()),
                         [](const auto& p) { return p.param.name; });

}  // namespace
