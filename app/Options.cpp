// The command line, parsed with CLI11; every bad value is a message and an exit code, never a crash.
#include "Options.h"

#include "GameHooks.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <sstream>
#include <system_error>

namespace app {

// Splits at the first x or X, so "540x960" gives "540" and "960", while "540x960x2" leaves "960x2"
// as the second side and is refused. The sides are read into locals first: on false, width and
// height keep what they held.
bool ParseWindowSize(const std::string& text, int& width, int& height) {
  size_t x = text.find_first_of("xX");
  if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
  auto number = [](std::string_view s, int& out) {
    auto res = std::from_chars(s.data(), s.data() + s.size(), out);
    // from_chars also succeeds when it stops early, as on "96a", so the end pointer must have
    // reached the end of the text. An empty, overflowing or negative number fails one of these
    // tests too.
    return res.ec == std::errc() && res.ptr == s.data() + s.size() && out >= 64 && out <= 8192;
  };
  std::string_view all(text);
  int w = 0, h = 0;
  if (!number(all.substr(0, x), w) || !number(all.substr(x + 1), h)) return false;
  width = w;
  height = h;
  return true;
}

// Cuts one number off the front of the text per pass and fills a local array, so insets is
// untouched unless all four parts pass.
bool ParseSafeArea(const std::string& text, std::array<float, 4>& insets) {
  std::array<float, 4> out{};
  std::string_view rest(text);
  for (size_t k = 0; k < out.size(); ++k) {
    const size_t comma = rest.find(',');
    const std::string_view part = rest.substr(0, comma);
    // A comma must follow each part but the last: "1,2,3" fails at k = 2, where the comma is
    // missing, and "1,2,3,4,5" at k = 3, where there is one too many.
    if ((comma == std::string_view::npos) != (k + 1 == out.size())) return false;
    int v = 0;
    auto res = std::from_chars(part.data(), part.data() + part.size(), v);
    // The digit test is not covered by the range test: from_chars would read "-0" as 0 and let it
    // through.
    if (part.empty() || part.find_first_not_of("0123456789") != std::string_view::npos || res.ec != std::errc() || res.ptr != part.data() + part.size() || v < 0 || v > 1000) return false;
    out[k] = static_cast<float>(v);
    if (comma != std::string_view::npos) rest.remove_prefix(comma + 1);
  }
  insets = out;
  return true;
}

namespace {

// The one rule for whole numbers on the command line: decimal digits only (no
// sign, no blanks, no base prefix), within [lo, hi].
CLI::Validator WholeNumberOption(uint64_t lo, uint64_t hi) {
  // CLI11 takes an empty string from a validator as acceptance and any other text as the error to
  // report.
  return CLI::Validator(
      [lo, hi](std::string& value) {
        return WholeNumber(value, lo, hi) ? std::string()
                                          : "'" + value + "' is not a whole number from " + std::to_string(lo) +
                                                " to " + std::to_string(hi);
      },
      "NUMBER");
}

}  // namespace

// CLI11 checks single values first; the shapes and folders it does not check follow, and the first
// failure returns with exitCode set. Options bound straight to a field of o keep the struct's
// default when absent.
ParsedOptions ParseOptions(const std::vector<std::string>& args, const std::filesystem::path& defaultResources) {
  ParsedOptions parsed;
  AppOptions& o = parsed.options;
  o.resources = defaultResources;

  CLI::App cli{"Photo Words: a word puzzle of photos and letter tiles.", "photowords"};
  std::string dataDir, resources, script, window, safeArea;
  std::string seedText;
  cli.add_option("--scene", o.scene, "Build index of the scene to open first")->check(WholeNumberOption(0, 99));
  cli.add_option("--language", o.language, "Interface language: 0 English, 1 Français, 2 Русский, 3 Español, "
                                           "4 Português, 5 Deutsch, 6 Italiano")
      ->check(WholeNumberOption(0, 6));
  cli.add_option("--level", o.level, "Level to open in the play scene (from 0)")->check(WholeNumberOption(0, 9999));
  cli.add_option("--data-dir", dataDir, "Folder of the save file (made when missing)");
  cli.add_option("--resources", resources, "Content root (default: the content shipped with the game)")
      ->check(CLI::ExistingDirectory);
  // Read as text so that an absent seed stays distinct from a seed of 0.
  cli.add_option("--seed", seedText, "Seed of the random source (a whole number from 0)")
      ->check(WholeNumberOption(0, UINT64_MAX));
  cli.add_option("--ads", o.ads,
                 "Adverts: local (the game's own stand-in screens), none (no adverts), no-fill (every load fails)")
      ->check(CLI::IsMember({"local", "none", "no-fill"}));
  cli.add_flag("--headless", o.headless, "No window: dummy video and audio, software renderer, fixed frame step");
  cli.add_flag("--verbose", o.verbose, "Echo the log's info lines to stderr in a window too");
  cli.add_option("--script", script, "Play script to run (see the README)")->check(CLI::ExistingFile);
  cli.add_option("--window", window, "Window size, WIDTHxHEIGHT (default 540x960); the screen's shape headless too");
  cli.add_option("--safe-area", safeArea,
                 "Insets kept free of controls, TOP,RIGHT,BOTTOM,LEFT in canvas px (a notch, a browser bar)");

  // CLI11's vector overload of parse consumes arguments from the back, so they must be handed over
  // in reverse order.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  std::ostringstream out, err;
  try {
    cli.parse(reversed);
  } catch (const CLI::ParseError& e) {
    // A request for help arrives as an exception too; exit gives 0 for it and writes the text to
    // these streams instead of the console.
    int code = cli.exit(e, out, err);
    parsed.exitCode = code;
    parsed.out = out.str();
    parsed.err = err.str();
    return parsed;
  }
  auto fail = [&](const std::string& message) {
    parsed.exitCode = 2;
    parsed.err = "photowords: " + message + "\nRun with --help for more information.\n";
    return parsed;
  };
  if (!window.empty() && !ParseWindowSize(window, o.windowWidth, o.windowHeight)) {
    return fail("--window: '" + window + "' is not WIDTHxHEIGHT with sides from 64 to 8192, e.g. 540x960");
  }
  if (!safeArea.empty() && !ParseSafeArea(safeArea, o.safeArea)) {
    return fail("--safe-area: '" + safeArea + "' is not TOP,RIGHT,BOTTOM,LEFT with whole numbers from 0 to 1000, e.g. 96,0,60,0");
  }
  if (!resources.empty()) o.resources = resources;
  if (!dataDir.empty()) {
    std::error_code ec;
    std::filesystem::path dir(dataDir);
    if (std::filesystem::exists(dir, ec) && !std::filesystem::is_directory(dir, ec)) {
      return fail("--data-dir: '" + dataDir + "' is not a folder");
    }
    // Returns false for a folder that is already there, so success is judged by ec alone.
    std::filesystem::create_directories(dir, ec);
    if (ec) return fail("--data-dir: cannot create '" + dataDir + "': " + ec.message());
    o.dataDir = dir;
  }
  // Covers the default folder as well, which the check on --resources never sees.
  if (!std::filesystem::is_directory(o.resources)) {
    return fail("the content folder '" + o.resources.string() + "' does not exist; give one with --resources");
  }
  if (!seedText.empty()) {
    uint64_t seed = 0;
    std::from_chars(seedText.data(), seedText.data() + seedText.size(), seed);  // checked by the validator
    o.seed = seed;
  }
  if (!script.empty()) o.script = script;
  return parsed;
}

}  // namespace app
