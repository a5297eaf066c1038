// Test helper: writes a SavesValuesData as MS-NRBF in the many forms a valid stream may take.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "NrbfBuilder.h"
#include "progress/SavesValuesData.h"

namespace testing_support {

enum class NullStyle { Singles, Runs, Multiple, Split };

// Freedoms a valid stream has that the game's own writer never uses.
struct Variant {
  const char* name = "plain";
  bool scrambledIds = false;        // ids far apart and out of order
  bool fullClassEveryList = false;  // every list carries its class information
  bool untyped = false;             // classes without member types: every value is a record
  NullStyle nulls = NullStyle::Runs;
  bool rootLast = false;            // every object before the root, lists before their arrays
  bool reversedMembers = false;     // members in reverse declaration order
  bool stringsFirst = false;        // strings written at the top, referenced from the item arrays
  bool inlineLists = false;         // lists written inside the arrays of lists
  bool binaryArrays = false;        // general array records instead of the single-array forms
  bool lateLibrary = false;         // the library record right before the root class
  bool ownEmptyArrays = false;      // every empty list with an item array of its own
  bool strangeNames = false;        // list classes and the library under names of no real type
};

class SaveGraphWriter {
 public:
  SaveGraphWriter(const SavesValuesData& data, Variant variant);

  // Replaces the value written for a root member (the root class is then written untyped).
  std::map<std::string, std::function<void(NrbfBuilder&)>> memberValue;
  // Root members left out.
  std::set<std::string> omit;
  // Further root members, written after the others (the root class is then written untyped).
  std::vector<std::pair<std::string, std::function<void(NrbfBuilder&)>>> extraMembers;
  // Top-level records written just before the end of the stream.
  std::function<void(NrbfBuilder&)> extra;

  // Id of the list of field f (0 extraLetter, 1 randomhint, 2 saveInt, 3 bighint) and language l.
  int32_t ListId(int field, int language) const { return Id(6 + field * 7 + language); }
  int32_t LevelsId() const { return Id(1); }
  int32_t ListArrayId(int field) const { return Id(2 + field); }
  int32_t RootId() const { return Id(0); }

  std::string Write();

 private:
  int32_t Id(int logical) const;
  void Root(NrbfBuilder& b);
  void Levels(NrbfBuilder& b);
  void ListArray(NrbfBuilder& b, int field);
  void List(NrbfBuilder& b, int index);
  void Items(NrbfBuilder& b, int item);
  void Nulls(NrbfBuilder& b, int64_t count);
  std::string_view ListName(bool strings) const;
  void LibraryRecord(NrbfBuilder& b) const {
    v.strangeNames ? b.Library(kLibrary, "?") : b.Library(kLibrary);
  }

  struct ItemArray {
    int list;  // 0..27
    int logical;
  };

  const SavesValuesData& data;
  Variant v;
  std::vector<ItemArray> itemArrays;
  int itemsOfList[28] = {};
  std::map<std::u16string, int> stringIds;
  std::set<std::u16string> emitted;
  int32_t firstClass[2] = {0, 0};
  static constexpr int32_t kLibrary = 77777;
};

}  // namespace testing_support
