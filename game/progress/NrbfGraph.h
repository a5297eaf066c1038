// The objects of a decoded MS-NRBF stream, with references kept as ids until someone follows them.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "progress/Nrbf.h"

namespace nrbf {

// One member value or array element.
struct Value {
  enum class Kind : uint8_t { Null, Primitive, Reference };
  Kind kind = Kind::Null;
  PrimitiveType type = PrimitiveType::Null;  // of a primitive
  int32_t reference = 0;                     // object id of a reference
  uint64_t bits = 0;                         // a primitive's value, little-endian bits (0 for Decimal)

  bool IsInt32() const { return kind == Kind::Primitive && type == PrimitiveType::Int32; }
  int32_t AsInt32() const { return static_cast<int32_t>(static_cast<uint32_t>(bits)); }
};

// A non-null element of an array of values; arrays keep only these, so a
// run of nulls costs nothing however long it claims to be.
struct Element {
  uint32_t index;
  Value value;
};

// How a member's value is written: raw for a primitive, as a record otherwise.
struct MemberType {
  BinaryType binaryType = BinaryType::Object;
  PrimitiveType primitive = PrimitiveType::Null;  // of a primitive or primitive-array member
};

struct ClassInfo {
  std::string_view name;
  int32_t libraryId = 0;  // 0 for a class of the platform's library
  bool hasTypes = false;  // without member types, every value is a record
  uint32_t firstMember = 0;  // into NrbfGraph::memberNames and memberTypes
  uint32_t memberCount = 0;
};

struct Object {
  enum class Kind : uint8_t { Class, String, PrimitiveArray, ValueArray };
  Kind kind = Kind::Class;
  int32_t id = 0;
  // Class: its ClassInfo and its values (memberCount of them, from firstValue).
  uint32_t classIndex = 0;
  uint32_t firstValue = 0;
  // String: the UTF-8 bytes (not yet checked). PrimitiveArray: the raw element bytes.
  std::string_view bytes;
  // Arrays.
  PrimitiveType elementType = PrimitiveType::Null;  // of a primitive array
  ArrayKind arrayKind = ArrayKind::Single;
  int32_t rank = 1;
  bool zeroBased = true;
  int64_t length = 0;  // total elements over all dimensions
  uint32_t firstElement = 0;  // ValueArray: into NrbfGraph::elements
  uint32_t elementCount = 0;
};

struct NrbfGraph {
  int32_t rootId = 0;
  std::vector<Object> objects;
  std::vector<ClassInfo> classes;
  std::vector<std::string_view> memberNames;
  std::vector<MemberType> memberTypes;
  std::vector<Value> values;
  std::vector<Element> elements;
  // (object id, index into objects), sorted by id once the stream is read.
  std::vector<std::pair<int32_t, uint32_t>> byId;
  // When the ids are small and dense, as writers make them: index by id
  // (kNoObject where none), and byId stays unsorted.
  static constexpr uint32_t kNoObject = UINT32_MAX;
  std::vector<uint32_t> direct;

  // The object with this id, or null.
  const Object* Find(int32_t id) const;
  const ClassInfo& ClassOf(const Object& object) const { return classes[object.classIndex]; }
  // A class object's value for the member of this name, or null when it has no such member.
  const Value* Member(const Object& object, std::string_view name) const;
  // True when the class declares this member name more than once.
  bool HasDuplicateMembers(const Object& object) const;
  // Element `index` of a primitive Int32 array (the caller checks the bounds).
  int32_t Int32At(const Object& array, int64_t index) const;
};

}  // namespace nrbf
