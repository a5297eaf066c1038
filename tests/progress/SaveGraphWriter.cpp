// Test helper: the variant writer of save-file streams.
#include "SaveGraphWriter.h"

#include <engine/Unicode.h>

#include <algorithm>
#include <vector>

namespace testing_support {

namespace {

// Turns a record into a stream whose layout the variant chooses, while the values stay the same.
// The constructor first gives each object a logical number: 0 for the root, 1 for the levels, 2 to
// 5 for the arrays of lists, 6 to 33 for the lists, then the item arrays and the strings. Write
// then emits the objects in either order, and references may point forwards because the numbers
// are settled beforehand. Lists and strings remember what has already been written, so that later
// ones can refer back to it.
const char* const kNames[9] = {"lanindex", "coins", "sound", "rate", "progress_ended_levels",
                               "extraLetter", "randomhint", "saveInt", "bighint"};

}  // namespace

// Only a reference to the record is kept, so the record must outlive the writer and must not
// change before Write.
SaveGraphWriter::SaveGraphWriter(const SavesValuesData& d, Variant variant) : data(d), v(variant) {
  int next = 34;
  // One shared empty array per element type, as a string list cannot point to an int array.
  int sharedEmpty[2] = {-1, -1};
  // Lists 0 to 6 are extraLetter, 7 to 13 randomhint, 14 to 20 saveInt and 21 to 27 bighint, seven
  // languages each.
  for (int list = 0; list < 28; ++list) {
    const int type = list < 14 ? 0 : 1;
    const int lang = list % 7;
    const int capacity = type == 0 ? (list < 7 ? data.extraLetter : data.randomhint)[lang].Capacity()
                                   : (list < 21 ? data.saveInt : data.bighint)[lang].Capacity();
    // If all 28 lists have capacity 0, list 0 gets array 34, list 14 gets array 35 and the others
    // share these two. With ownEmptyArrays they get 34 to 61.
    if (capacity == 0 && !v.ownEmptyArrays && sharedEmpty[type] >= 0) {
      itemsOfList[list] = sharedEmpty[type];
      continue;
    }
    if (capacity == 0) sharedEmpty[type] = next;
    itemsOfList[list] = next;
    itemArrays.push_back({list, next++});
  }
  for (const auto* lists : {&data.extraLetter, &data.randomhint}) {
    for (const auto& list : *lists) {
      for (const auto& s : list) {
        // The number advances only for a text not seen before, so equal strings in different lists
        // share one id.
        if (stringIds.emplace(s, next).second) ++next;
      }
    }
  }
}

// Both forms avoid 0. The multiplier and the modulus have no common factor, so different logical
// numbers below 99991 keep different ids: 0 gives 5, 1 gives 7924, and 13 wraps round to 2961.
int32_t SaveGraphWriter::Id(int logical) const {
  return v.scrambledIds ? (logical * 7919) % 99991 + 5 : logical + 1;
}

std::string SaveGraphWriter::Write() {
  NrbfBuilder b;
  // Cleared together with firstClass, so that a second call writes full strings and class
  // information again instead of references to nothing.
  emitted.clear();
  firstClass[0] = firstClass[1] = 0;
  b.Header(RootId());
  if (!v.lateLibrary) LibraryRecord(b);
  if (v.stringsFirst) {
    for (const auto& [s, id] : stringIds) {
      b.Str(Id(id), engine::Utf16ToUtf8(s));
      // Marking the text as written makes the item arrays below emit a reference to it.
      emitted.insert(s);
    }
  }
  if (!v.rootLast) {
    Root(b);
    Levels(b);
    for (int f = 0; f < 4; ++f) ListArray(b, f);
    // Inline lists have already been written inside their arrays, and a second record would repeat
    // their ids.
    if (!v.inlineLists) {
      for (int j = 0; j < 28; ++j) List(b, j);
    }
    for (size_t i = 0; i < itemArrays.size(); ++i) Items(b, static_cast<int>(i));
  } else {
    // The index is unsigned, so the test comes before the decrement; counting down with >= 0 would
    // never end.
    for (size_t i = itemArrays.size(); i-- > 0;) Items(b, static_cast<int>(i));
    if (!v.inlineLists) {
      for (int j = 28; j-- > 0;) List(b, j);
    }
    for (int f = 4; f-- > 0;) ListArray(b, f);
    Levels(b);
    Root(b);
  }
  if (extra) extra(b);
  b.End();
  return b.bytes;
}

void SaveGraphWriter::Root(NrbfBuilder& b) {
  using BT = NrbfBuilder::BT;
  using PT = NrbfBuilder::PT;
  // Placed here, the library still comes before the root class, the one class that names it by id.
  if (v.lateLibrary) LibraryRecord(b);
  std::vector<std::string> names;
  for (const char* n : kNames) {
    if (!omit.count(n)) names.push_back(n);
  }
  if (v.reversedMembers) std::reverse(names.begin(), names.end());
  // Replaced or added values may be any record, which declared primitive types would not allow, so
  // the class is then written without types.
  const bool typed = !v.untyped && memberValue.empty() && extraMembers.empty();
  std::vector<std::string> declared = names;
  // Extra members stay last even when the others are reversed, matching the order of their values
  // at the end.
  for (const auto& [name, value] : extraMembers) declared.push_back(name);
  if (typed) {
    b.Record(NrbfBuilder::RT::ClassWithMembersAndTypes).Int32(RootId()).String("SavesValuesData");
    b.Int32(static_cast<int32_t>(names.size()));
    for (const auto& n : names) b.String(n);
    // The format wants all type codes first and the details for them afterwards, so this takes two
    // loops over the same names.
    for (const auto& n : names) {
      if (n == "lanindex" || n == "coins" || n == "sound" || n == "rate") b.Type(BT::Primitive);
      else if (n == "progress_ended_levels") b.Type(BT::PrimitiveArray);
      else b.Type(BT::SystemClass);
    }
    for (const auto& n : names) {
      if (n == "lanindex" || n == "coins" || n == "progress_ended_levels") b.Prim(PT::Int32);
      else if (n == "sound" || n == "rate") b.Prim(PT::Boolean);
      else if (v.strangeNames) b.String("W[]");
      else if (n == "extraLetter" || n == "randomhint") b.String(nrbf::kStringListArrayName);
      else b.String(nrbf::kIntListArrayName);
    }
    b.Int32(kLibrary);
  } else {
    b.UntypedClass(RootId(), "SavesValuesData", declared, kLibrary);
  }
  for (const auto& n : names) {
    if (auto it = memberValue.find(n); it != memberValue.end()) {
      it->second(b);
    } else if (n == "lanindex" || n == "coins") {
      const int32_t value = n == "lanindex" ? data.lanindex : data.coins;
      // A declared int is stored as bare bytes; without a declaration it has to be a record that
      // carries its own type.
      typed ? b.Int32(value) : b.TypedInt(value);
    } else if (n == "sound" || n == "rate") {
      const bool value = n == "sound" ? data.sound : data.rate;
      typed ? b.Byte(value ? 1 : 0) : b.TypedBool(value);
    } else if (n == "progress_ended_levels") {
      b.Ref(LevelsId());
    } else {
      const int field = n == "extraLetter" ? 0 : n == "randomhint" ? 1 : n == "saveInt" ? 2 : 3;
      b.Ref(ListArrayId(field));
    }
  }
  for (const auto& [name, value] : extraMembers) value(b);
}

std::string_view SaveGraphWriter::ListName(bool strings) const {
  if (v.strangeNames) return strings ? "Q" : "Z`9";
  return strings ? nrbf::kStringListName : nrbf::kIntListName;
}

void SaveGraphWriter::Levels(NrbfBuilder& b) {
  const std::vector<int32_t> values(data.progress_ended_levels.begin(), data.progress_ended_levels.end());
  if (!v.binaryArrays) {
    b.IntArray(LevelsId(), values);
    return;
  }
  // The general form spells out what the short one implies: a plain array, one dimension, seven
  // elements, then the element type.
  b.Record(NrbfBuilder::RT::BinaryArray).Int32(LevelsId()).Byte(0).Int32(1).Int32(7);
  b.Type(NrbfBuilder::BT::Primitive).Prim(NrbfBuilder::PT::Int32);
  for (int32_t x : values) b.Int32(x);
}

void SaveGraphWriter::ListArray(NrbfBuilder& b, int field) {
  b.Record(NrbfBuilder::RT::BinaryArray).Int32(ListArrayId(field)).Byte(0).Int32(1).Int32(7);
  b.Type(NrbfBuilder::BT::SystemClass).String(ListName(field < 2));
  for (int lang = 0; lang < 7; ++lang) {
    // The whole list record takes the place of the reference, which the format allows for an
    // element.
    if (v.inlineLists) List(b, field * 7 + lang);
    else b.Ref(ListId(field, lang));
  }
}

void SaveGraphWriter::List(NrbfBuilder& b, int index) {
  using BT = NrbfBuilder::BT;
  using PT = NrbfBuilder::PT;
  const bool strings = index < 14;
  const int type = strings ? 0 : 1;
  const int32_t id = Id(6 + index);
  const int lang = index % 7;
  std::vector<std::string> names{"_items", "_size", "_version"};
  if (v.reversedMembers) std::reverse(names.begin(), names.end());
  // The first list of each kind in stream order carries the class information, and later ones name
  // its id. With rootLast and separate lists, that is list 27 for ints and list 13 for strings.
  if (firstClass[type] == 0 || v.fullClassEveryList) {
    if (firstClass[type] == 0) firstClass[type] = id;
    const auto name = ListName(strings);
    b.Record(v.untyped ? NrbfBuilder::RT::SystemClassWithMembers : NrbfBuilder::RT::SystemClassWithMembersAndTypes);
    b.Int32(id).String(name).Int32(3);
    for (const auto& n : names) b.String(n);
    if (!v.untyped) {
      for (const auto& n : names) {
        b.Type(n == "_items" ? (strings ? BT::StringArray : BT::PrimitiveArray) : BT::Primitive);
      }
      for (const auto& n : names) {
        // A string array has no further type detail, so string lists write two entries here and
        // int lists three.
        if (n != "_items" || !strings) b.Prim(PT::Int32);
      }
    }
  } else {
    b.Record(NrbfBuilder::RT::ClassWithId).Int32(id).Int32(firstClass[type]);
  }
  int32_t size = 0;
  int32_t version = 0;
  if (strings) {
    const auto& list = (index < 7 ? data.extraLetter : data.randomhint)[lang];
    size = list.Count();
    version = list.Version();
  } else {
    const auto& list = (index < 21 ? data.saveInt : data.bighint)[lang];
    size = list.Count();
    version = list.Version();
  }
  // The values follow the same order as the names, reversed or not.
  for (const auto& n : names) {
    if (n == "_items") b.Ref(Id(itemsOfList[index]));
    else if (v.untyped) b.TypedInt(n == "_size" ? size : version);
    else b.Int32(n == "_size" ? size : version);
  }
}

void SaveGraphWriter::Items(NrbfBuilder& b, int item) {
  // An array shared by several lists is written from the first of them, which is enough because
  // they all have capacity 0.
  const ItemArray& it = itemArrays[static_cast<size_t>(item)];
  const int lang = it.list % 7;
  const int32_t id = Id(it.logical);
  if (it.list < 14) {
    const auto& list = (it.list < 7 ? data.extraLetter : data.randomhint)[lang];
    if (v.binaryArrays) {
      b.Record(NrbfBuilder::RT::BinaryArray).Int32(id).Byte(0).Int32(1).Int32(list.Capacity());
      b.Type(NrbfBuilder::BT::String);
    } else {
      b.Record(NrbfBuilder::RT::ArraySingleString).Int32(id).Int32(list.Capacity());
    }
    for (const auto& s : list) {
      const int32_t sid = Id(stringIds.at(s));
      // The first use writes the text with its id, and each later use only the id.
      if (emitted.insert(s).second) b.Str(sid, engine::Utf16ToUtf8(s));
      else b.Ref(sid);
    }
    // The unused slots up to the capacity count as elements and must be filled, or the reader
    // would take the next records for items.
    Nulls(b, list.Capacity() - list.Count());
    return;
  }
  const auto& list = (it.list < 21 ? data.saveInt : data.bighint)[lang];
  std::vector<int32_t> values(list.begin(), list.end());
  // An int slot cannot be null, so the unused ones are written as zeros.
  values.resize(static_cast<size_t>(list.Capacity()), 0);
  if (v.binaryArrays) {
    b.Record(NrbfBuilder::RT::BinaryArray).Int32(id).Byte(0).Int32(1).Int32(list.Capacity());
    b.Type(NrbfBuilder::BT::Primitive).Prim(NrbfBuilder::PT::Int32);
    for (int32_t x : values) b.Int32(x);
  } else {
    b.IntArray(id, values);
  }
}

void SaveGraphWriter::Nulls(NrbfBuilder& b, int64_t count) {
  switch (v.nulls) {
    case NullStyle::Singles:
      for (int64_t i = 0; i < count; ++i) b.Null();
      return;
    case NullStyle::Multiple:
      if (count > 0) b.NullsMultiple(static_cast<int32_t>(count));
      return;
    case NullStyle::Split:
      // Alternates single nulls with runs of two. Five slots come out as 1, 2, 1, 1, the last one
      // single because a run of two would overshoot.
      for (int64_t left = count, k = 0; left > 0; ++k) {
        if (k % 2 == 0 || left == 1) {
          b.Null();
          --left;
        } else {
          b.Nulls256(2);
          left -= 2;
        }
      }
      return;
    case NullStyle::Runs:
      if (count == 1) b.Null();
      else if (count > 255) b.NullsMultiple(static_cast<int32_t>(count));
      else if (count > 1) b.Nulls256(static_cast<uint8_t>(count));
      return;
  }
}

}  // namespace testing_support
