// The SDL front end, headless: what it draws, when it makes label textures,
// how pointer, key and background events reach the game, sound and web addresses.
#include <gtest/gtest.h>

#include <cstdio>

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <fstream>

#include <engine/Unicode.h>
#include <frontend/SdlFrontend.h>

#include "EngineFixture.h"

using namespace engine;
using testing_support::EngineFixture;
using testing_support::TempDir;

namespace {

struct Rgb {
  int r, g, b;
  friend bool operator==(Rgb, Rgb) = default;
};

std::ostream& operator<<(std::ostream& os, Rgb c) { return os << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }

class SdlFrontendTest : public EngineFixture {
 protected:
  void SetUp() override {
    frontend::FrontendConfig config;
    config.headless = true;
    config.assetsDir = PW_ASSETS_DIR;
    std::string error;
    ASSERT_TRUE(front.Init(config, error)) << error;
    front.Attach(E());
  }

  void Frame() {
    E().Frame(kStep);
    front.Draw();
  }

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

  static Object* Panel(Object& parent, const std::string& name, Rect r, Color c) {
    Object* o = parent.AddChild(name, RectTransform::At({0, 0}, {r.x + r.w / 2, r.y + r.h / 2}, {r.w, r.h}));
    o->AddComponent<Image>()->color = c;
    return o;
  }

  void PushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
  }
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

  frontend::SdlFrontend front;
};

TEST_F(SdlFrontendTest, DrawsPanelsTintsAndPicturesInTreeOrder) {
  E().resources.SetRoot(std::filesystem::path(PW_FRONTEND_RESOURCES));
  OpenScene(0, [](Object& root) {
    Panel(root, "Paper", {0, 0, 1080, 1920}, Color::White());
    Panel(root, "Red", {100, 100, 200, 200}, Color::Red());
    Panel(root, "Shade", {200, 200, 200, 200}, Color{0, 0, 0, 0.5f});  // over the red and the paper
    Object* hidden = Panel(root, "Hidden", {0, 0, 1080, 1920}, Color::Black());
    hidden->SetActive(false);
    // A 480 x 360 picture kept in shape inside a square: bands of paper above and below.
    Object* photo = Panel(root, "Photo", {100, 1000, 480, 480}, Color::White());
    auto* image = photo->GetComponent<Image>();
    image->picture = root.GetEngine().resources.LoadPicture("Level_0/image/1");
    image->preserveAspect = true;
    Panel(root, "Dim", {600, 1000, 100, 100}, Color{1, 1, 1, 0})->GetComponent<Image>()->picture = image->picture;
  });
  Frame();
  ASSERT_NE(Root()->FindPath("Photo")->GetComponent<Image>()->picture, nullptr);
  auto image = Capture();
  struct Probe {
    int x, y;
    Rgb expected;
  };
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
    image->picture = std::make_shared<Picture>(Picture{"broken", dir.Path() / "broken.png"});
  });
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(Pixel(Capture(), 500, 500), (Rgb{10, 200, 30}));
  int errors = 0;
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
  EXPECT_EQ(base, 1);

  struct Step {
    const char* change;
    std::function<void()> apply;
    long long newTextures;
  };
  const Step steps[] = {
      {"nothing, many frames", [] {}, 0},
      {"colour and alpha", [&] { label->color = Color{0.2f, 0.5f, 0.9f, 0.5f}; }, 0},
      {"scale (a pop-in)", [&] { labelObject->SetLocalScale({0.4f, 0.4f, 1}); }, 0},
      {"text", [&] { label->text = u"Привет"; }, 1},
      {"text back to one already made", [&] { label->text = u"Bonjour"; }, 0},
      {"font size", [&] { label->fontSize = 64; }, 1},
      {"weight", [&] { label->bold = true; }, 1},
  };
  for (const Step& s : steps) {
    long long before = renders();
    s.apply();
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(renders() - before, s.newTextures) << s.change;
    EXPECT_EQ(front.Stats().textRendersLastFrame, 0) << s.change;
  }
}

TEST_F(SdlFrontendTest, LetsGoOfLabelTexturesNoLongerDrawn) {
  Text* label = nullptr;
  OpenScene(0, [&](Object& root) { label = root.AddChild("Label")->AddComponent<Text>(); });
  for (int i = 0; i < 50; ++i) {
    label->text = u"count " + std::u16string(1, char16_t(u'A' + i));
    Frame();
  }
  EXPECT_EQ(front.Stats().textTextures, 50u);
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
  for (const char16_t* a : alphabets) EXPECT_TRUE(front.FontCovers(a)) << engine::Utf16ToUtf8(a);
  EXPECT_FALSE(front.FontCovers(u"中")) << "the check can fail";
}

TEST_F(SdlFrontendTest, TheSameSceneDrawsTheSamePixelsInAFreshFrontEnd) {
  auto build = [](Object& root) {
    Panel(root, "Paper", {0, 0, 1080, 1920}, Color::Bytes(0xF4, 0xF1, 0xEA));
    Object* tile = Panel(root, "Tile", {300, 700, 300, 300}, Color::Bytes(0x2B, 0x4C, 0x7E));
    tile->SetLocalScale({0.73f, 0.73f, 1});
    auto* t = tile->AddChild("Letter", RectTransform::Fill())->AddComponent<Text>();
    t->text = u"Ж ẞ é";
    t->fontSize = 90;
    t->color = Color{1, 1, 1, 0.9f};
  };
  OpenScene(0, build);
  Frame();
  auto first = Capture();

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
  EXPECT_TRUE(diff.Identical()) << diff.differingPixels << " pixels differ";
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
  const Case cases[] = {
      {"a click on the button", 270, 480, 270, 480, 1},
      {"a short slide", 270, 480, 280, 485, 1},
      {"a drag off it", 270, 480, 270, 560, 0},
      {"a click beside it", 100, 480, 100, 480, 0},
  };
  for (const Case& c : cases) {
    taps = 0;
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
  EXPECT_EQ(watcher->presses, 2);
}

class KeyWatcher : public engine::Component {
 public:
  std::u16string typed;
  std::vector<engine::Key> keys;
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
    std::snprintf(e.text.text, sizeof e.text.text, "%s", text);
    SDL_PushEvent(&e);
  }
  for (SDL_Keycode key : {SDLK_BACKSPACE, SDLK_RETURN, SDLK_KP_ENTER, SDLK_a}) PushKey(key);
  front.PollEvents();
  Frame();
  EXPECT_EQ(watcher->typed, u"céж");
  EXPECT_EQ(watcher->keys, (std::vector<engine::Key>{engine::Key::Backspace, engine::Key::Enter, engine::Key::Enter}))
      << "a plain letter key is not a key of its own: its text event carries it";
}

TEST_F(SdlFrontendTest, BackgroundPausesInputAndDrawingUntilForeground) {
  int taps = 0;
  OpenScene(0, [&](Object& root) {
    Panel(root, "Button", {0, 0, 1080, 1920}, Color::White())->AddComponent<Button>()->AddListener([&taps] { ++taps; });
  });
  Frame();
  long long drawn = front.Stats().framesDrawn;
  PushType(SDL_APP_WILLENTERBACKGROUND);
  PushMouse(SDL_MOUSEBUTTONDOWN, 10, 10);
  PushMouse(SDL_MOUSEBUTTONUP, 10, 10);
  EXPECT_TRUE(front.PollEvents());
  EXPECT_TRUE(front.Paused());
  Frame();
  EXPECT_EQ(taps, 0);
  EXPECT_EQ(front.Stats().framesDrawn, drawn) << "nothing is drawn in the background";
  EXPECT_FALSE(front.TakeResumed());

  PushType(SDL_APP_DIDENTERFOREGROUND);
  front.PollEvents();
  EXPECT_FALSE(front.Paused());
  EXPECT_TRUE(front.TakeResumed());
  EXPECT_FALSE(front.TakeResumed()) << "reported once";
  Frame();
  EXPECT_EQ(front.Stats().framesDrawn, drawn + 1);

  PushType(SDL_QUIT);
  EXPECT_FALSE(front.PollEvents());
}

// A short 16-bit mono sine, written as a WAV file.
void WriteWav(const std::filesystem::path& file) {
  const int rate = 22050, samples = rate / 20;
  std::ofstream out(file, std::ios::binary);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  u32(36 + samples * 2);
  out.write("WAVEfmt ", 8);
  u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
  out.write("data", 4);
  u32(samples * 2);
  for (int i = 0; i < samples; ++i) u16(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 0.2))));
}

TEST_F(SdlFrontendTest, SoundsPlayThroughTheMixerAndBadFilesAreLoggedOnce) {
  TempDir dir;
  WriteWav(dir.Path() / "click.wav");
  std::ofstream(dir.Path() / "broken.wav") << "not a sound";
  ASSERT_TRUE(front.SoundOpen()) << "the dummy audio driver should open";
  OpenScene(0, [](Object&) {});
  auto* source = E().CreateObject("Click")->AddComponent<AudioSource>();
  source->clip = std::make_shared<AudioClip>(AudioClip{"click", dir.Path() / "click.wav"});
  source->Play();
  source->Play();
  EXPECT_EQ(front.SoundsPlayed(), 2);
  EXPECT_FALSE(E().log.ContainsError("Sound")) << "a good clip plays without complaint";

  source->clip = std::make_shared<AudioClip>(AudioClip{"broken", dir.Path() / "broken.wav"});
  source->Play();
  source->Play();
  int errors = 0;
  for (auto& line : E().log.Texts(LogLevel::Error)) errors += line.find("Sound: cannot load") != std::string::npos;
  EXPECT_EQ(errors, 1);
}

TEST_F(SdlFrontendTest, HeadlessRunsRecordWebAddressesWithoutOpeningThem) {
  E().browser.OpenURL("https://example.org/store/apps/dev?id=x");
  EXPECT_EQ(E().browser.opened.size(), 1u);
  EXPECT_TRUE(E().log.Contains("Browser: not opened headless: https://example.org/store/apps/dev?id=x"));
}

TEST(SdlFrontendStart, AMissingFontIsAClearError) {
  TempDir empty;
  frontend::SdlFrontend front;
  frontend::FrontendConfig config;
  config.headless = true;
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
  b.pixels[(2 * 4 + 0) * 4 + 0] = 0;
  auto d = frontend::CompareImages(a, b);
  EXPECT_FALSE(d.Identical());
  EXPECT_EQ(d.differingPixels, 2);
  EXPECT_EQ(d.maxChannelDelta, 200);
  EXPECT_EQ(d.picture.pixels[(1 * 4 + 2) * 4 + 0], 255);  // red where it differs
  EXPECT_EQ(d.picture.pixels[(1 * 4 + 2) * 4 + 1], 0);
  EXPECT_TRUE(frontend::CompareImages(a, a).Identical());
  frontend::RgbaImage small = a;
  small.width = 2;
  EXPECT_FALSE(frontend::CompareImages(a, small).Identical());

  TempDir dir;
  std::string error;
  ASSERT_TRUE(frontend::WritePng(dir.Path() / "d.png", b, error)) << error;
  frontend::RgbaImage back;
  ASSERT_TRUE(frontend::ReadPng(dir.Path() / "d.png", back, error)) << error;
  EXPECT_TRUE(frontend::CompareImages(b, back).Identical());
  EXPECT_FALSE(frontend::ReadPng(dir.Path() / "missing.png", back, error));
  EXPECT_NE(error.find("missing.png"), std::string::npos);
}

}  // namespace
