// The one-pass reader of save files in the serialiser's own order; any surprise hands the file to the general reader.
#include "progress/StreamingSaveReader.h"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

#include "progress/Nrbf.h"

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
  std::vector<std::string_view> texts;
  std::vector<std::string_view> slots;

  void Reset() {
    texts.clear();
    slots.clear();
  }
  void Trim() {
    constexpr size_t kKeep = 1 << 14;
    if (texts.capacity() > kKeep) std::vector<std::string_view>().swap(texts);
    if (slots.capacity() > kKeep) std::vector<std::string_view>().swap(slots);
  }
};

// Marks an id taken by an object that is not a string.
const char kObjectMark = 0;

class Stream {
 public:
  Stream(std::string_view b, Scratch& s)
      : bytes(b), texts(s.texts), slots(s.slots) {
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
    // What the lists claim is held against the file's size before anything is
    // allocated for it; the general reader refuses more than this too.
    int64_t claimed = 0;
    for (const ListInfo& list : lists) claimed += list.size;
    if (claimed > itemBudget) throw GiveUp{};
    ItemArrays(d);
    Expect(RecordType::MessageEnd);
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
  // Every id of the file has a slot in one table, so a second use is seen at
  // once: a string's text, or a mark for the other objects. Ids beyond the
  // file's size (which no writer makes) are left to the general reader.
  std::string_view& IdSlot(int32_t id) {
    if (id <= 0 || static_cast<size_t>(id) > bytes.size()) throw GiveUp{};
    const auto index = static_cast<size_t>(id);
    if (texts.size() <= index) texts.resize(std::min(bytes.size() + 1, index + 1 + texts.size() / 2));
    std::string_view& slot = texts[index];
    if (slot.data()) throw GiveUp{};
    return slot;
  }
  int32_t NewId() {
    const int32_t id = Int32();
    IdSlot(id) = std::string_view(&kObjectMark, 0);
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
    const size_t kept = slots.size();
    // The slots are read through a local cursor: most records are references
    // and short strings, checked against the end of the file once each.
    const char* const base = bytes.data();
    const char* const end = base + bytes.size();
    const char* p = base + pos;
    int64_t i = 0;
    while (i < length) {
      if (end - p < 6) throw GiveUp{};  // every slot record is followed by at least the end record
      const auto type = static_cast<uint8_t>(*p);
      std::string_view text;
      if (type == static_cast<uint8_t>(RecordType::MemberReference)) {
        const int32_t sid = Load32(p + 1);
        p += 5;
        if (sid <= 0 || static_cast<size_t>(sid) >= texts.size()) throw GiveUp{};
        text = texts[static_cast<size_t>(sid)];
        if (!text.data() || text.data() == &kObjectMark) throw GiveUp{};
      } else if (type == static_cast<uint8_t>(RecordType::BinaryObjectString)) {
        const int32_t sid = Load32(p + 1);
        const auto lead = static_cast<uint8_t>(p[5]);
        if (lead < 0x80 && end - p >= 6 + lead) {
          text = std::string_view(p + 6, lead);
          p += 6 + lead;
        } else {
          pos = static_cast<size_t>(p + 5 - base);
          text = String();
          p = base + pos;
        }
        IdSlot(sid) = text;
      } else {
        int64_t nulls = 0;
        if (type == static_cast<uint8_t>(RecordType::ObjectNull)) {
          nulls = 1;
          p += 1;
        } else if (type == static_cast<uint8_t>(RecordType::ObjectNullMultiple256)) {
          nulls = static_cast<uint8_t>(p[1]);
          p += 2;
        } else if (type == static_cast<uint8_t>(RecordType::ObjectNullMultiple)) {
          nulls = Load32(p + 1);
          p += 5;
        } else {
          throw GiveUp{};
        }
        if (nulls < 1 || nulls > length - i) throw GiveUp{};
        i += nulls;
        continue;
      }
      if (static_cast<size_t>(i) < kept) slots[static_cast<size_t>(i)] = text;
      ++i;
    }
    pos = static_cast<size_t>(p - base);
    return length;
  }

  static int32_t Load32(const char* at) {
    const auto* q = reinterpret_cast<const unsigned char*>(at);
    return static_cast<int32_t>(uint32_t{q[0]} | uint32_t{q[1]} << 8 | uint32_t{q[2]} << 16 | uint32_t{q[3]} << 24);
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
          ::List<std::u16string>::FromParts(std::move(values), capacity, list.version);
      return;
    }
    std::vector<int32_t> values(static_cast<size_t>(list.size));
    const auto* p = reinterpret_cast<const unsigned char*>(intItems);
    for (size_t k = 0; k < values.size(); ++k, p += 4) {
      values[k] = static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24);
    }
    (j < 3 * kLanguages ? d.saveInt : d.bighint)[lang] = ::List<int32_t>::FromParts(std::move(values), capacity, list.version);
  }

  // Converts into a string made in place, so short texts are neither moved nor allocated.
  void Utf16(std::string_view utf8, std::u16string& out) {
    charBudget -= static_cast<int64_t>(utf8.size());
    if (charBudget < 0) throw GiveUp{};
    const auto* in = reinterpret_cast<const uint8_t*>(utf8.data());
    const auto length = static_cast<int32_t>(utf8.size());
    if (length == 0) return;
    // The ASCII start, eight bytes at a time.
    int32_t ascii = 0;
    for (uint64_t word; ascii + 8 <= length; ascii += 8) {
      std::memcpy(&word, in + ascii, 8);
      if (word & 0x8080808080808080ull) break;
    }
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
    // The ASCII start is already known; go on from the first other byte.
    std::copy(in, in + ascii, buffer);
    int32_t i = ascii;
    size_t o = static_cast<size_t>(ascii);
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

  std::string_view bytes;
  size_t pos = 0;
  int32_t rootId = 0;
  int32_t levelsId = 0;
  std::array<int32_t, 4> arrayIds{};
  std::array<ListInfo, kLists> lists{};
  std::vector<int32_t> fullClasses[2];
  std::vector<int32_t> libraries;
  std::vector<std::string_view>& texts;  // by id: a string's text, or kObjectMark
  std::vector<std::string_view>& slots;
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
