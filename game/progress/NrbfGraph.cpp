// Lookups in a decoded MS-NRBF object graph: objects by id, class members by name.
#include "progress/NrbfGraph.h"

#include <algorithm>

namespace nrbf {

const Object* NrbfGraph::Find(int32_t id) const {
  // A filled direct table means byId was left unsorted, so the binary search below is valid only
  // when the table is empty.
  if (!direct.empty()) {
    if (id < 0 || static_cast<size_t>(id) >= direct.size() || direct[static_cast<size_t>(id)] == kNoObject) return nullptr;
    return &objects[direct[static_cast<size_t>(id)]];
  }
  auto it = std::lower_bound(byId.begin(), byId.end(), id, [](const auto& entry, int32_t key) { return entry.first < key; });
  if (it == byId.end() || it->first != id) return nullptr;
  return &objects[it->second];
}

// Meant for class objects only: the other kinds leave classIndex at 0 and would be looked up in an
// unrelated class. When a name is declared twice, the first one wins.
const Value* NrbfGraph::Member(const Object& object, std::string_view name) const {
  const ClassInfo& info = classes[object.classIndex];
  for (uint32_t i = 0; i < info.memberCount; ++i) {
    if (memberNames[info.firstMember + i] == name) return &values[object.firstValue + i];
  }
  return nullptr;
}

bool NrbfGraph::HasDuplicateMembers(const Object& object) const {
  const ClassInfo& info = classes[object.classIndex];
  const std::string_view* first = memberNames.data() + info.firstMember;
  // Up to 16 names take at most 120 comparisons and no allocation. Longer lists sort a copy,
  // because the order of memberNames ties each name to its value.
  if (info.memberCount <= 16) {
    for (uint32_t i = 0; i < info.memberCount; ++i) {
      for (uint32_t j = i + 1; j < info.memberCount; ++j) {
        if (first[i] == first[j]) return true;
      }
    }
    return false;
  }
  std::vector<std::string_view> names(memberNames.begin() + info.firstMember,
                                      memberNames.begin() + info.firstMember + info.memberCount);
  std::sort(names.begin(), names.end());
  return std::adjacent_find(names.begin(), names.end()) != names.end();
}

int32_t NrbfGraph::Int32At(const Object& array, int64_t index) const {
  // Building the number from single bytes makes it independent of the host's byte order and
  // alignment. Index 2 reads bytes 8 to 11.
  const auto* p = reinterpret_cast<const unsigned char*>(array.bytes.data()) + index * 4;
  return static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24);
}

}  // namespace nrbf
