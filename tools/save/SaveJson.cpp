// Conversion between the save record and its JSON form, with every value checked against its field.
#include "SaveJson.h"

#include <engine/Unicode.h>

#include <array>
#include <limits>
#include <set>

namespace save_tool {

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// Translates a save record to JSON and back, strictly enough that a hand-edited file cannot slip a
// wrong type or an out-of-range number into the record. ToJson writes each field in turn. FromJson
// first compares the object's keys with this list, then passes each value to a helper that either
// converts it or throws Bad with a message naming the spot. FromJson catches Bad and turns it into
// its error string, so a caller sees no Bad exception. A new field needs an entry here as well as
// a line in both functions.
constexpr std::array<const char*, 9> kKeys{"lanindex", "coins", "sound", "rate", "progress_ended_levels",
                                           "extraLetter", "randomhint", "saveInt", "bighint"};

struct Bad {
  std::string what;
};

// Both levels start as explicit arrays because a default JSON value is null: a language without
// strings must come out as [], which StringLists accepts, and not as null, which it rejects.
template <typename Lists>
ordered_json StringListsJson(const Lists& lists) {
  ordered_json out = ordered_json::array();
  for (const auto& list : lists) {
    ordered_json items = ordered_json::array();
    for (const auto& s : list) items.push_back(engine::Utf16ToUtf8(s));
    out.push_back(std::move(items));
  }
  return out;
}

template <typename Lists>
ordered_json IntListsJson(const Lists& lists) {
  ordered_json out = ordered_json::array();
  for (const auto& list : lists) out.push_back(ordered_json(list.Items()));
  return out;
}

// Takes whole numbers from -2147483648 to 2147483647. A number written as 3.0 is a float to the
// parser and is refused, not rounded.
int32_t Int32(const json& v, const std::string& what) {
  if (!v.is_number_integer()) throw Bad{what + " must be an integer"};
  // Unsigned values are compared before any conversion to int64_t. Otherwise 18446744073709551615
  // would turn into -1 and pass the range check below.
  if (v.is_number_unsigned()) {
    if (v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) throw Bad{what + " is out of range"};
    return static_cast<int32_t>(v.get<uint64_t>());
  }
  const int64_t n = v.get<int64_t>();
  if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max()) throw Bad{what + " is out of range"};
  return static_cast<int32_t>(n);
}

// Only a JSON true or false will do; 0, 1 and "true" are refused.
bool Boolean(const json& v, const std::string& what) {
  if (!v.is_boolean()) throw Bad{what + " must be true or false"};
  return v.get<bool>();
}

// Returns the same value it was given, so callers can check and index in one go. Indexing a const
// JSON array past its end is undefined, so the size must be settled before the loops over 0 to 6.
const json& Seven(const json& v, const std::string& what) {
  if (!v.is_array() || v.size() != 7) throw Bad{what + " must be an array of 7 entries, one per language"};
  return v;
}

// Errors name the exact place, such as extraLetter[2][0] for the first string of the third
// language. Nothing clears the lists first, so the caller passes those of a new record. Items
// added before a bad one are dropped with that record when Bad is thrown.
void StringLists(const json& v, const std::string& field, SavesValuesData::StringLists& out) {
  const json& langs = Seven(v, field);
  for (size_t l = 0; l < 7; ++l) {
    const std::string what = field + "[" + std::to_string(l) + "]";
    if (!langs[l].is_array()) throw Bad{what + " must be an array of strings"};
    for (size_t i = 0; i < langs[l].size(); ++i) {
      if (!langs[l][i].is_string()) throw Bad{what + "[" + std::to_string(i) + "] must be a string"};
      out[l].Add(engine::Utf8ToUtf16(langs[l][i].get<std::string>()));
    }
  }
}

void IntLists(const json& v, const std::string& field, SavesValuesData::IntLists& out) {
  const json& langs = Seven(v, field);
  for (size_t l = 0; l < 7; ++l) {
    const std::string what = field + "[" + std::to_string(l) + "]";
    if (!langs[l].is_array()) throw Bad{what + " must be an array of integers"};
    for (size_t i = 0; i < langs[l].size(); ++i) out[l].Add(Int32(langs[l][i], what + "[" + std::to_string(i) + "]"));
  }
}

}  // namespace

// An ordered_json keeps keys in the order they are inserted, so the order of these assignments is
// the order in the output.
ordered_json ToJson(const SavesValuesData& d) {
  ordered_json j;
  j["lanindex"] = d.lanindex;
  j["coins"] = d.coins;
  j["sound"] = d.sound;
  j["rate"] = d.rate;
  j["progress_ended_levels"] = d.progress_ended_levels;
  j["extraLetter"] = StringListsJson(d.extraLetter);
  j["randomhint"] = StringListsJson(d.randomhint);
  j["saveInt"] = IntListsJson(d.saveInt);
  j["bighint"] = IntListsJson(d.bighint);
  return j;
}

SavesValuesData FromJson(const json& j, std::string& error) {
  // Callers tell success from failure by whether this is empty, so a message left from an earlier
  // call must go.
  error.clear();
  try {
    if (!j.is_object()) throw Bad{"the JSON must be an object"};
    const std::set<std::string> known(kKeys.begin(), kKeys.end());
    // Unknown keys are looked for before missing ones, so a misspelt key is reported by the name
    // the user typed.
    for (const auto& [key, value] : j.items()) {
      if (!known.count(key)) throw Bad{"unknown key '" + key + "'"};
    }
    // Reading an absent key from a const JSON object is undefined, so every lookup below relies on
    // this loop having passed.
    for (const char* key : kKeys) {
      if (!j.contains(key)) throw Bad{std::string("missing key '") + key + "'"};
    }
    SavesValuesData d;
    d.lanindex = Int32(j["lanindex"], "lanindex");
    d.coins = Int32(j["coins"], "coins");
    d.sound = Boolean(j["sound"], "sound");
    d.rate = Boolean(j["rate"], "rate");
    const json& levels = Seven(j["progress_ended_levels"], "progress_ended_levels");
    for (size_t l = 0; l < 7; ++l) {
      d.progress_ended_levels[l] = Int32(levels[l], "progress_ended_levels[" + std::to_string(l) + "]");
    }
    StringLists(j["extraLetter"], "extraLetter", d.extraLetter);
    StringLists(j["randomhint"], "randomhint", d.randomhint);
    IntLists(j["saveInt"], "saveInt", d.saveInt);
    IntLists(j["bighint"], "bighint", d.bighint);
    return d;
  } catch (const Bad& bad) {
    error = bad.what;
    return SavesValuesData{};
  }
}

}  // namespace save_tool
