// Random play scripts and the rules of the progress record.
#include "Monkey.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <sstream>

#include <engine/Unicode.h>

#include "ads/AdMAnager.h"
#include "ads/LocalAds.h"
#include "progress/SaveValue.h"
#include "state/Translation.h"

namespace soak {

namespace {

// Canvas size of the play scripts' tap-at.
constexpr int kCanvasW = 1080;
constexpr int kCanvasH = 1920;
constexpr std::u16string_view kAllRevealed = SaveValue::kAllRevealed;

// Per mille of the monkey's actions (the rest are taps).
constexpr unsigned kBackPerMille = 8;
constexpr unsigned kLongWaitPerMille = 50;
constexpr unsigned kShortWaitPerMille = 150;
// Of the taps, per mille aimed at a known button.
constexpr unsigned kSpotTapPerMille = 600;
// Of the taps on a spot, per mille followed by a tap on a rarer one.
constexpr unsigned kFollowUpPerMille = 800;
// A dump after this many actions, for the spots of later runs.
constexpr int kActionsPerDump = 8;
// Per mille of the actions that wait until the video button shows, dump (so
// that the button is learnt) and, once it is known, watch a video to its end.
constexpr unsigned kAdvertPerMille = 15;
constexpr const char* kVideoButton = "BottomBar/ADSButton";

}  // namespace

MonkeyRun MakeRun(std::uint64_t seed, int run, const RunPlan& plan) {
  // The raw engine output, not a distribution: its numbers are fixed by the
  // standard, so a seed replays the same run on any library.
  std::mt19937_64 gen(seed * 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(run));
  auto below = [&gen](unsigned n) { return n == 0 ? 0u : static_cast<unsigned>(gen() % n); };
  MonkeyRun r;
  r.scene = plan.scenes.empty() ? 0 : plan.scenes[below(static_cast<unsigned>(plan.scenes.size()))];
  // Every language once in each seven runs.
  r.language = static_cast<int>((static_cast<std::uint64_t>(run) + seed) % kLanguages);
  r.gameSeed = static_cast<std::uint32_t>(gen() % 1000000u) + 1;
  std::vector<std::vector<const Spot*>> kinds;
  for (const Spot& spot : plan.spots) {
    if (kinds.empty() || kinds.back().front()->kind != spot.kind) kinds.emplace_back();
    kinds.back().push_back(&spot);
  }
  auto seenOf = [&plan](const std::string& kind) {
    auto it = plan.dumpsShowing.find(kind);
    return it == plan.dumpsShowing.end() ? 0 : it->second;
  };
  int mostSeen = 1;
  for (const auto& [kind, seen] : plan.dumpsShowing) mostSeen = std::max(mostSeen, seen);
  std::vector<unsigned> weight;
  for (const auto& ofKind : kinds) {
    const int seen = std::max(1, seenOf(ofKind.front()->kind));
    weight.push_back(static_cast<unsigned>(std::lround(100 * std::sqrt(static_cast<double>(mostSeen) / seen))));
  }
  // A kind of spot, drawn by weight among those seen in fewer than `under` dumps; kinds.size() when none is.
  auto drawKind = [&](int under) {
    unsigned total = 0;
    for (size_t k = 0; k < kinds.size(); ++k) total += seenOf(kinds[k].front()->kind) < under ? weight[k] : 0;
    if (total == 0) return kinds.size();
    unsigned pick = below(total);
    for (size_t k = 0; k < kinds.size(); ++k) {
      if (seenOf(kinds[k].front()->kind) >= under) continue;
      if (pick < weight[k]) return k;
      pick -= weight[k];
    }
    return kinds.size();
  };
  std::ostringstream s;
  auto tapSpot = [&](size_t k) {
    const std::vector<const Spot*>& ofKind = kinds[k];
    const Spot& spot = *ofKind[below(static_cast<unsigned>(ofKind.size()))];
    // Anywhere in the middle half of the spot.
    const int x = spot.x + spot.w / 4 + static_cast<int>(below(static_cast<unsigned>(std::max(1, spot.w / 2))));
    const int y = spot.y + spot.h / 4 + static_cast<int>(below(static_cast<unsigned>(std::max(1, spot.h / 2))));
    s << "tap-at " << std::clamp(x, 0, kCanvasW - 1) << " " << std::clamp(y, 0, kCanvasH - 1) << "\n";
  };
  s << "# monkey: seed " << seed << ", run " << run << "\n";
  int dumps = 0;
  for (int a = 0; a < plan.actions; ++a) {
    if (!plan.dumpPrefix.empty() && a % kActionsPerDump == kActionsPerDump - 1) {
      s << "dump \"" << plan.dumpPrefix << "-" << dumps++ << ".json\"\n";
    }
    const unsigned roll = below(1000);
    if (roll < kBackPerMille) {
      s << "back\n";
    } else if (roll < kBackPerMille + kLongWaitPerMille) {
      // Long enough for intros, dialogs and zooms to finish.
      s << "wait " << 0.3 + below(120) / 100.0 << "\n";
    } else if (roll < kBackPerMille + kLongWaitPerMille + kShortWaitPerMille) {
      s << "wait " << (1 + below(12)) / 60.0 << "\n";
    } else if (roll < kBackPerMille + kLongWaitPerMille + kShortWaitPerMille + kAdvertPerMille) {
      // Its delay and its pop-in clip.
      s << "wait " << AdMAnager::kVideoButtonDelay + 1 << "\n";
      if (!plan.dumpPrefix.empty()) s << "dump \"" << plan.dumpPrefix << "-" << dumps++ << ".json\"\n";
      for (size_t k = 0; k < kinds.size(); ++k) {
        if (kinds[k].front()->kind != kVideoButton) continue;
        tapSpot(k);
        s << "wait " << LocalAds::kVideoLength + 1 << "\n";
      }
    } else if (!kinds.empty() && below(1000) < kSpotTapPerMille) {
      const size_t k = below(static_cast<unsigned>(kinds.size()));
      tapSpot(k);
      // What a tap opens (a dialog, the zoom) shows in fewer dumps than the
      // button that opened it: often tap into it next, once it has come up.
      if (below(1000) < kFollowUpPerMille) {
        const size_t next = drawKind(seenOf(kinds[k].front()->kind));
        if (next < kinds.size()) {
          s << "wait 0.25\n";
          tapSpot(next);
        }
      }
    } else {
      s << "tap-at " << below(kCanvasW) << " " << below(kCanvasH) << "\n";
    }
  }
  s << "wait 1\n";
  r.script = s.str();
  return r;
}

std::vector<Spot> ButtonSpots(const nlohmann::json& dump) {
  std::vector<Spot> spots;
  if (!dump.is_object() || !dump.contains("objects") || !dump["objects"].is_array()) return spots;
  for (const auto& o : dump["objects"]) {
    if (!o.is_object() || !o.contains("types") || !o.contains("rect")) continue;
    const auto& types = o["types"];
    if (!types.is_array() || std::find(types.begin(), types.end(), "engine::Button") == types.end()) continue;
    const auto& rect = o["rect"];
    if (!rect.is_array() || rect.size() != 4 || !rect[0].is_number()) continue;
    std::string kind;
    const std::string path = o.contains("path") && o["path"].is_string() ? o["path"].get<std::string>() : "";
    for (size_t k = 0; k < path.size(); ++k) {
      if (path[k] != '[') {
        kind.push_back(path[k]);
      } else {
        k = std::min(path.find(']', k), path.size());
      }
    }
    Spot spot{kind, static_cast<int>(rect[0].get<double>()), static_cast<int>(rect[1].get<double>()),
              static_cast<int>(rect[2].get<double>()), static_cast<int>(rect[3].get<double>())};
    if (spot.w > 0 && spot.h > 0) spots.push_back(spot);
  }
  return spots;
}

bool ParseRecord(const nlohmann::json& json, Record* record, std::string* error) {
  try {
    Record r;
    r.exists = true;
    r.lanindex = json.at("lanindex").get<int>();
    r.coins = json.at("coins").get<long long>();
    for (int l = 0; l < kLanguages; ++l) {
      const auto i = static_cast<size_t>(l);
      r.levels[l] = json.at("progress_ended_levels").at(i).get<int>();
      r.saveInt[l] = json.at("saveInt").at(i).get<std::vector<int>>();
      r.bighint[l] = json.at("bighint").at(i).get<std::vector<int>>();
      for (const auto& e : json.at("randomhint").at(i)) r.randomhint[l].push_back(engine::Utf8ToUtf16(e.get<std::string>()));
      for (const auto& e : json.at("extraLetter").at(i)) r.extraLetter[l].push_back(engine::Utf8ToUtf16(e.get<std::string>()));
    }
    *record = std::move(r);
    return true;
  } catch (const nlohmann::json::exception& e) {
    *error = e.what();
    return false;
  }
}

namespace {

int Reward(int level) {
  const auto& points = Translation::m_points;
  return points[static_cast<size_t>(std::clamp<int>(level, 0, static_cast<int>(points.size()) - 1))];
}
int RevealPrice() { return Translation::smallcoi[0]; }
int RemovePrice() { return Translation::bigcoi[0]; }

int Letters(const std::u16string& word) {
  return static_cast<int>(std::count_if(word.begin(), word.end(), [](char16_t c) { return c != u' '; }));
}

// The positions of a hint entry ("3,0,"), or false when it is not one the
// game writes: numbers with a comma each, within the word, on letters, once each.
bool RevealedPositions(const std::u16string& entry, const std::u16string& word, std::set<int>* positions) {
  positions->clear();
  if (entry == kAllRevealed) {
    for (size_t k = 0; k < word.size(); ++k) {
      if (word[k] != u' ') positions->insert(static_cast<int>(k));
    }
    return true;
  }
  size_t k = 0;
  while (k < entry.size()) {
    size_t end = entry.find(u',', k);
    if (end == std::u16string::npos || end == k || end - k > 3) return false;
    int n = 0;
    for (size_t d = k; d < end; ++d) {
      if (entry[d] < u'0' || entry[d] > u'9') return false;
      n = n * 10 + (entry[d] - u'0');
    }
    if (n >= static_cast<int>(word.size()) || word[static_cast<size_t>(n)] == u' ') return false;
    if (!positions->insert(n).second) return false;
    k = end + 1;
  }
  // The last letter revealed writes "2020" instead of a full list.
  return static_cast<int>(positions->size()) < Letters(word) || word.empty();
}

std::string Where(int language, size_t word) {
  return "language " + std::to_string(language) + ", word " + std::to_string(word) + ": ";
}

}  // namespace

std::vector<std::string> CheckRecord(const Record& r, const Content& content) {
  std::vector<std::string> problems;
  if (r.lanindex < -1 || r.lanindex >= kLanguages) problems.push_back("lanindex " + std::to_string(r.lanindex));
  if (r.coins < 0) problems.push_back("coins below zero: " + std::to_string(r.coins));
  for (int l = 0; l < kLanguages; ++l) {
    const std::string lang = "language " + std::to_string(l) + ": ";
    const int level = r.levels[l];
    if (level < 0 || level > content.levelCount) {
      problems.push_back(lang + "completed levels " + std::to_string(level) + " outside 0.." +
                         std::to_string(content.levelCount));
      continue;
    }
    const size_t n = r.saveInt[l].size();
    if (r.bighint[l].size() != n || r.randomhint[l].size() != n || r.extraLetter[l].size() != n) {
      problems.push_back(lang + "per-word lists of unequal lengths: saveInt " + std::to_string(n) + ", bighint " +
                         std::to_string(r.bighint[l].size()) + ", randomhint " + std::to_string(r.randomhint[l].size()) +
                         ", extraLetter " + std::to_string(r.extraLetter[l].size()));
      continue;
    }
    if (n == 0 || level >= content.levelCount) continue;
    const std::vector<std::u16string>& words = content.words(level, l);
    if (n != words.size()) {
      problems.push_back(lang + std::to_string(n) + " per-word entries for level " + std::to_string(level) +
                         " of " + std::to_string(words.size()) + " words");
      continue;
    }
    for (size_t i = 0; i < n; ++i) {
      if (r.saveInt[l][i] != -1 && r.saveInt[l][i] != 0) {
        problems.push_back(Where(l, i) + "saveInt " + std::to_string(r.saveInt[l][i]));
      }
      if (r.bighint[l][i] != -1 && r.bighint[l][i] != 0) {
        problems.push_back(Where(l, i) + "bighint " + std::to_string(r.bighint[l][i]));
      }
      std::set<int> positions;
      if (!RevealedPositions(r.randomhint[l][i], words[i], &positions)) {
        problems.push_back(Where(l, i) + "randomhint \"" + engine::Utf16ToUtf8(r.randomhint[l][i]) +
                           "\" does not fit \"" + engine::Utf16ToUtf8(words[i]) + "\"");
      }
    }
  }
  return problems;
}

std::vector<std::string> CheckChange(const Record& before, const Record& after, const Content& content,
                                     int videos) {
  std::vector<std::string> problems;
  // The coins the changes we can see account for.
  long long expected = before.coins + (videos > 0 ? static_cast<long long>(videos) * AdMAnager::kVideoReward : 0);
  long long unseenGain = 0;           // the most that words solved out of sight can have paid
  bool exact = true;
  for (int l = 0; l < kLanguages; ++l) {
    const std::string lang = "language " + std::to_string(l) + ": ";
    const int from = before.levels[l], to = after.levels[l];
    // The home screen's reset starts a language over once every level is done.
    const bool reset = from == content.levelCount && to == 0 && after.saveInt[l].empty();
    if (to < from && !reset) {
      problems.push_back(lang + "completed levels went down from " + std::to_string(from) + " to " + std::to_string(to));
      continue;
    }
    if (reset) continue;
    if (to >= content.levelCount) continue;
    const size_t nb = before.saveInt[l].size(), na = after.saveInt[l].size();
    if (to > from) {
      // The level of `before` was finished, and any between: their words paid at most once each.
      exact = false;
      for (int level = from; level < to; ++level) {
        const size_t words = content.words(level, l).size();
        for (size_t i = 0; i < words; ++i) {
          const bool solvedBefore = level == from && i < nb && before.saveInt[l][i] == 0;
          if (!solvedBefore) unseenGain += Reward(level);
        }
      }
    } else if (nb != 0 && na != nb) {
      problems.push_back(lang + "the level in progress went from " + std::to_string(nb) + " to " + std::to_string(na) +
                         " per-word entries");
      continue;
    }
    if (na == 0 || na != content.words(to, l).size()) continue;  // CheckRecord reports a bad length
    const bool same = to == from && nb == na;
    for (size_t i = 0; i < na; ++i) {
      const std::u16string& word = content.words(to, l)[i];
      const int solvedBefore = same ? before.saveInt[l][i] : -1;
      const int removedBefore = same ? before.bighint[l][i] : -1;
      std::set<int> was, now;
      if (same) RevealedPositions(before.randomhint[l][i], word, &was);
      RevealedPositions(after.randomhint[l][i], word, &now);
      if (solvedBefore == 0 && after.saveInt[l][i] != 0) problems.push_back(Where(l, i) + "a solved word is unsolved again");
      if (solvedBefore != 0 && after.saveInt[l][i] == 0) expected += Reward(to);
      if (removedBefore == 0 && after.bighint[l][i] != 0) problems.push_back(Where(l, i) + "removed letters came back");
      if (removedBefore != 0 && after.bighint[l][i] == 0) expected -= RemovePrice();
      if (!std::includes(now.begin(), now.end(), was.begin(), was.end())) {
        problems.push_back(Where(l, i) + "revealed letters were lost");
      }
      expected -= RevealPrice() * (static_cast<long long>(now.size()) - static_cast<long long>(was.size()));
    }
  }
  if (exact) {
    long long rest = after.coins - expected;
    // Without the run's count of videos, any whole number of their rewards.
    if (videos == kVideosUnknown && rest > 0 && rest % AdMAnager::kVideoReward == 0) rest = 0;
    if (rest != 0) {
      problems.push_back("coins " + std::to_string(after.coins) + ", but the solved words, hints and videos since " +
                         std::to_string(before.coins) + " make " + std::to_string(expected));
    }
  } else if (videos != kVideosUnknown && after.coins > expected + unseenGain) {
    problems.push_back("coins " + std::to_string(after.coins) + ", more than the " +
                       std::to_string(expected + unseenGain) + " that every word solved since " +
                       std::to_string(before.coins) + " could pay");
  }
  return problems;
}

}  // namespace soak
