// A growable list that keeps the platform list's capacity and change counter, so a save file keeps its shape.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <utility>
#include <vector>

// The save file stores a list as its item array (whose length is the capacity),
// its size and its change counter. This list grows its capacity the way the
// platform's list does (0, 4, 8, 16 ...), keeps it on Clear and counts every
// change, so a record written after the same changes has the same layout.
// Only the first Count() items exist in memory; the capacity is bookkeeping.
template <typename T>
class List {
 public:
  List() = default;
  List(std::initializer_list<T> values) {
    for (const T& v : values) Add(v);
  }

  // A list as read from a file: `capacity` is at least items.size().
  static List FromParts(std::vector<T> items, int32_t capacity, int32_t version) {
    List list;
    list.items = std::move(items);
    list.capacity = capacity < static_cast<int32_t>(list.items.size()) ? static_cast<int32_t>(list.items.size()) : capacity;
    list.version = version;
    return list;
  }

  // Makes the list one read from a file, in place: `count` items, all set by
  // set(items, count), so items that already exist keep their memory (a
  // string its buffer) and are overwritten. `newCapacity` is at least `count`.
  template <typename Set>
  void Refill(size_t count, int32_t newCapacity, int32_t newVersion, Set set) {
    items.resize(count);
    set(items.data(), count);
    capacity = newCapacity < Count() ? Count() : newCapacity;
    version = newVersion;
  }

  int32_t Count() const { return static_cast<int32_t>(items.size()); }
  bool Empty() const { return items.empty(); }
  int32_t Capacity() const { return capacity; }
  int32_t Version() const { return version; }

  // Like the platform's list, an index outside 0..Count()-1 throws.
  const T& operator[](int32_t index) const { return items.at(CheckedIndex(index)); }
  void Set(int32_t index, T value) {
    items.at(CheckedIndex(index)) = std::move(value);
    ++version;
  }

  void Add(T value) {
    if (Count() == capacity) Grow();
    items.push_back(std::move(value));
    ++version;
  }

  void Clear() {
    items.clear();
    ++version;
  }

  const std::vector<T>& Items() const { return items; }
  auto begin() const { return items.begin(); }
  auto end() const { return items.end(); }

  // Lists are equal when they hold the same items; capacity and counter are layout, not content.
  friend bool operator==(const List& a, const List& b) { return a.items == b.items; }

 private:
  // The platform's largest array length; the list never asks for more.
  static constexpr int32_t kMaxCapacity = 0x7FEFFFFF;

  static size_t CheckedIndex(int32_t index) {
    if (index < 0) throw std::out_of_range("List index is negative");
    return static_cast<size_t>(index);
  }

  void Grow() {
    if (capacity >= kMaxCapacity) throw std::length_error("List is full");
    int64_t next = capacity == 0 ? 4 : int64_t{capacity} * 2;
    capacity = static_cast<int32_t>(next > kMaxCapacity ? kMaxCapacity : next);
  }

  std::vector<T> items;
  int32_t capacity = 0;
  int32_t version = 0;
};
