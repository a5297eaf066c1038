// The SDL front end, headless: what it draws, when it makes label textures,
// how pointer, key and background events reach the game, sound and web addresses.
#include <gtest/gtest.h>

#include <cstdio>

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <chrono>
#include <thread>
#include <atomic>
#include <set>

#include <engine/PictureLimits.h>
#include <engine/Unicode.h>
#include <frontend/SdlFrontend.h>

#include "EngineFixture.h"
#include "HeadlessFrontend.h"
#include "PictureCache.h"
#include "StorageFaults.h"
#include "TextCache.h"

using namespace engine;
using testing_support::EngineFixture;
using testing_support::TempDir;

namespace {

// Channels are int rather than bytes, so tests can do sums such as 20 + i * 3 and take differences
// without wrapping. Alpha is left out of the comparison.
struct Rgb {
  int r, g, b;
  friend bool operator==(Rgb, Rgb) = default;
};

// Lets a failed check print the colour as numbers; GoogleTest finds it through the type's own
// namespace.
std::ostream& operator<<(std::ostream& os, Rgb c) { return os << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }

class SdlFrontendTest : public EngineFixture {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no test goes on to draw with a
  // front end that did not start.
  void SetUp() override {
    ASSERT_TRUE(StartHeadless(front, E()));
  }

  // The engine runs first, so what is drawn is the state left by this frame's updates. It calls
  // Draw directly; the tests that count skipped draws go through Refresh instead.
  void Frame() {
    E().Frame(kStep);
    front.Draw();
  }

  // Pixels are four bytes each, row after row from the top, so (x, y) starts at (y * width + x) *
  // 4. The caller must keep x and y inside the image, since nothing is checked here.
  Rgb Pixel(const frontend::RgbaImage& image, int x, int y) {
    const uint8_t* p = &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
    return {p[0], p[1], p[2]};
  }

  frontend::RgbaImage Capture() {
    frontend::RgbaImage image;
    std::string error;
    EXPECT_TRUE(front.Capture(image, error)) << error;
    return image;
  }

  // Takes a rectangle by its top-left corner and turns it into the centre that RectTransform::At
  // expects: {100, 100, 200, 200} is centred at (200, 200). The colour is the fill when there is
  // no picture, and the tint when there is one.
  static Object* Panel(Object& parent, const std::string& name, Rect r, Color c) {
    Object* o = parent.AddChild(name, RectTransform::At({0, 0}, {r.x + r.w / 2, r.y + r.h / 2}, {r.w, r.h}));
    o->AddComponent<Image>()->color = c;
    return o;
  }

  // x and y are window pixels, not canvas units; the front end does the conversion. SDL copies the
  // event into its queue, where it waits until PollEvents is called.
  void PushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
  }
  // For events whose type alone matters, such as going to the background, a device reset or a
  // quit.
  void PushType(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    SDL_PushEvent(&e);
  }
  void PushKey(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
  }

  // A member of the derived fixture, so it is destroyed before the EngineFixture base it is
  // attached to.
  frontend::SdlFrontend front;
};

TEST_F(SdlFrontendTest, DrawsPanelsTintsAndPicturesInTreeOrder) {
  E().resources.SetRoot(std::filesystem::path(PW_FRONTEND_RESOURCES));
  OpenScene(0, [](Object& root) {
    Panel(root, "Paper", {0, 0, 1080, 1920}, Color::White());
    Panel(root, "Red", {100, 100, 200, 200}, Color::Red());
    // Covers x and y from 200 to 400, so it overlaps the red panel in the square from 200 to 300
    // and lies on paper elsewhere. Two probes below read one point in each part.
    Panel(root, "Shade", {200, 200, 200, 200}, Color{0, 0, 0, 0.5f});  // over the red and the paper
    Object* hidden = Panel(root, "Hidden", {0, 0, 1080, 1920}, Color::Black());
    hidden->SetActive(false);
    // A 480 x 360 picture kept in shape inside a square: bands of paper above and below.
    Object* photo = Panel(root, "Photo", {100, 1000, 480, 480}, Color::White());
    auto* image = photo->GetComponent<Image>();
    image->picture = root.GetEngine().resources.LoadPicture("Level_0/image/1");
    image->preserveAspect = true;
    // Shares the Photo's Picture object and has alpha 0, so it must leave the paper beneath it as
    // it was.
    Panel(root, "Dim", {600, 1000, 100, 100}, Color{1, 1, 1, 0})->GetComponent<Image>()->picture = image->picture;
  });
  Frame();
  // Without this check a picture that failed to load would go unnoticed for a while: the panel
  // would fill with its white tint, and the white probes above and below it would still pass.
  ASSERT_NE(Root()->FindPath("Photo")->GetComponent<Image>()->picture, nullptr);
  auto image = Capture();
  struct Probe {
    int x, y;
    Rgb expected;
  };
  // The photo's square runs from y 1000 to 1480. A 480 x 360 picture fills y 1060 to 1420 of it,
  // so the probes at 1020 and 1470 land in the bands. Half black over 255 gives about 128.
  const Probe probes[] = {
      {50, 50, {255, 255, 255}},     // paper
      {150, 150, {255, 0, 0}},       // red
      {250, 250, {128, 0, 0}},       // half black over red
      {350, 350, {128, 128, 128}},   // half black over paper
      {340, 1020, {255, 255, 255}},  // above the picture kept in shape
      {340, 1470, {255, 255, 255}},  // below it
      {650, 1050, {255, 255, 255}},  // a picture tinted fully transparent
  };
  for (const Probe& p : probes) {
    // One step of tolerance per channel, because blending at half alpha may round either way.
    Rgb got = Pixel(image, p.x, p.y);
    EXPECT_NEAR(got.r, p.expected.r, 1) << p.x << "," << p.y << " " << got;
    EXPECT_NEAR(got.g, p.expected.g, 1) << p.x << "," << p.y << " " << got;
    EXPECT_NEAR(got.b, p.expected.b, 1) << p.x << "," << p.y << " " << got;
  }
  // The picture's sky at the top of its drawn area, the sun's yellow near its right.
  Rgb sky = Pixel(image, 340, 1130);
  EXPECT_GT(sky.b, sky.r);
  EXPECT_EQ(front.Stats().pictures, 1u);
}

TEST_F(SdlFrontendTest, APictureThatCannotBeDecodedShowsAsItsTintAndIsLoggedOnce) {
  TempDir dir;
  std::ofstream(dir.Path() / "broken.png") << "not a picture";
  OpenScene(0, [&](Object& root) {
    auto* image = Panel(root, "Photo", {0, 0, 1080, 1920}, Color::Bytes(10, 200, 30))->GetComponent<Image>();
    // The file exists but its contents are no picture, so the failure comes from reading it and
    // not from a missing path.
    image->picture = std::make_shared<Picture>(Picture{"broken", dir.Path() / "broken.png"});
  });
  // Five frames ask for the same picture, so a front end that forgot the failure would log five
  // errors.
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(Pixel(Capture(), 500, 500), (Rgb{10, 200, 30}));
  int errors = 0;
  // The comparison yields 0 or 1, so the sum counts the matching lines.
  for (auto& line : E().log.Texts(LogLevel::Error)) errors += line.find("Pictures: cannot draw") != std::string::npos;
  EXPECT_EQ(errors, 1);
}

TEST_F(SdlFrontendTest, MakesALabelTextureOnlyWhenItsContentChanges) {
  Text* label = nullptr;
  Object* labelObject = nullptr;
  OpenScene(0, [&](Object& root) {
    labelObject = root.AddChild("Label", RectTransform::At({0.5f, 0.5f}, {0, 0}, {800, 100}));
    label = labelObject->AddComponent<Text>();
    label->text = u"Bonjour";
  });
  Frame();
  auto renders = [&] { return front.Stats().textRenders; };
  long long base = renders();
  // The label's first appearance costs one render; the steps below are measured as differences
  // from the count at their own start.
  EXPECT_EQ(base, 1);

  // The last field is how many renders the change may cost over the 30 frames that follow it.
  struct Step {
    const char* change;
    std::function<void()> apply;
    long long newTextures;
  };
  // The order matters, since each step starts from the state the one before left. "Text back to
  // one already made" costs nothing because "Bonjour" was already rendered in the new colour
  // before the text changed, and size and weight had not yet been touched.
  const Step steps[] = {
      {"nothing, many frames", [] {}, 0},
      {"alpha (a fade)", [&] { label->color.a = 0.5f; }, 0},
      {"colour: glyphs are rendered in it", [&] { label->color = Color{0.2f, 0.5f, 0.9f, 0.5f}; }, 1},
      {"alpha again, in the new colour", [&] { label->color.a = 0.8f; }, 0},
      {"scale (a pop-in)", [&] { labelObject->SetLocalScale({0.4f, 0.4f, 1}); }, 0},
      {"text", [&] { label->text = u"Привет"; }, 1},
      {"text back to one already made", [&] { label->text = u"Bonjour"; }, 0},
      {"font size", [&] { label->fontSize = 64; }, 1},
      {"weight", [&] { label->bold = true; }, 1},
  };
  for (const Step& s : steps) {
    long long before = renders();
    s.apply();
    // One changed frame would hide a label that is rendered again on every draw. Thirty frames
    // expose it, and the last-frame counter confirms that rendering has stopped.
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(renders() - before, s.newTextures) << s.change;
    EXPECT_EQ(front.Stats().textRendersLastFrame, 0) << s.change;
  }
}

TEST_F(SdlFrontendTest, ALabelWhoseColourIsAnimatedIsTintedWhenDrawnInsteadOfRenderedEveryFrame) {
  Text* label = nullptr;
  OpenScene(0, [&](Object& root) {
    Panel(root, "Paper", {0, 0, 1080, 1920}, Color::White());
    label = root.AddChild("Block", RectTransform::At({0, 0}, {540, 960}, {600, 400}))->AddComponent<Text>();
    label->text = u"█";  // a full block: its middle pixel is the label's colour exactly
    label->fontSize = 300;
  });
  auto renders = [&] { return front.Stats().textRenders; };
  auto middle = [&] { return Pixel(Capture(), 540, 960); };
  // Set before the first frame, so the first texture is already in this colour and the count taken
  // below starts from a settled label.
  label->color = Color::Bytes(20, 40, 60);
  Frame();
  EXPECT_EQ(middle(), (Rgb{20, 40, 60}));
  long long before = renders();
  // A colour that changes every frame for a second.
  for (int i = 1; i <= 60; ++i) {
    // Red climbs by 3 a frame from 23 to 200, which stays within a byte. Green and blue hold
    // still, so one changing channel is enough to count as a new colour.
    label->color = Color::Bytes(static_cast<uint8_t>(20 + i * 3), 40, 60);
    Frame();
    // Checked in every frame, because the switch from a coloured texture to a tinted one must not
    // show. ASSERT stops at the first wrong frame instead of reporting the rest.
    ASSERT_EQ(middle(), (Rgb{20 + i * 3, 40, 60})) << "frame " << i;
  }
  // Without the switch to a tinted texture this loop would cost 60 renders.
  EXPECT_LE(renders() - before, frontend::TextCache::kMaxColoursInWindow + 1)
      << "a few colours rendered, then one white texture tinted";
  // Once the colour holds, the label is rendered in it once more, and no more.
  before = renders();
  for (int i = 0; i < 60; ++i) Frame();
  EXPECT_EQ(renders() - before, 1);
  EXPECT_EQ(middle(), (Rgb{200, 40, 60}));
}

TEST_F(SdlFrontendTest, LetsGoOfLabelTexturesNoLongerDrawn) {
  Text* label = nullptr;
  OpenScene(0, [&](Object& root) { label = root.AddChild("Label")->AddComponent<Text>(); });
  for (int i = 0; i < 50; ++i) {
    // 'A' + 0 to 'A' + 49 are fifty different characters, so no frame can reuse an earlier
    // texture.
    label->text = u"count " + std::u16string(1, char16_t(u'A' + i));
    Frame();
  }
  // All fifty are still held right after the loop: a texture is kept for a while after its last
  // use, which is what lets a text return without a new render.
  EXPECT_EQ(front.Stats().textTextures, 50u);
  // Long enough for the unused textures to pass their keeping time, while the current one is drawn
  // in each frame and so stays.
  for (int i = 0; i < 700; ++i) Frame();
  EXPECT_EQ(front.Stats().textTextures, 1u) << "only the label's current text stays";
}

TEST_F(SdlFrontendTest, TheBundledFontCoversEveryInterfaceLanguage) {
  const char16_t* alphabets[] = {
      u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
      u"ÀÂÆÇÉÈÊËÎÏÔŒÙÛÜŸàâæçéèêëîïôœùûüÿ«»",     // Français
      u"АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя",
      u"ÁÉÍÑÓÚÜáéíñóúü¡¿",                           // Español
      u"ÃÕÁÂÊÓÔÚÇãõáâêóôúç",                         // Português
      u"ÄÖÜẞäöüß",                                   // Deutsch, both sharp s
      u"ÀÈÉÌÒÙàèéìòù",                               // Italiano
  };
  // A failing alphabet is printed in UTF-8, so the message shows which language lost a letter.
  for (const char16_t* a : alphabets) EXPECT_TRUE(front.FontCovers(a)) << engine::Utf16ToUtf8(a);
  EXPECT_FALSE(front.FontCovers(u"中")) << "the check can fail";
}

TEST_F(SdlFrontendTest, TheSameSceneDrawsTheSamePixelsInAFreshFrontEnd) {
  // Captures nothing, so the same builder can fill the scenes of two engines without sharing any
  // object between them.
  auto build = [](Object& root) {
    Panel(root, "Paper", {0, 0, 1080, 1920}, Color::Bytes(0xF4, 0xF1, 0xEA));
    Object* tile = Panel(root, "Tile", {300, 700, 300, 300}, Color::Bytes(0x2B, 0x4C, 0x7E));
    // 300 * 0.73 is 219, so the tile centred at x 450 reaches from 340.5 to 559.5. The half-pixel
    // edges and the scaled text make rounding differences likely to show.
    tile->SetLocalScale({0.73f, 0.73f, 1});
    auto* t = tile->AddChild("Letter", RectTransform::Fill())->AddComponent<Text>();
    t->text = u"Ж ẞ é";
    t->fontSize = 90;
    t->color = Color{1, 1, 1, 0.9f};
  };
  OpenScene(0, build);
  Frame();
  auto first = Capture();

  // The order of these locals matters: they are destroyed in reverse, so the second front end goes
  // first, then its engine, then the directory that engine keeps its data in.
  testing_support::TempDir data;
  Engine other({data.Path(), testing_support::FixturesDir(), 1});
  other.log.SetCapture(true);
  frontend::SdlFrontend second;
  frontend::FrontendConfig config;
  config.headless = true;
  config.assetsDir = PW_ASSETS_DIR;
  std::string error;
  ASSERT_TRUE(second.Init(config, error)) << error;
  second.Attach(other);
  other.scenes.Register(0, "same", build);
  other.scenes.LoadScene(0);
  other.Frame(kStep);
  second.Draw();
  frontend::RgbaImage again;
  ASSERT_TRUE(second.Capture(again, error)) << error;
  auto diff = frontend::CompareImages(first, again);
  // Exact equality is asked for, with no tolerance for anti-aliasing: the same scene must not
  // depend on what a front end drew earlier.
  EXPECT_TRUE(diff.Identical()) << diff.differingPixels << " pixels differ";
}

// The canvas is cleared before each frame unless the scene's first fill
// covers every pixel itself: nothing of the frame before may show through.
TEST_F(SdlFrontendTest, NothingOfTheFrameBeforeShowsThroughWhateverTheBackdrop) {
  struct Case {
    const char* backdrop;
    Rect rect;
    Color color;
    Rgb expected;  // at the place the moving panel left
  };
  // The backdrop one pixel short is the boundary case: it is opaque and almost full size, but row
  // 1919 still needs the clear. The translucent one covers each pixel and yet lets the old frame
  // through, so half white must land on cleared black and give 128.
  const Case cases[] = {
      {"none", {0, 0, 0, 0}, Color::Clear(), {0, 0, 0}},
      {"opaque over the whole canvas", {0, 0, 1080, 1920}, Color::Bytes(200, 190, 180), {200, 190, 180}},
      {"opaque, one pixel short", {0, 0, 1080, 1919}, Color::Bytes(200, 190, 180), {200, 190, 180}},
      {"translucent over the whole canvas", {0, 0, 1080, 1920}, Color{1, 1, 1, 0.5f}, {128, 128, 128}},
  };
  // Each case opens its own scene, and the builder sets mover again, so the pointer belongs to the
  // scene being drawn.
  for (const Case& c : cases) {
    Object* mover = nullptr;
    OpenScene(0, [&](Object& root) {
      Panel(root, "Backdrop", c.rect, c.color);
      mover = Panel(root, "Mover", {100, 1800, 200, 120}, Color::Bytes(10, 220, 40));
    });
    Frame();
    EXPECT_EQ(Pixel(Capture(), 150, 1900), (Rgb{10, 220, 40})) << c.backdrop;
    // The mover spans x 100 to 300 and then 700 to 900, so the probed point (150, 1900) is covered
    // in the first frame and bare in the second.
    mover->Rect().anchoredPosition.x += 600;  // the panel moves away
    Frame();
    Rgb left = Pixel(Capture(), 150, 1900);
    EXPECT_NEAR(left.r, c.expected.r, 1) << c.backdrop << " " << left;
    EXPECT_NEAR(left.g, c.expected.g, 1) << c.backdrop << " " << left;
    EXPECT_NEAR(left.b, c.expected.b, 1) << c.backdrop << " " << left;
    // Row 1919 was under the mover in the first frame, so a missing clear would leave green there
    // and not black.
    if (std::string(c.backdrop) == "opaque, one pixel short") {
      EXPECT_EQ(Pixel(Capture(), 150, 1919), (Rgb{0, 0, 0})) << "the row it leaves out is cleared";
    }
  }
}

TEST_F(SdlFrontendTest, PointerEventsBecomeTapsOnTheLetterboxedCanvas) {
  int taps = 0;
  OpenScene(0, [&](Object& root) {
    Object* b = Panel(root, "Button", {440, 860, 200, 200}, Color::White());
    b->AddComponent<Button>()->AddListener([&taps] { ++taps; });
  });
  // The headless window is 540 x 960: half the canvas. (270, 480) is the canvas centre.
  struct Case {
    const char* what;
    int downX, downY, upX, upY;
    int taps;
  };
  // The button covers canvas x 440 to 640 and y 860 to 1060, which is x 220 to 320 and y 430 to
  // 530 in the window. The short slide ends inside at (280, 485); the drag ends at y 560, below
  // it.
  const Case cases[] = {
      {"a click on the button", 270, 480, 270, 480, 1},
      {"a short slide", 270, 480, 280, 485, 1},
      {"a drag off it", 270, 480, 270, 560, 0},
      {"a click beside it", 100, 480, 100, 480, 0},
  };
  for (const Case& c : cases) {
    taps = 0;
    // Press and release are polled together and handled by one engine frame, so a tap must not
    // need a frame between the two.
    PushMouse(SDL_MOUSEBUTTONDOWN, c.downX, c.downY);
    PushMouse(SDL_MOUSEBUTTONUP, c.upX, c.upY);
    EXPECT_TRUE(front.PollEvents());
    Frame();
    EXPECT_EQ(taps, c.taps) << c.what;
  }
}

class BackWatcher : public Component {
 public:
  int presses = 0;
  // Adds at most one per frame, so the test below gives each key a frame of its own.
  void Update() override { presses += GetEngine().input.GetBackKeyDown() ? 1 : 0; }
};

TEST_F(SdlFrontendTest, EscapeAndTheAndroidBackKeyAreTheBackKey) {
  BackWatcher* watcher = nullptr;
  OpenScene(0, [&](Object& root) { watcher = root.AddChild("Watcher")->AddComponent<BackWatcher>(); });
  for (SDL_Keycode key : {SDLK_ESCAPE, SDLK_AC_BACK, SDLK_SPACE}) {
    PushKey(key);
    front.PollEvents();
    Frame();
  }
  // Escape and the Android back key count; the space bar is the control that must not.
  EXPECT_EQ(watcher->presses, 2);
}

class KeyWatcher : public engine::Component {
 public:
  std::u16string typed;
  std::vector<engine::Key> keys;
  // Appends what one frame delivers, so the order of typed characters and keys is kept even when
  // several events arrive together.
  void Update() override {
    typed += GetEngine().input.TypedText();
    keys.insert(keys.end(), GetEngine().input.KeysDown().begin(), GetEngine().input.KeysDown().end());
  }
};

TEST_F(SdlFrontendTest, TextInputAndTheEditingKeysReachTheEngine) {
  KeyWatcher* watcher = nullptr;
  OpenScene(0, [&](Object& root) { watcher = root.AddChild("Watcher")->AddComponent<KeyWatcher>(); });
  // Text events carry what the layout and dead keys made: "é" typed as two keys arrives whole.
  for (const char* text : {"c", "\xC3\xA9", "\xD0\xB6"}) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The event's text is a fixed array; snprintf limits the copy to its size and adds the ending
    // zero. The strings are UTF-8 bytes, which the engine hands on as UTF-16.
    std::snprintf(e.text.text, sizeof e.text.text, "%s", text);
    SDL_PushEvent(&e);
  }
  // Both the main and the keypad Enter must arrive as Key::Enter, so four key events give three
  // keys.
  for (SDL_Keycode key : {SDLK_BACKSPACE, SDLK_RETURN, SDLK_KP_ENTER, SDLK_a}) PushKey(key);
  front.PollEvents();
  Frame();
  EXPECT_EQ(watcher->typed, u"céж");
  EXPECT_EQ(watcher->keys, (std::vector<engine::Key>{engine::Key::Backspace, engine::Key::Enter, engine::Key::Enter}))
      << "a plain letter key is not a key of its own: its text event carries it";
}

// Going to the background, the game writes what a refused write holds: the
// system may end it there without another word.
TEST_F(SdlFrontendTest, BackgroundWritesHeldProgress) {
  const std::string save = E().files.PersistentDataPath() + "/save.lexsav";
  const std::string record = "a record the disk refused for a moment";
  {
    // The limit is smaller than the record, so the write is refused and the record is held in
    // memory. The limit applies just inside this block: it has to be lifted before the background
    // event for the second write to succeed.
    testing_support::FileSizeLimit tight(4);
    ASSERT_FALSE(E().files.Store(save, record).written);
  }
  ASSERT_NE(E().files.Held(save), nullptr);
  PushType(SDL_APP_WILLENTERBACKGROUND);
  // No engine frame is run before the checks: the held record must be written while the event
  // itself is handled.
  front.PollEvents();
  ASSERT_TRUE(front.Paused());
  EXPECT_EQ(E().files.Held(save), nullptr);
  EXPECT_FALSE(E().files.Fault());
  // Reads the file back, since an empty held list alone would not show that the full record
  // reached the disk.
  EXPECT_EQ(E().files.ReadAll(save), record);
}

TEST_F(SdlFrontendTest, BackgroundPausesInputAndDrawingUntilForeground) {
  int taps = 0;
  OpenScene(0, [&](Object& root) {
    Panel(root, "Button", {0, 0, 1080, 1920}, Color::White())->AddComponent<Button>()->AddListener([&taps] { ++taps; });
  });
  Frame();
  long long drawn = front.Stats().framesDrawn;
  PushType(SDL_APP_WILLENTERBACKGROUND);
  // Queued behind the background event and polled with it, so the click arrives when the front end
  // is already paused and must be dropped.
  PushMouse(SDL_MOUSEBUTTONDOWN, 10, 10);
  PushMouse(SDL_MOUSEBUTTONUP, 10, 10);
  EXPECT_TRUE(front.PollEvents());
  EXPECT_TRUE(front.Paused());
  // The engine frame still runs while paused; the drop in input and the skipped draw are the front
  // end's doing.
  Frame();
  EXPECT_EQ(taps, 0);
  EXPECT_EQ(front.Stats().framesDrawn, drawn) << "nothing is drawn in the background";
  EXPECT_FALSE(front.TakeResumed());

  PushType(SDL_APP_DIDENTERFOREGROUND);
  front.PollEvents();
  EXPECT_FALSE(front.Paused());
  // Reading the flag also clears it, so the caller learns of one return to the foreground once.
  EXPECT_TRUE(front.TakeResumed());
  EXPECT_FALSE(front.TakeResumed()) << "reported once";
  Frame();
  EXPECT_EQ(front.Stats().framesDrawn, drawn + 1);

  PushType(SDL_QUIT);
  // A false result is how the loop learns that it should end; pausing and resuming leave the
  // result true.
  EXPECT_FALSE(front.PollEvents());
}

// Refresh draws the canvas only for frames that changed something drawn, and
// again whenever the canvas may have been lost.
class RefreshTest : public SdlFrontendTest {
 protected:
  void SetUp() override {
    // Starts the front end, which has to be done before the scene is opened and drawn.
    SdlFrontendTest::SetUp();
    OpenScene(0, [this](Object& root) {
      // Centred at (540, 960) with no backdrop behind it, so a translucent panel is blended over
      // the black of the cleared canvas.
      panel = Panel(root, "Panel", {340, 860, 400, 200}, Color::Bytes(0x20, 0x40, 0x60));
      panel->AddComponent<Button>()->AddListener([this] { panel->GetComponent<Image>()->color.r = 0.9f; });
    });
  }
  // Runs `n` engine frames, refreshing after each; the canvas draws they made.
  long long FramesDrawnOver(int n) {
    long long before = front.Stats().framesDrawn;
    for (int i = 0; i < n; ++i) {
      E().Frame(kStep);
      front.PollEvents();
      front.Refresh();
    }
    return front.Stats().framesDrawn - before;
  }
  Object* panel = nullptr;
};

class Fader : public Component {
 public:
  void Start() override { StartRoutine(Run()); }
  // A coroutine: it gives control back at the wait and resumes in a later engine frame, where it
  // changes the alpha a single time.
  Routine Run() {
    co_await WaitForSeconds(0.5f);
    GetComponent<Image>()->color.a = 0.5f;
  }
};

TEST_F(RefreshTest, AtRestNothingIsDrawnAfterTheFirstFrame) {
  // Nothing has been drawn yet, so the first Refresh must draw even though the scene has not
  // changed since it was opened.
  EXPECT_EQ(FramesDrawnOver(1), 1) << "the first frame always draws";
  EXPECT_EQ(FramesDrawnOver(120), 0) << "two seconds at rest";
  // Ties the two together: the front end has nothing to draw and the engine reports nothing in
  // progress.
  EXPECT_TRUE(E().AtRest());
  EXPECT_FALSE(front.Refresh()) << "asking again without a frame draws nothing either";
}

TEST_F(RefreshTest, ARunningClipDrawsEachOfItsFrames) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = "grow";
  // Two keys, scale 1 at 0 s and scale 2 at 0.5 s, which is 30 frames of 1/60 s.
  clip->tracks.push_back({"", TrackProperty::Scale, {{0, 1}, {0.5f, 2}}});
  auto* anim = panel->AddComponent<Animation>();
  anim->AddClip(clip);
  // Lets the first draws pass before the clip starts, so they are not counted as the clip's.
  FramesDrawnOver(3);
  anim->Play("grow");
  long long drawn = FramesDrawnOver(40);
  // The range allows a frame or two at the ends of the clip, where the first and the last value
  // are applied.
  EXPECT_GE(drawn, 30) << "one draw per frame of a half-second clip";
  EXPECT_LE(drawn, 32) << "and no more";
  EXPECT_FALSE(anim->IsPlaying());
  EXPECT_EQ(FramesDrawnOver(30), 0) << "and none once it ended";
  // x 890 is outside the panel at scale 1, whose right edge is 740, and inside at scale 2, where
  // it reaches 940. The canvas must therefore hold the final pose although drawing has stopped.
  EXPECT_EQ(Pixel(Capture(), 540 + 350, 960).r, 0x20) << "the canvas shows the clip's last frame (scale 2)";
}

TEST_F(RefreshTest, ARoutineDrawsTheFrameItChangesSomething) {
  panel->AddComponent<Fader>();
  // These 2 frames and the 25 after them come to 27, or 0.45 s, so the half second is not over
  // yet. It ends within the next 10.
  FramesDrawnOver(2);
  EXPECT_EQ(FramesDrawnOver(25), 0) << "waiting";
  EXPECT_EQ(FramesDrawnOver(10), 1) << "the fade lands in one frame";
  // Alpha 0.5 over black halves each channel: 0x20, 0x40 and 0x60 become 0x10, 0x20 and 0x30.
  EXPECT_EQ(Pixel(Capture(), 540, 960), (Rgb{0x10, 0x20, 0x30})) << "half of the panel over black";
}

TEST_F(RefreshTest, ATapThatChangesAColourIsDrawn) {
  FramesDrawnOver(3);
  PushMouse(SDL_MOUSEBUTTONDOWN, 270, 480);
  PushMouse(SDL_MOUSEBUTTONUP, 270, 480);
  // Polled here because FramesDrawnOver runs its engine frame before it polls; otherwise the tap
  // would miss the single frame counted below.
  front.PollEvents();
  EXPECT_EQ(FramesDrawnOver(1), 1);
  // The listener sets red to 0.9, and 0.9 * 255 is 229.5, drawn as 230.
  EXPECT_EQ(Pixel(Capture(), 540, 960).r, 230);
  EXPECT_EQ(FramesDrawnOver(10), 0);
}

// SDL reports a lost render target (a device reset, a phone coming back
// from the background): the canvas is drawn again though nothing changed.
TEST_F(RefreshTest, ALostCanvasIsDrawnAgain) {
  FramesDrawnOver(3);
  for (Uint32 type : {Uint32{SDL_RENDER_TARGETS_RESET}, Uint32{SDL_RENDER_DEVICE_RESET}}) {
    PushType(type);
    // The event is polled in the first of the two frames and forces one draw. The second frame
    // must not draw again, so the demand has to be cleared by the draw that met it.
    EXPECT_EQ(FramesDrawnOver(2), 1) << type;
  }
  PushType(SDL_APP_WILLENTERBACKGROUND);
  // The engine keeps running frames meanwhile, and none of them may reach the canvas.
  EXPECT_EQ(FramesDrawnOver(2), 0) << "nothing while paused";
  PushType(SDL_APP_DIDENTERFOREGROUND);
  EXPECT_EQ(FramesDrawnOver(2), 1) << "back in the foreground";
}

// A short 16-bit mono sine, written as a WAV file.
void WriteWav(const std::filesystem::path& file) {
  const int rate = 22050, samples = rate / 20;
  std::ofstream out(file, std::ios::binary);
  // Both helpers write the value's bytes as they lie in memory. WAV fields are little-endian, so
  // this relies on a little-endian machine.
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  // The RIFF size counts what follows it: 36 bytes of headers plus the samples, 2240 here.
  u32(36 + samples * 2);
  out.write("WAVEfmt ", 8);
  // The format block: its length of 16, PCM, one channel, the sample rate, bytes per second, 2
  // bytes per sample and 16 bits. Bytes per second is rate * 2 because a mono 16-bit sample takes
  // two bytes.
  u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
  out.write("data", 4);
  u32(samples * 2);
  // The sine goes through int16_t first, because converting a negative floating-point value
  // straight to an unsigned type is undefined. The peak of 8000 is well inside the 16-bit range.
  for (int i = 0; i < samples; ++i) u16(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 0.2))));
}

TEST_F(SdlFrontendTest, SoundsPlayThroughTheMixerAndBadFilesAreLoggedOnce) {
  TempDir dir;
  WriteWav(dir.Path() / "click.wav");
  std::ofstream(dir.Path() / "broken.wav") << "not a sound";
  // The plays counted below depend on an open device, so the test stops here if there is none.
  ASSERT_TRUE(front.SoundOpen()) << "the dummy audio driver should open";
  OpenScene(0, [](Object&) {});
  auto* source = E().CreateObject("Click")->AddComponent<AudioSource>();
  source->clip = std::make_shared<AudioClip>(AudioClip{"click", dir.Path() / "click.wav"});
  source->Play();
  source->Play();
  // Both plays count although the same clip is used twice and nothing waits for the first to end.
  EXPECT_EQ(front.SoundsPlayed(), 2);
  EXPECT_FALSE(E().log.ContainsError("Sound")) << "a good clip plays without complaint";

  source->clip = std::make_shared<AudioClip>(AudioClip{"broken", dir.Path() / "broken.wav"});
  source->Play();
  // The second attempt at the same bad clip must stay quiet; otherwise a sound tied to a button
  // would fill the log.
  source->Play();
  int errors = 0;
  for (auto& line : E().log.Texts(LogLevel::Error)) errors += line.find("Sound: cannot load") != std::string::npos;
  EXPECT_EQ(errors, 1);
}

TEST_F(SdlFrontendTest, HeadlessRunsRecordWebAddressesWithoutOpeningThem) {
  E().browser.OpenURL("https://example.org/store/apps/dev?id=x");
  // The engine's list and the front end's log line are checked separately: the address has to pass
  // through the browser and also reach the handler installed by the front end.
  EXPECT_EQ(E().browser.opened.size(), 1u);
  EXPECT_TRUE(E().log.Contains("Browser: not opened headless: https://example.org/store/apps/dev?id=x"));
}

// A picture of `w` x `h` pixels, left half red, right half blue, with a
// diagonal of green so that scaling shows; written as an opaque PNG.
void WriteTestPicture(const std::filesystem::path& file, int w, int h) {
  frontend::RgbaImage image;
  image.width = w;
  image.height = h;
  image.pixels.resize(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &image.pixels[(static_cast<size_t>(y) * w + x) * 4];
      // For a fixed x the test means that y is less than 3 rows from x * h / w, so the band is
      // about 5 rows high whatever the picture's shape. The form without division keeps it in
      // whole numbers.
      bool diagonal = std::abs(x * h - y * w) < 3 * w;
      p[0] = diagonal ? 0 : x < w / 2 ? 220 : 20;
      p[1] = diagonal ? 200 : 30;
      p[2] = diagonal ? 0 : x < w / 2 ? 40 : 230;
      p[3] = 255;
    }
  }
  std::string error;
  ASSERT_TRUE(frontend::WritePng(file, image, error)) << error;
}

// The checksum PNG uses for its chunks, worked out bit by bit and without a table.
uint32_t Crc32(const std::string& bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  // Read as unsigned so that a byte above 127 is not sign-extended into the upper bits of the
  // checksum.
  for (unsigned char c : bytes) {
    crc ^= c;
    // The mask 0u - (crc & 1u) has all bits set when the low bit is 1 and none otherwise, so the
    // constant is applied for a 1 without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// A well-formed PNG header (with correct checksums) claiming `w` x `h` RGBA
// pixels, and no pixel data: 57 bytes that a decoder would allocate for in full.
void WritePngHeaderOnly(const std::filesystem::path& file, uint32_t w, uint32_t h) {
  // PNG stores its numbers with the highest byte first: 20000 is 0x4E20 and becomes 00 00 4E 20.
  auto be32 = [](uint32_t v) {
    return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
  };
  // The length counts the data alone, while the checksum covers the type and the data. With
  // correct checksums a reader has no reason to refuse the picture but its size.
  auto chunk = [&](const std::string& type, const std::string& data) {
    return be32(static_cast<uint32_t>(data.size())) + type + data + be32(Crc32(type + data));
  };
  std::string png = "\x89PNG\r\n\x1a\n";
  // The header data is 13 bytes: the two sizes, then 8 bits per channel, colour type 6 for RGBA,
  // and three zero method fields.
  png += chunk("IHDR", be32(w) + be32(h) + std::string{8, 6, 0, 0, 0});
  png += chunk("IDAT", "");
  png += chunk("IEND", "");
  std::ofstream(file, std::ios::binary) << png;
}

// A 35-byte GIF whose screen header says 16 x 16 and whose one frame says
// 65535 x 65535: a GIF decoder allocates for the frame.
void WriteGifWithHugeFrame(const std::filesystem::path& file) {
  const unsigned char gif[] = {'G', 'I', 'F', '8', '9', 'a', 16, 0, 16, 0, 0x80, 0, 0,  // screen 16 x 16, 2 colours
                               0, 0, 0, 255, 255, 255,                                    // the colours
                               0x2C, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0,               // a 65535 x 65535 frame
                               2, 2, 0x4C, 0x01, 0, 0x3B};
  // Written by the array's size, since it contains zero bytes that would end a C string.
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(gif), sizeof gif);
}

TEST(PictureHeader, GivesTheTypeFromTheContentsAndTheSizeWithoutDecodingOrAClearReason) {
  TempDir dir;
  WriteTestPicture(dir.Path() / "good.png", 48, 36);
  WritePngHeaderOnly(dir.Path() / "huge.png", 20000, 20000);
  {
    // Its contents are not set: the test asks for type and size and reads no pixel of it.
    SDL_Surface* bmp = SDL_CreateRGBSurfaceWithFormat(0, 33, 17, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(bmp, nullptr);
    ASSERT_EQ(SDL_SaveBMP(bmp, (dir.Path() / "good.bmp").string().c_str()), 0);
    // A JPEG under a .png name, so an answer taken from the extension would be wrong.
    ASSERT_EQ(IMG_SaveJPG(bmp, (dir.Path() / "jpeg.png").string().c_str(), 90), 0);
    SDL_FreeSurface(bmp);
  }
  WriteGifWithHugeFrame(dir.Path() / "0.png");
  std::ofstream(dir.Path() / "garbage.png") << "not a picture at all, just words";
  // The explicit length of 16 keeps the zero bytes, where a plain C string would stop. The text
  // ends right after the IHDR name, before the sizes that a reader needs.
  std::ofstream(dir.Path() / "cut.png", std::ios::binary) << std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
  std::ofstream(dir.Path() / "empty.png");
  WritePngHeaderOnly(dir.Path() / "zero.png", 0, 10);
  using frontend::PictureType;
  struct Case {
    const char* file;
    bool ok;
    PictureType type;
    int w, h;
  };
  // huge.png is a success here: reading a header reports the size and leaves the limit to those
  // who load the picture. A width of 0 is refused, as is a file that is empty or missing.
  const Case cases[] = {
      {"good.png", true, PictureType::Png, 48, 36},
      {"good.bmp", true, PictureType::Bmp, 33, 17},
      {"jpeg.png", true, PictureType::Jpeg, 33, 17},
      {"huge.png", true, PictureType::Png, 20000, 20000},
      {"0.png", false, {}, 0, 0},  // a GIF: its header's size is not what its decoder allocates for
      {"garbage.png", false, {}, 0, 0},
      {"cut.png", false, {}, 0, 0},
      {"empty.png", false, {}, 0, 0},
      {"zero.png", false, {}, 0, 0},
      {"missing.png", false, {}, 0, 0},
  };
  for (const Case& c : cases) {
    frontend::PictureHeader header;
    std::string error;
    EXPECT_EQ(frontend::ReadPictureHeader(dir.Path() / c.file, header, error), c.ok) << c.file << ": " << error;
    if (c.ok) {
      EXPECT_EQ(header.type, c.type) << c.file;
      EXPECT_EQ(header.width, c.w) << c.file;
      EXPECT_EQ(header.height, c.h) << c.file;
    } else {
      // Each refusal has to give a reason, since callers put it in the log.
      EXPECT_FALSE(error.empty()) << c.file;
    }
  }
}

TEST_F(SdlFrontendTest, PicturesOverTheBoundAreRefusedFromTheirHeaderAndLargeOnesScaledDownOnLoad) {
  TempDir dir;
  WritePngHeaderOnly(dir.Path() / "huge.png", 20000, 20000);
  // One pixel over the limit on one side and small on the other, so the side is what is tested and
  // not the pixel count.
  WritePngHeaderOnly(dir.Path() / "wide.png", engine::kMaxPictureSide + 1, 16);
  WriteGifWithHugeFrame(dir.Path() / "0.png");
  WriteTestPicture(dir.Path() / "big.png", 2400, 1200);
  auto picture = [&](const char* name) {
    return std::make_shared<Picture>(Picture{name, dir.Path() / name});
  };
  OpenScene(0, [&](Object& root) {
    Panel(root, "Huge", {0, 0, 500, 500}, Color::Bytes(10, 200, 30))->GetComponent<Image>()->picture = picture("huge.png");
    Panel(root, "Wide", {500, 0, 500, 500}, Color::Bytes(200, 10, 30))->GetComponent<Image>()->picture = picture("wide.png");
    Panel(root, "Gif", {0, 1300, 500, 500}, Color::Bytes(30, 10, 200))->GetComponent<Image>()->picture = picture("0.png");
    Panel(root, "Big", {0, 600, 1080, 540}, Color::White())->GetComponent<Image>()->picture = picture("big.png");
  });
  // Three frames, so that a picture tried again in each of them would show up as more than three
  // refusals below.
  for (int i = 0; i < 3; ++i) Frame();
  auto image = Capture();
  EXPECT_EQ(Pixel(image, 250, 250), (Rgb{10, 200, 30})) << "a refused picture shows as its tint";
  EXPECT_EQ(Pixel(image, 750, 250), (Rgb{200, 10, 30}));
  EXPECT_EQ(Pixel(image, 250, 1550), (Rgb{30, 10, 200}));
  std::vector<std::string> refusals;
  for (auto& line : E().log.Texts(LogLevel::Error)) {
    if (line.find("Pictures: cannot draw") != std::string::npos) refusals.push_back(line);
  }
  // The checks that follow use the lines by position: the panels are drawn in tree order, so the
  // log has huge, then wide, then the GIF.
  ASSERT_EQ(refusals.size(), 3u);
  EXPECT_NE(refusals[0].find("huge.png"), std::string::npos) << refusals[0];
  EXPECT_NE(refusals[0].find("20000 x 20000 pixels"), std::string::npos) << refusals[0];
  EXPECT_NE(refusals[0].find("at most 4096 on a side"), std::string::npos) << refusals[0];
  EXPECT_NE(refusals[1].find("4097 x 16"), std::string::npos) << refusals[1];
  EXPECT_NE(refusals[2].find("not a PNG, JPEG or BMP"), std::string::npos) << refusals[2];

  // The 2400 x 1200 picture is kept at most as large as the canvas shows it.
  auto stats = front.Stats();
  EXPECT_EQ(stats.pictures, 1u);
  // The panel has the picture's 2 to 1 shape, so the texture can be 1080 x 540, or 583,200 pixels,
  // where the file holds 2,880,000.
  EXPECT_EQ(stats.picturePixels, 1080u * 540u);
  // The picture fills y 600 to 1140. The diagonal passes x 540 at its middle row, 870, and the
  // other two points lie well to either side of it.
  Rgb left = Pixel(image, 100, 1100), right = Pixel(image, 1000, 650), diagonal = Pixel(image, 540, 870);
  // Loose bounds, because scaling mixes neighbouring colours; 150 still tells the strong channel
  // from the weak ones.
  EXPECT_GT(left.r, 150) << left;
  EXPECT_GT(right.b, 150) << right;
  EXPECT_GT(diagonal.g, 150) << diagonal;
}

// Pictures drawn at one size for two frames get a copy made at that size;
// the pixels must be those of the picture scaled at draw time.
TEST_F(SdlFrontendTest, APictureDrawnAtASteadySizeIsCopiedAtThatSizeWithTheSamePixels) {
  TempDir dir;
  WriteTestPicture(dir.Path() / "photo.png", 256, 256);
  {
    // A picture with alpha: blended, as the emoji photos of the pack are.
    SDL_Surface* rgba = SDL_CreateRGBSurfaceWithFormat(0, 96, 64, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(rgba, nullptr);
    auto* px = static_cast<uint8_t*>(rgba->pixels);
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 96; ++x) {
        // Rows are found by the surface's pitch, since SDL may pad a row beyond width * 4 bytes.
        uint8_t* p = px + y * rgba->pitch + x * 4;
        p[0] = static_cast<uint8_t>(x * 2), p[1] = 90, p[2] = static_cast<uint8_t>(y * 3);
        // x + y runs from 0 to 95 + 63 = 158, so alpha goes from fully clear in one corner to
        // exactly 255 in the opposite one.
        p[3] = static_cast<uint8_t>((x + y) * 255 / 158);
      }
    }
    ASSERT_EQ(IMG_SavePNG(rgba, (dir.Path() / "alpha.png").string().c_str()), 0);
    SDL_FreeSurface(rgba);
  }
  {
    // A panel's shape: opaque inside a rounded outline, its edge anti-aliased.
    SDL_Surface* shape = SDL_CreateRGBSurfaceWithFormat(0, 80, 60, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(shape, nullptr);
    auto* px = static_cast<uint8_t*>(shape->pixels);
    for (int y = 0; y < 60; ++y) {
      for (int x = 0; x < 80; ++x) {
        // The distance to a rounded outline with corner radius 10, negative inside. At the centre
        // both max terms are 0 and d is -10; beyond the straight part of 28 by 18 the corner's arc
        // takes over.
        double d = std::hypot(std::max(0.0, std::abs(x - 39.5) - 28), std::max(0.0, std::abs(y - 29.5) - 18)) - 10;
        uint8_t* p = px + y * shape->pitch + x * 4;
        p[0] = p[1] = p[2] = 255;
        // Turns the distance into coverage over one pixel: d of -0.5 or less gives 255, d of 0
        // gives 127, and d of 0.5 or more gives 0.
        p[3] = static_cast<uint8_t>(std::clamp(0.5 - d, 0.0, 1.0) * 255);
      }
    }
    ASSERT_EQ(IMG_SavePNG(shape, (dir.Path() / "shape.png").string().c_str()), 0);
    SDL_FreeSurface(shape);
  }
  auto photo = std::make_shared<Picture>(Picture{"photo", dir.Path() / "photo.png"});
  auto alpha = std::make_shared<Picture>(Picture{"alpha", dir.Path() / "alpha.png"});
  auto shape = std::make_shared<Picture>(Picture{"shape", dir.Path() / "shape.png"});
  enum Kind { kPhoto, kAlpha, kShape };
  struct Case {
    // Used both in failure messages and as the panel's name in the scene, so the text has to be
    // unique where a test looks a panel up by it.
    const char* what;
    Rect rect;
    Color tint;
    Kind picture;
    bool preserveAspect;
    bool onPanel;  // over an opaque panel of its own rectangle, as a photo in its cell
  };
  // The cases mix whole and fractional places, shrinking and growing, tints, alpha and a panel
  // that leaves the canvas, since each can round differently once the scaling is done ahead of the
  // draw.
  const Case cases[] = {
      {"shrunk, whole pixels", {100, 100, 180, 180}, Color::White(), kPhoto, false, false},
      {"shrunk, fractional place and size", {300.4f, 120.7f, 171.3f, 166.6f}, Color::White(), kPhoto, false, false},
      {"grown past its size", {10, 400, 700, 700}, Color::White(), kPhoto, false, false},
      {"tinted and translucent", {720, 420, 300, 240}, Color{0.8f, 0.6f, 1, 0.7f}, kShape, false, false},
      {"with alpha, kept in shape", {100, 1200, 500, 200}, Color::White(), kAlpha, true, false},
      {"partly off the canvas", {-40.5f, 1500, 300, 500}, Color::White(), kAlpha, false, false},
      {"with alpha on its panel", {620.6f, 1200.2f, 164, 164}, Color::White(), kAlpha, false, true},
      {"tinted on its panel", {820, 1200, 150, 150}, Color{0.5f, 1, 1, 1}, kPhoto, false, true},
      {"a tinted panel shape", {420, 1700, 400, 120}, Color::Bytes(60, 78, 122), kShape, false, false},
  };
  OpenScene(0, [&](Object& root) {
    Panel(root, "Paper", {0, 0, 1080, 1920}, Color::Bytes(0xF4, 0xF1, 0xEA));
    for (const Case& c : cases) {
      // Added just before the picture and with the same rectangle, so it lies directly beneath it.
      if (c.onPanel) Panel(root, "Cell", c.rect, Color::Bytes(0x2B, 0x4C, 0x7E));
      auto* image = Panel(root, c.what, c.rect, c.tint)->GetComponent<Image>();
      image->picture = c.picture == kPhoto ? photo : c.picture == kAlpha ? alpha : shape;
      image->preserveAspect = c.preserveAspect;
    }
  });
  Frame();  // every picture scaled as it is drawn
  // A size seen for the first time is not copied yet, so this capture is the reference made by
  // scaling at draw time.
  EXPECT_EQ(front.Stats().sizedPictures, 0u);
  auto scaledWhenDrawn = Capture();
  // Two more frames at unchanged sizes: enough for the copies to be made and for the frame
  // captured next to draw from them.
  Frame();
  Frame();
  // One copy per picture and size, one more blended over its panel where the
  // picture is untinted on one, and one more tinted where it is tinted.
  EXPECT_EQ(front.Stats().sizedPictures, std::size(cases) + 3);
  auto fromCopies = Capture();
  auto diff = frontend::CompareImages(scaledWhenDrawn, fromCopies);
  // Exact, but for the shape's partly covered edge: tinted in the copy, it is
  // then blended by SDL's fast blitter, which rounds a little differently.
  EXPECT_TRUE(diff.WithinAntiAliasing()) << diff.unexplainedPixels << " pixels differ by more than anti-aliasing";
  // Relies on the tinted shape being the last entry of the table; a new case belongs above it.
  const Rect& shapeRect = cases[std::size(cases) - 1].rect;
  // The comparison above allows small differences at any edge. This second pass is stricter:
  // outside the shape's rectangle the pixels must be equal.
  long long outside = 0;
  for (int y = 0; y < scaledWhenDrawn.height; ++y) {
    for (int x = 0; x < scaledWhenDrawn.width; ++x) {
      bool inShape = x >= shapeRect.x && x < shapeRect.x + shapeRect.w && y >= shapeRect.y && y < shapeRect.y + shapeRect.h;
      if (!inShape && !(Pixel(scaledWhenDrawn, x, y) == Pixel(fromCopies, x, y))) ++outside;
    }
  }
  EXPECT_EQ(outside, 0) << "pixels differ outside the tinted shape's edge";

  // A size that changes every frame (a pop-in) makes no copies.
  Object* growing = Root()->FindPath("shrunk, whole pixels");
  size_t before = front.Stats().sizedPictures;
  for (int i = 1; i <= 30; ++i) {
    // The scale goes from 1.01 to 1.30 and no value comes twice in a row, so the size is never
    // steady for the two frames a copy needs.
    growing->SetLocalScale({1 + i * 0.01f, 1 + i * 0.01f, 1});
    Frame();
  }
  EXPECT_EQ(front.Stats().sizedPictures, before);
}

TEST_F(SdlFrontendTest, TheCanvasUnderADialogIsCopiedWhileItStaysTheSameAndRedrawnWhenItChanges) {
  E().resources.SetRoot(std::filesystem::path(PW_FRONTEND_RESOURCES));
  Object* dialog = nullptr;
  Image* under = nullptr;
  Text* underLabel = nullptr;
  Text* dialogLabel = nullptr;
  // Besides building the scene it points dialog, under and both labels at the objects it has just
  // made. It runs for two engines, so after the second run the four pointers refer to the other
  // scene.
  auto build = [&](Object& root) {
    Panel(root, "Paper", {0, 0, 1080, 1920}, Color::Bytes(0xF4, 0xF1, 0xEA));
    under = Panel(root, "Tile", {100, 100, 300, 300}, Color::Bytes(0x2B, 0x4C, 0x7E))->GetComponent<Image>();
    Panel(root, "Photo", {500, 100, 480, 360}, Color::White())->GetComponent<Image>()->picture =
        root.GetEngine().resources.LoadPicture("Level_0/image/1");
    underLabel = root.AddChild("Label", RectTransform::At({0, 0}, {540, 700}, {900, 120}))->AddComponent<Text>();
    underLabel->text = u"solved 3 of 12";
    underLabel->color = Color::Bytes(0x20, 0x20, 0x20);
    // A translucent panel over the whole canvas, which separates what lies under the dialog from
    // what belongs to it.
    dialog = Panel(root, "Dim", {0, 0, 1080, 1920}, Color{0, 0, 0, 0.6f});
    Panel(*dialog, "Window", {140, 800, 800, 400}, Color::White());
    dialogLabel = dialog->AddChild("Title", RectTransform::At({0, 0}, {540, 900}, {700, 100}))->AddComponent<Text>();
    dialogLabel->text = u"Well done!";
    dialogLabel->color = Color::Bytes(0x1B, 0x5E, 0x20);
  };
  OpenScene(0, build);
  auto reuses = [&] { return front.Stats().heldFrameReuses; };
  Frame();
  // The first frame has nothing to compare with and the second can at best save the canvas, so a
  // copy back is possible from the third.
  Frame();
  EXPECT_EQ(reuses(), 0) << "held only once the same frame came twice";
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(reuses(), 5);

  // Each step changes something, draws a few frames, and compares the canvas
  // with a fresh front end that draws the same scene in full.
  auto drawnInFull = [&]() {
    testing_support::TempDir data;
    Engine other({data.Path(), std::filesystem::path(PW_FRONTEND_RESOURCES), 1});
    other.log.SetCapture(true);
    frontend::SdlFrontend fresh;
    frontend::FrontendConfig config;
    config.headless = true;
    config.assetsDir = PW_ASSETS_DIR;
    std::string error;
    EXPECT_TRUE(fresh.Init(config, error)) << error;
    fresh.Attach(other);
    // Copy the state that the steps change into the fresh scene.
    Color tileColor = under->color;
    std::u16string labelText = underLabel->text, titleText = dialogLabel->text;
    bool open = dialog->ActiveSelf();
    other.scenes.Register(0, "same", [&](Object& root) {
      // After this call the pointers refer to the fresh scene, so the assignments below change
      // that scene and not the one under test.
      build(root);
      under->color = tileColor;
      underLabel->text = labelText;
      dialogLabel->text = titleText;
      dialog->SetActive(open);
    });
    other.scenes.LoadScene(0);
    other.Frame(kStep);
    fresh.Draw();
    frontend::RgbaImage image;
    EXPECT_TRUE(fresh.Capture(image, error)) << error;
    return image;
  };
  struct Step {
    const char* change;
    std::function<void()> apply;
    bool reusedAfter;  // the last frame copied the held canvas
  };
  // Pointers into the scene of this test; the fresh scene rebinds them, so keep ours.
  Image* tile = under;
  Text* label = underLabel;
  Text* title = dialogLabel;
  Object* dim = dialog;
  // The steps build on each other: the changed texts and colour stay for later steps, and the
  // dialog must be closed before it can be opened again. With it closed there is nothing to hold
  // the canvas for, so no reuse is expected.
  const Step steps[] = {
      {"the dialog's own label", [&] { title->text = u"Bravo !"; }, true},
      {"a panel's colour under the dialog", [&] { tile->color = Color::Bytes(0xB7, 0x1C, 0x1C); }, true},
      {"a label under the dialog", [&] { label->text = u"solved 4 of 12"; }, true},
      {"the dialog closed", [&] { dim->SetActive(false); }, false},
      {"the dialog open again", [&] { dim->SetActive(true); }, true},
  };
  for (const Step& s : steps) {
    s.apply();
    // Taken after the change and before the first frame, so it counts reuses in the five frames
    // that follow.
    long long before = reuses();
    Frame();
    // Captured right after the change, where a canvas held from before it would show the old
    // colour or text. The later capture checks the canvas held anew.
    auto first = Capture();
    for (int i = 0; i < 4; ++i) Frame();
    EXPECT_EQ(reuses() > before, s.reusedAfter) << s.change;
    auto later = Capture();
    auto expected = drawnInFull();
    // The fresh engine is gone by now, and the pointers set by its build with it. They are put
    // back before the next step reads them again.
    under = tile, underLabel = label, dialogLabel = title, dialog = dim;
    auto d1 = frontend::CompareImages(expected, first);
    auto d2 = frontend::CompareImages(expected, later);
    EXPECT_TRUE(d1.Identical()) << s.change << ", first frame: " << d1.differingPixels << " pixels differ";
    EXPECT_TRUE(d2.Identical()) << s.change << ", later frames: " << d2.differingPixels << " pixels differ";
  }
}

// A render-device reset loses every texture: labels, pictures, their sized
// copies, the canvas and the canvas held under a dialog are all made again,
// and the frame after it shows the same pixels as before.
TEST_F(SdlFrontendTest, ARenderDeviceResetRebuildsEveryTexture) {
  E().resources.SetRoot(std::filesystem::path(PW_FRONTEND_RESOURCES));
  OpenScene(0, [](Object& root) {
    Panel(root, "Paper", {0, 0, 1080, 1920}, Color::Bytes(0xF4, 0xF1, 0xEA));
    Panel(root, "Photo", {500, 100, 240, 180}, Color::White())->GetComponent<Image>()->picture =
        root.GetEngine().resources.LoadPicture("Level_0/image/1");
    auto* label = root.AddChild("Label", RectTransform::At({0, 0}, {540, 700}, {900, 120}))->AddComponent<Text>();
    label->text = u"solved 3 of 12";
    Object* dim = Panel(root, "Dim", {0, 0, 1080, 1920}, Color{0, 0, 0, 0.6f});
    auto* title = dim->AddChild("Title", RectTransform::At({0, 0}, {540, 900}, {700, 100}))->AddComponent<Text>();
    title->text = u"Well done!";
    title->color = Color::White();
  });
  // Enough frames for the photo's sized copy to be made and for the canvas under the dialog to be
  // held and reused.
  for (int i = 0; i < 4; ++i) Frame();
  const frontend::DrawStats before = front.Stats();
  // If nothing had been held or copied before the reset, the checks after it would pass without
  // testing a rebuild.
  ASSERT_GT(before.heldFrameReuses, 0);
  ASSERT_EQ(before.sizedPictures, 1u);
  const frontend::RgbaImage shown = Capture();

  PushType(SDL_RENDER_DEVICE_RESET);
  front.PollEvents();
  // The first frame after the reset has to look right at once, before any sized copy or held
  // canvas can be used again.
  Frame();
  const frontend::DrawStats after = front.Stats();
  EXPECT_EQ(after.textRenders, before.textRenders + 2) << "both labels rendered again";
  EXPECT_EQ(after.sizedPictures, 0u) << "the photo's sized copy is made again, not reused";
  EXPECT_EQ(after.heldFrameReuses, before.heldFrameReuses) << "the held canvas is not copied back";
  EXPECT_TRUE(frontend::CompareImages(shown, Capture()).Identical());
  // The same conditions as at the start apply again: the size has to be steady before a copy is
  // made, and the frame has to repeat before the canvas is held.
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(front.Stats().sizedPictures, 1u);
  EXPECT_GT(front.Stats().heldFrameReuses, before.heldFrameReuses) << "held again once steady";
  EXPECT_TRUE(frontend::CompareImages(shown, Capture()).Identical());
}

// The held canvas is reused when its commands, compared by texture and
// serial, are the same: a serial names one texture's pixels in both caches.
TEST_F(SdlFrontendTest, TheTextAndPictureCachesNeverHandOutTheSameSerial) {
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(target, nullptr) << SDL_GetError();
  // A software renderer on a plain surface lets the two caches be used directly, without a front
  // end between them.
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
  ASSERT_NE(renderer, nullptr) << SDL_GetError();
  std::set<std::uint64_t> serials;
  size_t handedOut = 0;
  {
    // The caches live in this inner block because their textures belong to the renderer and have
    // to be freed before it is destroyed. The fonts are declared first, so they outlast the text
    // cache that uses them.
    frontend::Fonts fonts;
    std::string error;
    ASSERT_TRUE(fonts.Load(PW_ASSETS_DIR "/fonts/DejaVuSans.ttf", PW_ASSETS_DIR "/fonts/DejaVuSans-Bold.ttf", E().log,
                           error))
        << error;
    frontend::TextCache texts(renderer, fonts, E().log);
    frontend::PictureCache pictures(renderer, E().log);
    for (const char* text : {"one", "two", "three"}) {
      frontend::TextKey key;
      key.text = text;
      key.size = 40;
      bool modulate = false;
      const frontend::TextTexture* t = texts.Get(key, 1, modulate);
      ASSERT_NE(t, nullptr);
      serials.insert(t->serial);
      ++handedOut;
    }
    frontend::PictureTexture* pic = pictures.Get(PW_FRONTEND_RESOURCES "/Level_0/image/1.png", 1);
    ASSERT_NE(pic, nullptr);
    // The first call sees the size for the first time and draws the whole picture; the second sees
    // it again and gets a copy. That yields two textures, and so two serials, from one picture.
    for (long long frame = 1; frame <= 2; ++frame) {  // the whole picture, then its sized copy
      const frontend::PictureDraw draw = pictures.Fit(*pic, SDL_FRect{0, 0, 120, 90}, frame);
      ASSERT_NE(draw.texture, nullptr);
      serials.insert(draw.serial);
      ++handedOut;
    }
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(target);
  // A set drops duplicates, so equal counts mean that the five serials, three of texts and two of
  // pictures, are all different.
  EXPECT_EQ(serials.size(), handedOut);
}

TEST_F(SdlFrontendTest, ContentThatCannotBeDrawnIsRememberedForAWhileWithinABoundThenTriedAgain) {
  TempDir dir;
  constexpr int kBad = 300;  // more than either cache remembers
  for (int i = 0; i < kBad; ++i) std::ofstream(dir.Path() / (std::to_string(i) + ".png")) << "broken";
  Image* photo = nullptr;
  Text* label = nullptr;
  OpenScene(0, [&](Object& root) {
    photo = Panel(root, "Photo", {0, 0, 100, 100}, Color::White())->GetComponent<Image>();
    // Far wider than a label texture may be: it cannot be rendered.
    label = root.AddChild("Label", RectTransform::At({0, 0}, {540, 960}, {1080, 600}))->AddComponent<Text>();
    label->fontSize = 100;
    label->wrap = false;
  });
  for (int i = 0; i < kBad; ++i) {
    photo->picture = std::make_shared<Picture>(Picture{"bad", dir.Path() / (std::to_string(i) + ".png")});
    // The letter repeats after 26 frames and the number of x's then grows by one: i = 27 gives 'B'
    // and one x. No label text comes twice, so each is a new failure.
    label->text = std::u16string(70, u'W') + std::u16string(1, char16_t(u'A' + i % 26)) + std::u16string(i / 26, u'x');
    Frame();
  }
  auto stats = front.Stats();
  // 300 failures have happened, yet the count stops at the limit: the record of failures cannot
  // grow with the number of bad pictures or texts.
  EXPECT_EQ(stats.pictureFailures, frontend::PictureCache::kMaxFailed);
  EXPECT_EQ(stats.textFailures, frontend::TextCache::kMaxFailed);

  auto count = [&](const char* what) {
    int n = 0;
    for (auto& line : E().log.Texts(LogLevel::Error)) n += line.find(what) != std::string::npos;
    return n;
  };
  // Each bad item is drawn for one frame and logged once, so the log holds one line per item even
  // where its record has been dropped.
  EXPECT_EQ(count("Pictures: cannot draw"), kBad);
  EXPECT_EQ(count("Text: cannot draw"), kBad);
  // Still drawn, the last of them are not tried (or logged) again at once...
  for (int i = 0; i < 100; ++i) Frame();
  EXPECT_EQ(count("Pictures: cannot draw"), kBad);
  EXPECT_EQ(count("Text: cannot draw"), kBad);
  // ...but after a while: the file may have been mended.
  std::string last = (dir.Path() / (std::to_string(kBad - 1) + ".png")).string();
  WriteTestPicture(last, 8, 8);
  // Runs for the cache's own keeping time, so the test follows the constant if it changes. By the
  // end the remembered failure has expired and the file has been read again.
  for (int i = 0; i < int(frontend::PictureCache::kKeepFrames); ++i) Frame();
  EXPECT_EQ(front.Stats().pictures, 1u) << "the mended picture is drawn";
  // The label is still too wide, so its new attempt fails and adds one line. This shows that texts
  // are retried too.
  EXPECT_EQ(count("Text: cannot draw"), kBad + 1) << "tried once more, and logged";
  for (int i = 0; i < 10; ++i) Frame();
  // The label still on screen may keep its own record, which is why one failure is allowed.
  EXPECT_LE(front.Stats().textFailures, 1u) << "the others were let go";
  EXPECT_EQ(front.Stats().pictureFailures, 0u);
}

// Work posted from an SDK's thread wakes the window loop through SDL. Once
// the front end is detached or gone, posting must not reach SDL: no event
// is pushed, even while the front end quits SDL under a posting thread.
class SdlFrontendShutdown : public EngineFixture {
 protected:
  // Counts the waiting user events and leaves them in the queue, so a test has to flush between
  // two counts. It looks for exactly SDL_USEREVENT, and for at most 64 of them.
  static int UserEvents() {
    SDL_PumpEvents();
    return SDL_PeepEvents(nullptr, 64, SDL_PEEKEVENT, SDL_USEREVENT, SDL_USEREVENT);
  }
  // Starts without attaching, so each test decides when the front end is tied to the engine and
  // when it goes away.
  static bool Start(frontend::SdlFrontend& front, std::string& error) {
    frontend::FrontendConfig config;
    config.headless = true;
    config.assetsDir = PW_ASSETS_DIR;
    return front.Init(config, error);
  }
};

TEST_F(SdlFrontendShutdown, ADetachedFrontEndIsNoLongerWokenOrCalled) {
  frontend::SdlFrontend front;
  std::string error;
  ASSERT_TRUE(Start(front, error)) << error;
  front.Attach(E());
  // Starting up leaves events of its own in the queue; they are dropped so that the count begins
  // at zero.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  E().mainThread.Post([] {});
  EXPECT_EQ(UserEvents(), 1) << "attached, a post wakes the loop";
  // Removes the wake just counted, or the check after Detach would see it again.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  front.Detach();
  E().mainThread.Post([] {});
  EXPECT_EQ(UserEvents(), 0);
  // Both callbacks lead into the front end, so they have to be empty before it is destroyed.
  EXPECT_FALSE(E().audio.sink);
  EXPECT_FALSE(E().browser.handler);
  RunFrames(1);  // the engine runs on without a front end
}

TEST_F(SdlFrontendShutdown, PostingWhileTheFrontEndQuitsNeverReachesSdlAfterIt) {
  // Atomic because the posting thread reads it while the test's thread writes it.
  std::atomic<bool> stop{false};
  std::thread sdk([&] {
    while (!stop) {
      E().mainThread.Post([] {});
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
  });
  // Each round destroys its front end at the closing brace while the other thread goes on posting.
  // Five rounds give a post more chances to fall in the middle of that.
  for (int round = 0; round < 5; ++round) {
    frontend::SdlFrontend front;
    std::string error;
    ASSERT_TRUE(Start(front, error)) << error;
    front.Attach(E());
    // Leaves time for several posts to arrive while the front end is attached, so the wakes are in
    // use when it is destroyed.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // SDL runs again without a front end: the old wakes must stay silent.
  ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  stop = true;
  // The thread uses stop and the engine by reference, so it must have ended before the test
  // leaves. Joining first also makes the count below final.
  sdk.join();
  EXPECT_EQ(UserEvents(), 0);
  SDL_Quit();
  // Posts are kept by the engine and not by SDL, so those made with no front end are still
  // waiting, and one frame empties the queue.
  RunFrames(1);  // the posted work still runs
  EXPECT_EQ(E().mainThread.PendingCount(), 0u);
}

TEST(SdlFrontendStart, AMissingFontIsAClearError) {
  TempDir empty;
  frontend::SdlFrontend front;
  frontend::FrontendConfig config;
  config.headless = true;
  // A directory that exists but has no fonts in it, so the error is about the font and has to name
  // the file it looked for.
  config.assetsDir = empty.Path().string();
  std::string error;
  EXPECT_FALSE(front.Init(config, error));
  EXPECT_NE(error.find("cannot load the game's font"), std::string::npos) << error;
  EXPECT_NE(error.find("DejaVuSans.ttf"), std::string::npos) << error;
}

TEST(PngImage, ComparisonFindsEveryDifferingPixelAndWritesAReadableDiff) {
  frontend::RgbaImage a;
  a.width = 4;
  a.height = 3;
  a.pixels.assign(4 * 3 * 4, 200);
  for (size_t i = 3; i < a.pixels.size(); i += 4) a.pixels[i] = 255;  // opaque, as PNGs are written
  frontend::RgbaImage b = a;
  b.pixels[(1 * 4 + 2) * 4 + 1] = 201;  // one channel of pixel (2, 1) off by one
  // Pixel (0, 2) loses its whole red channel, 200 to 0, which makes it the larger of the two
  // differences.
  b.pixels[(2 * 4 + 0) * 4 + 0] = 0;
  auto d = frontend::CompareImages(a, b);
  EXPECT_FALSE(d.Identical());
  // Pixels are counted, not channels, and a difference of 1 weighs as much as one of 200. The size
  // of the largest shows up in maxChannelDelta.
  EXPECT_EQ(d.differingPixels, 2);
  EXPECT_EQ(d.maxChannelDelta, 200);
  EXPECT_EQ(d.picture.pixels[(1 * 4 + 2) * 4 + 0], 255);  // red where it differs
  EXPECT_EQ(d.picture.pixels[(1 * 4 + 2) * 4 + 1], 0);
  EXPECT_TRUE(frontend::CompareImages(a, a).Identical());
  frontend::RgbaImage small = a;
  // The width alone is changed and the bytes are left as they were, so the sizes must be compared
  // and not just the buffers.
  small.width = 2;
  EXPECT_FALSE(frontend::CompareImages(a, small).Identical());

  TempDir dir;
  std::string error;
  ASSERT_TRUE(frontend::WritePng(dir.Path() / "d.png", b, error)) << error;
  frontend::RgbaImage back;
  ASSERT_TRUE(frontend::ReadPng(dir.Path() / "d.png", back, error)) << error;
  // PNG is lossless, so a picture written and read back has to match in each pixel.
  EXPECT_TRUE(frontend::CompareImages(b, back).Identical());
  EXPECT_FALSE(frontend::ReadPng(dir.Path() / "missing.png", back, error));
  EXPECT_NE(error.find("missing.png"), std::string::npos);
  // A header that claims more than any screenshot is refused before decoding.
  WritePngHeaderOnly(dir.Path() / "huge.png", 100000, 100000);
  EXPECT_FALSE(frontend::ReadPng(dir.Path() / "huge.png", back, error));
  // Screenshots have a limit of their own, 16384, well above the 4096 allowed for pictures drawn
  // in the game.
  EXPECT_NE(error.find("100000 x 100000 pixels; the game takes at most 16384"), std::string::npos) << error;
}


TEST(PngImage, AntiAliasingExplainsSmallDifferencesAtEdgesOnly) {
  // A flat grey picture with a dark block: the block's border pixels are edges.
  frontend::RgbaImage base;
  base.width = 12;
  base.height = 8;
  base.pixels.assign(12 * 8 * 4, 180);
  // Returns a pointer to the pixel's four channels, so a case can change one of them by its index.
  auto at = [](frontend::RgbaImage& image, int x, int y) { return &image.pixels[(y * image.width + x) * 4]; };
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 12; ++x) at(base, x, y)[3] = 255;
  }
  // The block covers x 6 to 9 and y 2 to 5, so (6, 3) is on its border, (5, 3) is the grey beside
  // it, and (7, 3) has nothing but block pixels around it.
  for (int y = 2; y < 6; ++y) {
    for (int x = 6; x < 10; ++x) at(base, x, y)[0] = at(base, x, y)[1] = at(base, x, y)[2] = 40;
  }
  struct Case {
    const char* what;
    std::function<void(frontend::RgbaImage&)> change;
    bool explained;
  };
  // At an edge a difference of 2 is accepted and 3 is not; away from edges even 1 is refused. The
  // last case shifts a whole column of flat grey, which is a change in colour and not a matter of
  // smoothing.
  const Case cases[] = {
      {"identical", [](frontend::RgbaImage&) {}, true},
      {"2 off at a block edge", [&](frontend::RgbaImage& i) { at(i, 6, 3)[1] += 2; }, true},
      {"2 off next to the block", [&](frontend::RgbaImage& i) { at(i, 5, 3)[0] -= 2; }, true},
      {"3 off at a block edge", [&](frontend::RgbaImage& i) { at(i, 6, 3)[1] += 3; }, false},
      {"1 off in the flat grey", [&](frontend::RgbaImage& i) { at(i, 1, 1)[2] += 1; }, false},
      {"1 off inside the block", [&](frontend::RgbaImage& i) { at(i, 7, 3)[2] += 1; }, false},
      {"a flat area shifted by 1", [&](frontend::RgbaImage& i) {
         for (int y = 0; y < 8; ++y) at(i, 0, y)[0] += 1;
       }, false},
  };
  for (const Case& c : cases) {
    frontend::RgbaImage changed = base;
    c.change(changed);
    auto d = frontend::CompareImages(base, changed);
    EXPECT_EQ(d.WithinAntiAliasing(), c.explained) << c.what << ": " << d.unexplainedPixels << " unexplained";
  }
  frontend::RgbaImage smaller = base;
  // Height and buffer are cut together, so this is a consistent smaller picture. A difference in
  // size is not put down to anti-aliasing.
  smaller.height = 7;
  smaller.pixels.resize(12 * 7 * 4);
  EXPECT_FALSE(frontend::CompareImages(base, smaller).WithinAntiAliasing());
}

}  // namespace
