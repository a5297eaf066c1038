// The SDL front end: window and renderer, drawing the tree, input, sound, pause.
#include "frontend/SdlFrontend.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <utility>

#include "Mixer.h"
#include "PictureCache.h"
#include "TextCache.h"
#include "TextFit.h"
#include "frontend/Letterbox.h"
#include "frontend/TapTracker.h"

#include <engine/Unicode.h>

namespace frontend {

namespace {

const int kCanvasW = static_cast<int>(engine::kCanvasWidth);
const int kCanvasH = static_cast<int>(engine::kCanvasHeight);

Uint8 Byte(float channel) {
  if (!(channel > 0)) return 0;
  if (channel >= 1) return 255;
  return static_cast<Uint8>(std::lround(channel * 255));
}

HAlign Horizontal(engine::TextAnchor a) {
  switch (a) {
    case engine::TextAnchor::UpperLeft:
    case engine::TextAnchor::MiddleLeft:
    case engine::TextAnchor::LowerLeft: return HAlign::Left;
    case engine::TextAnchor::UpperRight:
    case engine::TextAnchor::MiddleRight:
    case engine::TextAnchor::LowerRight: return HAlign::Right;
    default: return HAlign::Center;
  }
}

// 0 top, 1 middle, 2 bottom.
int Vertical(engine::TextAnchor a) {
  switch (a) {
    case engine::TextAnchor::UpperLeft:
    case engine::TextAnchor::UpperCenter:
    case engine::TextAnchor::UpperRight: return 0;
    case engine::TextAnchor::LowerLeft:
    case engine::TextAnchor::LowerCenter:
    case engine::TextAnchor::LowerRight: return 2;
    default: return 1;
  }
}

// Only web and store addresses go to the system; anything else could start a program.
bool IsWebAddress(const std::string& url) {
  for (const char* scheme : {"https://", "http://", "market://"}) {
    if (url.rfind(scheme, 0) == 0) return url.find_first_of(" \t\r\n") == std::string::npos;
  }
  return false;
}

// Slider parts without an image of their own still show.
const engine::Color kSliderTrack = engine::Color::Bytes(0xD0, 0xD5, 0xDD);
const engine::Color kSliderFill = engine::Color::Bytes(0x2E, 0x7D, 0x32);

}  // namespace

struct SdlFrontend::Impl {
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
  std::unique_ptr<Fonts> fonts;
  std::unique_ptr<TextCache> texts;
  std::unique_ptr<PictureCache> pictures;
  std::shared_ptr<Mixer> mixer;
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
  TapTracker taps;
  bool paused = false;
  bool resumed = false;
  bool closing = false;
  long long frame = 0;
  long long textRendersLastFrame = 0;
  // Shrink-to-fit sizes by label content and box, so a label is measured once, not every frame.
  std::unordered_map<std::string, int> fitted;

  int FittedSize(const std::string& text, int size, bool bold, float w, float h, bool wrap) {
    std::string key = text;
    key += '\0' + std::to_string(size) + (bold ? "b" : "r") + std::to_string(std::lround(w)) + "x" +
           std::to_string(std::lround(h)) + (wrap ? "w" : "n");
    auto it = fitted.find(key);
    if (it != fitted.end()) return it->second;
    if (fitted.size() > 4096) fitted.clear();  // a bound, for texts that keep changing
    const int s = FitSize(*fonts, text, size, bold, w, h, wrap);
    fitted.emplace(std::move(key), s);
    return s;
  }

  ~Impl() {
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
  void DrawObject(engine::Object& o);
  void DrawPanel(const engine::Rect& r, const engine::Color& c);
  void DrawText(engine::Object& o, const engine::Text& t);
};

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
  canvas = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kCanvasW, kCanvasH);
  if (!canvas) {
    error = std::string("cannot create the canvas (SDL: ") + SDL_GetError() + ")";
    return false;
  }
  SDL_SetTextureScaleMode(canvas, SDL_ScaleModeLinear);

  std::string fontDir = config.assetsDir.empty() ? std::string("fonts/") : config.assetsDir + "/fonts/";
  fonts = std::make_unique<Fonts>();
  if (!fonts->Load(fontDir + "DejaVuSans.ttf", fontDir + "DejaVuSans-Bold.ttf", *log, error)) {
    error = "cannot load the game's font: " + error;
    return false;
  }
  texts = std::make_unique<TextCache>(renderer, *fonts, *log);
  pictures = std::make_unique<PictureCache>(renderer, *log);
  mixer = std::make_shared<Mixer>(*log);
  mixer->Open();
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
  if (!on) resumed = true;
  log->Info(on ? "Front end: paused" : "Front end: resumed");
}

Letterbox SdlFrontend::Impl::WindowLetterbox() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  return Letterbox::Fit(static_cast<float>(w), static_cast<float>(h));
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
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) SetPaused(true);
      if (e.window.event == SDL_WINDOWEVENT_RESTORED) SetPaused(false);
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) taps.Cancel();
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) closing = true;
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT && !paused) {
        taps.Press(WindowLetterbox().ToCanvas({static_cast<float>(e.button.x), static_cast<float>(e.button.y)}));
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT) {
        auto tap = taps.Release(WindowLetterbox().ToCanvas({static_cast<float>(e.button.x), static_cast<float>(e.button.y)}));
        if (tap && engine && !paused) engine->input.PushTap(*tap);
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

void SdlFrontend::Impl::DrawPanel(const engine::Rect& r, const engine::Color& c) {
  Uint8 alpha = Byte(c.a);
  if (alpha == 0) return;
  // Opaque panels are plain fills: blending them would cost a read per pixel for nothing.
  SDL_SetRenderDrawBlendMode(renderer, alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
  SDL_FRect fr{r.x, r.y, r.w, r.h};
  SDL_RenderFillRectF(renderer, &fr);
}

void SdlFrontend::Impl::DrawText(engine::Object& o, const engine::Text& t) {
  if (t.text.empty() || Byte(t.color.a) == 0) return;
  engine::Vec2 scale = o.LossyScale();
  float sx = std::fabs(scale.x), sy = std::fabs(scale.y);
  if (sx <= 0 || sy <= 0) return;
  engine::Rect r = o.CanvasRect();
  TextKey key;
  key.text = engine::Utf16ToUtf8(t.text);
  key.size = FittedSize(key.text, std::clamp(t.fontSize, 1, 512), t.bold, r.w / sx, r.h / sy, t.wrap);
  key.bold = t.bold;
  key.align = Horizontal(t.alignment);
  // Wrapping is measured in the label's own, unscaled width, so a pop-in
  // animation never changes the line breaks (or makes a new texture).
  key.wrapWidth = t.wrap ? std::max(1, static_cast<int>(std::lround(r.w / sx))) : 0;
  const TextTexture* tex = texts->Get(key, frame);
  if (!tex) return;
  float w = tex->width * sx, h = tex->height * sy;
  float x = key.align == HAlign::Left ? r.x : key.align == HAlign::Right ? r.x + r.w - w : r.x + (r.w - w) / 2;
  int v = Vertical(t.alignment);
  float y = v == 0 ? r.y : v == 2 ? r.y + r.h - h : r.y + (r.h - h) / 2;
  // Unscaled labels land on whole pixels, so glyphs stay as sharp as they were rendered.
  if (sx == 1 && sy == 1) {
    x = std::round(x);
    y = std::round(y);
  }
  SDL_SetTextureColorMod(tex->texture, Byte(t.color.r), Byte(t.color.g), Byte(t.color.b));
  SDL_SetTextureAlphaMod(tex->texture, Byte(t.color.a));
  SDL_FRect dst{x, y, w, h};
  SDL_RenderCopyF(renderer, tex->texture, nullptr, &dst);
}

void SdlFrontend::Impl::DrawObject(engine::Object& o) {
  engine::Rect r = o.CanvasRect();
  bool hasArea = r.w > 0 && r.h > 0;
  auto* image = o.GetComponent<engine::Image>();
  if (image && hasArea) {
    const PictureTexture* pic = image->picture ? pictures->Get(image->picture->file.string(), frame) : nullptr;
    if (pic) {
      if (Byte(image->color.a) > 0) {
        SDL_FRect dst{r.x, r.y, r.w, r.h};
        if (image->preserveAspect && pic->width > 0 && pic->height > 0) {
          float s = std::min(r.w / pic->width, r.h / pic->height);
          dst.w = pic->width * s;
          dst.h = pic->height * s;
          dst.x = r.x + (r.w - dst.w) / 2;
          dst.y = r.y + (r.h - dst.h) / 2;
        }
        SDL_SetTextureColorMod(pic->texture, Byte(image->color.r), Byte(image->color.g), Byte(image->color.b));
        Uint8 alpha = Byte(image->color.a);
        SDL_SetTextureAlphaMod(pic->texture, alpha);
        SDL_SetTextureBlendMode(pic->texture, pic->hasAlpha || alpha < 255 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        SDL_RenderCopyF(renderer, pic->texture, nullptr, &dst);
      }
    } else {
      // A plain panel; a picture that cannot be decoded shows as its tint, not as a hole.
      DrawPanel(r, image->color);
    }
  }
  if (!image && hasArea) {
    if (o.GetComponent<engine::Slider>()) {
      DrawPanel(r, kSliderTrack);
    } else if (engine::Object* parent = o.Parent()) {
      auto* slider = parent->GetComponent<engine::Slider>();
      if (slider && slider->fillRect.Get() == &o) DrawPanel(r, kSliderFill);
    }
  }
  if (auto* text = o.GetComponent<engine::Text>()) DrawText(o, *text);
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
  engine::Log* log = &e.log;
  if (impl->config.headless) {
    e.browser.handler = [log](const std::string& url) { log->Info("Browser: not opened headless: " + url); };
  } else {
    std::weak_ptr<bool> alive = impl->alive;
    e.browser.handler = [log, alive](const std::string& url) {
      if (alive.expired()) return;
      if (!IsWebAddress(url)) {
        log->Error("Browser: refused to open '" + url + "'");
        return;
      }
      if (SDL_OpenURL(url.c_str()) != 0) log->Error("Browser: cannot open '" + url + "': " + SDL_GetError());
    };
  }
}

bool SdlFrontend::PollEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) impl->HandleEvent(e);
  return !impl->closing;
}

bool SdlFrontend::Paused() const { return impl->paused; }

void SdlFrontend::WaitForEvent(int ms) {
  SDL_Event e;
  if (SDL_WaitEventTimeout(&e, ms)) impl->HandleEvent(e);
}

bool SdlFrontend::TakeResumed() { return std::exchange(impl->resumed, false); }

void SdlFrontend::Draw() {
  Impl& m = *impl;
  if (!m.renderer || !m.engine || m.paused) return;
  ++m.frame;
  long long before = m.texts->renders;
  SDL_SetRenderTarget(m.renderer, m.canvas);
  SDL_SetRenderDrawBlendMode(m.renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(m.renderer, 0, 0, 0, 255);
  SDL_RenderClear(m.renderer);
  m.engine->VisitDrawOrder([&m](engine::Object& o) { m.DrawObject(o); });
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
  Letterbox box = Letterbox::Fit(static_cast<float>(ow), static_cast<float>(oh));
  SDL_SetRenderDrawBlendMode(m.renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(m.renderer, 0, 0, 0, 255);
  SDL_RenderClear(m.renderer);
  SDL_FRect dst{box.x, box.y, box.w, box.h};
  SDL_RenderCopyF(m.renderer, m.canvas, nullptr, &dst);
  SDL_RenderPresent(m.renderer);
}

bool SdlFrontend::Capture(RgbaImage& out, std::string& error) {
  Impl& m = *impl;
  if (!m.renderer) {
    error = "the front end is not started";
    return false;
  }
  out.width = kCanvasW;
  out.height = kCanvasH;
  out.pixels.assign(static_cast<size_t>(kCanvasW) * kCanvasH * 4, 0);
  SDL_SetRenderTarget(m.renderer, m.canvas);
  int rc = SDL_RenderReadPixels(m.renderer, nullptr, SDL_PIXELFORMAT_RGBA32, out.pixels.data(), kCanvasW * 4);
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

DrawStats SdlFrontend::Stats() const {
  DrawStats s;
  s.framesDrawn = impl->frame;
  if (impl->texts) {
    s.textRenders = impl->texts->renders;
    s.textTextures = impl->texts->Size();
  }
  s.textRendersLastFrame = impl->textRendersLastFrame;
  if (impl->pictures) s.pictures = impl->pictures->Size();
  return s;
}

bool SdlFrontend::FontCovers(std::u16string_view text) const { return impl->fonts && impl->fonts->Covers(text); }
bool SdlFrontend::Headless() const { return impl->config.headless; }
long long SdlFrontend::SoundsPlayed() const { return impl->mixer ? impl->mixer->played : 0; }
bool SdlFrontend::SoundOpen() const { return impl->mixer && impl->mixer->IsOpen(); }

}  // namespace frontend
