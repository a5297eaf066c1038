// The game in the browser: the engine and the game's scenes in the wasm
// module, driven by the page. The page calls the exported functions below: a
// frame when it is due (pw_frame returns when the next one is), input as it
// arrives, and the scene dump for tests; the module calls back into the page
// to draw, measure text, play sounds and open addresses (WebHost.h).
//
// The page writes the site's text files (the level pack's words) into the
// module's file system under /site before main runs, and an empty file for
// every picture and sound, so the engine lists its resources as it does on
// the desktop; pictures and sounds themselves are fetched and decoded by the
// browser from the same paths on the site.
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <draw/FramePacing.h>
#include <engine/Engine.h>
#include <engine/Unicode.h>
#include <script/SceneDump.h>

#include "GameHooks.h"
#include "WebDraw.h"
#include "WebHost.h"
#include "WebStorage.h"

namespace {

constexpr const char* kSiteRoot = "/site/";
constexpr const char* kAssets = "/site/assets";
constexpr const char* kLevels = "/site/levels";
// The save folder. The page keeps its files in the browser's storage.
constexpr const char* kDataDir = "/data";
constexpr double kNoWake = std::numeric_limits<double>::infinity();
// What pw_frame returns when the next frame should follow at the next animation frame.
constexpr double kAnimate = -1;

// Short buzzes on a wrong row and on a solved word, by the game's sound for them.
struct Buzz {
  const char* sound;
  int ms;
};
constexpr Buzz kBuzzes[] = {{"wrong", 60}, {"win", 30}};

bool IsWebAddress(const std::string& url) {
  for (const char* scheme : {"https://", "http://"}) {
    if (url.rfind(scheme, 0) == 0) return url.find_first_of(" \t\r\n") == std::string::npos;
  }
  return false;
}

struct WebGame {
  std::unique_ptr<engine::Engine> engine;
  std::unique_ptr<web::WebStorage> storage;  // after the engine, so it goes first
  script::DumpRegistry dumpers = script::DumpRegistry::WithEngineWidgets();
  web::WebDraw draw{kSiteRoot};
  draw::FramePacer pacer;
  bool resumed = false;       // back from hidden since the last frame
  std::string dump;           // the last dump, kept for the page to read
};

// Made by main, alive as long as the page.
std::unique_ptr<WebGame> game;

std::string Address(const engine::AudioClip& clip) {
  std::string file = clip.file.string();
  const std::string root = kSiteRoot;
  return file.rfind(root, 0) == 0 ? file.substr(root.size()) : file;
}

int BuzzFor(const engine::AudioClip& clip) {
  const std::string stem = clip.file.stem().string();
  for (const Buzz& b : kBuzzes) {
    if (stem == b.sound) return b.ms;
  }
  return 0;
}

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

void DrawNow() { game->draw.Draw(*game->engine); }

}  // namespace

extern "C" {

// Runs one frame at the page's clock `now` (seconds), paced by the shared
// step, and draws it when something drawn changed. `woken`: input, posted
// work or a redraw brought this frame, not the animation or the due routine
// the last one asked for. Returns when the next frame is due: kAnimate for
// the next animation frame, else seconds from now (infinity: only input or
// posted work wakes it).
EMSCRIPTEN_KEEPALIVE double pw_frame(double now, int woken) {
  if (!game) return kNoWake;
  engine::Engine& e = *game->engine;
  const draw::FrameStep step = game->pacer.Begin({now, woken != 0, false, false, std::exchange(game->resumed, false)});
  if (!step.run) return kNoWake;
  e.Frame(step.dt);
  const draw::FrameWake wake = game->pacer.End({now, e.AtRest(), e.NextWakeTime() - e.time.time, e.DrawnChanged()});
  if (wake.draw) DrawNow();
  if (wake.animate) return kAnimate;
  return std::isfinite(wake.at) ? std::max(0.0, wake.at - now) : kNoWake;
}

// The page was hidden and is back: the time away is not game time.
EMSCRIPTEN_KEEPALIVE void pw_resume() {
  if (game) game->resumed = true;
}

// The page is being hidden or left: what a refused write holds is stored
// again now (and so handed to the page's storage), as a phone may end the
// page without another word.
EMSCRIPTEN_KEEPALIVE void pw_hidden() {
  if (game) game->engine->files.RetryHeld("as the page was hidden");
}

// Draws the current frame again (a picture or the fonts arrived, the canvas was resized).
EMSCRIPTEN_KEEPALIVE void pw_redraw(int fontsChanged) {
  if (!game) return;
  if (fontsChanged) game->draw.FontsChanged();
  DrawNow();
}

// The page decoded a picture the drawing asked for (0 x 0: it cannot be drawn);
// the page redraws once a batch of them has arrived.
EMSCRIPTEN_KEEPALIVE void pw_picture(const char* address, int width, int height) {
  if (game && address) game->draw.Pictures().Arrived(address, width, height);
}

// The page's viewport and its safe-area insets, in CSS pixels: the canvas
// takes the viewport's shape, and controls keep clear of the insets.
EMSCRIPTEN_KEEPALIVE void pw_screen(double width, double height, double top, double right, double bottom, double left) {
  if (!game || !(width > 0) || !(height > 0)) return;
  engine::Engine& e = *game->engine;
  e.SetScreenSize(static_cast<float>(width), static_cast<float>(height));
  const engine::Vec2 canvas = e.GetScreen().CanvasSize();
  // Canvas units per CSS pixel, as the page fits the canvas into the viewport.
  const double units = std::max(canvas.x / width, canvas.y / height);
  auto inset = [units](double v) { return static_cast<float>(std::isfinite(v) ? v * units : 0); };
  e.SetSafeArea({inset(top), inset(right), inset(bottom), inset(left)});
}

EMSCRIPTEN_KEEPALIVE double pw_canvas_width() { return game ? game->engine->GetScreen().CanvasSize().x : engine::kCanvasWidth; }
EMSCRIPTEN_KEEPALIVE double pw_canvas_height() { return game ? game->engine->GetScreen().CanvasSize().y : engine::kCanvasHeight; }

EMSCRIPTEN_KEEPALIVE void pw_tap(float x, float y) {
  if (game) game->engine->input.PushTap({x, y});
}

EMSCRIPTEN_KEEPALIVE void pw_back() {
  if (game) game->engine->input.PushBackKey();
}

// 1: Backspace, 2: Enter.
EMSCRIPTEN_KEEPALIVE void pw_key(int key) {
  if (!game) return;
  if (key == 1) game->engine->input.PushKey(engine::Key::Backspace);
  if (key == 2) game->engine->input.PushKey(engine::Key::Enter);
}

EMSCRIPTEN_KEEPALIVE void pw_text(const char* utf8) {
  if (game && utf8) game->engine->input.PushText(engine::Utf8ToUtf16(utf8));
}

// The scene as the native `dump` script command writes it, plus the canvas size.
EMSCRIPTEN_KEEPALIVE const char* pw_dump() {
  if (!game) return "null";
  script::Json j = script::DumpScene(*game->engine, game->dumpers);
  // The canvas as an object (the page's tests read its width and height by name).
  const engine::Vec2 canvas = game->engine->GetScreen().CanvasSize();
  j["canvas"] = {{"width", canvas.x}, {"height", canvas.y}};
  game->dump = j.dump();
  return game->dump.c_str();
}

}  // extern "C"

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

  e.audio.sink = [](const engine::AudioClip& clip, float volume) {
    web::HostPlaySound(Address(clip), std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f, BuzzFor(clip));
  };
  engine::Log* log = &e.log;
  e.browser.handler = [log](const std::string& url) {
    if (!IsWebAddress(url)) {
      log->Error("Browser: refused to open '" + url + "'");
      return;
    }
    web::HostOpenAddress(url);
  };
  e.mainThread.SetWake([] { web::HostWake(); });
  // Before anything reads the save: the page's answers come through the woken queue.
  game->storage = std::make_unique<web::WebStorage>(e);

  std::string error;
  if (!app::OpenSaveFolder(e, options, error)) {
    e.log.Error(error);
    web::HostFail(error);
    game.reset();
    return 0;
  }
  const int first = app::RegisterScenes(e, options);
  if (!e.scenes.IsRegistered(first)) {
    error = "no scene has the build index " + std::to_string(first);
    e.log.Error(error);
    web::HostFail(error);
    game.reset();
    return 0;
  }
  e.scenes.LoadScene(first);
  return 0;
}
