// The monkey soak's parts: random play scripts made from a seed, the progress
// record as the save tool prints it, and the rules a record must keep, alone
// and from one run to the next.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace soak {

constexpr int kLanguages = 7;

// One run of the game: how it starts and what the monkey does.
struct MonkeyRun {
  int scene = 0;
  int language = 0;
  std::uint32_t gameSeed = 0;
  std::string script;  // play-script text
};

// A tappable rectangle on the canvas, from a scene dump, and the kind of
// button it is: its path without child numbers ("TilePool/Buttontext").
struct Spot {
  std::string kind;
  int x = 0, y = 0, w = 0, h = 0;
  friend auto operator<=>(const Spot&, const Spot&) = default;
};

// How a run is made. Taps land anywhere on the canvas or, more often, on a
// spot where an earlier run's dumps showed a button (tiles, photos, hint rows,
// level cells, dialog buttons), so the monkey reaches deep into the game
// whatever the layout. Each kind of button is as likely as any other, so one
// button is not lost among twenty photos; and a tap on a button is often
// followed by one on a kind seen in fewer dumps (chosen the more often the
// rarer it is), which is how the monkey taps into the dialog or zoom that a
// button opens.
struct RunPlan {
  std::vector<int> scenes;  // started in, one chosen per run
  int actions = 90;
  std::vector<Spot> spots;
  std::map<std::string, int> dumpsShowing;  // per kind of spot, the dumps it was seen in
  std::string dumpPrefix;   // when set, the run dumps its scene to PREFIX-k.json now and then
};

// The same seed, run number and plan always give the same run. `spots` are
// taken sorted, kind by kind.
MonkeyRun MakeRun(std::uint64_t seed, int run, const RunPlan& plan);

// The button rectangles of a scene dump (the play script's `dump` JSON).
std::vector<Spot> ButtonSpots(const nlohmann::json& dump);

// The progress record, as `photowords-save show` prints it.
struct Record {
  int lanindex = -1;
  long long coins = 100;
  bool exists = false;  // false: no save file yet (a fresh player)
  int levels[kLanguages] = {};
  std::vector<int> saveInt[kLanguages];
  std::vector<int> bighint[kLanguages];
  std::vector<std::u16string> randomhint[kLanguages];
  std::vector<std::u16string> extraLetter[kLanguages];
};

// The record in the save tool's JSON, or false with `error` set.
bool ParseRecord(const nlohmann::json& json, Record* record, std::string* error);

// What the rules need to know of the content.
struct Content {
  int levelCount = 0;
  // The words of a level in a language, upper case, as the game loads them.
  std::function<const std::vector<std::u16string>&(int level, int language)> words;
};

// The rules one record keeps: values in range, the four per-word lists of a
// language of one length (that of its level in progress, or none), hint
// entries that fit their word. Each problem is one line.
std::vector<std::string> CheckRecord(const Record& record, const Content& content);

// The rules from one record to the next: solved words stay solved, hints stay
// bought, levels only move on, and the coins are what the game paid and
// charged (each newly solved word its level's reward, each revealed letter
// and each removal of the extra letters their price), exactly while a level
// stays in progress and at most that when levels were completed in between.
// Each rewarded video pays `kVideoReward` more: `videos` is how many paid in
// between, or kVideosUnknown when the run's log did not show it, in which case
// any whole number of rewards (none or more) is allowed.
constexpr int kVideosUnknown = -1;
std::vector<std::string> CheckChange(const Record& before, const Record& after, const Content& content,
                                     int videos = 0);

}  // namespace soak
