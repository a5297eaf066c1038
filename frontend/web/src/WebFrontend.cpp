// The browser front end and the functions the page calls (pw_*). The page
// calls them on the module it made: a frame when it is due (pw_frame returns
// when the next one is), input as it arrives, the viewport's shape.
#include <web/WebFrontend.h>

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <utility>

#include <engine/Unicode.h>

#include <web/WebHost.h>

namespace {

constexpr double kNoWake = std::numeric_limits<double>::infinity();
// What pw_frame returns when the next frame should follow at the next animation frame.
constexpr double kAnimate = -1;

// Short buzzes on a wrong row and on a solved word, by the game's sound for them.
struct Buzz {
  const char* sound;
  int ms;
};
constexpr Buzz kBuzzes[] = {{"wrong", 60}, {"win", 30}};

int BuzzFor(const engine::AudioClip& clip) {
  const std::string stem = clip.file.stem().string();
  for (const Buzz& b : kBuzzes) {
    if (stem == b.sound) return b.ms;
  }
  return 0;
}

// The one front end of the page, for the page's calls.
web::WebFrontend* live = nullptr;

}  // namespace

namespace web {

WebFrontend::WebFrontend(engine::Engine& e, WebConfig c)
    : engine(e), config(std::move(c)), storage(e, config.saveFile), draw(config.siteRoot) {
  live = this;
  e.audio.sink = [this](const engine::AudioClip& clip, float volume) {
    HostPlaySound(Address(clip.file.string()), std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f,
                  BuzzFor(clip));
  };
  // The engine lets only web and store addresses through (engine::Browser).
  e.browser.handler = [](const std::string& url) { HostOpenAddress(url); };
  e.mainThread.SetWake([] { HostWake(); });
}

WebFrontend::~WebFrontend() {
  engine.audio.sink = nullptr;
  engine.browser.handler = nullptr;
  engine.mainThread.SetWake(nullptr);
  live = nullptr;
}

std::string WebFrontend::Address(const std::string& file) const {
  return file.rfind(config.siteRoot, 0) == 0 ? file.substr(config.siteRoot.size()) : file;
}

double WebFrontend::Frame(double now) {
  const draw::FrameStep step = pacer.Begin({now, false, false, std::exchange(resumed, false)});
  if (!step.run) return kNoWake;
  engine.Frame(step.dt, step.rest);
  if (std::exchange(backPushed, false)) HostBackHandled(engine.scenes.QuitRequested());
  const draw::FrameWake wake = pacer.End({now, engine.AtRest(), engine.NextWakeTime() - engine.time.time,
                                          engine.DrawnChanged()});
  if (wake.draw) draw.Draw(engine);
  if (wake.animate) return kAnimate;
  return std::isfinite(wake.at) ? std::max(0.0, wake.at - now) : kNoWake;
}

void WebFrontend::Back() {
  engine.input.PushBackKey();
  backPushed = true;
}

void WebFrontend::Redraw(bool fontsChanged) {
  if (fontsChanged) draw.FontsChanged();
  draw.Draw(engine);
}

}  // namespace web

extern "C" {

// Runs one frame at the page's clock `now` (seconds), paced by the shared
// step, and draws it when something drawn changed. Returns when the next
// frame is due: kAnimate for the next animation frame, else seconds from now
// (infinity: only input or posted work wakes it).
EMSCRIPTEN_KEEPALIVE double pw_frame(double now) { return live ? live->Frame(now) : kNoWake; }

// The page was hidden and is back: the time away is not game time.
EMSCRIPTEN_KEEPALIVE void pw_resume() {
  if (live) live->Resume();
}

// The page is being hidden or left: what a refused write holds is stored
// again now (and so handed to the page's storage), as a phone may end the
// page without another word.
EMSCRIPTEN_KEEPALIVE void pw_hidden() {
  if (live) live->GetEngine().files.RetryHeld("as the page was hidden");
}

// Draws the current frame again (a picture or the fonts arrived, the canvas was resized).
EMSCRIPTEN_KEEPALIVE void pw_redraw(int fontsChanged) {
  if (live) live->Redraw(fontsChanged != 0);
}

// The page decoded a picture the drawing asked for (0 x 0: it cannot be drawn);
// the page redraws once a batch of them has arrived.
EMSCRIPTEN_KEEPALIVE void pw_picture(const char* address, int width, int height) {
  if (live && address) live->Draw().Pictures().Arrived(address, width, height);
}

// The page's viewport and its safe-area insets, in CSS pixels: the canvas
// takes the viewport's shape, and controls keep clear of the insets.
EMSCRIPTEN_KEEPALIVE void pw_screen(double width, double height, double top, double right, double bottom, double left) {
  if (!live || !(width > 0) || !(height > 0)) return;
  engine::Engine& e = live->GetEngine();
  e.SetScreenSize(static_cast<float>(width), static_cast<float>(height));
  const engine::Vec2 canvas = e.GetScreen().CanvasSize();
  // Canvas units per CSS pixel, as the page fits the canvas into the viewport.
  const double units = std::max(canvas.x / width, canvas.y / height);
  auto inset = [units](double v) { return static_cast<float>(std::isfinite(v) ? v * units : 0); };
  e.SetSafeArea({inset(top), inset(right), inset(bottom), inset(left)});
}

EMSCRIPTEN_KEEPALIVE double pw_canvas_width() {
  return live ? live->GetEngine().GetScreen().CanvasSize().x : engine::kCanvasWidth;
}
EMSCRIPTEN_KEEPALIVE double pw_canvas_height() {
  return live ? live->GetEngine().GetScreen().CanvasSize().y : engine::kCanvasHeight;
}

// 1 while the game shows its home screen.
EMSCRIPTEN_KEEPALIVE int pw_on_home() { return live && live->OnHome() ? 1 : 0; }

// The safe area's inset on a side (0 top, 1 right, 2 bottom, 3 left), in canvas units.
EMSCRIPTEN_KEEPALIVE double pw_safe_inset(int side) {
  if (!live) return 0;
  const engine::Insets i = live->GetEngine().GetScreen().SafeArea();
  return side == 0 ? i.top : side == 1 ? i.right : side == 2 ? i.bottom : side == 3 ? i.left : 0;
}

EMSCRIPTEN_KEEPALIVE void pw_tap(float x, float y) {
  if (live) live->GetEngine().input.PushTap({x, y});
}

EMSCRIPTEN_KEEPALIVE void pw_back() {
  if (live) live->Back();
}

// The page tried to leave on the game's ask and is still here (nothing to go back to).
EMSCRIPTEN_KEEPALIVE void pw_stay() {
  if (live) live->Stay();
}

// 1: Backspace, 2: Enter, 3: up, 4: down, 5: page up, 6: page down, 7: Home, 8: End.
EMSCRIPTEN_KEEPALIVE void pw_key(int key) {
  static constexpr engine::Key kKeys[] = {engine::Key::Backspace, engine::Key::Enter,    engine::Key::Up,
                                          engine::Key::Down,      engine::Key::PageUp,   engine::Key::PageDown,
                                          engine::Key::Home,      engine::Key::End};
  if (!live || key < 1 || key > static_cast<int>(std::size(kKeys))) return;
  live->GetEngine().input.PushKey(kKeys[key - 1]);
}

// The pointer while it is down: 0 down, 1 moved, 2 up, 3 cancelled (taps come through pw_tap).
EMSCRIPTEN_KEEPALIVE void pw_pointer(int phase, float x, float y) {
  static constexpr engine::PointerPhase kPhases[] = {engine::PointerPhase::Down, engine::PointerPhase::Move,
                                                     engine::PointerPhase::Up, engine::PointerPhase::Cancel};
  if (live && phase >= 0 && phase < static_cast<int>(std::size(kPhases))) {
    live->GetEngine().input.PushPointer(kPhases[phase], {x, y});
  }
}

EMSCRIPTEN_KEEPALIVE void pw_wheel(float x, float y, float dy) {
  if (live) live->GetEngine().input.PushWheel({x, y}, dy);
}

EMSCRIPTEN_KEEPALIVE void pw_text(const char* utf8) {
  if (live && utf8) live->GetEngine().input.PushText(engine::Utf8ToUtf16(utf8));
}

}  // extern "C"
