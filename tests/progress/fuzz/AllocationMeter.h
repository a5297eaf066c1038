// Counts the heap in use and its peak, so the decoder's memory can be held against the input size.
#pragma once

#include <cstddef>

namespace allocation_meter {

// Bytes currently allocated through operator new.
size_t Current();
// The highest Current() since the last ResetPeak().
size_t Peak();
void ResetPeak();

}  // namespace allocation_meter
