// The SDL front end: window and renderer, drawing the tree, input, sound, pause.
#include "frontend/SdlFrontend.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Mixer.h"
#include "PictureCache.h"
#include "TextCache.h"
#include "TextFit.h"
#include "frontend/Letterbox.h"
#include "frontend/TapTracker.h"

#include <draw/DrawList.h>
#include <engine/Unicode.h>

namespace frontend {

namespace {

// The canvas texture's size for an engine canvas: whole pixels, one per canvas unit.
struct CanvasPixels {
  int w = static_cast<int>(engine::kCanvasWidth);
  int h = static_cast<int>(engine::kCanvasHeight);
  friend bool operator==(CanvasPixels, CanvasPixels) = default;
};
CanvasPixels PixelsFor(engine::Vec2 canvas) {
  return {std::max(1, static_cast<int>(std::lround(canvas.x))), std::max(1, static_cast<int>(std::lround(canvas.y)))};
}

// One notch of a mouse wheel, in canvas units: about a third of a level-select row.
constexpr float kWheelNotch = 140;

// The keys that move a list, beside the typed text and the back key.
std::optional<engine::Key> ScrollKey(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_UP: return engine::Key::Up;
    case SDLK_DOWN: return engine::Key::Down;
    case SDLK_PAGEUP: return engine::Key::PageUp;
    case SDLK_PAGEDOWN: return engine::Key::PageDown;
    case SDLK_HOME: return engine::Key::Home;
    case SDLK_END: return engine::Key::End;
    default: return std::nullopt;
  }
}

// Wakes a loop sleeping in SDL_WaitEvent from any thread, until closed: the
// front end closes it before SDL quits, and a call under way finishes first.
class WakeGate {
 public:
  void Wake() {
    std::lock_guard<std::mutex> lock(mutex);
    if (!open) return;
    SDL_Event wake{};
    wake.type = SDL_USEREVENT;
    SDL_PushEvent(&wake);
  }
  void Close() {
    std::lock_guard<std::mutex> lock(mutex);
    open = false;
  }

 private:
  std::mutex mutex;
  bool open = true;
};

// Sound buffers, in sample frames. Closing the device waits for its thread to
// finish a buffer; the dummy driver sleeps a whole buffer (two at 1024 frames,
// ~46 ms) per pass, which every headless run paid at exit. Nobody hears a
// headless run, so it uses short buffers and exits at once.
constexpr int kAudioChunk = 1024;
constexpr int kHeadlessAudioChunk = 128;

// What SDL runs for a draw command: a texture copied into a rectangle, or a
// plain fill. The serial names the texture's pixels, so equal commands draw
// equal pixels.
struct DrawCommand {
  SDL_Texture* texture = nullptr;  // null: a fill
  std::uint64_t serial = 0;
  SDL_FRect dst{};
  Uint8 r = 255, g = 255, b = 255, a = 255;  // the fill's colour, or the texture's modulation
  SDL_BlendMode blend = SDL_BLENDMODE_NONE;

  bool operator==(const DrawCommand& o) const {
    return texture == o.texture && serial == o.serial && dst.x == o.dst.x && dst.y == o.dst.y && dst.w == o.dst.w &&
           dst.h == o.dst.h && r == o.r && g == o.g && b == o.b && a == o.a && blend == o.blend;
  }
  // An opaque fill on exactly the whole pixels of `r` (cut toward zero, as the
  // software renderer places both fills and copies).
  bool IsOpaqueFillOn(const SDL_FRect& rect) const {
    auto same = [](float p, float q) { return static_cast<int>(p) == static_cast<int>(q); };
    return !texture && blend == SDL_BLENDMODE_NONE && same(dst.x, rect.x) && same(dst.y, rect.y) &&
           same(dst.w, rect.w) && same(dst.h, rect.h);
  }
  // A fill over every pixel of the canvas.
  bool CoversTheCanvas(CanvasPixels canvas) const {
    return !texture && dst.x <= 0 && dst.y <= 0 && dst.x + dst.w >= static_cast<float>(canvas.w) &&
           dst.y + dst.h >= static_cast<float>(canvas.h);
  }
};

}  // namespace

struct SdlFrontend::Impl final : draw::PictureSource {
  FrontendConfig config;
  engine::Log ownLog;              // until an engine is attached
  engine::Engine* engine = nullptr;
  engine::Log* log = &ownLog;
  bool sdlStarted = false;
  bool ttfStarted = false;
  bool imgStarted = false;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* canvas = nullptr;
  CanvasPixels canvasSize;  // of `canvas`, following the engine's screen
  SDL_Color backdrop{0, 0, 0, 255};  // the scene's own background, for what the canvas leaves of the window
  std::unique_ptr<Fonts> fonts;
  std::unique_ptr<TextCache> texts;
  std::unique_ptr<PictureCache> pictures;
  std::unique_ptr<FontMeasurer> measurer;
  std::unique_ptr<draw::DrawListBuilder> builder;
  std::shared_ptr<Mixer> mixer;
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
  std::shared_ptr<WakeGate> wakeGate = std::make_shared<WakeGate>();
  TapTracker taps;
  bool paused = false;
  bool resumed = false;
  bool closing = false;
  // What Refresh owes: a new canvas (lost, or never drawn), a new window picture.
  bool canvasStale = true;
  bool windowStale = true;
  long long drawnEngineFrame = -1;  // the engine frame the canvas shows
  long long frame = 0;
  long long textRendersLastFrame = 0;
  // This frame's drawing: the shared list, then what SDL runs for it, in order.
  std::vector<draw::Command> list;
  std::vector<DrawCommand> commands;
  // Under a dialog's dimming layer nothing moves for most frames: the canvas
  // as drawn up to and including that layer is held in `held` once the same
  // commands came twice in a row, and copied back while they stay the same.
  std::vector<DrawCommand> under;
  SDL_Texture* held = nullptr;
  bool heldValid = false;
  long long heldReuses = 0;

  std::optional<draw::PictureSize> Size(const std::string& file) override {
    PictureTexture* pic = pictures->Get(file, frame);
    if (!pic) return std::nullopt;
    return draw::PictureSize{pic->width, pic->height};
  }

  ~Impl() {
    // Nothing may call into SDL once it quits: an SDK's thread posting now
    // finds the wake closed. (The engine may be gone already: not touched.)
    wakeGate->Close();
    if (held) SDL_DestroyTexture(held);
    builder.reset();
    measurer.reset();
    texts.reset();
    pictures.reset();
    fonts.reset();
    mixer.reset();
    if (canvas) SDL_DestroyTexture(canvas);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    if (ttfStarted) TTF_Quit();
    if (imgStarted) IMG_Quit();
    if (sdlStarted) SDL_Quit();
  }

  bool Init(std::string& error);
  void HandleEvent(const SDL_Event& e);
  void SetPaused(bool on);
  Letterbox WindowLetterbox() const;
  // A canvas texture of `size`; false, keeping the old one, when the renderer refuses.
  bool MakeCanvas(CanvasPixels size);
  // Gives the engine the window's shape and follows the canvas size it chose.
  void TellScreen();
  void FollowCanvas();
  // These add what SDL runs for one command of the list to `commands`; Run draws one.
  void AddFill(const draw::Command& c);
  void AddPicture(const draw::Command& c);
  void AddLabel(const draw::Command& c);
  void Run(const DrawCommand& c);
  void DrawUnderDim(size_t count);
  void DropHeld();
  void Clear();
  void ResetTextures();
  // Takes the front end's handlers out of the engine (before SDL quits).
  void Detach();
};

void SdlFrontend::Impl::ResetTextures() {
  if (texts) texts->Clear();
  if (pictures) pictures->Clear();
  DropHeld();
  if (canvas) {
    SDL_DestroyTexture(canvas);
    canvas = nullptr;
    if (!MakeCanvas(canvasSize)) {
      log->Error(std::string("Front end: cannot make the canvas again after a device reset (SDL: ") + SDL_GetError() + ")");
    }
  }
  canvasStale = true;
  windowStale = true;
}

void SdlFrontend::Impl::Detach() {
  if (!engine) return;
  // Post calls the wake under the queue's lock, so once this returns no
  // other thread is inside it or will enter it.
  engine->mainThread.SetWake(nullptr);
  engine->audio.sink = nullptr;
  engine->browser.handler = nullptr;
  engine = nullptr;
  log = &ownLog;
  if (texts) texts->SetLog(ownLog);
  if (pictures) pictures->SetLog(ownLog);
  if (mixer) mixer->SetLog(ownLog);
}

bool SdlFrontend::Impl::Init(std::string& error) {
  if (config.headless) {
    // Forced over the environment, so a headless run never opens a real window or sound device.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_RENDER_VSYNC, "0", SDL_HINT_OVERRIDE);
  }
  // The Android back key arrives as a key press instead of closing the activity.
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  // Touches arrive as the mouse: one input path. Mouse clicks do not become touches.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("no display to open a window on (SDL: ") + SDL_GetError() +
            "). Run with --headless to play without a window.";
    return false;
  }
  sdlStarted = true;
  if (!config.headless) {
    // Without a display SDL falls back to drivers that show nothing; a window
    // nobody can see is a hang, not a game. Asking for one by name still works.
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
      error = "no display to open a window on (SDL found only its '" + driver +
              "' video driver). Run with --headless to play without a window.";
      return false;
    }
  }
  if (IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG) == 0) log->Error(std::string("Pictures: SDL_image: ") + IMG_GetError());
  imgStarted = true;
  if (TTF_Init() != 0) {
    error = std::string("cannot start SDL_ttf: ") + TTF_GetError();
    return false;
  }
  ttfStarted = true;

  int w = std::clamp(config.windowWidth, 64, 8192);
  int h = std::clamp(config.windowHeight, 64, 8192);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#ifdef __ANDROID__
  flags |= SDL_WINDOW_FULLSCREEN;
#endif
  if (config.headless) flags = SDL_WINDOW_HIDDEN;
  window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!window) {
    error = std::string("cannot open a window (SDL: ") + SDL_GetError() +
            "). Run with --headless to play without a window.";
    return false;
  }
  if (config.headless) {
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  } else {
    renderer = SDL_CreateRenderer(window, -1,
                                  SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  }
  if (!renderer) {
    error = std::string("cannot create a renderer (SDL: ") + SDL_GetError() + ")";
    return false;
  }
  // Everything is drawn at the reference size into this texture, then scaled
  // into the window: the same pixels headless and on screen.
  if (!MakeCanvas(canvasSize)) {
    error = std::string("cannot create the canvas (SDL: ") + SDL_GetError() + ")";
    return false;
  }

  std::string fontDir = config.assetsDir.empty() ? std::string("fonts/") : config.assetsDir + "/fonts/";
  fonts = std::make_unique<Fonts>();
  if (!fonts->Load(fontDir + "DejaVuSans.ttf", fontDir + "DejaVuSans-Bold.ttf", *log, error)) {
    error = "cannot load the game's font: " + error;
    return false;
  }
  texts = std::make_unique<TextCache>(renderer, *fonts, *log);
  pictures = std::make_unique<PictureCache>(renderer, *log);
  measurer = std::make_unique<FontMeasurer>(*fonts);
  builder = std::make_unique<draw::DrawListBuilder>(*measurer, *this);
  mixer = std::make_shared<Mixer>(*log);
  mixer->Open(config.headless ? kHeadlessAudioChunk : kAudioChunk);
#ifndef __ANDROID__
  // Typed letters arrive as text events; on a phone this would raise the on-screen keyboard.
  SDL_StartTextInput();
#endif
  return true;
}

void SdlFrontend::Impl::SetPaused(bool on) {
  if (paused == on) return;
  paused = on;
  taps.Cancel();
  if (mixer) on ? mixer->Pause() : mixer->Resume();
  // A phone may end a game in the background without a word: what a refused
  // write holds goes to disk now, while it still can.
  if (on && engine) engine->files.RetryHeld("as the game went to the background");
  if (!on) {
    resumed = true;
    // Coming back, the system may have dropped what the window and the canvas showed.
    canvasStale = true;
    windowStale = true;
  }
  log->Info(on ? "Front end: paused" : "Front end: resumed");
}

Letterbox SdlFrontend::Impl::WindowLetterbox() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  return Letterbox::Fit(static_cast<float>(w), static_cast<float>(h), static_cast<float>(canvasSize.w),
                        static_cast<float>(canvasSize.h));
}

bool SdlFrontend::Impl::MakeCanvas(CanvasPixels size) {
  SDL_Texture* fresh = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, size.w, size.h);
  if (!fresh) return false;
  if (canvas) SDL_DestroyTexture(canvas);
  canvas = fresh;
  canvasSize = size;
  SDL_SetTextureScaleMode(canvas, SDL_ScaleModeLinear);
  DropHeld();
  canvasStale = true;
  windowStale = true;
  return true;
}

void SdlFrontend::Impl::TellScreen() {
  if (!engine || !window) return;
  int w = config.windowWidth, h = config.windowHeight;
  if (!config.headless) SDL_GetWindowSize(window, &w, &h);
  engine->SetScreenSize(static_cast<float>(w), static_cast<float>(h));
  FollowCanvas();
}

void SdlFrontend::Impl::FollowCanvas() {
  if (!engine || !renderer) return;
  const CanvasPixels wanted = PixelsFor(engine->GetScreen().CanvasSize());
  if (wanted == canvasSize) return;
  // A canvas the renderer cannot make keeps the old one, drawn letterboxed.
  if (!MakeCanvas(wanted)) log->Error(std::string("Front end: cannot make the canvas for the new screen (SDL: ") + SDL_GetError() + ")");
}

void SdlFrontend::Impl::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      closing = true;
      break;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      SetPaused(true);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      // Not on "will enter": until the activity is back, Android must not be drawn to.
      SetPaused(false);
      break;
    case SDL_APP_LOWMEMORY:
      // Both caches refill from files on the next frame.
      if (texts) texts->Clear();
      if (pictures) pictures->Clear();
      DropHeld();
      break;
    case SDL_RENDER_TARGETS_RESET:
      // The held frame's pixels are gone with the renderer's targets.
      heldValid = false;
      canvasStale = true;
      windowStale = true;
      break;
    case SDL_RENDER_DEVICE_RESET:
      // Every texture is gone with the device: none may be drawn again.
      ResetTextures();
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          e.window.event == SDL_WINDOWEVENT_SHOWN) {
        windowStale = true;
      }
      // A resize or a rotation lays the scene out again at once, keeping its state.
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && !config.headless) TellScreen();
      if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) SetPaused(true);
      if (e.window.event == SDL_WINDOWEVENT_RESTORED) SetPaused(false);
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        if (taps.Pressing() && engine) engine->input.PushPointer(engine::PointerPhase::Cancel, {});
        taps.Cancel();
      }
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) closing = true;
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT && !paused) {
        const auto point = WindowLetterbox().ToCanvas({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
        taps.Press(point);
        if (point && engine) engine->input.PushPointer(engine::PointerPhase::Down, *point);
      }
      break;
    case SDL_MOUSEMOTION:
      // Only a held pointer drags; the pointer's position is kept to the canvas when it leaves it.
      if ((e.motion.state & SDL_BUTTON_LMASK) && taps.Pressing() && engine && !paused) {
        engine->input.PushPointer(engine::PointerPhase::Move,
                                  WindowLetterbox().Clamped({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)}));
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT) {
        const engine::Vec2 at{static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
        if (taps.Pressing() && engine && !paused) {
          engine->input.PushPointer(engine::PointerPhase::Up, WindowLetterbox().Clamped(at));
        }
        auto tap = taps.Release(WindowLetterbox().ToCanvas(at));
        if (tap && engine && !paused) engine->input.PushTap(*tap);
      }
      break;
    case SDL_MOUSEWHEEL:
      if (engine && !paused) {
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        const auto point = WindowLetterbox().ToCanvas({static_cast<float>(x), static_cast<float>(y)});
        const float notches = (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f) * e.wheel.preciseY;
        // A notch away from the player shows what lies above, as in every list.
        if (point && notches != 0) engine->input.PushWheel(*point, -notches * kWheelNotch);
      }
      break;
    case SDL_KEYDOWN:
      if (!engine || paused) break;
      if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)) {
        engine->input.PushBackKey();
      } else if (e.key.keysym.sym == SDLK_BACKSPACE) {
        engine->input.PushKey(engine::Key::Backspace);
      } else if (!e.key.repeat && (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER)) {
        engine->input.PushKey(engine::Key::Enter);
      } else if (const auto key = ScrollKey(e.key.keysym.sym)) {
        engine->input.PushKey(*key);
      }
      break;
    case SDL_TEXTINPUT:
      // Text, not key codes: the keyboard layout and dead keys have made the letter already.
      if (engine && !paused) engine->input.PushText(engine::Utf8ToUtf16(e.text.text));
      break;
    default:
      break;
  }
}

void SdlFrontend::Impl::AddFill(const draw::Command& c) {
  DrawCommand cmd;
  cmd.dst = {c.dst.x, c.dst.y, c.dst.w, c.dst.h};
  cmd.r = c.color.r, cmd.g = c.color.g, cmd.b = c.color.b, cmd.a = c.color.a;
  // Opaque panels are plain fills: blending them would cost a read per pixel for nothing.
  cmd.blend = c.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
  commands.push_back(cmd);
}

void SdlFrontend::Impl::AddLabel(const draw::Command& c) {
  TextKey key;
  // The list's own lines, one per newline: SDL_ttf breaks nothing else.
  for (size_t i = 0; i < c.lines.size(); ++i) key.text += (i ? "\n" : "") + c.lines[i];
  key.size = c.size;
  key.bold = c.bold;
  key.align = c.hAlign;
  key.r = c.color.r, key.g = c.color.g, key.b = c.color.b;
  bool modulate = false;
  const TextTexture* tex = texts->Get(key, frame, modulate);
  if (!tex) return;
  const float sx = c.scale.x, sy = c.scale.y;
  const engine::Rect& r = c.dst;
  float w = tex->width * sx, h = tex->height * sy;
  float x = c.hAlign == HAlign::Left ? r.x : c.hAlign == HAlign::Right ? r.x + r.w - w : r.x + (r.w - w) / 2;
  float y = c.vAlign == draw::VAlign::Top ? r.y : c.vAlign == draw::VAlign::Bottom ? r.y + r.h - h : r.y + (r.h - h) / 2;
  // Unscaled labels land on whole pixels, so glyphs stay as sharp as they were rendered.
  if (sx == 1 && sy == 1) {
    x = std::round(x);
    y = std::round(y);
  }
  DrawCommand cmd;
  cmd.texture = tex->texture;
  cmd.serial = tex->serial;
  cmd.dst = {x, y, w, h};
  if (modulate) cmd.r = key.r, cmd.g = key.g, cmd.b = key.b;
  cmd.a = c.color.a;
  cmd.blend = SDL_BLENDMODE_BLEND;
  commands.push_back(cmd);
}

void SdlFrontend::Impl::AddPicture(const draw::Command& c) {
  PictureTexture* pic = pictures->Get(c.text, frame);
  if (!pic) return;
  PictureDraw draw = pictures->Fit(*pic, SDL_FRect{c.dst.x, c.dst.y, c.dst.w, c.dst.h}, frame);
  DrawCommand cmd;
  cmd.texture = draw.texture;
  cmd.serial = draw.serial;
  cmd.dst = draw.dst;
  cmd.r = c.color.r, cmd.g = c.color.g, cmd.b = c.color.b, cmd.a = c.color.a;
  cmd.blend = pic->hasAlpha || cmd.a < 255 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
  // A photo with alpha on an opaque panel of its own size (a photo cell):
  // one opaque copy with the panel's colour already under it.
  if (draw.sized && cmd.blend == SDL_BLENDMODE_BLEND && cmd.a == 255 && cmd.r == 255 && cmd.g == 255 &&
      cmd.b == 255 && !commands.empty() && commands.back().IsOpaqueFillOn(draw.dst)) {
    const DrawCommand& fill = commands.back();
    PictureDraw flat = pictures->OnBackdrop(*pic, draw, std::uint32_t(fill.r) << 16 | std::uint32_t(fill.g) << 8 | fill.b, frame);
    if (flat.texture) {
      commands.pop_back();
      cmd.texture = flat.texture;
      cmd.serial = flat.serial;
      cmd.blend = SDL_BLENDMODE_NONE;
    }
  } else if ((draw.sized || draw.oneToOne) && cmd.a == 255 && (cmd.r != 255 || cmd.g != 255 || cmd.b != 255)) {
    // A tinted picture (a panel's shape): tinted once, in a copy.
    PictureDraw tinted =
        pictures->Tinted(*pic, draw, std::uint32_t(cmd.r) << 16 | std::uint32_t(cmd.g) << 8 | cmd.b, frame);
    if (tinted.texture) {
      cmd.texture = tinted.texture;
      cmd.serial = tinted.serial;
      cmd.r = cmd.g = cmd.b = 255;
    }
  }
  if (cmd.texture) commands.push_back(cmd);  // none when the renderer could not make one
}

void SdlFrontend::Impl::Run(const DrawCommand& c) {
  if (!c.texture) {
    SDL_SetRenderDrawBlendMode(renderer, c.blend);
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
    SDL_RenderFillRectF(renderer, &c.dst);
    return;
  }
  SDL_SetTextureColorMod(c.texture, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(c.texture, c.a);
  SDL_SetTextureBlendMode(c.texture, c.blend);
  SDL_RenderCopyF(renderer, c.texture, nullptr, &c.dst);
}

void SdlFrontend::Impl::Clear() {
  // A scene's opaque backdrop sets every pixel anyway; clearing first would
  // write the whole canvas twice.
  if (!commands.empty() && commands.front().CoversTheCanvas(canvasSize) && commands.front().blend == SDL_BLENDMODE_NONE) return;
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
}

void SdlFrontend::Impl::DropHeld() {
  if (held) SDL_DestroyTexture(held);
  held = nullptr;
  heldValid = false;
  under.clear();
}

// Draws the first `count` commands, the last of them a dimming layer over the
// whole canvas, or copies them back from the held frame when they are the
// same as in the frames before.
void SdlFrontend::Impl::DrawUnderDim(size_t count) {
  bool same = under.size() == count && std::equal(under.begin(), under.end(), commands.begin());
  if (same && heldValid) {
    SDL_SetTextureBlendMode(held, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer, held, nullptr, nullptr);
    ++heldReuses;
    return;
  }
  Clear();
  for (size_t i = 0; i < count; ++i) Run(commands[i]);
  heldValid = false;
  if (same) {
    // The same for two frames in a row: keep it for the frames to come.
    if (!held) {
      held = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, canvasSize.w, canvasSize.h);
    }
    if (held && SDL_SetRenderTarget(renderer, held) == 0) {
      SDL_SetTextureBlendMode(canvas, SDL_BLENDMODE_NONE);
      heldValid = SDL_RenderCopy(renderer, canvas, nullptr, nullptr) == 0;
      SDL_SetRenderTarget(renderer, canvas);
    }
    return;
  }
  under.assign(commands.begin(), commands.begin() + static_cast<std::ptrdiff_t>(count));
}

SdlFrontend::SdlFrontend() : impl(std::make_unique<Impl>()) {}
SdlFrontend::~SdlFrontend() = default;

bool SdlFrontend::Init(const FrontendConfig& config, std::string& error) {
  if (impl->sdlStarted) {
    error = "the front end is already started";
    return false;
  }
  impl->config = config;
  return impl->Init(error);
}

std::string SdlFrontend::PrefPath(std::string& error) {
  char* raw = SDL_GetPrefPath("PhotoWords", "PhotoWords");
  if (!raw) {
    error = std::string("no private data folder (SDL: ") + SDL_GetError() + ")";
    return {};
  }
  std::string path(raw);
  SDL_free(raw);
  while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
  return path;
}

void SdlFrontend::Detach() { impl->Detach(); }

void SdlFrontend::Attach(engine::Engine& e) {
  impl->engine = &e;
  // From here on the front end's lines go to the game's log.
  impl->log = &e.log;
  if (impl->texts) impl->texts->SetLog(e.log);
  if (impl->pictures) impl->pictures->SetLog(e.log);
  if (impl->mixer) impl->mixer->SetLog(e.log);
  std::weak_ptr<Mixer> mixer = impl->mixer;
  e.audio.sink = [mixer](const engine::AudioClip& clip, float volume) {
    if (auto m = mixer.lock()) m->Play(clip, volume);
  };
  // Work posted from another thread (an advertising SDK's callbacks) wakes a
  // loop that sleeps at rest; the event itself carries nothing.
  std::shared_ptr<WakeGate> gate = impl->wakeGate;
  e.mainThread.SetWake([gate] { gate->Wake(); });
  engine::Log* log = &e.log;
  if (impl->config.headless) {
    e.browser.handler = [log](const std::string& url) { log->Info("Browser: not opened headless: " + url); };
  } else {
    std::weak_ptr<bool> alive = impl->alive;
    e.browser.handler = [log, alive](const std::string& url) {
      if (alive.expired()) return;
      if (SDL_OpenURL(url.c_str()) != 0) log->Error("Browser: cannot open '" + url + "': " + SDL_GetError());
    };
  }
  // The canvas takes the window's shape (headless: the configured one).
  impl->TellScreen();
}

bool SdlFrontend::PollEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) impl->HandleEvent(e);
  return !impl->closing;
}

bool SdlFrontend::Paused() const { return impl->paused; }

bool SdlFrontend::WaitForEvent(double seconds) {
  // SDL takes whole milliseconds; rounding up never wakes before a due time.
  int ms = -1;
  if (seconds <= 0) {
    ms = 0;
  } else if (seconds < 1e6) {
    ms = static_cast<int>(std::ceil(seconds * 1000));
  }
  SDL_Event e;
  if (!SDL_WaitEventTimeout(&e, ms)) return false;
  impl->HandleEvent(e);
  return true;
}

bool SdlFrontend::Refresh() {
  Impl& m = *impl;
  if (!m.renderer || !m.engine || m.paused) return false;
  const long long engineFrame = m.engine->time.frameCount;
  bool draw = m.canvasStale || (engineFrame != m.drawnEngineFrame && m.engine->DrawnChanged());
  if (draw) Draw();
  if (m.windowStale) Present();
  return draw;
}

void SdlFrontend::Resize(int width, int height) {
  Impl& m = *impl;
  m.config.windowWidth = std::clamp(width, 64, 8192);
  m.config.windowHeight = std::clamp(height, 64, 8192);
  if (m.window && !m.config.headless) SDL_SetWindowSize(m.window, m.config.windowWidth, m.config.windowHeight);
  m.windowStale = true;
  m.TellScreen();
}

bool SdlFrontend::TakeResumed() { return std::exchange(impl->resumed, false); }

void SdlFrontend::Draw() {
  Impl& m = *impl;
  if (!m.renderer || !m.engine || m.paused) return;
  ++m.frame;
  m.canvasStale = false;
  m.windowStale = true;
  m.drawnEngineFrame = m.engine->time.frameCount;
  long long before = m.texts->renders;
  // The frame as commands first, so the part under a dialog can be compared with the frame before.
  m.FollowCanvas();
  m.builder->Build(*m.engine, m.list);
  const engine::Vec2 canvasUnits{static_cast<float>(m.canvasSize.w), static_cast<float>(m.canvasSize.h)};
  const size_t heldPart = draw::HeldBoundary(m.list, canvasUnits);
  if (!m.list.empty() && m.list.front().CoversTheCanvas(canvasUnits)) {
    const draw::Rgba back = m.list.front().color;
    m.backdrop = {back.r, back.g, back.b, 255};
  }
  size_t from = 0;
  m.commands.clear();
  for (size_t i = 0; i < m.list.size(); ++i) {
    const draw::Command& c = m.list[i];
    switch (c.kind) {
      case draw::Command::Kind::Fill: m.AddFill(c); break;
      case draw::Command::Kind::Picture: m.AddPicture(c); break;
      case draw::Command::Kind::Label: m.AddLabel(c); break;
    }
    if (i + 1 == heldPart) from = m.commands.size();
  }
  SDL_SetRenderTarget(m.renderer, m.canvas);
  if (heldPart > 0) {
    m.DrawUnderDim(from);
  } else {
    if (m.held) m.DropHeld();  // no dialog: let its canvas-size texture go
    m.Clear();
  }
  for (size_t i = from; i < m.commands.size(); ++i) m.Run(m.commands[i]);
  SDL_SetRenderTarget(m.renderer, nullptr);
  m.textRendersLastFrame = m.texts->renders - before;
  m.texts->Sweep(m.frame);
  m.pictures->Sweep(m.frame);
}

void SdlFrontend::Present() {
  Impl& m = *impl;
  if (!m.renderer || m.config.headless || m.paused) return;
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(m.renderer, &ow, &oh);
  Letterbox box = Letterbox::Fit(static_cast<float>(ow), static_cast<float>(oh), static_cast<float>(m.canvasSize.w),
                                 static_cast<float>(m.canvasSize.h));
  // What the canvas leaves of the window shows the scene's background, never black bars.
  SDL_SetRenderDrawBlendMode(m.renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(m.renderer, m.backdrop.r, m.backdrop.g, m.backdrop.b, 255);
  SDL_RenderClear(m.renderer);
  SDL_FRect dst{box.x, box.y, box.w, box.h};
  SDL_RenderCopyF(m.renderer, m.canvas, nullptr, &dst);
  SDL_RenderPresent(m.renderer);
  m.windowStale = false;
}

bool SdlFrontend::Capture(RgbaImage& out, std::string& error) {
  Impl& m = *impl;
  if (!m.renderer) {
    error = "the front end is not started";
    return false;
  }
  out.width = m.canvasSize.w;
  out.height = m.canvasSize.h;
  out.pixels.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4, 0);
  SDL_SetRenderTarget(m.renderer, m.canvas);
  int rc = SDL_RenderReadPixels(m.renderer, nullptr, SDL_PIXELFORMAT_RGBA32, out.pixels.data(), out.width * 4);
  SDL_SetRenderTarget(m.renderer, nullptr);
  if (rc != 0) {
    error = std::string("cannot read the canvas (SDL: ") + SDL_GetError() + ")";
    return false;
  }
  // The canvas is opaque on screen, whatever blending left in its alpha.
  for (size_t i = 3; i < out.pixels.size(); i += 4) out.pixels[i] = 255;
  return true;
}

bool SdlFrontend::SaveScreenshot(const std::filesystem::path& file, std::string& error) {
  RgbaImage image;
  return Capture(image, error) && WritePng(file, image, error);
}

const std::vector<draw::Command>& SdlFrontend::DrawList() const { return impl->list; }

DrawStats SdlFrontend::Stats() const {
  DrawStats s;
  s.framesDrawn = impl->frame;
  if (impl->texts) {
    s.textRenders = impl->texts->renders;
    s.textTextures = impl->texts->Size();
  }
  s.textRendersLastFrame = impl->textRendersLastFrame;
  s.textFailures = impl->texts ? impl->texts->Failed() : 0;
  if (impl->pictures) {
    s.pictures = impl->pictures->Size();
    s.picturePixels = impl->pictures->DecodedPixels();
    s.sizedPictures = impl->pictures->SizedCopies();
    s.pictureFailures = impl->pictures->Failed();
  }
  s.heldFrameReuses = impl->heldReuses;
  return s;
}

bool SdlFrontend::FontCovers(std::u16string_view text) const { return impl->fonts && impl->fonts->Covers(text); }
bool SdlFrontend::Headless() const { return impl->config.headless; }
long long SdlFrontend::SoundsPlayed() const { return impl->mixer ? impl->mixer->played : 0; }
bool SdlFrontend::SoundOpen() const { return impl->mixer && impl->mixer->IsOpen(); }

}  // namespace frontend
