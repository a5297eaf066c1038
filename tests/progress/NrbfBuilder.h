// Test helper: writes MS-NRBF records by hand, so tests can build streams the game's writer never would.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "progress/Nrbf.h"

namespace testing_support {

// Appends to one buffer, and each method returns the builder so calls can be chained. Order, ids
// and counts are not checked, which is what lets tests form invalid streams; a valid one is up to
// the caller.
class NrbfBuilder {
 public:
  using RT = nrbf::RecordType;
  using BT = nrbf::BinaryType;
  using PT = nrbf::PrimitiveType;

  NrbfBuilder& Byte(uint8_t v) {
    bytes.push_back(static_cast<char>(v));
    return *this;
  }
  NrbfBuilder& Record(RT t) { return Byte(static_cast<uint8_t>(t)); }
  NrbfBuilder& Type(BT t) { return Byte(static_cast<uint8_t>(t)); }
  NrbfBuilder& Prim(PT t) { return Byte(static_cast<uint8_t>(t)); }
  NrbfBuilder& Int32(int32_t v) {
    // Low byte first: 1 gives 01 00 00 00. The cast to unsigned makes -1 come out as four FF
    // bytes.
    for (int i = 0; i < 4; ++i) Byte(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    return *this;
  }
  // A length-prefixed string (7-bit length, then the bytes as given).
  NrbfBuilder& String(std::string_view s) {
    size_t n = s.size();
    // Seven bits per byte, lowest first, with the high bit set while more follow: length 300
    // becomes AC 02. Length 0 still writes one zero byte.
    while (n >= 0x80) {
      Byte(static_cast<uint8_t>((n & 0x7F) | 0x80));
      n >>= 7;
    }
    Byte(static_cast<uint8_t>(n));
    bytes.append(s);
    return *this;
  }
  // Adds the bytes with no length or record type before them.
  NrbfBuilder& Raw(std::string_view s) {
    bytes.append(s);
    return *this;
  }

  NrbfBuilder& Header(int32_t root = 1, int32_t major = 1, int32_t minor = 0) {
    return Record(RT::SerializedStreamHeader).Int32(root).Int32(-1).Int32(major).Int32(minor);
  }
  NrbfBuilder& Library(int32_t id, std::string_view name = "Game, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null") {
    return Record(RT::BinaryLibrary).Int32(id).String(name);
  }
  NrbfBuilder& End() { return Record(RT::MessageEnd); }
  NrbfBuilder& Ref(int32_t id) { return Record(RT::MemberReference).Int32(id); }
  NrbfBuilder& Null() { return Record(RT::ObjectNull); }
  NrbfBuilder& Nulls256(uint8_t n) { return Record(RT::ObjectNullMultiple256).Byte(n); }
  NrbfBuilder& NullsMultiple(int32_t n) { return Record(RT::ObjectNullMultiple).Int32(n); }
  NrbfBuilder& Str(int32_t id, std::string_view utf8) { return Record(RT::BinaryObjectString).Int32(id).String(utf8); }
  // The value carries its own type code, so it can stand where a class declares no member types,
  // as after UntypedClass.
  NrbfBuilder& TypedInt(int32_t v) { return Record(RT::MemberPrimitiveTyped).Prim(PT::Int32).Int32(v); }
  NrbfBuilder& TypedBool(bool v) { return Record(RT::MemberPrimitiveTyped).Prim(PT::Boolean).Byte(v ? 1 : 0); }
  NrbfBuilder& IntArray(int32_t id, const std::vector<int32_t>& values) {
    // The type is given once, so the items follow as bare integers without records of their own.
    Record(RT::ArraySinglePrimitive).Int32(id).Int32(static_cast<int32_t>(values.size())).Prim(PT::Int32);
    for (int32_t v : values) Int32(v);
    return *this;
  }
  // A class of the game's library whose values are all written as records.
  NrbfBuilder& UntypedClass(int32_t id, std::string_view name, const std::vector<std::string>& members, int32_t library) {
    // Writes only the description of the class. The caller must append one record per member, in
    // the same order, and give the id of a Library record.
    Record(RT::ClassWithMembers).Int32(id).String(name).Int32(static_cast<int32_t>(members.size()));
    for (const auto& m : members) String(m);
    return Int32(library);
  }

  std::string bytes;
};

}  // namespace testing_support
