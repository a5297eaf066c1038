// The game in the browser: the engine and the game's scenes in the wasm
// module, joined to the page by the browser front end (web::WebFrontend),
// which answers the page's calls; this file adds the game: the save folder,
// the scenes, the page's query as options and the scene dump for tests.
//
// The page writes the site's text files (the level pack's words) into the
// module's file system under /site before main runs, and an empty file for
// every picture and sound, so the engine lists its resources as it does on
// the desktop; pictures and sounds themselves are fetched and decoded by the
// browser from the same paths on the site.
#include <emscripten.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include <engine/Engine.h>
#include <script/SceneDump.h>
#include <web/WebFrontend.h>
#include <web/WebHost.h>

#include "GameHooks.h"
#include "progress/SavesXMLLogic.h"
#include "state/SceneIndex.h"

namespace {

constexpr const char* kSiteRoot = "/site/";
constexpr const char* kAssets = "/site/assets";
constexpr const char* kLevels = "/site/levels";
// The save folder. The page keeps its files in the browser's storage.
constexpr const char* kDataDir = "/data";

struct WebGame {
  std::unique_ptr<engine::Engine> engine;
  std::unique_ptr<web::WebFrontend> frontend;  // after the engine, so it goes first
  script::DumpRegistry dumpers = script::DumpRegistry::WithEngineWidgets();
  std::string dump;  // the last dump, kept for the page to read
};

// Made by main, alive as long as the page.
std::unique_ptr<WebGame> game;

// The page's query as options: scene, language, level, seed, ads.
app::GameOptions ReadOptions(int argc, char** argv, uint64_t& seed) {
  app::GameOptions options;
  options.assetsDir = kAssets;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i];
    const std::string value = argv[i + 1];
    // The command line's rule and ranges; a value that breaks them is ignored.
    if (key == "--scene") options.scene = static_cast<int>(app::WholeNumber(value, 0, 99).value_or(options.scene));
    if (key == "--language") options.language = static_cast<int>(app::WholeNumber(value, 0, 6).value_or(options.language));
    if (key == "--level") options.level = static_cast<int>(app::WholeNumber(value, 0, 9999).value_or(options.level));
    if (key == "--seed") seed = app::WholeNumber(value, 0, UINT64_MAX).value_or(seed);
    if (key == "--ads" && (value == "local" || value == "none" || value == "no-fill")) options.ads = value;
  }
  return options;
}

void Fail(const std::string& error) {
  game->engine->log.Error(error);
  web::HostFail(error);
  game.reset();
}

}  // namespace

// The scene as the native `dump` script command writes it, plus the canvas size.
extern "C" EMSCRIPTEN_KEEPALIVE const char* pw_dump() {
  if (!game) return "null";
  script::Json j = script::DumpScene(*game->engine, game->dumpers);
  // The canvas as an object (the page's tests read its width and height by name).
  const engine::Vec2 canvas = game->engine->GetScreen().CanvasSize();
  j["canvas"] = {{"width", canvas.x}, {"height", canvas.y}};
  game->dump = j.dump();
  return game->dump.c_str();
}

int main(int argc, char** argv) {
  uint64_t seed = static_cast<uint64_t>(emscripten_random() * 4294967296.0);
  app::GameOptions options = ReadOptions(argc, argv, seed);
  std::error_code ec;
  std::filesystem::create_directories(kDataDir, ec);

  game = std::make_unique<WebGame>();
  game->engine = std::make_unique<engine::Engine>(engine::EngineConfig{kDataDir, kLevels, seed});
  engine::Engine& e = *game->engine;
  e.log.echoInfo = true;
  app::RegisterDumpers(game->dumpers);
  // Before anything reads the save: the page's answers come through the woken queue.
  game->frontend = std::make_unique<web::WebFrontend>(e, web::WebConfig{kSiteRoot, SavesXMLLogic::Path(e.files), sceneindex::kHome});

  std::string error;
  if (!app::OpenSaveFolder(e, options, error)) {
    Fail(error);
    return 0;
  }
  const int first = app::RegisterScenes(e, options);
  if (!e.scenes.IsRegistered(first)) {
    Fail("no scene has the build index " + std::to_string(first));
    return 0;
  }
  e.scenes.LoadScene(first);
  return 0;
}
