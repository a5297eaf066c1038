// Binds a decoded object graph to SavesValuesData by member name, checking every value's kind on the way.
#include "progress/SaveDecoder.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include <engine/Unicode.h>

#include "progress/Nrbf.h"
#include "progress/NrbfGraph.h"
#include "progress/NrbfReader.h"
#include "progress/StreamingSaveReader.h"

namespace {

using nrbf::NrbfGraph;
using nrbf::Object;
using nrbf::PrimitiveType;
using nrbf::Value;

// Thrown by Binder::Fail from any depth of the binding and caught in DecodeGraph, which turns it
// into the result's reason.
struct Mismatch {
  std::string reason;
};

// Names what a value really is, for the second half of an error text. A reference is followed one
// step to the object it points at; primitive types appear as their numeric code.
std::string Describe(const NrbfGraph& g, const Value& v) {
  switch (v.kind) {
    case Value::Kind::Null:
      return "null";
    case Value::Kind::Primitive:
      return "a primitive of type " + std::to_string(static_cast<int>(v.type));
    case Value::Kind::Reference:
      break;
  }
  const Object* o = g.Find(v.reference);
  if (!o) return "a reference to a missing object";
  switch (o->kind) {
    case Object::Kind::Class:
      return "an object of class '" + std::string(g.ClassOf(*o).name) + "'";
    case Object::Kind::String:
      return "a string";
    case Object::Kind::PrimitiveArray:
      return "an array of primitives of type " + std::to_string(static_cast<int>(o->elementType));
    case Object::Kind::ValueArray:
      return "an array of objects";
  }
  return "something else";
}

// Where a value sits in the record, spelt out only when something is wrong with it.
struct Where {
  // Borrowed pointers, and -1 or null for parts that don't apply, so making a Where allocates
  // nothing. {"extraLetter", 2, 5} reads as "extraLetter[2][5]", and {"saveInt",
  // 3}.Member("_size") as "saveInt[3]._size".
  const char* field;
  int lang = -1;
  int item = -1;
  const char* member = nullptr;

  std::string Text() const {
    std::string s = field;
    if (lang >= 0) s += "[" + std::to_string(lang) + "]";
    if (item >= 0) s += "[" + std::to_string(item) + "]";
    if (member) s += std::string(".") + member;
    return s;
  }
  Where Member(const char* m) const { return {field, lang, item, m}; }
  Where Item(int i) const { return {field, lang, i, nullptr}; }
};

// Copies one graph into a record, throwing Mismatch at the first value that doesn't fit. The
// budgets run down across all the lists of a Bind, so a Binder serves a single root.
class Binder {
 public:
  // A 1000-byte file gets 250 + 64 = 314 items and 4000 + 65536 = 69536 bytes of text.
  Binder(const NrbfGraph& graph, size_t fileSize)
      // Every item costs the file at least four bytes and every character one, unless
      // objects are shared; these budgets bound what sharing can multiply.
      : g(graph),
        itemBudget(static_cast<int64_t>(fileSize / 4) + 64),
        charBudget(4 * static_cast<int64_t>(fileSize) + 65536) {}

  SavesValuesData Bind(const Object& root) {
    // Checked before any lookup, so that a name below can mean one member only.
    if (g.HasDuplicateMembers(root)) Fail("SavesValuesData names a member twice");
    SavesValuesData d;
    // Members are found by name, so their order in the stream doesn't matter. A throw part-way
    // discards the half-filled record.
    d.lanindex = Int32(Member(root, "lanindex"), {"lanindex"});
    d.coins = Int32(Member(root, "coins"), {"coins"});
    d.sound = Boolean(Member(root, "sound"), {"sound"});
    d.rate = Boolean(Member(root, "rate"), {"rate"});
    Levels(Member(root, "progress_ended_levels"), d.progress_ended_levels);
    StringLists(Member(root, "extraLetter"), "extraLetter", d.extraLetter);
    StringLists(Member(root, "randomhint"), "randomhint", d.randomhint);
    IntLists(Member(root, "saveInt"), "saveInt", d.saveInt);
    IntLists(Member(root, "bighint"), "bighint", d.bighint);
    return d;
  }

 private:
  // Being noreturn, it lets callers go on after a check as if the value were good, with no else
  // branch.
  [[noreturn]] static void Fail(std::string reason) { throw Mismatch{std::move(reason)}; }

  const Value& Member(const Object& o, std::string_view name) {
    const Value* v = g.Member(o, name);
    if (!v) Fail("'" + std::string(g.ClassOf(o).name) + "' has no member '" + std::string(name) + "'");
    return *v;
  }

  int32_t Int32(const Value& v, const Where& where) {
    if (!v.IsInt32()) Fail(where.Text() + " is " + Describe(g, v) + ", expected a 32-bit integer");
    return v.AsInt32();
  }

  bool Boolean(const Value& v, const Where& where) {
    if (v.kind != Value::Kind::Primitive || v.type != PrimitiveType::Boolean) {
      Fail(where.Text() + " is " + Describe(g, v) + ", expected a boolean");
    }
    return v.bits != 0;  // any non-zero byte reads as true, as the platform reads it
  }

  const Object& Target(const Value& v, const Where& where) {
    // This check also turns away null, so the lookup below always has an id to work with.
    if (v.kind != Value::Kind::Reference) Fail(where.Text() + " is " + Describe(g, v) + ", expected an object");
    return *g.Find(v.reference);  // the reader resolved every reference
  }

  // One dimension starting at index 0. The readers below take slot k to be index k, which holds
  // for no other shape.
  static bool IsVector(const Object& o) { return o.rank == 1 && o.zeroBased; }

  void Levels(const Value& v, std::array<int32_t, SavesValuesData::kLanguages>& out) {
    const Object& a = Target(v, {"progress_ended_levels"});
    if (a.kind != Object::Kind::PrimitiveArray || a.elementType != PrimitiveType::Int32 || !IsVector(a)) {
      Fail("progress_ended_levels is " + Describe(g, v) + ", expected an array of 32-bit integers");
    }
    // An exact match is needed: the loop below reads one entry for each element of `out`.
    if (a.length != SavesValuesData::kLanguages) {
      Fail("progress_ended_levels has " + std::to_string(a.length) + " entries, expected 7");
    }
    for (size_t i = 0; i < out.size(); ++i) out[i] = g.Int32At(a, static_cast<int64_t>(i));
  }

  // The seven lists of an array of lists; `fill` reads each list's items.
  template <typename Fill>
  void ListArray(const Value& v, const char* field, Fill fill) {
    const Object& a = Target(v, {field});
    if (a.kind != Object::Kind::ValueArray || !IsVector(a)) {
      Fail(std::string(field) + " is " + Describe(g, v) + ", expected an array of lists");
    }
    if (a.length != SavesValuesData::kLanguages) {
      Fail(std::string(field) + " has " + std::to_string(a.length) + " entries, expected 7");
    }
    // `lang` counts slots while `e` counts stored elements, and nulls aren't stored. If slot 2 is
    // null, then at lang 2 the element at e = 2 has index 3, and the mismatch reveals the gap.
    uint32_t e = 0;
    for (uint32_t lang = 0; lang < SavesValuesData::kLanguages; ++lang) {
      const Where where{field, static_cast<int>(lang)};
      if (e >= a.elementCount || g.elements[a.firstElement + e].index != lang) Fail(where.Text() + " is null");
      const Value& entry = g.elements[a.firstElement + e++].value;
      // Two slots may refer to the same list. It is then bound once for each slot, giving separate
      // copies and charging the budgets each time.
      const Object& list = Target(entry, where);
      if (list.kind != Object::Kind::Class) Fail(where.Text() + " is " + Describe(g, entry) + ", expected a list");
      if (g.HasDuplicateMembers(list)) Fail(where.Text() + " names a member twice");
      const int32_t size = Int32(Member(list, "_size"), where.Member("_size"));
      const int32_t version = Int32(Member(list, "_version"), where.Member("_version"));
      const Value& itemsValue = Member(list, "_items");
      const Object& items = Target(itemsValue, where.Member("_items"));
      // The array's length is the list's capacity, so a size of 3 in an array of 4 is normal. This
      // must come before the budget is charged: a negative size would add to it, and `fill` casts
      // the size to an unsigned type.
      if (size < 0 || size > items.length) {
        Fail(where.Text() + " claims " + std::to_string(size) + " items in an array of " + std::to_string(items.length));
      }
      itemBudget -= size;
      // Charged before `fill` allocates anything. With a budget of 314, two lists sharing a
      // 200-item array leave 114 and then -86, so the second is refused.
      if (itemBudget < 0) Fail("the lists hold more items than a file of this size can");
      fill(lang, where, items, itemsValue, size, version);
    }
  }

  void StringLists(const Value& v, const char* field, SavesValuesData::StringLists& out) {
    ListArray(v, field, [&](uint32_t lang, const Where& where, const Object& items, const Value& itemsValue,
                            int32_t size, int32_t version) {
      if (items.kind != Object::Kind::ValueArray || !IsVector(items)) {
        Fail(where.Member("_items").Text() + " is " + Describe(g, itemsValue) + ", expected an array of strings");
      }
      std::vector<std::u16string> values;
      values.reserve(static_cast<size_t>(size));
      // Slots from `size` on are spare capacity and may be null; a null before that is an error.
      for (int32_t k = 0; k < size; ++k) {
        // Non-null elements are kept in slot order, so slot k is present exactly when element k has index k.
        if (static_cast<uint32_t>(k) >= items.elementCount ||
            g.elements[items.firstElement + static_cast<uint32_t>(k)].index != static_cast<uint32_t>(k)) {
          Fail(where.Item(k).Text() + " is null");
        }
        const Value& element = g.elements[items.firstElement + static_cast<uint32_t>(k)].value;
        const Object& s = Target(element, where.Item(k));
        if (s.kind != Object::Kind::String) Fail(where.Item(k).Text() + " is " + Describe(g, element) + ", expected a string");
        // The new element is converted in place. A string shared by several slots is decoded, and
        // charged for, at each of them.
        Utf16(s.bytes, where.Item(k), values.emplace_back());
      }
      // The array's full length goes in as well as the values, because NrbfWriter writes each
      // list's capacity and version back out.
      out[lang] = List<std::u16string>::FromParts(std::move(values), static_cast<int32_t>(items.length), version);
    });
  }

  void IntLists(const Value& v, const char* field, SavesValuesData::IntLists& out) {
    ListArray(v, field, [&](uint32_t lang, const Where& where, const Object& items, const Value& itemsValue,
                            int32_t size, int32_t version) {
      if (items.kind != Object::Kind::PrimitiveArray || items.elementType != PrimitiveType::Int32 || !IsVector(items)) {
        Fail(where.Member("_items").Text() + " is " + Describe(g, itemsValue) + ", expected an array of 32-bit integers");
      }
      std::vector<int32_t> values(static_cast<size_t>(size));
      // ListArray has already checked that `size` is within the array's length, so k never passes
      // its end.
      for (int32_t k = 0; k < size; ++k) values[static_cast<size_t>(k)] = g.Int32At(items, k);
      out[lang] = List<int32_t>::FromParts(std::move(values), static_cast<int32_t>(items.length), version);
    });
  }

  // Converts into a string made in place, so short texts are neither moved nor allocated.
  void Utf16(std::string_view utf8, const Where& where, std::u16string& out) {
    // Counts UTF-8 bytes, not code units. With a budget of 69536, a shared 900-byte text can be
    // used 77 times (69300); the 78th use fails.
    charBudget -= static_cast<int64_t>(utf8.size());
    if (charBudget < 0) Fail("the lists hold more text than a file of this size can");
    const auto* in = reinterpret_cast<const uint8_t*>(utf8.data());
    const auto length = static_cast<int32_t>(utf8.size());
    if (length == 0) return;
    // The ASCII start, eight bytes at a time.
    int32_t ascii = 0;
    for (uint64_t word; ascii + 8 <= length; ascii += 8) {
      std::memcpy(&word, in + ascii, 8);
      // A byte outside ASCII has its top bit set, and the mask tests all eight at once. The break
      // leaves `ascii` at the start of this word, and the byte loop below finds the exact place.
      if (word & 0x8080808080808080ull) break;
    }
    while (ascii < length && in[ascii] < 0x80) ++ascii;
    // In pure ASCII each byte is one code unit, so the text is widened directly with no buffer
    // between.
    if (ascii == length) {
      out.resize(static_cast<size_t>(length));
      std::copy(in, in + length, out.begin());
      return;
    }
    // UTF-16 never needs more code units than UTF-8 has bytes.
    char16_t local[64];
    // Texts of up to 64 bytes use the stack buffer; longer ones get a heap buffer with one unit
    // per byte, enough for the worst case.
    std::u16string heap;
    char16_t* buffer = local;
    if (utf8.size() > std::size(local)) {
      heap.resize(utf8.size());
      buffer = heap.data();
    }
    // The ASCII start is already known; go on from the first other byte.
    std::copy(in, in + ascii, buffer);
    int32_t i = ascii;
    size_t o = static_cast<size_t>(ascii);
    // For "Hello, wörld", 13 bytes, the loop starts with i and o at 8. The two bytes of "ö" take i
    // to 10 but o to 9, and the last three letters end at o = 12.
    while (i < length) {
      if (in[i] < 0x80) {
        buffer[o++] = in[i++];
        continue;
      }
      auto at = static_cast<size_t>(i);
      // Moves `at` past the sequence it read. The result is signed so that a negative value can
      // report bad input.
      long c = engine::NextUtf8(in, at, static_cast<size_t>(length));
      i = static_cast<int32_t>(at);
      // Strict: an ill-formed sequence is an error, not a replacement character.
      if (c < 0) Fail(where.Text() + " is not valid UTF-8");
      o += engine::EncodeUtf16(static_cast<char32_t>(c), buffer + o);
    }
    // Sized only now that the number of code units is known.
    out.resize(o);
    std::copy(buffer, buffer + o, out.begin());
  }

  const NrbfGraph& g;
  // What is left of each budget. Signed, so that overspending shows as a negative number instead
  // of wrapping round.
  int64_t itemBudget;
  int64_t charBudget;
};

}  // namespace

// Hands DecodeInto the fields of its own result, so the record is filled where it will be
// returned.
SaveDecoder::Result SaveDecoder::Decode(std::string_view bytes) {
  Result result;
  Status status = DecodeInto(bytes, result.data.Fields());
  result.outcome = status.outcome;
  result.reason = std::move(status.reason);
  return result;
}

SaveDecoder::Status SaveDecoder::DecodeInto(std::string_view bytes, const SaveFields& into) {
  // The streaming reader answers only yes or no, so a reason for rejection always comes from the
  // general reader below.
  if (StreamingSaveReader::Read(bytes, into)) return {Outcome::Record, {}};
  // Files in another order are rare; the general reader builds a new record.
  Result general = DecodeGraph(bytes);
  // Assigned only for a complete record; on any other outcome the general path leaves the caller's
  // fields alone.
  if (general.outcome == Outcome::Record) into.Assign(std::move(general.data));
  return {general.outcome, std::move(general.reason)};
}

SaveDecoder::Result SaveDecoder::DecodeGraph(std::string_view bytes) {
  Result result;
  NrbfReader::Result read = NrbfReader::Read(bytes);
  if (!read.ok) {
    result.reason = std::move(read.reason);
    return result;
  }
  // The graph points into `bytes` and dies with this function. Binding copies numbers and converts
  // text, so the record keeps nothing of either.
  const NrbfGraph& g = read.graph;
  const Object& root = *g.Find(g.rootId);
  // The kind is tested first, because only a class object has a class name to compare.
  if (root.kind != Object::Kind::Class || g.ClassOf(root).name != nrbf::kRootClassName) {
    result.outcome = Outcome::Foreign;
    // Wraps the root id in a reference value so that Describe can name it, as in "the root object
    // is a string, not a SavesValuesData".
    result.reason = "the root object is " + Describe(g, Value{Value::Kind::Reference, PrimitiveType::Null, g.rootId, 0}) +
                    ", not a SavesValuesData";
    return result;
  }
  try {
    result.data = Binder(g, bytes.size()).Bind(root);
    // Reached only if Bind returned. After a Mismatch the outcome keeps its initial value and only
    // the reason is filled in.
    result.outcome = Outcome::Record;
  } catch (const Mismatch& m) {
    result.reason = m.reason;
  }
  return result;
}
