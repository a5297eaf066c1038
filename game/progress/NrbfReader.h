// Decodes any MS-NRBF stream into an object graph, rejecting malformed input with a reason.
#pragma once

#include <string>
#include <string_view>

#include "progress/NrbfGraph.h"

// Reads one serialised object graph. It checks the stream's own rules (record
// and type codes, lengths against the bytes left, unique ids, every reference
// resolved, nesting depth) but not what the objects mean. The graph points
// into `bytes`, which must outlive it. Memory stays within a small multiple of
// the input size, whatever counts the input claims.
class NrbfReader {
 public:
  static constexpr int kMaxDepth = 64;

  struct Result {
    bool ok = false;
    nrbf::NrbfGraph graph;
    std::string reason;  // why the stream was rejected
  };

  static Result Read(std::string_view bytes);
};
