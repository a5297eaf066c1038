// The save-file encoder: header, library, the root class, its five arrays, the 28 lists and their item arrays.
#include "progress/NrbfWriter.h"

#include <cstring>
#include <string_view>
#include <vector>

#include <engine/Unicode.h>

#include "progress/Nrbf.h"

namespace {

using nrbf::BinaryType;
using nrbf::PrimitiveType;
using nrbf::RecordType;

constexpr int32_t kRootId = 1;
constexpr int32_t kLibraryId = 2;
constexpr int32_t kLevelsId = 3;
constexpr int32_t kFirstListArrayId = 4;  // extraLetter, randomhint, saveInt, bighint
constexpr int32_t kFirstListId = 8;
constexpr int kLanguages = SavesValuesData::kLanguages;
// Everything but the item arrays' contents fits in this: header, library,
// root class, arrays of lists, the 28 list records, item array headers and null runs.
constexpr size_t kFixedPart = 4096;

// Writes into a buffer sized beforehand for the worst case, so no write checks for room.
class Out {
 public:
  explicit Out(char* start) : p(start) {}

  void Byte(uint8_t v) { *p++ = static_cast<char>(v); }
  void Record(RecordType t) { Byte(static_cast<uint8_t>(t)); }
  void Type(BinaryType t) { Byte(static_cast<uint8_t>(t)); }
  void Prim(PrimitiveType t) { Byte(static_cast<uint8_t>(t)); }
  void Int32(int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    p[0] = static_cast<char>(u & 0xFF);
    p[1] = static_cast<char>((u >> 8) & 0xFF);
    p[2] = static_cast<char>((u >> 16) & 0xFF);
    p[3] = static_cast<char>((u >> 24) & 0xFF);
    p += 4;
  }
  void Zeros(size_t n) {
    std::memset(p, 0, n);
    p += n;
  }
  void Length(size_t n) {
    // 7 bits per byte, low bits first, high bit set on every byte but the last.
    while (n >= 0x80) {
      Byte(static_cast<uint8_t>((n & 0x7F) | 0x80));
      n >>= 7;
    }
    Byte(static_cast<uint8_t>(n));
  }
  void String(std::string_view s) {
    Length(s.size());
    std::memcpy(p, s.data(), s.size());
    p += s.size();
  }
  void Utf16(std::u16string_view s) {
    const auto length = static_cast<int32_t>(s.size());
    if (s.size() * 3 < 0x80) {
      // The UTF-8 form is shorter than 128 bytes, so its length takes one byte:
      // convert in one pass and fill the length in afterwards.
      char* lengthAt = p++;
      Convert(s.data(), length);
      *lengthAt = static_cast<char>(p - lengthAt - 1);
      return;
    }
    size_t bytes = 0;
    for (size_t i = 0; i < s.size();) {
      char32_t c = engine::NextUtf16(s.data(), i, s.size());
      bytes += engine::IsSurrogate(c) ? 3 : engine::Utf8Length(c);
    }
    Length(bytes);
    Convert(s.data(), length);
  }
  void Convert(const char16_t* s, int32_t length) {
    auto* out = reinterpret_cast<uint8_t*>(p);
    size_t o = 0;
    const auto n = static_cast<size_t>(length);
    for (size_t i = 0; i < n;) {
      char32_t c = s[i];
      if (c < 0x80) {
        out[o++] = static_cast<uint8_t>(c);
        ++i;
        continue;
      }
      c = engine::NextUtf16(s, i, n);
      // An unpaired surrogate becomes U+FFFD, as the platform's encoder writes it.
      if (engine::IsSurrogate(c)) c = 0xFFFD;
      o += engine::EncodeUtf8(c, out + o);
    }
    p += o;
  }
  void Reference(int32_t id) {
    Record(RecordType::MemberReference);
    Int32(id);
  }
  // Empty slots: one record for a single null, one with a count for a run.
  void Nulls(int32_t count) {
    if (count <= 0) return;
    if (count == 1) {
      Record(RecordType::ObjectNull);
    } else if (count <= 255) {
      Record(RecordType::ObjectNullMultiple256);
      Byte(static_cast<uint8_t>(count));
    } else {
      Record(RecordType::ObjectNullMultiple);
      Int32(count);
    }
  }

  char* p;
};

// The ids of the texts already written, so each distinct text is written once.
// The table lives on between calls; a generation number empties it at once.
class StringIds {
 public:
  explicit StringIds(size_t count) {
    size_t size = 16;
    while (size < count * 2) size *= 2;
    if (slots.size() < size) slots.assign(size, Slot{});
    mask = slots.size() - 1;
    if (++generation == 0) {  // wrapped: clear for real once
      slots.assign(slots.size(), Slot{});
      generation = 1;
    }
  }

  // The id of an equal text written before, or 0 after taking `id` for this one.
  int32_t Find(const std::u16string& s, int32_t id) {
    if (s.empty()) {
      if (empty != 0) return empty;
      empty = id;
      return 0;
    }
    for (size_t i = Hash(s) & mask;; i = (i + 1) & mask) {
      Slot& slot = slots[i];
      if (slot.generation != generation) {
        slot = {&s, id, generation};
        return 0;
      }
      if (*slot.text == s) return slot.id;
    }
  }

 private:
  struct Slot {
    const std::u16string* text = nullptr;
    int32_t id = 0;
    uint32_t generation = 0;
  };

  // Four code units per step.
  static size_t Hash(const std::u16string& s) {
    uint64_t h = s.size() * 0x9E3779B97F4A7C15ull;
    size_t i = 0;
    for (; i + 4 <= s.size(); i += 4) {
      uint64_t chunk;
      std::memcpy(&chunk, s.data() + i, 8);
      h = (h ^ chunk) * 0xff51afd7ed558ccdull;
      h ^= h >> 32;
    }
    uint64_t tail = 0;
    for (size_t k = 0; i < s.size(); ++i, ++k) tail |= uint64_t{s[i]} << (16 * k);
    h = (h ^ tail) * 0xc4ceb9fe1a85ec53ull;
    return static_cast<size_t>(h ^ (h >> 29));
  }

  static thread_local std::vector<Slot> slots;
  static thread_local uint32_t generation;
  size_t mask = 0;
  int32_t empty = 0;
};

thread_local std::vector<StringIds::Slot> StringIds::slots;
thread_local uint32_t StringIds::generation = 0;

void ListArray(Out& out, int32_t id, std::string_view elementClass, int32_t firstListId) {
  out.Record(RecordType::BinaryArray);
  out.Int32(id);
  out.Byte(static_cast<uint8_t>(nrbf::ArrayKind::Single));
  out.Int32(1);  // rank
  out.Int32(kLanguages);
  out.Type(BinaryType::SystemClass);
  out.String(elementClass);
  for (int i = 0; i < kLanguages; ++i) out.Reference(firstListId + i);
}

// The first list of an element type carries the class information; later ones point back to it.
void ListHeader(Out& out, int32_t id, int32_t& classId, std::string_view className, bool strings) {
  if (classId != 0) {
    out.Record(RecordType::ClassWithId);
    out.Int32(id);
    out.Int32(classId);
    return;
  }
  classId = id;
  out.Record(RecordType::SystemClassWithMembersAndTypes);
  out.Int32(id);
  out.String(className);
  out.Int32(3);
  out.String("_items");
  out.String("_size");
  out.String("_version");
  out.Type(strings ? BinaryType::StringArray : BinaryType::PrimitiveArray);
  out.Type(BinaryType::Primitive);
  out.Type(BinaryType::Primitive);
  if (!strings) out.Prim(PrimitiveType::Int32);
  out.Prim(PrimitiveType::Int32);
  out.Prim(PrimitiveType::Int32);
}

}  // namespace

std::string NrbfWriter::Write(const SavesValuesData& data) {
  std::string out;
  WriteInto(data, out);
  return out;
}

void NrbfWriter::WriteInto(const SavesValuesData& data, std::string& buffer) {
  const SavesValuesData::StringLists* stringLists[2] = {&data.extraLetter, &data.randomhint};
  const SavesValuesData::IntLists* intLists[2] = {&data.saveInt, &data.bighint};

  // The largest the file can be: a string costs at most its record and three bytes per code unit.
  size_t bound = kFixedPart;
  size_t strings = 0;
  for (const auto* lists : stringLists) {
    for (const auto& list : *lists) {
      strings += static_cast<size_t>(list.Count());
      for (const auto& s : list) bound += 10 + 3 * s.size();
    }
  }
  for (const auto* lists : intLists) {
    for (const auto& list : *lists) bound += 4 * static_cast<size_t>(list.Capacity());
  }
  // Written into a scratch buffer that only ever grows, so its bytes need no clearing first.
  static thread_local std::string scratch;
  if (scratch.size() < bound) scratch.resize(bound);
  Out out(scratch.data());

  // 1. Stream header.
  out.Record(RecordType::SerializedStreamHeader);
  out.Int32(kRootId);
  out.Int32(-1);
  out.Int32(1);
  out.Int32(0);

  // 2. The game's library.
  out.Record(RecordType::BinaryLibrary);
  out.Int32(kLibraryId);
  out.String(nrbf::kLibraryName);

  // 3. The root class and its member values.
  out.Record(RecordType::ClassWithMembersAndTypes);
  out.Int32(kRootId);
  out.String(nrbf::kRootClassName);
  out.Int32(9);
  for (std::string_view name : {"lanindex", "coins", "sound", "rate", "progress_ended_levels", "extraLetter",
                                "randomhint", "saveInt", "bighint"}) {
    out.String(name);
  }
  for (int i = 0; i < 4; ++i) out.Type(BinaryType::Primitive);
  out.Type(BinaryType::PrimitiveArray);
  for (int i = 0; i < 4; ++i) out.Type(BinaryType::SystemClass);
  out.Prim(PrimitiveType::Int32);
  out.Prim(PrimitiveType::Int32);
  out.Prim(PrimitiveType::Boolean);
  out.Prim(PrimitiveType::Boolean);
  out.Prim(PrimitiveType::Int32);
  out.String(nrbf::kStringListArrayName);
  out.String(nrbf::kStringListArrayName);
  out.String(nrbf::kIntListArrayName);
  out.String(nrbf::kIntListArrayName);
  out.Int32(kLibraryId);
  out.Int32(data.lanindex);
  out.Int32(data.coins);
  out.Byte(data.sound ? 1 : 0);
  out.Byte(data.rate ? 1 : 0);
  for (int i = 0; i < 5; ++i) out.Reference(kLevelsId + i);

  // 4. progress_ended_levels.
  out.Record(RecordType::ArraySinglePrimitive);
  out.Int32(kLevelsId);
  out.Int32(kLanguages);
  out.Prim(PrimitiveType::Int32);
  for (int32_t v : data.progress_ended_levels) out.Int32(v);

  // 5. The four arrays of lists; the lists get ids 8..35 in the order referenced.
  ListArray(out, kFirstListArrayId + 0, nrbf::kStringListName, kFirstListId + 0 * kLanguages);
  ListArray(out, kFirstListArrayId + 1, nrbf::kStringListName, kFirstListId + 1 * kLanguages);
  ListArray(out, kFirstListArrayId + 2, nrbf::kIntListName, kFirstListId + 2 * kLanguages);
  ListArray(out, kFirstListArrayId + 3, nrbf::kIntListName, kFirstListId + 3 * kLanguages);

  // 6. The lists. Item array ids are handed out in the order the lists refer
  // to them; every list that never held anything shares one empty array.
  struct Items {
    int32_t id;
    const List<std::u16string>* strings;
    const List<int32_t>* ints;
  };
  Items items[4 * kLanguages];
  int itemCount = 0;
  int32_t nextId = kFirstListId + 4 * kLanguages;
  int32_t emptyStrings = 0;
  int32_t emptyInts = 0;
  int32_t stringClass = 0;
  int32_t intClass = 0;
  int32_t listId = kFirstListId;
  auto itemsId = [&](int32_t capacity, int32_t& shared, const List<std::u16string>* s, const List<int32_t>* n) {
    if (capacity == 0 && shared != 0) return shared;
    const int32_t id = nextId++;
    if (capacity == 0) shared = id;
    items[itemCount++] = {id, s, n};
    return id;
  };
  for (const auto* lists : stringLists) {
    for (const auto& list : *lists) {
      ListHeader(out, listId++, stringClass, nrbf::kStringListName, true);
      out.Reference(itemsId(list.Capacity(), emptyStrings, &list, nullptr));
      out.Int32(list.Count());
      out.Int32(list.Version());
    }
  }
  for (const auto* lists : intLists) {
    for (const auto& list : *lists) {
      ListHeader(out, listId++, intClass, nrbf::kIntListName, false);
      out.Reference(itemsId(list.Capacity(), emptyInts, nullptr, &list));
      out.Int32(list.Count());
      out.Int32(list.Version());
    }
  }

  // 7. The item arrays, in id order; each distinct text is written once.
  StringIds written(strings);
  for (int i = 0; i < itemCount; ++i) {
    const Items& it = items[i];
    if (it.strings) {
      const List<std::u16string>& list = *it.strings;
      out.Record(RecordType::ArraySingleString);
      out.Int32(it.id);
      out.Int32(list.Capacity());
      for (const std::u16string& s : list) {
        if (const int32_t earlier = written.Find(s, nextId)) {
          out.Reference(earlier);
          continue;
        }
        out.Record(RecordType::BinaryObjectString);
        out.Int32(nextId++);
        out.Utf16(s);
      }
      out.Nulls(list.Capacity() - list.Count());
    } else {
      const List<int32_t>& list = *it.ints;
      out.Record(RecordType::ArraySinglePrimitive);
      out.Int32(it.id);
      out.Int32(list.Capacity());
      out.Prim(PrimitiveType::Int32);
      for (int32_t v : list) out.Int32(v);
      out.Zeros(static_cast<size_t>(list.Capacity() - list.Count()) * 4);
    }
  }

  // 8. End of the stream.
  out.Record(RecordType::MessageEnd);
  buffer.assign(scratch.data(), static_cast<size_t>(out.p - scratch.data()));
}
