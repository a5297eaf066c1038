// Tests of the save-file reader: every valid form of the record's stream, foreign roots, and bad input of every kind.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "NrbfBuilder.h"
#include "SaveExpect.h"
#include "SaveGraphWriter.h"
#include "SaveRecords.h"
#include "progress/NrbfReader.h"
#include "progress/NrbfWriter.h"
#include "progress/SaveDecoder.h"
#include "progress/StreamingSaveReader.h"

namespace {

using testing_support::NrbfBuilder;
using testing_support::NullStyle;
using testing_support::SaveGraphWriter;
using testing_support::Variant;
using RT = NrbfBuilder::RT;
using BT = NrbfBuilder::BT;
using PT = NrbfBuilder::PT;

// Each of entries 1 to 14 turns on one way of writing the same record, so a failing form points at
// one feature of the stream. Entry 0 is the base form, and the last entry sets them all at once to
// catch features that only clash together. A new form needs a larger vector, its own index and a
// place in the combined entry.
std::vector<Variant> Variants() {
  std::vector<Variant> v(16);
  v[0].name = "plain";
  v[1].name = "scrambledIds", v[1].scrambledIds = true;
  v[2].name = "fullClassEveryList", v[2].fullClassEveryList = true;
  v[3].name = "untyped", v[3].untyped = true;
  v[4].name = "singleNulls", v[4].nulls = NullStyle::Singles;
  v[5].name = "countedNulls", v[5].nulls = NullStyle::Multiple;
  v[6].name = "mixedNulls", v[6].nulls = NullStyle::Split;
  v[7].name = "rootLast", v[7].rootLast = true;
  v[8].name = "reversedMembers", v[8].reversedMembers = true;
  v[9].name = "stringsFirst", v[9].stringsFirst = true;
  v[10].name = "inlineLists", v[10].inlineLists = true;
  v[11].name = "binaryArrays", v[11].binaryArrays = true;
  v[12].name = "lateLibrary", v[12].lateLibrary = true;
  v[13].name = "ownEmptyArrays", v[13].ownEmptyArrays = true;
  v[14].name = "strangeNames", v[14].strangeNames = true;
  Variant& all = v[15];
  // The values are positional and fill Variant's fields in declaration order: the name, three
  // switches, the null style, then eight more switches. Inserting or reordering fields there
  // changes what this line sets.
  all = {"everything", true, true, true, NullStyle::Split, true, true, true, true, true, true, true, true};
  return v;
}

// The parameter is a pair of form and record, so each combination runs and is reported as a test
// of its own.
class ValidForms : public ::testing::TestWithParam<std::tuple<Variant, testing_support::NamedRecord>> {};

// Writes the record in the given form and reads it back twice, first through Decode and then
// through DecodeGraph. Both results are compared with the record that was written, not with each
// other, so a mistake shared by the two readers still shows.
TEST_P(ValidForms, ReadToTheSameRecord) {
  const auto& [variant, record] = GetParam();
  const std::string bytes = SaveGraphWriter(record.data, variant).Write();
  const auto read = SaveDecoder::Decode(bytes);
  // This has to be an ASSERT: after any other outcome the data is not worth comparing, and the
  // printed reason says why the read failed.
  ASSERT_EQ(read.outcome, SaveDecoder::Outcome::Record) << read.reason;
  testing_support::ExpectSameRecord(read.data, record.data);
  // The general reader alone, whichever way Decode went.
  const auto general = SaveDecoder::DecodeGraph(bytes);
  ASSERT_EQ(general.outcome, SaveDecoder::Outcome::Record) << general.reason;
  testing_support::ExpectSameRecord(general.data, record.data);
}

// Combine takes the full product, so one more record adds sixteen tests and one more form adds a
// test for each record.
INSTANTIATE_TEST_SUITE_P(Forms, ValidForms,
                         ::testing::Combine(::testing::ValuesIn(Variants()),
                                            ::testing::ValuesIn(testing_support::AllRecords())),
                         [](const auto& p) {
                           // Joins the two names, giving for example "rootLast_" followed by the
                           // record's name. GoogleTest wants these suffixes unique and made of
                           // letters, digits and underscores, which limits the names allowed in
                           // both lists.
                           return std::string(std::get<0>(p.param).name) + "_" + std::get<1>(p.param).name;
                         });

// The one-pass reader must take the files the game and the platform write, or
// every load pays for the general reader; it must take nothing the general one refuses.
TEST(StreamingSaveReader, TakesTheSerialisersOwnOrder) {
  // Calls the one-pass reader directly. Through Decode a refusal would go unseen, because the
  // general reader could still deliver the right record.
  for (const auto& record : testing_support::AllRecords()) {
    SavesValuesData read;
    ASSERT_TRUE(StreamingSaveReader::Read(NrbfWriter::Write(record.data), read)) << record.name;
    testing_support::ExpectSameRecord(read, record.data);
    // These forms change how nulls, class records, empty arrays or names are written, but not the
    // order of the objects, so the one-pass reader has to cope with them.
    for (Variant v : {Variant{.fullClassEveryList = true}, Variant{.nulls = NullStyle::Singles},
                      Variant{.nulls = NullStyle::Split}, Variant{.ownEmptyArrays = true}, Variant{.strangeNames = true}}) {
      SavesValuesData again;
      ASSERT_TRUE(StreamingSaveReader::Read(SaveGraphWriter(record.data, v).Write(), again)) << record.name;
      testing_support::ExpectSameRecord(again, record.data);
    }
  }
}

// A false result here means "not my order", not "bad file": ValidForms requires Decode to read
// these same forms. If the one-pass reader learns to take one of them, its entry moves to the list
// in the test above.
TEST(StreamingSaveReader, LeavesOtherOrdersToTheGeneralReader) {
  const SavesValuesData record = testing_support::FullRecord();
  for (Variant v : {Variant{.scrambledIds = true}, Variant{.untyped = true}, Variant{.rootLast = true},
                    Variant{.reversedMembers = true},
                    Variant{.stringsFirst = true}, Variant{.inlineLists = true}, Variant{.binaryArrays = true}}) {
    // A fresh record for each form; what a refused read leaves in it is not looked at.
    SavesValuesData read;
    EXPECT_FALSE(StreamingSaveReader::Read(SaveGraphWriter(record, v).Write(), read));
  }
}

TEST(SaveDecoder, UnknownMembersAreIgnoredAndAnyNonZeroByteIsTrue) {
  const SavesValuesData record = testing_support::FullRecord();
  SaveGraphWriter w(record, Variant{});
  // The two extra members differ in kind on purpose. One is a plain value inside the object, the
  // other a string object with an id of its own, so the reader must step over both and still find
  // the members that follow.
  w.extraMembers.push_back({"addedLater", [](NrbfBuilder& b) { b.TypedInt(5); }});
  // Ids from 900000 up are used throughout this file for hand-written objects. They must not meet
  // an id the writer gives out, since a repeated id makes the whole stream invalid, as the
  // DuplicateIds case shows.
  w.extraMembers.push_back({"note", [](NrbfBuilder& b) { b.Str(900000, "hello"); }});
  // Writes the boolean as the byte 2. A reader that compared with 1, or copied the byte straight
  // into a bool, would not give a proper true.
  w.memberValue["rate"] = [](NrbfBuilder& b) { b.Record(RT::MemberPrimitiveTyped).Prim(PT::Boolean).Byte(2); };
  const auto read = SaveDecoder::Decode(w.Write());
  ASSERT_EQ(read.outcome, SaveDecoder::Outcome::Record) << read.reason;
  EXPECT_TRUE(read.data.rate);
  // Comparing the whole record shows that the unknown members shifted nothing; it also relies on
  // the full record having rate set to true.
  EXPECT_EQ(read.data, record);
}

// Reading stops at the record that ends the stream. That record itself is required: the
// NoMessageEnd case and the truncation test reject streams without it.
TEST(SaveDecoder, BytesAfterTheEndOfTheStreamAreIgnored) {
  const auto read = SaveDecoder::Decode(NrbfWriter::Write(SavesValuesData{}) + "trailing");
  EXPECT_EQ(read.outcome, SaveDecoder::Outcome::Record) << read.reason;
}

TEST(SaveDecoder, AVastEmptyCapacityCostsNothing) {
  // One counted null record stands for 2^31 - 1 empty slots of a list that is
  // valid, just large; only the bookkeeping is kept.
  SavesValuesData record;
  SaveGraphWriter w(record, Variant{});
  // The function is stored here and runs inside Write(), so the reference to w stays good as long
  // as w is written in this scope.
  w.memberValue["extraLetter"] = [&](NrbfBuilder& b) {
    // Header of the outer array by hand: object id, kind 0 (single dimension), rank 1, length 7,
    // then the element type, a system class named "L".
    b.Record(RT::BinaryArray).Int32(900000).Byte(0).Int32(1).Int32(7).Type(BT::SystemClass).String("L");
    // This kind of class record carries no member types, so each of the three values after it must
    // be a record that states its own type. That is why the sizes below are TypedInt and not bare
    // Int32.
    b.Record(RT::SystemClassWithMembers).Int32(900001).String("L").Int32(3).String("_items").String("_size").String("_version");
    // The slots must add up exactly: one string plus 2147483646 nulls fill the 2147483647
    // declared. A reader that allocated a slot for each would need gigabytes for a few bytes of
    // file.
    b.Record(RT::ArraySingleString).Int32(900002).Int32(INT32_MAX).Str(900003, "big").NullsMultiple(INT32_MAX - 1);
    // These are _size and _version. A size of 1 makes "big" the single item and leaves the rest as
    // spare capacity.
    b.TypedInt(1).TypedInt(1);
    // Slot 0 was written inline above, so the remaining six slots point at the lists the writer
    // produces for field 0.
    for (int l = 1; l < 7; ++l) b.Ref(w.ListId(0, l));
  };
  const auto read = SaveDecoder::Decode(w.Write());
  ASSERT_EQ(read.outcome, SaveDecoder::Outcome::Record) << read.reason;
  // The capacity must come from the declared array length, although nearly none of the slots were
  // ever stored.
  EXPECT_EQ(read.data.extraLetter[0].Capacity(), INT32_MAX);
  EXPECT_EQ(read.data.extraLetter[0], (List<std::u16string>{u"big"}));
}

// --- Roots of another class --------------------------------------------------

struct ForeignCase {
  // Becomes the suffix of the test's name, so it must be unique in the suite and hold no spaces or
  // punctuation.
  const char* name;
  // A function and not a string, so that the stream is built when its test runs and not when the
  // tests are registered.
  std::function<std::string()> bytes;
};

class ForeignRoots : public ::testing::TestWithParam<ForeignCase> {};

// Foreign is kept apart from Invalid: these streams are well formed from start to end, but their
// root is not the record's class.
TEST_P(ForeignRoots, YieldNoRecord) {
  const auto read = SaveDecoder::Decode(GetParam().bytes());
  EXPECT_EQ(read.outcome, SaveDecoder::Outcome::Foreign) << read.reason;
}

INSTANTIATE_TEST_SUITE_P(
    Roots, ForeignRoots,
    ::testing::Values(
        ForeignCase{"String", [] { return NrbfBuilder().Header(1).Str(1, "SavesValuesData").End().bytes; }},
        ForeignCase{"IntArray", [] { return NrbfBuilder().Header(4).IntArray(4, {1, 2, 3, 4, 5, 6, 7}).End().bytes; }},
        ForeignCase{"List",
                    [] {
                      NrbfBuilder b;
                      // This record does state its member types, unlike the lists in the bad
                      // cases, so its two integers follow as bare Int32 values.
                      b.Header(1).Record(RT::SystemClassWithMembersAndTypes).Int32(1).String(nrbf::kIntListName);
                      b.Int32(3).String("_items").String("_size").String("_version");
                      // The format lists the type codes of all members first and only then the
                      // extra detail for each, here the primitive type on the next line. The two
                      // lines cannot be interleaved.
                      b.Type(BT::PrimitiveArray).Type(BT::Primitive).Type(BT::Primitive);
                      b.Prim(PT::Int32).Prim(PT::Int32).Prim(PT::Int32);
                      // The reference comes before array 2 is written. Such forward references are
                      // normal in the format, so ids can be resolved only once the later objects
                      // are known.
                      b.Ref(2).Int32(0).Int32(0).IntArray(2, {}).End();
                      return b.bytes;
                    }},
        ForeignCase{"SameShapeOtherClass",
                    [] {
                      std::string bytes = NrbfWriter::Write(SavesValuesData{});
                      // The byte 0x0f is the length prefix of the fifteen-letter class name.
                      // Searching with it finds the name as a stored string, and a replacement of
                      // equal length leaves the rest of the stream as it was.
                      const std::string name = "\x0fSavesValuesData";
                      bytes.replace(bytes.find(name), name.size(), "\x0fSavesValuesDatb");
                      return bytes;
                    }}),
    [](const auto& p) { return std::string(p.param.name); });

// --- Bad input ---------------------------------------------------------------

struct BadCase {
  // Also the name of the test, so it follows the same limits as the names of the foreign cases.
  const char* name;
  std::function<std::string()> bytes;
  const char* reason;  // a fragment the reason must hold
};

// A stream of the full record in which `tweak` changes one thing.
std::string FullWith(const std::function<void(SaveGraphWriter&)>& tweak, Variant variant = {}) {
  // Built once and shared by the cases; each call gets its own writer, so one tweak cannot reach
  // another case.
  static const SavesValuesData record = testing_support::FullRecord();
  SaveGraphWriter w(record, variant);
  // The tweak only registers changes. The functions it leaves in w run during Write() on the next
  // line, while w is still alive, which is what lets them capture it by reference.
  tweak(w);
  return w.Write();
}

// An inline list object whose values the caller writes.
void ListHead(NrbfBuilder& b, int32_t id) {
  // Leaves the object open: the caller must go on with _items, _size and _version in that order,
  // each as a record with its own type, or the following bytes are taken for the missing members.
  b.Record(RT::SystemClassWithMembers).Int32(id).String("L").Int32(3).String("_items").String("_size").String("_version");
}

// An inline array of seven lists: `first` writes slot 0, the others point at the writer's own lists.
std::function<void(NrbfBuilder&)> ListsWithFirst(SaveGraphWriter& w, int field,
                                                 std::function<void(NrbfBuilder&)> first) {
  // Here field and first are copied because the returned function is called after this one has
  // returned; w is held by reference and must outlive the call to Write().
  return [&w, field, first](NrbfBuilder& b) {
    // The array itself takes id 900000, so a callback that writes objects into slot 0 starts at
    // 900001.
    b.Record(RT::BinaryArray).Int32(900000).Byte(0).Int32(1).Int32(7).Type(BT::SystemClass).String("L");
    first(b);
    // The field number must match the member being replaced: 0 for extraLetter, 1 for randomhint,
    // 2 for saveInt, 3 for bighint. With another number these six slots would hold lists of the
    // wrong member.
    for (int l = 1; l < 7; ++l) b.Ref(w.ListId(field, l));
  };
}

// Changes the first match only and adjusts no length, so a caller that alters a string's size must
// include its length byte in both patterns. Without a match it returns a marker text that BadInput
// checks for.
std::string Replace(std::string bytes, std::string_view from, std::string_view to) {
  const size_t at = bytes.find(from);
  if (at == std::string::npos) return "pattern not found";
  return bytes.replace(at, from.size(), to);
}

// Builds one-element arrays inside each other: Nested(3) is array 1 holding array 2 holding array
// 3 holding null. The header names array 1, the outermost, as the root.
std::string Nested(int depth) {
  NrbfBuilder b;
  b.Header(1);
  for (int i = 0; i < depth; ++i) b.Record(RT::ArraySingleObject).Int32(i + 1).Int32(1);
  b.Null();
  return b.End().bytes;
}

// Object 1 defines a class, and array 2 holds copies that name the class by that object's id
// instead of repeating it. ClassReuse(200, 200) thus claims 200 + 200 * 200 = 40200 member values
// in a file of a few kilobytes, more than its bytes could justify.
std::string ClassReuse(int members, int copies) {
  NrbfBuilder b;
  b.Header(1).Library(2).Record(RT::ClassWithMembers).Int32(1).String("C").Int32(members);
  // The number keeps the names distinct once the letters repeat: member 0 is "a0", member 26 is
  // "a26".
  for (int i = 0; i < members; ++i) b.String(std::string(1, static_cast<char>('a' + i % 26)) + std::to_string(i));
  b.Int32(2).NullsMultiple(members);
  b.Record(RT::ArraySingleObject).Int32(2).Int32(copies);
  // Each copy is only its own id, the id of the object whose class it shares, and a single run of
  // nulls. Its size in the file does not grow with the member count.
  for (int i = 0; i < copies; ++i) b.Record(RT::ClassWithId).Int32(1000 + i).Int32(1).NullsMultiple(members);
  return b.End().bytes;
}

// Each case is meant to break one rule, and its reason is a piece of the reader's message.
// Rewording a message in the reader therefore means changing it here too. The list is built once,
// on the first call.
const std::vector<BadCase>& BadCases() {
  static const std::vector<BadCase> cases{
      // The stream itself.
      {"Empty", [] { return std::string(); }, "ends inside the stream header"},
      {"NotAStream", [] { return std::string("PK\x03\x04 not a save", 15); }, "not a serialised object stream"},
      {"OtherVersion", [] { return NrbfBuilder().Header(1, 2, 0).End().bytes; }, "unsupported format version 2.0"},
      {"NoMessageEnd", [] { return NrbfBuilder().Header(1).Str(1, "x").bytes; }, "ends inside a record type"},
      {"SecondHeader", [] { return NrbfBuilder().Header(1).Header(1).End().bytes; }, "a second stream header"},
      {"UnknownRecordType", [] { return NrbfBuilder().Header(1).Byte(20).End().bytes; }, "unknown record type 20"},
      {"RemoteMethodCall", [] { return NrbfBuilder().Header(1).Byte(21).End().bytes; }, "remote method record"},
      {"ValueOutsideAnObject", [] { return NrbfBuilder().Header(1).Ref(1).End().bytes; }, "outside any object"},
      {"EndInsideAnObject",
       [] { return NrbfBuilder().Header(1).Library(2).UntypedClass(1, "C", {"a"}, 2).End().bytes; },
       "the stream ends inside an object"},
      // Codes.
      {"UnknownPrimitiveType", [] { return NrbfBuilder().Header(1).Record(RT::ArraySinglePrimitive).Int32(1).Int32(1).Byte(4).Int32(0).End().bytes; },
       "primitive type code 4"},
      {"StringAsArrayElementType", [] { return NrbfBuilder().Header(1).Record(RT::ArraySinglePrimitive).Int32(1).Int32(0).Byte(18).End().bytes; },
       "primitive type code 18"},
      {"UnknownMemberType",
       [] {
         // The code 9 stands where the type of member "a" belongs; the library id 2 after it is
         // valid, so the type code is the thing at fault.
         return NrbfBuilder().Header(1).Library(2).Record(RT::ClassWithMembersAndTypes).Int32(1).String("C").Int32(1).String("a").Byte(9).Int32(2).End().bytes;
       },
       "unknown member type code 9"},
      {"UnknownArrayKind", [] { return NrbfBuilder().Header(1).Record(RT::BinaryArray).Int32(1).Byte(9).Int32(1).Int32(0).Type(BT::String).End().bytes; },
       "unknown array kind 9"},
      {"ArrayRankZero", [] { return NrbfBuilder().Header(1).Record(RT::BinaryArray).Int32(1).Byte(0).Int32(0).Type(BT::String).End().bytes; },
       "array rank 0"},
      {"BadCharacter", [] { return NrbfBuilder().Header(1).Record(RT::ArraySinglePrimitive).Int32(1).Int32(1).Prim(PT::Char).Byte(0xFF).End().bytes; },
       "valid UTF-8 lead byte"},
      // Lengths and counts against the bytes left.
      {"StringLongerThanTheFile", [] { return NrbfBuilder().Header(1).Record(RT::BinaryObjectString).Int32(1).Byte(100).Raw("abc").bytes; },
       "ends inside a string"},
      {"LengthOverFiveBytes", [] { return NrbfBuilder().Header(1).Record(RT::BinaryObjectString).Int32(1).Raw("\x80\x80\x80\x80\x80\x80").bytes; },
       "runs over five bytes"},
      {"LengthBeyondInt32", [] { return NrbfBuilder().Header(1).Record(RT::BinaryObjectString).Int32(1).Raw("\xFF\xFF\xFF\xFF\x0F").bytes; },
       "beyond 2^31 - 1"},
      {"ArrayLongerThanTheFile", [] { return NrbfBuilder().Header(1).Record(RT::ArraySinglePrimitive).Int32(1).Int32(1000000).Prim(PT::Int32).End().bytes; },
       "an array of 1000000 elements of 4 bytes"},
      {"RectangularArrayBeyondInt32",
       [] { return NrbfBuilder().Header(1).Record(RT::BinaryArray).Int32(1).Byte(2).Int32(2).Int32(65536).Int32(65536).Type(BT::String).End().bytes; },
       "more than 2^31 - 1 elements"},
      {"NegativeArrayLength", [] { return NrbfBuilder().Header(1).Record(RT::ArraySingleString).Int32(1).Int32(-1).End().bytes; },
       "negative array length -1"},
      {"MemberCountBeyondTheFile",
       [] { return NrbfBuilder().Header(1).Library(2).Record(RT::ClassWithMembers).Int32(1).String("C").Int32(1000000).End().bytes; },
       "member count 1000000 exceeds"},
      {"HugeNullRunInAnArray", [] { return NrbfBuilder().Header(1).Record(RT::ArraySingleString).Int32(1).Int32(7).NullsMultiple(INT32_MAX).End().bytes; },
       "a run of 2147483647 nulls where 7 array slots are left"},
      {"NullRunOverTheMembers",
       [] { return NrbfBuilder().Header(1).Library(2).UntypedClass(1, "C", {"a", "b"}, 2).Nulls256(5).End().bytes; },
       "a run of 5 nulls where 2 members are left"},
      {"NullRunOfZero", [] { return NrbfBuilder().Header(1).Record(RT::ArraySingleString).Int32(1).Int32(1).Nulls256(0).End().bytes; },
       "a run of zero nulls"},
      {"ClassReusedBeyondTheFile", [] { return ClassReuse(200, 200); }, "more member values than"},
      {"DeepNesting", [] { return Nested(200); }, "nested deeper than 64"},
      // Ids and references.
      {"DuplicateIds", [] { return FullWith([](SaveGraphWriter& w) { w.extra = [&w](NrbfBuilder& b) { b.Str(w.ListId(1, 3), "x"); }; }); },
       "appears twice"},
      {"MissingObject",
       [] { return FullWith([](SaveGraphWriter& w) { w.memberValue["progress_ended_levels"] = [](NrbfBuilder& b) { b.Ref(999999); }; }); },
       "reference to object 999999, which is not in the file"},
      {"MissingRoot", [] { return NrbfBuilder().Header(5).Str(1, "x").End().bytes; }, "the root object 5 is not in the file"},
      {"ObjectIdZero", [] { return NrbfBuilder().Header(1).Str(0, "x").End().bytes; }, "object id 0"},
      {"ClassOfAnUnseenObject", [] { return NrbfBuilder().Header(1).Record(RT::ClassWithId).Int32(1).Int32(50).End().bytes; },
       "refers to the class of object 50"},
      {"UndefinedLibrary", [] { return NrbfBuilder().Header(1).UntypedClass(1, "C", {}, 9).End().bytes; }, "library id 9 is not defined"},
      {"LibraryTwice", [] { return NrbfBuilder().Header(1).Library(2).Library(2).End().bytes; }, "library id 2 appears twice"},
      // The record's shape.
      {"MissingMember", [] { return FullWith([](SaveGraphWriter& w) { w.omit.insert("coins"); }); }, "has no member 'coins'"},
      {"MemberNamedTwice",
       [] { return Replace(FullWith([](SaveGraphWriter&) {}, Variant{.untyped = true}), "\x05sound", "\x05" "coins"); },
       "names a member twice"},
      {"CoinsAsBoolean",
       [] { return FullWith([](SaveGraphWriter& w) { w.memberValue["coins"] = [](NrbfBuilder& b) { b.TypedBool(true); }; }); },
       "coins is a primitive of type 1, expected a 32-bit integer"},
      {"SoundAsInteger",
       [] { return FullWith([](SaveGraphWriter& w) { w.memberValue["sound"] = [](NrbfBuilder& b) { b.TypedInt(1); }; }); },
       "sound is a primitive of type 8, expected a boolean"},
      {"LevelsAsString",
       [] { return FullWith([](SaveGraphWriter& w) { w.memberValue["progress_ended_levels"] = [](NrbfBuilder& b) { b.Str(900000, "7"); }; }); },
       "progress_ended_levels is a string, expected an array of 32-bit integers"},
      {"LevelsNull",
       [] { return FullWith([](SaveGraphWriter& w) { w.memberValue["progress_ended_levels"] = [](NrbfBuilder& b) { b.Null(); }; }); },
       "progress_ended_levels is null, expected an object"},
      {"SixLevels",
       [] { return FullWith([](SaveGraphWriter& w) { w.memberValue["progress_ended_levels"] = [](NrbfBuilder& b) { b.IntArray(900000, {1, 2, 3, 4, 5, 6}); }; }); },
       "progress_ended_levels has 6 entries, expected 7"},
      {"LevelsTwoDimensional",
       [] {
         return FullWith([](SaveGraphWriter& w) {
           w.memberValue["progress_ended_levels"] = [](NrbfBuilder& b) {
             // Kind 2 with rank 2 and lengths 7 and 1 gives 7 * 1 = 7 integers. The count is what
             // the record expects, so the shape alone must cause the refusal.
             b.Record(RT::BinaryArray).Int32(900000).Byte(2).Int32(2).Int32(7).Int32(1).Type(BT::Primitive).Prim(PT::Int32);
             // Elements of a primitive array are bare values without a record in front of them.
             for (int i = 0; i < 7; ++i) b.Int32(i);
           };
         });
       },
       "expected an array of 32-bit integers"},
      {"LevelsFromOne",
       [] {
         return FullWith([](SaveGraphWriter& w) {
           w.memberValue["progress_ended_levels"] = [](NrbfBuilder& b) {
             // Kind 3 is a single dimension with a lower bound: length 7, first index 1. Again
             // there are seven integers, but they are numbered 1 to 7 instead of 0 to 6.
             b.Record(RT::BinaryArray).Int32(900000).Byte(3).Int32(1).Int32(7).Int32(1).Type(BT::Primitive).Prim(PT::Int32);
             for (int i = 0; i < 7; ++i) b.Int32(i);
           };
         });
       },
       "expected an array of 32-bit integers"},
      {"NullList",
       [] {
         return FullWith([](SaveGraphWriter& w) {
           // The other six slots stay valid, so the reason must name index 0 and no other.
           w.memberValue["extraLetter"] = ListsWithFirst(w, 0, [](NrbfBuilder& b) { b.Null(); });
         });
       },
       "extraLetter[0] is null"},
      {"StringForAList",
       [] {
         return FullWith([](SaveGraphWriter& w) {
           w.memberValue["randomhint"] = ListsWithFirst(w, 1, [](NrbfBuilder& b) { b.Str(900001, "x"); });
         });
       },
       "randomhint[0] is a string, expected a list"},
      {"RootInsideItself",
       [] { return FullWith([](SaveGraphWriter& w) { w.memberValue["extraLetter"] = [&w](NrbfBuilder& b) { b.Ref(w.RootId()); }; }); },
       "extraLetter is an object of class 'SavesValuesData', expected an array of lists"},
      {"ListHoldingItself",
       [] {
         return FullWith([](SaveGraphWriter& w) {
           w.memberValue["randomhint"] = ListsWithFirst(w, 1, [](NrbfBuilder& b) {
             ListHead(b, 900001);
             // The list's _items points back at the list. The reference itself resolves, since
             // 900001 exists; it is refused for the class of its target, so the cycle is never
             // followed.
             b.Ref(900001).TypedInt(0).TypedInt(0);
           });
         });
       },
       "randomhint[0]._items is an object of class 'L', expected an array of strings"},
      {"SizeBeyondCapacity",
       [] {
         return FullWith([](SaveGraphWriter& w) {
           w.memberValue["extraLetter"] = ListsWithFirst(w, 0, [](NrbfBuilder& b) {
             ListHead(b, 900001);
             // The array has no slots but _size says 5. The rule is that the size lies between 0
             // and the length of the array.
             b.Record(RT::ArraySingleString).Int32(900002).Int32(0).TypedInt(5).TypedInt(0);
           });
         });
       },
       "extraLetter[0] claims 5 items in an array of 0"},
      {"NegativeSize",
       [] {
         return FullWith([](SaveGraphWriter& w) {
           w.memberValue["saveInt"] = ListsWithFirst(w, 2, [](NrbfBuilder& b) {
             ListHead(b, 900001);
             // A negative size has to be caught as a signed number; it would pass a check that
             // only asks whether it exceeds the capacity of 1.
             b.IntArray(900002, {1}).TypedInt(-1).TypedInt(0);
           });
         });
       },
       "saveInt[0] claims -1 items"},
      {"NullStringInsideTheSize",
       [] {
         return FullWith([](SaveGraphWriter& w) {
           w.memberValue["extraLetter"] = ListsWithFirst(w, 0, [](NrbfBuilder& b) {
             ListHead(b, 900001);
             // The four slots are "a", one null, and a run of two nulls. With the size of 2 below,
             // slot 1 counts as an item and may not be null, while slots 2 and 3 are spare and
             // may.
             b.Record(RT::ArraySingleString).Int32(900002).Int32(4).Str(900003, "a").Null().Nulls256(2);
             b.TypedInt(2).TypedInt(0);
           });
         });
       },
       "extraLetter[0][1] is null"},
      {"StringsInAnIntegerList",
       [] {
         return FullWith([](SaveGraphWriter& w) {
           w.memberValue["bighint"] = ListsWithFirst(w, 3, [](NrbfBuilder& b) {
             ListHead(b, 900001);
             // The text "-1" looks like a number, yet the kind of the array decides and no text is
             // converted.
             b.Record(RT::ArraySingleString).Int32(900002).Int32(1).Str(900003, "-1").TypedInt(1).TypedInt(0);
           });
         });
       },
       "bighint[0]._items is an array of objects, expected an array of 32-bit integers"},
      {"ListOfAnotherIntegerType",
       [] {
         return FullWith([](SaveGraphWriter& w) {
           w.memberValue["saveInt"] = ListsWithFirst(w, 2, [](NrbfBuilder& b) {
             ListHead(b, 900001);
             // One 64-bit element takes eight bytes, and the size of 1 fits the array, so the
             // element type is the sole mismatch.
             b.Record(RT::ArraySinglePrimitive).Int32(900002).Int32(1).Prim(PT::Int64).Raw(std::string(8, '\0'));
             b.TypedInt(1).TypedInt(0);
           });
         });
       },
       "saveInt[0]._items is an array of primitives of type 9"},
      {"ListWithoutSize",
       [] {
         return FullWith([](SaveGraphWriter& w) {
           w.memberValue["saveInt"] = ListsWithFirst(w, 2, [](NrbfBuilder& b) {
             // The class declares two members, and two values follow, so the stream itself is
             // sound; the fault shows only when the list's members are looked up by name.
             b.Record(RT::SystemClassWithMembers).Int32(900001).String("L").Int32(2).String("_items").String("_version");
             b.IntArray(900002, {}).TypedInt(0);
           });
         });
       },
       "'L' has no member '_size'"},
  };
  return cases;
}

class BadInput : public ::testing::TestWithParam<BadCase> {};

// Checks the reason as well as the outcome, so that a case cannot pass by being refused for some
// other defect in its bytes.
TEST_P(BadInput, IsRejectedWithItsReason) {
  const std::string bytes = GetParam().bytes();
  // Stops a case whose replacement matched nothing; the marker text would otherwise be refused as
  // no stream at all and hide the real cause.
  ASSERT_NE(bytes, "pattern not found");
  const auto read = SaveDecoder::Decode(bytes);
  EXPECT_EQ(read.outcome, SaveDecoder::Outcome::Invalid);
  EXPECT_NE(read.reason.find(GetParam().reason), std::string::npos) << "reason: " << read.reason;
  SavesValuesData ignored;
  // The one-pass reader must refuse the same bytes, since accepting them would bypass the checks
  // of the general reader.
  EXPECT_FALSE(StreamingSaveReader::Read(bytes, ignored));
}

INSTANTIATE_TEST_SUITE_P(Cases, BadInput, ::testing::ValuesIn(BadCases()),
                         [](const auto& p) { return std::string(p.param.name); });

// The counterpart of the DeepNesting case: exactly kMaxDepth arrays still pass. The outcome is
// Foreign because the root is an array.
TEST(SaveDecoder, NestingUpToTheLimitIsAccepted) {
  // Not a record, but a valid stream: the depth limit is not hit below it.
  const auto read = SaveDecoder::Decode(Nested(NrbfReader::kMaxDepth));
  EXPECT_EQ(read.outcome, SaveDecoder::Outcome::Foreign) << read.reason;
}

// Every reload decodes into a record that still holds the previous values and
// reuses their memory: what it gives must be what a fresh decode gives, through
// either reader, and a file without a record must leave it untouched.
TEST(SaveDecoder, DecodingIntoAnExistingRecordGivesWhatAFreshOneGets) {
  for (const auto& held : testing_support::AllRecords()) {
    for (const auto& file : testing_support::AllRecords()) {
      // Scrambled ids are refused by the one-pass reader and split null runs are taken by it, so
      // both paths write into a record that already holds data.
      for (Variant v : {Variant{}, Variant{.scrambledIds = true}, Variant{.nulls = NullStyle::Split}}) {
        const std::string bytes = SaveGraphWriter(file.data, v).Write();
        // A fresh copy of the held values each time; otherwise later rounds would start from the
        // result of the one before.
        SavesValuesData record = held.data;
        const auto status = SaveDecoder::DecodeInto(bytes, record.Fields());
        ASSERT_EQ(status.outcome, SaveDecoder::Outcome::Record) << held.name << " <- " << file.name << ": " << status.reason;
        testing_support::ExpectSameRecord(record, SaveDecoder::Decode(bytes).data);
        testing_support::ExpectSameRecord(record, file.data);
      }
    }
    SavesValuesData marked = testing_support::FullRecord();
    // Puts a unique word in the last of the seven lists, so the damage done to it below is met
    // after earlier lists have been read. A decoder that stored values as it went would by then
    // have changed the record.
    marked.extraLetter[6].Set(20, u"MARK");
    const std::string good = NrbfWriter::Write(marked);
    // The first loses just the final byte, the end record, with all the data intact; the last
    // keeps the 17 bytes of the stream header and nothing more.
    const std::string bad[] = {good.substr(0, good.size() - 1),      // cut short
                               Replace(good, "\x04MARK", "\x02\xC3\x28"),  // the last word is not UTF-8
                               good.substr(0, 17)};
    for (const std::string& bytes : bad) {
      SavesValuesData record = held.data;
      const auto status = SaveDecoder::DecodeInto(bytes, record.Fields());
      EXPECT_EQ(status.outcome, SaveDecoder::Outcome::Invalid) << held.name;
      // Decoding in place and decoding afresh must give the same explanation, not merely both
      // fail.
      EXPECT_EQ(status.reason, SaveDecoder::Decode(bytes).reason) << held.name;
      // The held values must survive in full, with no field already replaced.
      testing_support::ExpectSameRecord(record, held.data);
    }
  }
}

TEST(SaveDecoder, InvalidUtf8InAWordIsRejected) {
  const std::string bad[] = {
      std::string("\xC3\x28", 2),      // a lead byte without its continuation
      std::string("\x80", 1),          // a continuation byte alone
      std::string("\xC0\xAF", 2),      // an overlong form
      std::string("\xED\xA0\x80", 3),  // an encoded surrogate
      std::string("\xE2\x82", 2),      // cut short
      std::string("\xF4\x90\x80\x80", 4),  // beyond U+10FFFF
  };
  for (const std::string& text : bad) {
    SavesValuesData record;
    // Item 0 of list 4 in an otherwise empty record, which is where the indices in the expected
    // reason come from.
    record.extraLetter[4].Add(u"MARK");
    std::string bytes = NrbfWriter::Write(record);
    // The length byte is replaced with the word, so the stream stays correctly framed and the text
    // alone is wrong. One byte is enough for the length because the texts are at most four bytes;
    // from 128 on the format needs more.
    bytes = Replace(bytes, "\x04MARK", static_cast<char>(text.size()) + text);
    const auto read = SaveDecoder::Decode(bytes);
    EXPECT_EQ(read.outcome, SaveDecoder::Outcome::Invalid);
    EXPECT_NE(read.reason.find("extraLetter[4][0] is not valid UTF-8"), std::string::npos) << read.reason;
  }
}

// Cuts the file at each length from 0 to one byte short of the whole. A cut on the border between
// two records is the hard case, as what remains consists of complete records and only the missing
// end gives it away.
TEST(SaveDecoder, EveryTruncationIsRejected) {
  const std::string bytes = NrbfWriter::Write(testing_support::EdgeRecord());
  for (size_t n = 0; n < bytes.size(); ++n) {
    const auto read = SaveDecoder::Decode(std::string_view(bytes).substr(0, n));
    ASSERT_EQ(read.outcome, SaveDecoder::Outcome::Invalid) << "cut at " << n;
    ASSERT_FALSE(read.reason.empty()) << "cut at " << n;
  }
}

}  // namespace
