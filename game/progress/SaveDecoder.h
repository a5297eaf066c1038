// Turns a save file's bytes into a SavesValuesData, or says why they are not one.
#pragma once

#include <string>
#include <string_view>

#include "progress/SavesValuesData.h"

class SaveDecoder {
 public:
  enum class Outcome {
    Record,   // a SavesValuesData
    Foreign,  // a valid stream whose root is something else
    Invalid,  // not a valid stream, or a SavesValuesData that breaks the record's shape
  };
  struct Result {
    Outcome outcome = Outcome::Invalid;
    SavesValuesData data;
    std::string reason;  // for Foreign and Invalid
  };
  struct Status {
    Outcome outcome = Outcome::Invalid;
    std::string reason;  // for Foreign and Invalid
  };

  // Accepts any valid stream of the record's object graph: ids, record order,
  // the form of class information and null records are free, members are
  // matched by name, and the list and library names are not looked at.
  static Result Decode(std::string_view bytes);
  // The same decode into a record that already exists, reusing the memory of
  // its lists and strings (what every reload of the game does). The fields
  // change only for a Record, and then hold exactly what Decode would give.
  static Status DecodeInto(std::string_view bytes, const SaveFields& into);
  // The general path alone: the object graph, then the record by member name.
  // Decode takes a one-pass shortcut for files in the serialiser's own order
  // and gives the same result; tests and the fuzz target compare the two.
  static Result DecodeGraph(std::string_view bytes);
};
