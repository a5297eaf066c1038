// Binds a decoded object graph to SavesValuesData by member name, checking every value's kind on the way.
#include "progress/SaveDecoder.h"

#include <unicode/ustring.h>

#include <utility>

#include "progress/Nrbf.h"
#include "progress/NrbfGraph.h"
#include "progress/NrbfReader.h"

namespace game {

namespace {

using nrbf::NrbfGraph;
using nrbf::Object;
using nrbf::PrimitiveType;
using nrbf::Value;

struct Mismatch {
  std::string reason;
};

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

class Binder {
 public:
  Binder(const NrbfGraph& graph, size_t fileSize)
      : g(graph), itemBudget(static_cast<int64_t>(fileSize)), charBudget(8 * static_cast<int64_t>(fileSize) + 65536) {}

  SavesValuesData Bind(const Object& root) {
    if (g.HasDuplicateMembers(root)) Fail("SavesValuesData names a member twice");
    SavesValuesData d;
    d.lanindex = Int32(Member(root, "lanindex"), "lanindex");
    d.coins = Int32(Member(root, "coins"), "coins");
    d.sound = Boolean(Member(root, "sound"), "sound");
    d.rate = Boolean(Member(root, "rate"), "rate");
    Levels(Member(root, "progress_ended_levels"), d.progress_ended_levels);
    StringLists(Member(root, "extraLetter"), "extraLetter", d.extraLetter);
    StringLists(Member(root, "randomhint"), "randomhint", d.randomhint);
    IntLists(Member(root, "saveInt"), "saveInt", d.saveInt);
    IntLists(Member(root, "bighint"), "bighint", d.bighint);
    return d;
  }

 private:
  [[noreturn]] static void Fail(std::string reason) { throw Mismatch{std::move(reason)}; }

  const Value& Member(const Object& o, std::string_view name) {
    const Value* v = g.Member(o, name);
    if (!v) Fail("'" + std::string(g.ClassOf(o).name) + "' has no member '" + std::string(name) + "'");
    return *v;
  }

  int32_t Int32(const Value& v, const std::string& what) {
    if (!v.IsInt32()) Fail(what + " is " + Describe(g, v) + ", expected a 32-bit integer");
    return v.AsInt32();
  }

  bool Boolean(const Value& v, const std::string& what) {
    if (v.kind != Value::Kind::Primitive || v.type != PrimitiveType::Boolean) {
      Fail(what + " is " + Describe(g, v) + ", expected a boolean");
    }
    return v.bits != 0;  // any non-zero byte reads as true, as the platform reads it
  }

  const Object& Target(const Value& v, const std::string& what) {
    if (v.kind != Value::Kind::Reference) Fail(what + " is " + Describe(g, v) + ", expected an object");
    return *g.Find(v.reference);  // the reader resolved every reference
  }

  static bool IsVector(const Object& o) { return o.rank == 1 && o.zeroBased; }

  void Levels(const Value& v, std::array<int32_t, SavesValuesData::kLanguages>& out) {
    const Object& a = Target(v, "progress_ended_levels");
    if (a.kind != Object::Kind::PrimitiveArray || a.elementType != PrimitiveType::Int32 || !IsVector(a)) {
      Fail("progress_ended_levels is " + Describe(g, v) + ", expected an array of 32-bit integers");
    }
    if (a.length != SavesValuesData::kLanguages) {
      Fail("progress_ended_levels has " + std::to_string(a.length) + " entries, expected 7");
    }
    for (size_t i = 0; i < out.size(); ++i) out[i] = g.Int32At(a, static_cast<int64_t>(i));
  }

  // The seven lists of an array of lists.
  template <typename Fill>
  void ListArray(const Value& v, const char* field, Fill fill) {
    const Object& a = Target(v, field);
    if (a.kind != Object::Kind::ValueArray || !IsVector(a)) Fail(std::string(field) + " is " + Describe(g, v) + ", expected an array of lists");
    if (a.length != SavesValuesData::kLanguages) {
      Fail(std::string(field) + " has " + std::to_string(a.length) + " entries, expected 7");
    }
    uint32_t e = 0;
    for (uint32_t lang = 0; lang < SavesValuesData::kLanguages; ++lang) {
      const std::string what = std::string(field) + "[" + std::to_string(lang) + "]";
      if (e >= a.elementCount || g.elements[a.firstElement + e].index != lang) Fail(what + " is null");
      const Value& entry = g.elements[a.firstElement + e++].value;
      const Object& list = Target(entry, what);
      if (list.kind != Object::Kind::Class) Fail(what + " is " + Describe(g, entry) + ", expected a list");
      if (g.HasDuplicateMembers(list)) Fail(what + " names a member twice");
      const int32_t size = Int32(Member(list, "_size"), what + "._size");
      const int32_t version = Int32(Member(list, "_version"), what + "._version");
      const Value& itemsValue = Member(list, "_items");
      const Object& items = Target(itemsValue, what + "._items");
      if (size < 0 || size > items.length) {
        Fail(what + " claims " + std::to_string(size) + " items in an array of " + std::to_string(items.length));
      }
      itemBudget -= size;
      if (itemBudget < 0) Fail("the lists hold more items than a file of this size can");
      fill(lang, what, items, itemsValue, size, version);
    }
  }

  void StringLists(const Value& v, const char* field, SavesValuesData::StringLists& out) {
    ListArray(v, field, [&](uint32_t lang, const std::string& what, const Object& items, const Value& itemsValue,
                            int32_t size, int32_t version) {
      if (items.kind != Object::Kind::ValueArray || !IsVector(items)) {
        Fail(what + "._items is " + Describe(g, itemsValue) + ", expected an array of strings");
      }
      std::vector<std::u16string> values;
      values.reserve(static_cast<size_t>(size));
      for (int32_t k = 0; k < size; ++k) {
        const std::string item = what + "[" + std::to_string(k) + "]";
        // Non-null elements are kept in slot order, so slot k is present exactly when element k has index k.
        if (static_cast<uint32_t>(k) >= items.elementCount ||
            g.elements[items.firstElement + static_cast<uint32_t>(k)].index != static_cast<uint32_t>(k)) {
          Fail(item + " is null");
        }
        const auto& element = g.elements[items.firstElement + static_cast<uint32_t>(k)];
        const Object& s = Target(element.value, item);
        if (s.kind != Object::Kind::String) Fail(item + " is " + Describe(g, element.value) + ", expected a string");
        values.push_back(Utf16(s.bytes, item));
      }
      out[lang] = List<std::u16string>::FromParts(std::move(values), static_cast<int32_t>(items.length), version);
    });
  }

  void IntLists(const Value& v, const char* field, SavesValuesData::IntLists& out) {
    ListArray(v, field, [&](uint32_t lang, const std::string& what, const Object& items, const Value& itemsValue,
                            int32_t size, int32_t version) {
      if (items.kind != Object::Kind::PrimitiveArray || items.elementType != PrimitiveType::Int32 || !IsVector(items)) {
        Fail(what + "._items is " + Describe(g, itemsValue) + ", expected an array of 32-bit integers");
      }
      std::vector<int32_t> values(static_cast<size_t>(size));
      for (int32_t k = 0; k < size; ++k) values[static_cast<size_t>(k)] = g.Int32At(items, k);
      out[lang] = List<int32_t>::FromParts(std::move(values), static_cast<int32_t>(items.length), version);
    });
  }

  std::u16string Utf16(std::string_view utf8, const std::string& what) {
    charBudget -= static_cast<int64_t>(utf8.size());
    if (charBudget < 0) Fail("the lists hold more text than a file of this size can");
    std::u16string out(utf8.size(), u'\0');
    bool ascii = true;
    for (size_t i = 0; i < utf8.size() && ascii; ++i) {
      ascii = static_cast<unsigned char>(utf8[i]) < 0x80;
      out[i] = static_cast<char16_t>(utf8[i]);
    }
    if (ascii) return out;
    int32_t length = 0;
    UErrorCode err = U_ZERO_ERROR;
    // Strict: an ill-formed sequence is an error, not a replacement character.
    u_strFromUTF8(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), &length, utf8.data(),
                  static_cast<int32_t>(utf8.size()), &err);
    if (U_FAILURE(err)) Fail(what + " is not valid UTF-8");
    out.resize(static_cast<size_t>(length));
    return out;
  }

  const NrbfGraph& g;
  int64_t itemBudget;
  int64_t charBudget;
};

}  // namespace

SaveDecoder::Result SaveDecoder::Decode(std::string_view bytes) {
  Result result;
  NrbfReader::Result read = NrbfReader::Read(bytes);
  if (!read.ok) {
    result.reason = std::move(read.reason);
    return result;
  }
  const NrbfGraph& g = read.graph;
  const Object& root = *g.Find(g.rootId);
  if (root.kind != Object::Kind::Class || g.ClassOf(root).name != nrbf::kRootClassName) {
    result.outcome = Outcome::Foreign;
    result.reason = "the root object is " + Describe(g, Value{Value::Kind::Reference, PrimitiveType::Null, g.rootId, 0}) +
                    ", not a SavesValuesData";
    return result;
  }
  try {
    result.data = Binder(g, bytes.size()).Bind(root);
    result.outcome = Outcome::Record;
  } catch (const Mismatch& m) {
    result.reason = m.reason;
  }
  return result;
}

}  // namespace game
