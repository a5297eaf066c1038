// The MS-NRBF decoder: one pass over the records, bounds-checked, with every claimed count checked against the bytes left.
#include "progress/NrbfReader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <utility>

namespace {

using nrbf::ArrayKind;
using nrbf::BinaryType;
using nrbf::ClassInfo;
using nrbf::Element;
using nrbf::MemberType;
using nrbf::NrbfGraph;
using nrbf::Object;
using nrbf::PrimitiveType;
using nrbf::RecordType;
using nrbf::Value;

// Thrown inside the decoder only; Read turns it into a reason.
struct Malformed {
  // Shown as the reason for the failure. It opens with a byte offset when it comes from Fail; the
  // whole-graph checks in Finish that have no single position leave the offset out.
  std::string reason;
};

// Byte size of a fixed-size primitive, 0 for the variable-size ones (Char, Decimal).
int FixedSize(PrimitiveType t) {
  switch (t) {
    case PrimitiveType::Boolean:
    case PrimitiveType::Byte:
    case PrimitiveType::SByte:
      return 1;
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16:
      return 2;
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Single:
      return 4;
    case PrimitiveType::Double:
    case PrimitiveType::Int64:
    case PrimitiveType::UInt64:
    case PrimitiveType::TimeSpan:
    case PrimitiveType::DateTime:
      return 8;
    default:
      return 0;
  }
}

// A cursor that walks the input once, from front to back, and fills the graph. Nested records
// recurse from ReadObject through ReadClass or ValueElements to ReadValue and back. Names, strings
// and primitive arrays are kept as views into the input, so the input must outlive the graph.
// Objects are stored flat and refer to each other by id; ids are resolved only in Finish, since a
// reference may come before its object. A decoder is good for one Run, which moves the graph out.
class Decoder {
 public:
  explicit Decoder(std::string_view b) : bytes(b) {}

  NrbfGraph Run() {
    // Room for a typical save file at once; the vectors still grow for larger input.
    const size_t guess = bytes.size() / 16 + 16;
    graph.objects.reserve(guess);
    graph.byId.reserve(guess);
    graph.values.reserve(guess);
    graph.elements.reserve(guess);
    graph.memberNames.reserve(16);
    graph.memberTypes.reserve(16);
    references.reserve(64);
    pending.reserve(64);
    ReadHeader();
    while (true) {
      // Taken before the type byte is read, so that messages point at the record's first byte.
      const size_t at = pos;
      const uint8_t type = Byte("a record type");
      switch (static_cast<RecordType>(type)) {
        case RecordType::MessageEnd:
          Finish();
          // The graph is a member, so without the explicit move the return would copy it. Bytes
          // after the end record are not looked at.
          return std::move(graph);
        case RecordType::BinaryLibrary:
          ReadLibrary();
          break;
        case RecordType::ClassWithId:
        case RecordType::SystemClassWithMembers:
        case RecordType::ClassWithMembers:
        case RecordType::SystemClassWithMembersAndTypes:
        case RecordType::ClassWithMembersAndTypes:
        case RecordType::BinaryObjectString:
        case RecordType::BinaryArray:
        case RecordType::ArraySinglePrimitive:
        case RecordType::ArraySingleObject:
        case RecordType::ArraySingleString:
          ReadObject(static_cast<RecordType>(type), 0);
          break;
        case RecordType::MemberPrimitiveTyped:
        case RecordType::MemberReference:
        case RecordType::ObjectNull:
        case RecordType::ObjectNullMultiple:
        case RecordType::ObjectNullMultiple256:
          Fail(at, "a member value (record type " + std::to_string(type) + ") outside any object");
        default:
          UnknownRecord(at, type);
      }
    }
  }

 private:
  // Result of ReadValue. For a null record the value keeps its default kind, Null, so a caller can
  // store it for the first slot and count off the rest.
  struct Read {
    Value value;
    int64_t nulls = 0;  // slots this null record covers, 0 for a value
  };

  [[noreturn]] static void Fail(size_t at, const std::string& what) {
    throw Malformed{"at byte " + std::to_string(at) + ": " + what};
  }

  [[noreturn]] void UnknownRecord(size_t at, uint8_t type) {
    if (type == static_cast<uint8_t>(RecordType::SerializedStreamHeader)) Fail(at, "a second stream header");
    if (type == static_cast<uint8_t>(RecordType::MethodCall) || type == static_cast<uint8_t>(RecordType::MethodReturn)) {
      Fail(at, "a remote method record (type " + std::to_string(type) + "), not an object graph");
    }
    Fail(at, "unknown record type " + std::to_string(type));
  }

  size_t Left() const { return bytes.size() - pos; }

  void Need(size_t n, const char* what) {
    // The size is compared with what is left instead of being added to pos, so a huge claimed size
    // cannot wrap around.
    if (n > Left()) [[unlikely]] Short(n, what);
  }

  // Kept out of line so that the building of the message does not swell every read that Need
  // guards.
  [[noreturn]] [[gnu::noinline]] void Short(size_t n, const char* what) {
    Fail(pos, std::string("the file ends inside ") + what + " (" + std::to_string(n) + " bytes needed, " +
                  std::to_string(Left()) + " left)");
  }

  uint8_t Byte(const char* what) {
    Need(1, what);
    return static_cast<uint8_t>(bytes[pos++]);
  }

  // Little-endian: the bytes 34 12 with size 2 give 0x1234. The size may be at most 8, the width
  // of the result.
  uint64_t Raw(int size, const char* what) {
    Need(static_cast<size_t>(size), what);
    uint64_t v = 0;
    for (int i = 0; i < size; ++i) v |= uint64_t{static_cast<uint8_t>(bytes[pos + static_cast<size_t>(i)])} << (8 * i);
    pos += static_cast<size_t>(size);
    return v;
  }

  int32_t Int32(const char* what) {
    Need(4, what);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + pos);
    pos += 4;
    return static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24);
  }

  // A count or length: never negative.
  int32_t Count(const char* what) {
    const size_t at = pos;
    const int32_t n = Int32(what);
    if (n < 0) Fail(at, std::string("negative ") + what + " " + std::to_string(n));
    return n;
  }

  // The length prefix holds seven bits per byte, lowest first, and a set top bit says that another
  // byte follows. AC 02 gives 44 + (2 << 7) = 300. The result is a view into the input, and its
  // UTF-8 is not checked here.
  std::string_view String(const char* what) {
    const size_t at = pos;
    uint32_t length = 0;
    for (int i = 0; i < 5; ++i) {
      const uint8_t b = Byte(what);
      // Tested before the value limit, because a fifth byte with its top bit set is also above
      // 0x07 and would get the wrong message. The fifth byte supplies bits 28 to 30, hence the
      // limit of 7.
      if (i == 4 && (b & 0x80)) Fail(at, std::string("the length of ") + what + " runs over five bytes");
      if (i == 4 && b > 0x07) Fail(at, std::string("the length of ") + what + " is beyond 2^31 - 1");
      length |= uint32_t{b & 0x7Fu} << (7 * i);
      if (!(b & 0x80)) break;
    }
    Need(length, what);
    std::string_view s = bytes.substr(pos, length);
    pos += length;
    return s;
  }

  PrimitiveType Primitive(const char* what, bool allowNullAndString) {
    const size_t at = pos;
    const uint8_t code = Byte(what);
    // Codes run from 1 to 18 with a gap at 4. Null and String are real codes but have no raw form
    // that PrimitiveValue could read.
    const bool known = code >= 1 && code <= 18 && code != 4;
    const bool special = code == static_cast<uint8_t>(PrimitiveType::Null) || code == static_cast<uint8_t>(PrimitiveType::String);
    if (!known || (special && !allowNullAndString)) {
      Fail(at, std::string("primitive type code ") + std::to_string(code) + " is not valid for " + what);
    }
    return static_cast<PrimitiveType>(code);
  }

  // One primitive value written raw.
  Value PrimitiveValue(PrimitiveType t) {
    Value v;
    v.kind = Value::Kind::Primitive;
    v.type = t;
    if (t == PrimitiveType::Int32) {
      // Going through uint32_t keeps the upper half zero: -1 is stored as 0xFFFFFFFF and not
      // sign-extended to 64 bits. AsInt32 turns it back into -1.
      v.bits = static_cast<uint32_t>(Int32("a primitive value"));
    } else if (t == PrimitiveType::Boolean) {
      v.bits = Byte("a primitive value");
    } else if (const int size = FixedSize(t)) {
      v.bits = Raw(size, "a primitive value");
    } else if (t == PrimitiveType::Char) {
      v.bits = Char();
    } else {
      // The text still has to be read, since only its length prefix tells where the next value
      // starts. The bits stay 0.
      String("a decimal value");  // its text is not needed
    }
    return v;
  }

  // A character written as its UTF-8 bytes.
  uint64_t Char() {
    const size_t at = pos;
    const uint8_t lead = Byte("a character");
    // The lead byte's top bits give the number of bytes that follow: 0 for 0xxxxxxx, 1 for
    // 110xxxxx, 2 for 1110xxxx, 3 for 11110xxx. Anything else, such as a continuation byte
    // 10xxxxxx, gives -1.
    int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
    if (extra < 0) Fail(at, "a character does not start with a valid UTF-8 lead byte");
    uint64_t v = lead;
    // The UTF-8 bytes are packed with the first one highest and are not decoded to a code point:
    // C3 A9 becomes 0xC3A9.
    for (int i = 0; i < extra; ++i) v = v << 8 | Byte("a character");
    return v;
  }

  void ReadHeader() {
    const uint8_t type = Byte("the stream header");
    if (type != static_cast<uint8_t>(RecordType::SerializedStreamHeader)) {
      Fail(0, "not a serialised object stream (first record type " + std::to_string(type) + ", expected 0)");
    }
    // Only noted here. The root object has not been read yet, so Finish checks that it exists.
    graph.rootId = Int32("the stream header");
    Int32("the stream header");  // header id, unused
    const int32_t major = Int32("the stream header");
    const int32_t minor = Int32("the stream header");
    if (major != 1 || minor != 0) {
      Fail(1, "unsupported format version " + std::to_string(major) + "." + std::to_string(minor));
    }
  }

  void ReadLibrary() {
    const size_t at = pos;
    const int32_t id = Int32("a library record");
    String("a library name");
    // Only the id is kept, for the check in Finish; the name is read to get past it.
    if (!libraries.insert(id).second) Fail(at, "library id " + std::to_string(id) + " appears twice");
  }

  // The library record may come later in the stream than its first use, so the id is queued and
  // checked in Finish. The position kept with it is the one just behind the id.
  void UseLibrary(int32_t id) { usedLibraries.push_back({pos, id}); }

  // Ties the id to the last entry of graph.objects, so it must be called right after the push_back
  // and before any nested object is read. Repeated ids are not noticed here but in Finish.
  void Register(int32_t id, size_t at) {
    if (id == 0) Fail(at, "object id 0");
    graph.byId.push_back({id, static_cast<uint32_t>(graph.objects.size() - 1)});
  }

  // Reads one object record whose type byte was just read; returns its id.
  int32_t ReadObject(RecordType type, int depth) {
    // Each nesting level adds stack frames, so this limit keeps a deeply nested input from
    // exhausting the call stack.
    if (depth > NrbfReader::kMaxDepth) Fail(pos, "objects nested deeper than " + std::to_string(NrbfReader::kMaxDepth));
    switch (type) {
      case RecordType::ClassWithId:
      case RecordType::SystemClassWithMembers:
      case RecordType::ClassWithMembers:
      case RecordType::SystemClassWithMembersAndTypes:
      case RecordType::ClassWithMembersAndTypes:
        return ReadClass(type, depth);
      case RecordType::BinaryObjectString: {
        const size_t at = pos;
        Object o;
        o.kind = Object::Kind::String;
        o.id = Int32("a string record");
        o.bytes = String("a string");
        graph.objects.push_back(o);
        Register(o.id, at);
        return o.id;
      }
      case RecordType::ArraySinglePrimitive: {
        const size_t at = pos;
        Object o;
        o.kind = Object::Kind::PrimitiveArray;
        o.id = Int32("an array record");
        o.length = Count("array length");
        o.elementType = Primitive("a primitive array", false);
        // Primitive elements contain no objects, so the array can be completed as a local and
        // pushed afterwards. The value arrays below must be pushed first, as their elements may
        // add objects of their own.
        PrimitiveElements(o);
        graph.objects.push_back(o);
        Register(o.id, at);
        return o.id;
      }
      case RecordType::ArraySingleObject:
      case RecordType::ArraySingleString: {
        const size_t at = pos;
        Object o;
        o.kind = Object::Kind::ValueArray;
        o.id = Int32("an array record");
        o.length = Count("array length");
        graph.objects.push_back(o);
        Register(o.id, at);
        // An index and not a reference: reading the elements can grow graph.objects and move its
        // contents.
        const uint32_t index = static_cast<uint32_t>(graph.objects.size() - 1);
        ValueElements(index, depth);
        return graph.objects[index].id;
      }
      case RecordType::BinaryArray:
        return ReadBinaryArray(depth);
      default:
        Fail(pos - 1, "record type " + std::to_string(static_cast<int>(type)) + " where an object was expected");
    }
  }

  int32_t ReadClass(RecordType type, int depth) {
    const size_t at = pos;
    Object o;
    o.kind = Object::Kind::Class;
    o.id = Int32("a class record");
    if (type == RecordType::ClassWithId) {
      const int32_t metadataId = Int32("a class record");
      // Unlike a reference, this must point backwards: without the member list the decoder cannot
      // tell how many values follow.
      auto it = classById.find(metadataId);
      if (it == classById.end()) {
        Fail(at, "class record " + std::to_string(o.id) + " refers to the class of object " + std::to_string(metadataId) +
                     ", which is not a class record with members before it");
      }
      o.classIndex = it->second;
    } else {
      ClassInfo info;
      info.name = String("a class name");
      const int32_t members = Count("member count");
      // Every member name takes at least one byte.
      if (static_cast<size_t>(members) > Left()) {
        Fail(at, "member count " + std::to_string(members) + " exceeds the " + std::to_string(Left()) + " bytes left");
      }
      info.memberCount = static_cast<uint32_t>(members);
      info.firstMember = static_cast<uint32_t>(graph.memberNames.size());
      for (int32_t i = 0; i < members; ++i) graph.memberNames.push_back(String("a member name"));
      info.hasTypes = type == RecordType::SystemClassWithMembersAndTypes || type == RecordType::ClassWithMembersAndTypes;
      // Done even for a class without member types, so that firstMember indexes names and types
      // alike. ReadMemberTypes writes into these entries and therefore needs them to exist.
      graph.memberTypes.resize(graph.memberNames.size());
      if (info.hasTypes) ReadMemberTypes(info);
      // The library id stands behind the member types, so it can be read only now. System classes
      // have none and keep 0.
      if (type == RecordType::ClassWithMembers || type == RecordType::ClassWithMembersAndTypes) {
        info.libraryId = Int32("a class record");
        UseLibrary(info.libraryId);
      }
      graph.classes.push_back(info);
      o.classIndex = static_cast<uint32_t>(graph.classes.size() - 1);
      // Only records that carry the class information may be named by a later class-with-id.
      classById.emplace(o.id, o.classIndex);
    }

    // A copy, because nested class records append to graph.classes and may move it while the
    // members are being read.
    const ClassInfo info = graph.classes[o.classIndex];
    // Members covered by a null run need no bytes of their own; this bound
    // keeps a class reused many times from claiming more values than the file holds.
    if (graph.values.size() + info.memberCount > bytes.size()) {
      Fail(at, "more member values than the " + std::to_string(bytes.size()) + " bytes of the file can hold");
    }
    // All slots are claimed before any member is read, which keeps this object's values in one
    // piece; a nested class puts its own behind them. With three members starting at slot 0, a
    // nested object starts at slot 3.
    o.firstValue = static_cast<uint32_t>(graph.values.size());
    graph.values.resize(graph.values.size() + info.memberCount);
    graph.objects.push_back(o);
    Register(o.id, at);

    int64_t pendingNulls = 0;
    for (uint32_t i = 0; i < info.memberCount; ++i) {
      const MemberType mt = graph.memberTypes[info.firstMember + i];
      Value v;
      // Raw primitives are read even while a null run is pending, because the run covers only
      // members written as records.
      if (info.hasTypes && mt.binaryType == BinaryType::Primitive) {
        v = PrimitiveValue(mt.primitive);
      } else if (pendingNulls > 0) {
        --pendingNulls;
      } else {
        const size_t valueAt = pos;
        Read r = ReadValue(depth + 1);
        if (r.nulls > int64_t{info.memberCount} - i) {
          Fail(valueAt, "a run of " + std::to_string(r.nulls) + " nulls where " + std::to_string(info.memberCount - i) +
                            " members are left");
        }
        // The current member takes the first null. In a class of five record members, a run of 3
        // at member 1 leaves 2 pending for members 2 and 3, and member 4 reads the next record.
        if (r.nulls > 0) pendingNulls = r.nulls - 1;
        v = r.value;
      }
      // Indexed afresh each time, since a nested object may have grown graph.values and moved it.
      graph.values[o.firstValue + i] = v;
    }
    // The check in the loop counts primitive members too, so a run can pass it and still be left
    // over. With a record member followed by a primitive one, a run of 2 is accepted at the first
    // and leaves one null here.
    if (pendingNulls > 0) Fail(pos, "a null run reaches past the last member");
    return o.id;
  }

  // Two passes, because the stream holds the codes of all members first and then, in the same
  // order, the extra data of those that have any.
  void ReadMemberTypes(const ClassInfo& info) {
    for (uint32_t i = 0; i < info.memberCount; ++i) {
      const size_t at = pos;
      const uint8_t code = Byte("member types");
      if (code > static_cast<uint8_t>(BinaryType::PrimitiveArray)) Fail(at, "unknown member type code " + std::to_string(code));
      graph.memberTypes[info.firstMember + i].binaryType = static_cast<BinaryType>(code);
    }
    for (uint32_t i = 0; i < info.memberCount; ++i) {
      MemberType& mt = graph.memberTypes[info.firstMember + i];
      AdditionalInfo(mt.binaryType, mt.primitive);
    }
  }

  // Reads what follows a type code. Class names are read only to move past them, and a class
  // type's library id is queued for checking. The remaining types have no extra data, so nothing
  // may be read for them.
  void AdditionalInfo(BinaryType type, PrimitiveType& primitive) {
    switch (type) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray:
        primitive = Primitive("a member type", false);
        break;
      case BinaryType::SystemClass:
        String("a class name");
        break;
      case BinaryType::Class:
        String("a class name");
        UseLibrary(Int32("a class type"));
        break;
      default:
        break;
    }
  }

  int32_t ReadBinaryArray(int depth) {
    const size_t at = pos;
    Object o;
    o.id = Int32("an array record");
    const uint8_t kind = Byte("an array record");
    // The array id takes four bytes, so the kind byte lies at offset 4 and the rank at offset 5 of
    // the record body.
    if (kind > static_cast<uint8_t>(ArrayKind::RectangularOffset)) Fail(at + 4, "unknown array kind " + std::to_string(kind));
    o.arrayKind = static_cast<ArrayKind>(kind);
    o.rank = Int32("an array rank");
    if (o.rank < 1 || o.rank > 32) Fail(at + 5, "array rank " + std::to_string(o.rank) + " outside 1..32");
    int64_t total = 1;
    for (int32_t i = 0; i < o.rank; ++i) {
      total *= Count("array length");
      // Checked after every factor, so both operands stay below 2^31 and the 64-bit product cannot
      // overflow.
      if (total > INT32_MAX) Fail(at, "array of more than 2^31 - 1 elements");
    }
    o.length = total;
    if (o.arrayKind == ArrayKind::SingleOffset || o.arrayKind == ArrayKind::JaggedOffset ||
        o.arrayKind == ArrayKind::RectangularOffset) {
      // The read stands left of the && on purpose: the other way round, the first non-zero bound
      // would stop further reads and leave pos in the middle of the bounds.
      for (int32_t i = 0; i < o.rank; ++i) o.zeroBased = Int32("an array lower bound") == 0 && o.zeroBased;
    }
    const size_t typeAt = pos;
    const uint8_t code = Byte("an array element type");
    if (code > static_cast<uint8_t>(BinaryType::PrimitiveArray)) Fail(typeAt, "unknown element type code " + std::to_string(code));
    PrimitiveType primitive = PrimitiveType::Null;
    AdditionalInfo(static_cast<BinaryType>(code), primitive);
    // Only plain primitives are written raw. Elements that are themselves primitive arrays are
    // records and go through ValueElements.
    if (static_cast<BinaryType>(code) == BinaryType::Primitive) {
      o.kind = Object::Kind::PrimitiveArray;
      o.elementType = primitive;
      PrimitiveElements(o);
      graph.objects.push_back(o);
      Register(o.id, at);
      return o.id;
    }
    o.kind = Object::Kind::ValueArray;
    graph.objects.push_back(o);
    Register(o.id, at);
    const uint32_t index = static_cast<uint32_t>(graph.objects.size() - 1);
    ValueElements(index, depth);
    return graph.objects[index].id;
  }

  // Leaves the elements undecoded and keeps the bytes they span. Fixed sizes let pos jump: 3 Int32
  // elements take 12 bytes. Char and Decimal elements must be walked one by one to find the end.
  void PrimitiveElements(Object& o) {
    const size_t start = pos;
    if (const int size = FixedSize(o.elementType)) {
      if (static_cast<uint64_t>(o.length) * static_cast<uint64_t>(size) > Left()) {
        Fail(start, "an array of " + std::to_string(o.length) + " elements of " + std::to_string(size) +
                        " bytes, but only " + std::to_string(Left()) + " bytes are left");
      }
      pos += static_cast<size_t>(o.length) * static_cast<size_t>(size);
    } else {
      // Each variable-size element takes at least one byte, so a count above the bytes left cannot
      // be true and is refused before the loop.
      if (static_cast<uint64_t>(o.length) > Left()) {
        Fail(start, "an array of " + std::to_string(o.length) + " elements, but only " + std::to_string(Left()) +
                        " bytes are left");
      }
      for (int64_t i = 0; i < o.length; ++i) PrimitiveValue(o.elementType);
    }
    o.bytes = bytes.substr(start, pos - start);
  }

  // Elements written as records; only the non-null ones are kept.
  void ValueElements(uint32_t index, int depth) {
    const int64_t length = graph.objects[index].length;
    // Nested arrays add their own elements meanwhile. Each array gathers its
    // elements on a shared stack and moves them to the graph in one piece when
    // it ends, so nested ones are gone from the top again by then.
    const size_t mine = pending.size();
    int64_t i = 0;
    while (i < length) {
      const size_t at = pos;
      Read r = ReadValue(depth + 1);
      if (r.nulls > 0) {
        if (r.nulls > length - i) {
          Fail(at, "a run of " + std::to_string(r.nulls) + " nulls where " + std::to_string(length - i) +
                       " array slots are left");
        }
        // A run moves the index on without storing anything. In an array of 5, a run of 2, one
        // value and another run of 2 leave a single element with index 2.
        i += r.nulls;
        continue;
      }
      pending.push_back({static_cast<uint32_t>(i), r.value});
      ++i;
    }
    // The reference is taken only after the last nested read, because graph.objects may have moved
    // until then.
    Object& o = graph.objects[index];
    o.firstElement = static_cast<uint32_t>(graph.elements.size());
    o.elementCount = static_cast<uint32_t>(pending.size() - mine);
    graph.elements.insert(graph.elements.end(), pending.begin() + static_cast<std::ptrdiff_t>(mine), pending.end());
    pending.resize(mine);
  }

  // A value written as a record: a nested object, a typed primitive, a reference or nulls.
  Read ReadValue(int depth) {
    while (true) {
      const size_t at = pos;
      const uint8_t type = Byte("a member value");
      Read r;
      switch (static_cast<RecordType>(type)) {
        case RecordType::BinaryLibrary:
          ReadLibrary();  // libraries may precede the first object that needs them
          continue;
        case RecordType::ClassWithId:
        case RecordType::SystemClassWithMembers:
        case RecordType::ClassWithMembers:
        case RecordType::SystemClassWithMembersAndTypes:
        case RecordType::ClassWithMembersAndTypes:
        case RecordType::BinaryObjectString:
        case RecordType::BinaryArray:
        case RecordType::ArraySinglePrimitive:
        case RecordType::ArraySingleObject:
        case RecordType::ArraySingleString:
          r.value.kind = Value::Kind::Reference;
          // A nested object ends up as a reference to its id, just like a separate reference
          // record. It needs no entry in references, as reading it has already registered the id.
          r.value.reference = ReadObject(static_cast<RecordType>(type), depth);
          return r;
        case RecordType::MemberPrimitiveTyped:
          r.value = PrimitiveValue(Primitive("a typed primitive", false));
          return r;
        case RecordType::MemberReference:
          r.value.kind = Value::Kind::Reference;
          r.value.reference = Int32("a member reference");
          // The target may still lie ahead in the stream, so the id is queued with its position
          // for Finish.
          references.push_back({at, r.value.reference});
          return r;
        case RecordType::ObjectNull:
          r.nulls = 1;
          return r;
        case RecordType::ObjectNullMultiple256:
          r.nulls = Byte("a null run");
          // Zero means "a value" in Read, so an empty run let through would be stored as a null
          // element and use up a slot.
          if (r.nulls == 0) Fail(at, "a run of zero nulls");
          return r;
        case RecordType::ObjectNullMultiple:
          r.nulls = Count("null run length");
          if (r.nulls == 0) Fail(at, "a run of zero nulls");
          return r;
        case RecordType::MessageEnd:
          Fail(at, "the stream ends inside an object");
        default:
          UnknownRecord(at, type);
      }
    }
  }

  // Runs the checks that need the whole stream. The id lookup has to be built first, since the
  // reference and root checks go through Find.
  void Finish() {
    auto& ids = graph.byId;
    int32_t low = INT32_MAX;
    int32_t high = INT32_MIN;
    for (const auto& [id, index] : ids) {
      low = std::min(low, id);
      high = std::max(high, id);
    }
    // The table is used only when its size stays in proportion to the object count: 100 objects
    // allow a highest id of 456. The test for low keeps negative ids out, which also makes the
    // cast of high valid.
    if (!ids.empty() && low > 0 && static_cast<size_t>(high) <= 2 * ids.size() + 256) {
      graph.direct.assign(static_cast<size_t>(high) + 1, NrbfGraph::kNoObject);
      for (const auto& [id, index] : ids) {
        uint32_t& slot = graph.direct[static_cast<size_t>(id)];
        if (slot != NrbfGraph::kNoObject) throw Malformed{"object id " + std::to_string(id) + " appears twice"};
        slot = index;
      }
    } else {
      // Sorting puts equal ids side by side for the check below and gives Find the order its
      // binary search needs.
      std::sort(ids.begin(), ids.end());
      for (size_t i = 1; i < ids.size(); ++i) {
        if (ids[i].first == ids[i - 1].first) throw Malformed{"object id " + std::to_string(ids[i].first) + " appears twice"};
      }
    }
    for (const auto& [at, id] : references) {
      if (!graph.Find(id)) Fail(at, "reference to object " + std::to_string(id) + ", which is not in the file");
    }
    for (const auto& [at, id] : usedLibraries) {
      if (!libraries.count(id)) Fail(at, "library id " + std::to_string(id) + " is not defined");
    }
    // Also catches a stream without objects: both lookups are then empty and Find returns null.
    if (!graph.Find(graph.rootId)) throw Malformed{"the root object " + std::to_string(graph.rootId) + " is not in the file"};
  }

  std::string_view bytes;
  size_t pos = 0;
  NrbfGraph graph;
  // Ordered containers: their cost does not depend on which ids a file picks.
  std::map<int32_t, uint32_t> classById;
  // Ids of the library records seen so far, whatever their order relative to their uses.
  std::set<int32_t> libraries;
  std::vector<std::pair<size_t, int32_t>> references;
  // Stack shared by the arrays being read, innermost on top. An array removes its own part when it
  // ends.
  std::vector<Element> pending;
  std::vector<std::pair<size_t, int32_t>> usedLibraries;
};

}  // namespace

// The graph is assigned only once decoding has succeeded, so after a failure it is still empty and
// reason says why. Only Malformed is turned into a reason; other exceptions, such as a failed
// allocation, pass through to the caller. The graph holds views into the bytes, which must stay
// alive and unchanged while it is used.
NrbfReader::Result NrbfReader::Read(std::string_view bytes) {
  Result result;
  try {
    result.graph = Decoder(bytes).Run();
    result.ok = true;
  } catch (const Malformed& m) {
    result.reason = m.reason;
  }
  return result;
}
