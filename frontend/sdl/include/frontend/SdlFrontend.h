// The SDL front end: the window (or the headless canvas), drawing the engine's
// tree, pointer and back-key input, sound, web addresses and the pause when the
// application goes to the background.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <draw/DrawList.h>

#include <engine/Engine.h>

#include "frontend/PngImage.h"

namespace frontend {

struct FrontendConfig {
  // Dummy video and audio drivers, the software renderer, no vsync: nothing
  // shows, and every frame is drawn the same way on every run.
  bool headless = false;
  int windowWidth = 540;
  int windowHeight = 960;
  // Folder that holds fonts/. Empty: paths are relative to SDL's own root, as
  // in an Android package, where SDL reads them from the package's assets.
  std::string assetsDir;
  std::string title = "Photo Words";
};

struct DrawStats {
  long long framesDrawn = 0;
  long long textRenders = 0;           // label textures made since the start
  long long textRendersLastFrame = 0;  // made while drawing the last frame
  size_t textTextures = 0;             // label textures held now
  size_t textFailures = 0;             // label contents that could not be rendered, remembered now
  size_t pictures = 0;                 // pictures held now
  size_t picturePixels = 0;            // their decoded pixels, after scaling down on load
  size_t sizedPictures = 0;            // copies of them made at the size they are drawn at
  size_t pictureFailures = 0;          // picture files that could not be drawn, remembered now
  long long heldFrameReuses = 0;       // frames that copied the canvas under a dialog instead of drawing it
};

class SdlFrontend {
 public:
  SdlFrontend();
  ~SdlFrontend();
  SdlFrontend(const SdlFrontend&) = delete;
  SdlFrontend& operator=(const SdlFrontend&) = delete;

  // Starts SDL, the window and renderer, the fonts and the sound. False with
  // a readable reason when it cannot (no display, no font, ...).
  bool Init(const FrontendConfig& config, std::string& error);

  // The per-user private data folder SDL picks for the game (no trailing
  // separator), or empty with `error` set.
  static std::string PrefPath(std::string& error);

  // Connects an engine: draws its tree, feeds it taps and the back key, plays
  // its sounds and opens its web addresses. The engine may outlive the front end.
  void Attach(engine::Engine& engine);
  // Takes the front end's sound sink, browser handler and main-thread wake out
  // of the attached engine, which then runs on without it. The wake is closed
  // anyway when the front end goes, before SDL quits.
  void Detach();

  // Handles the window and input events that arrived; false once the
  // application should close (window closed, quit, terminating).
  bool PollEvents();
  // In the background (or minimised): no frames, no drawing, sound paused.
  bool Paused() const;
  // Waits for the next event and handles it: at most `seconds`, without a
  // limit when infinite. Sleeps; never spins. True when an event came (input,
  // a window change, posted work), false when the time ran out.
  bool WaitForEvent(double seconds);
  // True once after the application came back from the background, so the
  // frame clock can skip the time it spent away.
  bool TakeResumed();

  // Draws and shows only what needs it: the canvas when the engine's last
  // frame changed something drawn, when the canvas was lost (render targets
  // reset, back from the background) or was never drawn; the window when
  // the canvas was redrawn or the window was exposed or resized. True when
  // the canvas was drawn. Nothing while paused.
  bool Refresh();

  // Resizes the window (headless: the screen's shape) to `width` x `height`;
  // the engine lays its scene out again at once.
  void Resize(int width, int height);

  // Draws the attached engine's tree into the canvas, whatever changed.
  void Draw();
  // The shared draw commands (draw/DrawList.h) of the last frame drawn; the
  // canvas shows exactly these.
  const std::vector<draw::Command>& DrawList() const;
  // Shows the canvas in the window, letterboxed (nothing when headless).
  void Present();

  // The canvas as it was last drawn.
  bool Capture(RgbaImage& out, std::string& error);
  bool SaveScreenshot(const std::filesystem::path& file, std::string& error);

  DrawStats Stats() const;
  // True when the bundled font has a glyph for every character.
  bool FontCovers(std::u16string_view text) const;
  bool Headless() const;
  // Sounds handed to the mixer so far.
  long long SoundsPlayed() const;
  bool SoundOpen() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl;
};

}  // namespace frontend
