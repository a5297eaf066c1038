// The save record as JSON: keys in file order, lists as arrays, text as UTF-8.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

#include "progress/SavesValuesData.h"

namespace save_tool {

// lanindex, coins, sound, rate, progress_ended_levels, extraLetter, randomhint, saveInt, bighint.
nlohmann::ordered_json ToJson(const SavesValuesData& data);

// The record a JSON object describes. Every key must be there, no other may
// be, and every value must fit its field; otherwise `error` says what is wrong
// and the result is a fresh record. Lists are built by adding their items, as
// the game builds them.
SavesValuesData FromJson(const nlohmann::json& json, std::string& error);

}  // namespace save_tool
