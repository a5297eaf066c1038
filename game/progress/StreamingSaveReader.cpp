// The one-pass reader of save files in the serialiser's own order; any surprise hands the file to the general reader.
#include "progress/StreamingSaveReader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

#include <engine/Unicode.h>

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

// One entry per object id of the file being read. An entry belongs to the
// current read only when its stamp is that read's, so the table never needs
// clearing between reads.
struct IdEntry {
  uint32_t stamp = 0;
  uint32_t length = 0;         // a string's UTF-8 bytes
  const char* text = nullptr;  // a string's bytes in the file; null for any other object
  int32_t start = -1;          // a string's UTF-16 text in Scratch::units once converted, or -1
  uint32_t units = 0;
};

// A kept slot of a string array: its text, a stretch of Scratch::units, and
// the UTF-8 bytes of the slots before it, which bound what lists may claim.
struct Piece {
  uint32_t start;
  uint32_t units;
  int64_t charsBefore;
};

// Working memory kept between reads on the same thread: a read then needs no
// allocation of its own, which would also make the allocator reorganise its
// small blocks. What a very large file made it grow to is given back afterwards.
struct Scratch {
  std::vector<IdEntry> ids;
  uint32_t stamp = 0;
  std::vector<Piece> pieces;    // the kept slots of the string arrays, array after array
  size_t piecesUsed = 0;
  std::vector<char16_t> units;  // every string's UTF-16 text, converted once however often it is named
  size_t unitsUsed = 0;
  std::vector<int32_t> libraries;
  std::vector<int32_t> fullClasses[2];  // ids of the lists with full class information, strings and integers

  void Begin() {
    if (++stamp == 0) {
      // After four billion reads the stamps start again from a cleared table.
      for (IdEntry& e : ids) e.stamp = 0;
      stamp = 1;
    }
    piecesUsed = 0;
    unitsUsed = 0;
    libraries.clear();
    fullClasses[0].clear();
    fullClasses[1].clear();
  }
  void Trim() {
    constexpr size_t kKeep = 1 << 14;
    if (ids.capacity() > kKeep) std::vector<IdEntry>().swap(ids);
    if (pieces.capacity() > kKeep) std::vector<Piece>().swap(pieces);
    if (units.capacity() > 4 * kKeep) std::vector<char16_t>().swap(units);
    if (libraries.capacity() > kKeep) std::vector<int32_t>().swap(libraries);
    for (auto& classes : fullClasses) {
      if (classes.capacity() > kKeep) std::vector<int32_t>().swap(classes);
    }
  }
};

class Stream {
 public:
  Stream(std::string_view b, Scratch& s) : bytes(b), scratch(s), stamp(s.stamp) {
    itemBudget = static_cast<int64_t>(bytes.size() / 4) + 64;
    charBudget = 4 * static_cast<int64_t>(bytes.size()) + 65536;
  }

  // Reads the whole file and checks everything the record needs; nothing is
  // written anywhere yet, so a give-up leaves the destination as it was.
  void Read() {
    if (bytes.size() > INT32_MAX) throw GiveUp{};
    Header();
    while (Peek() == RecordType::BinaryLibrary) Library();
    Root();
    Levels();
    for (int f = 0; f < 4; ++f) ListArray(f);
    for (int j = 0; j < kLists; ++j) List(j);
    // What the lists claim is held against the file's size before anything is
    // allocated for it; the general reader refuses more than this too.
    int64_t claimed = 0;
    for (const ListInfo& list : lists) claimed += list.size;
    if (claimed > itemBudget) throw GiveUp{};
    // Each string array keeps a slot per item of its longest list, and one more.
    const size_t pieces = static_cast<size_t>(claimed) + kLists;
    if (scratch.pieces.size() < pieces) scratch.pieces.resize(pieces);
    // No text converts to more UTF-16 units than it has bytes, and each is
    // converted once, so the file's size bounds them all.
    if (scratch.units.size() < bytes.size()) scratch.units.resize(bytes.size());
    ItemArrays();
    Expect(RecordType::MessageEnd);
  }

  // Puts what Read found into the record, reusing the memory its lists and strings hold.
  void Commit(const SaveFields& d) const {
    d.lanindex = lanindex;
    d.coins = coins;
    d.sound = sound;
    d.rate = rate;
    d.progress_ended_levels = levels;
    const char16_t* units = scratch.units.data();
    const Piece* pieces = scratch.pieces.data();
    for (int j = 0; j < kLists; ++j) {
      const ListInfo& list = lists[static_cast<size_t>(j)];
      const auto lang = static_cast<size_t>(j % kLanguages);
      const auto count = static_cast<size_t>(list.size);
      if (j < 2 * kLanguages) {
        const Piece* items = pieces + list.first;
        (j < kLanguages ? d.extraLetter : d.randomhint)[lang].Refill(
            count, list.capacity, list.version,
            [&](std::u16string* texts, size_t n) {
              for (size_t k = 0; k < n; ++k) SetText(texts[k], units + items[k].start, items[k].units);
            });
      } else {
        const char* items = list.ints;
        (j < 3 * kLanguages ? d.saveInt : d.bighint)[lang].Refill(
            count, list.capacity, list.version, [&](int32_t* values, size_t n) {
              if constexpr (std::endian::native == std::endian::little) {
                if (n != 0) std::memcpy(values, items, 4 * n);  // the file's order is the machine's; no data when empty
              } else {
                for (size_t k = 0; k < n; ++k) values[k] = Load32(items + 4 * k);
              }
            });
      }
    }
  }

 private:
  struct ListInfo {
    int32_t id = 0;
    int32_t items = 0;
    int32_t size = 0;
    int32_t version = 0;
    int32_t capacity = 0;        // the item array's length
    size_t first = 0;            // a string list's items in Scratch::pieces
    const char* ints = nullptr;  // an integer list's items in the file
  };

  // A reload mostly finds each item as long as before: then the text is
  // copied over the old one without the general assignment's checks.
  static void SetText(std::u16string& item, const char16_t* text, size_t units) {
    if (item.size() == units) {
      std::char_traits<char16_t>::copy(item.data(), text, units);
    } else {
      item.assign(text, units);
    }
  }

  static int32_t Load32(const char* at) {
    const auto* q = reinterpret_cast<const unsigned char*>(at);
    return static_cast<int32_t>(uint32_t{q[0]} | uint32_t{q[1]} << 8 | uint32_t{q[2]} << 16 | uint32_t{q[3]} << 24);
  }

  void Need(size_t n) const {
    if (n > bytes.size() - pos) throw GiveUp{};
  }
  uint8_t Byte() {
    Need(1);
    return static_cast<uint8_t>(bytes[pos++]);
  }
  int32_t Int32() {
    Need(4);
    const int32_t v = Load32(bytes.data() + pos);
    pos += 4;
    return v;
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
  // Every id of the file has an entry in one table, so a second use is seen
  // at once. Ids beyond the file's size (which no writer makes) are left to
  // the general reader.
  IdEntry& NewEntry(int32_t id) {
    if (id <= 0 || static_cast<size_t>(id) > bytes.size()) throw GiveUp{};
    const auto index = static_cast<size_t>(id);
    if (tableSize <= index) {
      std::vector<IdEntry>& ids = scratch.ids;
      ids.resize(std::min(bytes.size() + 1, index + 1 + ids.size() / 2));
      table = ids.data();
      tableSize = ids.size();
    }
    IdEntry& entry = table[index];
    if (entry.stamp == stamp) throw GiveUp{};
    entry.stamp = stamp;
    entry.text = nullptr;
    return entry;
  }
  int32_t NewId() {
    const int32_t id = Int32();
    NewEntry(id);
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
    auto& libraries = scratch.libraries;
    if (std::find(libraries.begin(), libraries.end(), id) != libraries.end()) throw GiveUp{};
    libraries.push_back(id);
  }

  void Root() {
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
    const auto& libraries = scratch.libraries;
    if (std::find(libraries.begin(), libraries.end(), library) == libraries.end()) throw GiveUp{};
    lanindex = Int32();
    coins = Int32();
    sound = Byte() != 0;
    rate = Byte() != 0;
    levelsId = Reference();
    for (int32_t& id : arrayIds) id = Reference();
  }

  void Levels() {
    Expect(RecordType::ArraySinglePrimitive);
    if (NewId() != levelsId) throw GiveUp{};
    ExpectInt32(kLanguages);
    ExpectByte(static_cast<uint8_t>(nrbf::PrimitiveType::Int32));
    for (int32_t& v : levels) v = Int32();
  }

  void ListArray(int field) {
    Expect(RecordType::BinaryArray);
    if (NewId() != arrayIds[static_cast<size_t>(field)]) throw GiveUp{};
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
    auto& known = scratch.fullClasses[strings ? 0 : 1];
    if (type == static_cast<uint8_t>(RecordType::ClassWithId)) {
      const int32_t metadata = Int32();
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
      known.push_back(list.id);
    } else {
      throw GiveUp{};
    }
    list.items = Reference();
    list.size = Int32();
    list.version = Int32();
    if (list.size < 0) throw GiveUp{};
  }

  // The item arrays come in the order the lists first name them; an array may serve several lists.
  void ItemArrays() {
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
      size_t base = 0;
      int32_t usable = 0;
      const int32_t length = strings ? StringArray(id, longest, base, usable) : IntArray(id);
      if (longest > length) throw GiveUp{};
      for (int j = first[a]; j >= 0; j = next[j]) Take(j, length, base, usable);
    }
  }

  // Reads a string array, converting the text of each slot a list will take
  // (the first `longest`) as it comes. Its kept slots go to Scratch::pieces
  // from `base`; `usable` ends them at the first empty one, which no list may
  // reach.
  int32_t StringArray(int32_t id, int32_t longest, size_t& base, int32_t& usable) {
    Expect(RecordType::ArraySingleString);
    if (NewId() != id) throw GiveUp{};
    const int32_t length = Int32();
    if (length < 0) throw GiveUp{};
    // Read made room for every slot a list takes.
    Piece* const pieces = scratch.pieces.data();
    size_t used = scratch.piecesUsed;
    base = used;
    int64_t limit = std::min(longest, length);
    int64_t chars = 0;
    // The slots are read through a local cursor: most records are references
    // and short strings, checked against the end of the file once each.
    const char* const start = bytes.data();
    const char* const end = start + bytes.size();
    const char* p = start + pos;
    int64_t i = 0;
    while (i < length) {
      if (end - p < 6) throw GiveUp{};  // every slot record is followed by at least the end record
      const auto type = static_cast<uint8_t>(*p);
      IdEntry* entry;
      if (type == static_cast<uint8_t>(RecordType::MemberReference)) {
        const int32_t sid = Load32(p + 1);
        p += 5;
        if (sid <= 0 || static_cast<size_t>(sid) >= tableSize) throw GiveUp{};
        entry = &table[static_cast<size_t>(sid)];
        if (entry->stamp != stamp || !entry->text) throw GiveUp{};
      } else if (type == static_cast<uint8_t>(RecordType::BinaryObjectString)) {
        const int32_t sid = Load32(p + 1);
        const auto lead = static_cast<uint8_t>(p[5]);
        std::string_view text;
        if (lead < 0x80 && end - p >= 6 + lead) {
          text = std::string_view(p + 6, lead);
          p += 6 + lead;
        } else {
          pos = static_cast<size_t>(p + 5 - start);
          text = String();
          p = start + pos;
        }
        entry = &NewEntry(sid);
        entry->text = text.data();
        entry->length = static_cast<uint32_t>(text.size());
        entry->start = -1;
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
        limit = std::min(limit, i);
        i += nulls;
        continue;
      }
      if (i < limit) {
        if (entry->start < 0) Convert(*entry);
        pieces[used++] = {static_cast<uint32_t>(entry->start), entry->units, chars};
        chars += entry->length;
      }
      ++i;
    }
    pos = static_cast<size_t>(p - start);
    usable = static_cast<int32_t>(limit);
    // One more piece holds the bytes of all the kept slots.
    pieces[used++] = {0, 0, chars};
    scratch.piecesUsed = used;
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

  // Gives list j the items of the array just read, within both budgets.
  void Take(int j, int32_t capacity, size_t base, int32_t usable) {
    ListInfo& list = lists[static_cast<size_t>(j)];
    itemBudget -= list.size;
    if (itemBudget < 0) throw GiveUp{};
    list.capacity = capacity;
    if (j >= 2 * kLanguages) {
      list.ints = intItems;
      return;
    }
    if (list.size > usable) throw GiveUp{};
    list.first = base;
    charBudget -= scratch.pieces[base + static_cast<size_t>(list.size)].charsBefore;
    if (charBudget < 0) throw GiveUp{};
  }

  // A string's UTF-8 bytes as UTF-16 at the end of Scratch::units. Strict,
  // like the general reader: an ill-formed sequence makes the file its case.
  void Convert(IdEntry& entry) {
    const size_t used = scratch.unitsUsed;
    const size_t length = entry.length;
    const auto* in = reinterpret_cast<const uint8_t*>(entry.text);
    char16_t* const out = scratch.units.data() + used;
    // Save-file texts are a few letters each, so a byte at a time beats wider
    // strides here.
    size_t i = 0;
    size_t o = 0;
    while (i < length) {
      const uint8_t b = in[i];
      if (b < 0x80) {
        out[o++] = b;
        ++i;
        continue;
      }
      // Two-byte forms, which hold the letters of every alphabet of the game,
      // are decoded here; every other lead goes through the checked decoder.
      if (b >= 0xC2 && b <= 0xDF && i + 1 < length && (in[i + 1] & 0xC0) == 0x80) {
        out[o++] = static_cast<char16_t>((b & 0x1Fu) << 6 | (in[i + 1] & 0x3Fu));
        i += 2;
        continue;
      }
      long c = engine::NextUtf8(in, i, length);
      if (c < 0) throw GiveUp{};
      o += engine::EncodeUtf16(static_cast<char32_t>(c), out + o);
    }
    entry.start = static_cast<int32_t>(used);
    entry.units = static_cast<uint32_t>(o);
    scratch.unitsUsed = used + o;
  }

  std::string_view bytes;
  size_t pos = 0;
  Scratch& scratch;
  // Scratch::ids, as the last growth left it.
  IdEntry* table = scratch.ids.data();
  size_t tableSize = scratch.ids.size();
  const uint32_t stamp;
  int32_t rootId = 0;
  int32_t levelsId = 0;
  std::array<int32_t, 4> arrayIds{};
  std::array<ListInfo, kLists> lists{};
  const char* intItems = nullptr;
  int32_t lanindex = 0;
  int32_t coins = 0;
  bool sound = false;
  bool rate = false;
  std::array<int32_t, kLanguages> levels{};
  // The same bounds as the general reader's, so both accept the same files.
  int64_t itemBudget = 0;
  int64_t charBudget = 0;
};

}  // namespace

bool StreamingSaveReader::Read(std::string_view bytes, const SaveFields& out) {
  static thread_local Scratch scratch;
  scratch.Begin();
  bool ok = false;
  try {
    Stream stream(bytes, scratch);
    stream.Read();
    stream.Commit(out);
    ok = true;
  } catch (const GiveUp&) {
  }
  scratch.Trim();
  return ok;
}
