// Fuzz target of the save-file decoder: no crash, bounded memory, a reason for every rejection, and exact round trips.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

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
  if (read.outcome != SaveDecoder::Outcome::Record) {
    if (read.reason.empty()) Fault("rejected without a reason", size);
    return 0;
  }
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
