// The one-pass reader of save files in the serialiser's own order; any surprise hands the file to the general reader.
#include "progress/StreamingSaveReader.h"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <vector>

#include "progress/Nrbf.h"

namespace game {

namespace {

using nrbf::RecordType;

constexpr int kLanguages = SavesValuesData::kLanguages;
constexpr int kLists = 4 * kLanguages;

// Thrown to give the file to the general reader.
struct GiveUp {};

constexpr uint8_t kRootTypes[] = {0, 0, 0, 0, 7, 3, 3, 3, 3, 8, 8, 1, 1, 8};
constexpr std::string_view kRootMembers[] = {"lanindex", "coins", "sound", "rate", "progress_ended_levels",
                                             "extraLetter", "randomhint", "saveInt", "bighint"};

// Working memory kept between reads on the same thread: a read then needs no
// large allocation, which would also make the allocator reorganise its small
// blocks. What a very large file made it grow to is given back afterwards.
struct Scratch {
  std::vector<int32_t> ids;
  std::vector<std::string_view> texts;  // by string id
  std::vector<std::string_view> slots;
  std::vector<uint64_t> seen;

  void Reset() {
    ids.clear();
    texts.clear();
    slots.clear();
    seen.clear();
  }
  void Trim() {
    constexpr size_t kKeep = 1 << 14;
    if (ids.capacity() > kKeep) std::vector<int32_t>().swap(ids);
    if (texts.capacity() > kKeep) std::vector<std::string_view>().swap(texts);
    if (slots.capacity() > kKeep) std::vector<std::string_view>().swap(slots);
    if (seen.capacity() > kKeep) std::vector<uint64_t>().swap(seen);
  }
};

class Stream {
 public:
  Stream(std::string_view b, Scratch& s)
      : bytes(b), ids(s.ids), texts(s.texts), slots(s.slots), seen(s.seen) {
    itemBudget = static_cast<int64_t>(bytes.size() / 4) + 64;
    charBudget = 4 * static_cast<int64_t>(bytes.size()) + 65536;
  }

  bool Read(SavesValuesData& d) {
    Header();
    while (Peek() == RecordType::BinaryLibrary) Library();
    Root(d);
    Levels(d);
    for (int f = 0; f < 4; ++f) ListArray(f);
    for (int j = 0; j < kLists; ++j) List(j);
    ItemArrays(d);
    Expect(RecordType::MessageEnd);
    CheckIdsDistinct();
    return true;
  }

 private:
  struct ListInfo {
    int32_t id = 0;
    int32_t items = 0;
    int32_t size = 0;
    int32_t version = 0;
  };

  void Need(size_t n) const {
    if (n > bytes.size() - pos) throw GiveUp{};
  }
  uint8_t Byte() {
    Need(1);
    return static_cast<uint8_t>(bytes[pos++]);
  }
  int32_t Int32() {
    Need(4);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + pos);
    pos += 4;
    return static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24);
  }
  RecordType Peek() const {
    if (pos >= bytes.size()) throw GiveUp{};
    return static_cast<RecordType>(bytes[pos]);
  }
  void Expect(RecordType t) {
    if (Byte() != static_cast<uint8_t>(t)) throw GiveUp{};
  }
  void ExpectByte(uint8_t v) {
    if (Byte() != v) throw GiveUp{};
  }
  void ExpectInt32(int32_t v) {
    if (Int32() != v) throw GiveUp{};
  }
  std::string_view String() {
    uint32_t length = 0;
    for (int i = 0;; ++i) {
      const uint8_t b = Byte();
      if (i == 4 && b > 0x07) throw GiveUp{};
      length |= uint32_t{b & 0x7Fu} << (7 * i);
      if (!(b & 0x80)) break;
    }
    Need(length);
    const std::string_view s = bytes.substr(pos, length);
    pos += length;
    return s;
  }
  int32_t Reference() {
    Expect(RecordType::MemberReference);
    return Int32();
  }
  int32_t NewId() {
    const int32_t id = Int32();
    if (id == 0) throw GiveUp{};
    ids.push_back(id);
    return id;
  }

  void Header() {
    Expect(RecordType::SerializedStreamHeader);
    rootId = Int32();
    Int32();
    ExpectInt32(1);
    ExpectInt32(0);
  }

  void Library() {
    Expect(RecordType::BinaryLibrary);
    const int32_t id = Int32();
    String();
    if (std::find(libraries.begin(), libraries.end(), id) != libraries.end()) throw GiveUp{};
    libraries.push_back(id);
  }

  void Root(SavesValuesData& d) {
    Expect(RecordType::ClassWithMembersAndTypes);
    if (NewId() != rootId) throw GiveUp{};
    if (String() != nrbf::kRootClassName) throw GiveUp{};
    ExpectInt32(9);
    for (std::string_view name : kRootMembers) {
      if (String() != name) throw GiveUp{};
    }
    for (uint8_t t : kRootTypes) ExpectByte(t);
    for (int i = 0; i < 4; ++i) String();  // the arrays' class names
    const int32_t library = Int32();
    if (std::find(libraries.begin(), libraries.end(), library) == libraries.end()) throw GiveUp{};
    d.lanindex = Int32();
    d.coins = Int32();
    d.sound = Byte() != 0;
    d.rate = Byte() != 0;
    levelsId = Reference();
    for (int32_t& id : arrayIds) id = Reference();
  }

  void Levels(SavesValuesData& d) {
    Expect(RecordType::ArraySinglePrimitive);
    if (NewId() != levelsId) throw GiveUp{};
    ExpectInt32(kLanguages);
    ExpectByte(static_cast<uint8_t>(nrbf::PrimitiveType::Int32));
    for (int32_t& v : d.progress_ended_levels) v = Int32();
  }

  void ListArray(int field) {
    Expect(RecordType::BinaryArray);
    if (NewId() != arrayIds[field]) throw GiveUp{};
    ExpectByte(static_cast<uint8_t>(nrbf::ArrayKind::Single));
    ExpectInt32(1);
    ExpectInt32(kLanguages);
    ExpectByte(static_cast<uint8_t>(nrbf::BinaryType::SystemClass));
    String();
    for (int l = 0; l < kLanguages; ++l) lists[static_cast<size_t>(field * kLanguages + l)].id = Reference();
  }

  void List(int j) {
    const bool strings = j < 2 * kLanguages;
    ListInfo& list = lists[static_cast<size_t>(j)];
    const uint8_t type = Byte();
    if (NewId() != list.id) throw GiveUp{};
    if (type == static_cast<uint8_t>(RecordType::ClassWithId)) {
      const int32_t metadata = Int32();
      const auto& known = fullClasses[strings ? 0 : 1];
      if (std::find(known.begin(), known.end(), metadata) == known.end()) throw GiveUp{};
    } else if (type == static_cast<uint8_t>(RecordType::SystemClassWithMembersAndTypes)) {
      String();  // the list class's name
      ExpectInt32(3);
      if (String() != "_items" || String() != "_size" || String() != "_version") throw GiveUp{};
      ExpectByte(strings ? 6 : 7);
      ExpectByte(0);
      ExpectByte(0);
      if (!strings) ExpectByte(8);
      ExpectByte(8);
      ExpectByte(8);
      fullClasses[strings ? 0 : 1].push_back(list.id);
    } else {
      throw GiveUp{};
    }
    list.items = Reference();
    list.size = Int32();
    list.version = Int32();
    if (list.size < 0) throw GiveUp{};
  }

  // The item arrays come in the order the lists first name them; an array may serve several lists.
  void ItemArrays(SavesValuesData& d) {
    int32_t order[kLists];
    int first[kLists];  // per array, its first list
    int next[kLists];   // per list, the next list of the same array, or -1
    int last[kLists];
    int count = 0;
    int32_t newest = INT32_MIN;
    for (int j = 0; j < kLists; ++j) {
      const int32_t id = lists[static_cast<size_t>(j)].items;
      int a = -1;
      // Writers number arrays as they first name them, so a higher id is a new array.
      if (count == 0 || id > newest) {
        newest = id;
      } else {
        for (int k = 0; k < count && a < 0; ++k) a = order[k] == id ? k : -1;
      }
      next[j] = -1;
      if (a < 0) {
        a = count++;
        order[a] = id;
        first[a] = j;
      } else {
        next[last[a]] = j;
      }
      last[a] = j;
    }
    for (int a = 0; a < count; ++a) {
      const int32_t id = order[a];
      bool strings = false;
      bool ints = false;
      int32_t longest = 0;
      for (int j = first[a]; j >= 0; j = next[j]) {
        (j < 2 * kLanguages ? strings : ints) = true;
        longest = std::max(longest, lists[static_cast<size_t>(j)].size);
      }
      if (strings && ints) throw GiveUp{};
      const int32_t length = strings ? StringArray(id, longest) : IntArray(id);
      if (longest > length) throw GiveUp{};
      for (int j = first[a]; j >= 0; j = next[j]) Fill(d, j, length);
    }
  }

  int32_t StringArray(int32_t id, int32_t longest) {
    Expect(RecordType::ArraySingleString);
    if (NewId() != id) throw GiveUp{};
    const int32_t length = Int32();
    if (length < 0) throw GiveUp{};
    // An empty view with no data marks an empty slot; a real string, even "", points into the file.
    slots.assign(static_cast<size_t>(std::min(longest, length)), std::string_view());
    int64_t i = 0;
    while (i < length) {
      const uint8_t type = Byte();
      int64_t nulls = 0;
      std::string_view text;
      switch (static_cast<RecordType>(type)) {
        case RecordType::BinaryObjectString: {
          const int32_t sid = NewId();
          text = String();
          // Strings are found by id in a table as long as the file's ids are small,
          // as every writer makes them; other files go to the general reader.
          if (sid < 0 || static_cast<size_t>(sid) > bytes.size()) throw GiveUp{};
          if (texts.size() <= static_cast<size_t>(sid)) texts.resize(static_cast<size_t>(sid) + 1 + texts.size() / 2);
          texts[static_cast<size_t>(sid)] = text.data() ? text : std::string_view(bytes.data() + pos, 0);
          break;
        }
        case RecordType::MemberReference: {
          const int32_t sid = Int32();
          if (sid < 0 || static_cast<size_t>(sid) >= texts.size() || !texts[static_cast<size_t>(sid)].data()) {
            throw GiveUp{};
          }
          text = texts[static_cast<size_t>(sid)];
          break;
        }
        case RecordType::ObjectNull:
          nulls = 1;
          break;
        case RecordType::ObjectNullMultiple256:
          nulls = Byte();
          if (nulls < 1) throw GiveUp{};
          break;
        case RecordType::ObjectNullMultiple:
          nulls = Int32();
          if (nulls < 1) throw GiveUp{};
          break;
        default:
          throw GiveUp{};
      }
      if (nulls == 0) {
        if (i < static_cast<int64_t>(slots.size())) slots[static_cast<size_t>(i)] = text;
        ++i;
        continue;
      }
      if (nulls > length - i) throw GiveUp{};
      i += nulls;
    }
    return length;
  }

  int32_t IntArray(int32_t id) {
    Expect(RecordType::ArraySinglePrimitive);
    if (NewId() != id) throw GiveUp{};
    const int32_t length = Int32();
    ExpectByte(static_cast<uint8_t>(nrbf::PrimitiveType::Int32));
    if (length < 0) throw GiveUp{};
    Need(static_cast<size_t>(length) * 4);
    intItems = bytes.data() + pos;
    pos += static_cast<size_t>(length) * 4;
    return length;
  }

  void Fill(SavesValuesData& d, int j, int32_t capacity) {
    const ListInfo& list = lists[static_cast<size_t>(j)];
    itemBudget -= list.size;
    if (itemBudget < 0) throw GiveUp{};
    const auto lang = static_cast<size_t>(j % kLanguages);
    if (j < 2 * kLanguages) {
      std::vector<std::u16string> values;
      values.reserve(static_cast<size_t>(list.size));
      for (int32_t k = 0; k < list.size; ++k) {
        if (!slots[static_cast<size_t>(k)].data()) throw GiveUp{};
        Utf16(slots[static_cast<size_t>(k)], values.emplace_back());
      }
      (j < kLanguages ? d.extraLetter : d.randomhint)[lang] =
          game::List<std::u16string>::FromParts(std::move(values), capacity, list.version);
      return;
    }
    std::vector<int32_t> values(static_cast<size_t>(list.size));
    const auto* p = reinterpret_cast<const unsigned char*>(intItems);
    for (size_t k = 0; k < values.size(); ++k, p += 4) {
      values[k] = static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24);
    }
    (j < 3 * kLanguages ? d.saveInt : d.bighint)[lang] = game::List<int32_t>::FromParts(std::move(values), capacity, list.version);
  }

  // Converts into a string made in place, so short texts are neither moved nor allocated.
  void Utf16(std::string_view utf8, std::u16string& out) {
    charBudget -= static_cast<int64_t>(utf8.size());
    if (charBudget < 0) throw GiveUp{};
    const auto* in = reinterpret_cast<const uint8_t*>(utf8.data());
    const auto length = static_cast<int32_t>(utf8.size());
    if (length == 0) return;
    int32_t ascii = 0;
    while (ascii < length && in[ascii] < 0x80) ++ascii;
    if (ascii == length) {
      out.resize(static_cast<size_t>(length));
      std::copy(in, in + length, out.begin());
      return;
    }
    char16_t local[64];
    std::u16string heap;
    char16_t* buffer = local;
    if (utf8.size() > std::size(local)) {
      heap.resize(utf8.size());
      buffer = heap.data();
    }
    int32_t i = 0;
    size_t o = 0;
    while (i < length) {
      if (in[i] < 0x80) {
        buffer[o++] = in[i++];
        continue;
      }
      UChar32 c;
      U8_NEXT(in, i, length, c);
      if (c < 0) throw GiveUp{};
      U16_APPEND_UNSAFE(buffer, o, c);
    }
    out.resize(o);
    std::copy(buffer, buffer + o, out.begin());
  }

  void CheckIdsDistinct() {
    int32_t high = 0;
    for (int32_t id : ids) high = std::max(high, id);
    if (std::all_of(ids.begin(), ids.end(), [](int32_t id) { return id > 0; }) &&
        static_cast<size_t>(high) <= 8 * bytes.size()) {
      seen.assign(static_cast<size_t>(high) / 64 + 1, 0);
      for (int32_t id : ids) {
        uint64_t& word = seen[static_cast<size_t>(id) / 64];
        const uint64_t bit = uint64_t{1} << (id % 64);
        if (word & bit) throw GiveUp{};
        word |= bit;
      }
      return;
    }
    std::sort(ids.begin(), ids.end());
    if (std::adjacent_find(ids.begin(), ids.end()) != ids.end()) throw GiveUp{};
  }

  std::string_view bytes;
  size_t pos = 0;
  int32_t rootId = 0;
  int32_t levelsId = 0;
  std::array<int32_t, 4> arrayIds{};
  std::array<ListInfo, kLists> lists{};
  std::vector<int32_t> fullClasses[2];
  std::vector<int32_t> libraries;
  std::vector<int32_t>& ids;
  std::vector<std::string_view>& texts;  // by string id
  std::vector<std::string_view>& slots;
  std::vector<uint64_t>& seen;
  const char* intItems = nullptr;
  // The same bounds as the general reader's, so both accept the same files.
  int64_t itemBudget = 0;
  int64_t charBudget = 0;
};

}  // namespace

bool StreamingSaveReader::Read(std::string_view bytes, SavesValuesData& out) {
  static thread_local Scratch scratch;
  scratch.Reset();
  bool ok = false;
  try {
    Stream stream(bytes, scratch);
    SavesValuesData data;
    stream.Read(data);
    out = std::move(data);
    ok = true;
  } catch (const GiveUp&) {
  }
  scratch.Trim();
  return ok;
}

}  // namespace game
