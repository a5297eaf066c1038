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

[[noreturn]] void Fault(const char* what, size_t size) {
  std::fprintf(stderr, "save decoder fault on %zu bytes: %s\n", size, what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const size_t before = allocation_meter::Current();
  allocation_meter::ResetPeak();
  const game::SaveDecoder::Result read = game::SaveDecoder::Decode(bytes);
  const size_t used = allocation_meter::Peak() - before;
  if (used > MemoryBound(size)) {
    std::fprintf(stderr, "decoding used %zu bytes of heap\n", used);
    Fault("memory beyond the bound", size);
  }
  if (read.outcome != game::SaveDecoder::Outcome::Record) {
    if (read.reason.empty()) Fault("rejected without a reason", size);
    return 0;
  }
  // Whatever we accept, we write back to the same values.
  const game::SaveDecoder::Result again = game::SaveDecoder::Decode(game::NrbfWriter::Write(read.data));
  if (again.outcome != game::SaveDecoder::Outcome::Record || !(again.data == read.data)) {
    Fault("the rewritten record differs", size);
  }
  return 0;
}
