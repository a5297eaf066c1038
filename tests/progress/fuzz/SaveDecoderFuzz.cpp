// Fuzz target of the save-file decoder: no crash, bounded memory, a reason for every rejection, exact round trips, and the same result in place.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#include "AllocationMeter.h"
#include "progress/NrbfWriter.h"
#include "progress/SaveDecoder.h"

namespace {

// What the decoder may hold at once for an input of `size` bytes.
size_t MemoryBound(size_t size) { return 64 * size + (1u << 20); }

template <typename Lists>
bool SameCapacities(const Lists& a, const Lists& b) {
  for (size_t l = 0; l < a.size(); ++l) {
    if (a[l].Capacity() != b[l].Capacity() || a[l].Version() != b[l].Version()) return false;
  }
  return true;
}

// Same values, and lists of the same capacity and change count.
bool SameLayout(const SavesValuesData& a, const SavesValuesData& b) {
  return a == b && SameCapacities(a.extraLetter, b.extraLetter) && SameCapacities(a.randomhint, b.randomhint) &&
         SameCapacities(a.saveInt, b.saveInt) && SameCapacities(a.bighint, b.bighint);
}

// A record holding values of every kind, strings past the small-string size included.
SavesValuesData Filled() {
  SavesValuesData d;
  d.lanindex = 3;
  d.coins = 777;
  d.sound = false;
  d.progress_ended_levels = {1, 2, 3, 4, 5, 6, 7};
  for (size_t l = 0; l < d.extraLetter.size(); ++l) {
    for (int w = 0; w < 5 + static_cast<int>(l); ++w) {
      d.extraLetter[l].Add(std::u16string(static_cast<size_t>(1 + w * 3), static_cast<char16_t>(u'А' + w)));
      d.randomhint[l].Add(w % 2 ? u"1,2," : u"");
      d.saveInt[l].Add(w - 1);
      d.bighint[l].Add(-w);
    }
  }
  return d;
}

[[noreturn]] void Fault(const char* what, size_t size) {
  std::fprintf(stderr, "save decoder fault on %zu bytes: %s\n", size, what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const size_t before = allocation_meter::Current();
  allocation_meter::ResetPeak();
  const SaveDecoder::Result read = SaveDecoder::Decode(bytes);
  const size_t used = allocation_meter::Peak() - before;
  if (used > MemoryBound(size)) {
    std::fprintf(stderr, "decoding used %zu bytes of heap\n", used);
    Fault("memory beyond the bound", size);
  }
  // The game's reload decodes into a record that holds other values and reuses
  // its memory: into the previous input's record, or into a filled one, by turns.
  static SavesValuesData previous;
  static bool intoPrevious = false;
  intoPrevious = !intoPrevious;
  SavesValuesData reused = intoPrevious ? previous : Filled();
  const SavesValuesData held = reused;
  const SaveDecoder::Status status = SaveDecoder::DecodeInto(bytes, reused.Fields());
  if (status.outcome != read.outcome || status.reason != read.reason) Fault("decoding in place gives another outcome", size);
  if (read.outcome != SaveDecoder::Outcome::Record) {
    if (read.reason.empty()) Fault("rejected without a reason", size);
    if (!SameLayout(reused, held)) Fault("a rejected file changed the record it was decoded into", size);
    return 0;
  }
  if (!SameLayout(reused, read.data)) Fault("decoding in place gives other values than a fresh decode", size);
  previous = std::move(reused);
  // The one-pass route and the general reader agree on every file either takes.
  const SaveDecoder::Result general = SaveDecoder::DecodeGraph(bytes);
  if (general.outcome != SaveDecoder::Outcome::Record || !SameLayout(general.data, read.data)) {
    Fault("the one-pass and the general reader differ", size);
  }
  // Whatever we accept, we write back to the same values.
  const SaveDecoder::Result again = SaveDecoder::Decode(NrbfWriter::Write(read.data));
  if (again.outcome != SaveDecoder::Outcome::Record || !SameLayout(again.data, read.data)) {
    Fault("the rewritten record differs", size);
  }
  return 0;
}
