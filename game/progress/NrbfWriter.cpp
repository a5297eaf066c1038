// The save-file encoder: header, library, the root class, its five arrays, the 28 lists and their item arrays.
#include "progress/NrbfWriter.h"

#include <unicode/ustring.h>

#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "progress/Nrbf.h"

namespace game {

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

class Out {
 public:
  explicit Out(std::string& b) : buf(b) {}

  void Byte(uint8_t v) { buf.push_back(static_cast<char>(v)); }
  void Record(RecordType t) { Byte(static_cast<uint8_t>(t)); }
  void Int32(int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    const char bytes[4] = {static_cast<char>(u & 0xFF), static_cast<char>((u >> 8) & 0xFF),
                           static_cast<char>((u >> 16) & 0xFF), static_cast<char>((u >> 24) & 0xFF)};
    buf.append(bytes, 4);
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
    buf.append(s);
  }
  void Utf16(std::u16string_view s, std::string& scratch) {
    bool ascii = true;
    for (char16_t c : s) ascii = ascii && c < 0x80;
    if (ascii) {
      Length(s.size());
      for (char16_t c : s) buf.push_back(static_cast<char>(c));
      return;
    }
    // Unpaired surrogates become U+FFFD, as the platform's encoder writes them.
    scratch.resize(s.size() * 3);
    int32_t length = 0;
    UErrorCode err = U_ZERO_ERROR;
    u_strToUTF8WithSub(scratch.data(), static_cast<int32_t>(scratch.size()), &length,
                       reinterpret_cast<const UChar*>(s.data()), static_cast<int32_t>(s.size()), 0xFFFD, nullptr, &err);
    if (U_FAILURE(err)) length = 0;
    String(std::string_view(scratch.data(), static_cast<size_t>(length)));
  }
  void Reference(int32_t id) {
    Record(RecordType::MemberReference);
    Int32(id);
  }
  // Empty slots: one record for a single null, one with a count for a run.
  void Nulls(int64_t count) {
    while (count > 0) {
      if (count == 1) {
        Record(RecordType::ObjectNull);
        return;
      }
      if (count <= 255) {
        Record(RecordType::ObjectNullMultiple256);
        Byte(static_cast<uint8_t>(count));
        return;
      }
      const int32_t run = count > INT32_MAX ? INT32_MAX : static_cast<int32_t>(count);
      Record(RecordType::ObjectNullMultiple);
      Int32(run);
      count -= run;
    }
  }

 private:
  std::string& buf;
};

void ListArray(Out& out, int32_t id, std::string_view elementClass, int32_t firstListId) {
  out.Record(RecordType::BinaryArray);
  out.Int32(id);
  out.Byte(static_cast<uint8_t>(nrbf::ArrayKind::Single));
  out.Int32(1);  // rank
  out.Int32(kLanguages);
  out.Byte(static_cast<uint8_t>(BinaryType::SystemClass));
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
  if (strings) {
    out.Byte(static_cast<uint8_t>(BinaryType::StringArray));
    out.Byte(static_cast<uint8_t>(BinaryType::Primitive));
    out.Byte(static_cast<uint8_t>(BinaryType::Primitive));
    out.Byte(static_cast<uint8_t>(PrimitiveType::Int32));
    out.Byte(static_cast<uint8_t>(PrimitiveType::Int32));
  } else {
    out.Byte(static_cast<uint8_t>(BinaryType::PrimitiveArray));
    out.Byte(static_cast<uint8_t>(BinaryType::Primitive));
    out.Byte(static_cast<uint8_t>(BinaryType::Primitive));
    out.Byte(static_cast<uint8_t>(PrimitiveType::Int32));
    out.Byte(static_cast<uint8_t>(PrimitiveType::Int32));
    out.Byte(static_cast<uint8_t>(PrimitiveType::Int32));
  }
}

}  // namespace

std::string NrbfWriter::Write(const SavesValuesData& data) {
  std::string out;
  WriteInto(data, out);
  return out;
}

void NrbfWriter::WriteInto(const SavesValuesData& data, std::string& buffer) {
  buffer.clear();
  buffer.reserve(2560);
  Out out(buffer);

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
  for (int i = 0; i < 4; ++i) out.Byte(static_cast<uint8_t>(BinaryType::Primitive));
  out.Byte(static_cast<uint8_t>(BinaryType::PrimitiveArray));
  for (int i = 0; i < 4; ++i) out.Byte(static_cast<uint8_t>(BinaryType::SystemClass));
  out.Byte(static_cast<uint8_t>(PrimitiveType::Int32));
  out.Byte(static_cast<uint8_t>(PrimitiveType::Int32));
  out.Byte(static_cast<uint8_t>(PrimitiveType::Boolean));
  out.Byte(static_cast<uint8_t>(PrimitiveType::Boolean));
  out.Byte(static_cast<uint8_t>(PrimitiveType::Int32));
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
  out.Byte(static_cast<uint8_t>(PrimitiveType::Int32));
  for (int32_t v : data.progress_ended_levels) out.Int32(v);

  // 5. The four arrays of lists; the lists get ids 8..35 in the order referenced.
  const SavesValuesData::StringLists* stringLists[2] = {&data.extraLetter, &data.randomhint};
  const SavesValuesData::IntLists* intLists[2] = {&data.saveInt, &data.bighint};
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

  // 7. The item arrays, in id order; each distinct string is written once.
  std::unordered_map<std::u16string_view, int32_t> written;
  written.reserve(64);
  std::string scratch;
  for (int i = 0; i < itemCount; ++i) {
    const Items& it = items[i];
    if (it.strings) {
      const List<std::u16string>& list = *it.strings;
      out.Record(RecordType::ArraySingleString);
      out.Int32(it.id);
      out.Int32(list.Capacity());
      for (const std::u16string& s : list) {
        auto [pos, fresh] = written.try_emplace(s, nextId);
        if (!fresh) {
          out.Reference(pos->second);
          continue;
        }
        out.Record(RecordType::BinaryObjectString);
        out.Int32(nextId++);
        out.Utf16(s, scratch);
      }
      out.Nulls(int64_t{list.Capacity()} - list.Count());
    } else {
      const List<int32_t>& list = *it.ints;
      out.Record(RecordType::ArraySinglePrimitive);
      out.Int32(it.id);
      out.Int32(list.Capacity());
      out.Byte(static_cast<uint8_t>(PrimitiveType::Int32));
      for (int32_t v : list) out.Int32(v);
      buffer.append(static_cast<size_t>(list.Capacity() - list.Count()) * 4, '\0');
    }
  }

  // 8. End of the stream.
  out.Record(RecordType::MessageEnd);
}

}  // namespace game
