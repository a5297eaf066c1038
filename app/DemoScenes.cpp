// A demo scene that stands in for the game's scenes until they exist: a title
// bar, a picture from the resources, a grid of letter tiles that pop in, a
// label, a button that changes it, a progress slider and a banner strip.
#include <settings/BuildSettings.h>

#include <array>
#include <string>

#include "GameHooks.h"

namespace app {

namespace {

using namespace engine;

const Color kInk = Color::Bytes(0x1F, 0x2A, 0x44);
const Color kBar = Color::Bytes(0x2B, 0x4C, 0x7E);
const Color kPaper = Color::Bytes(0xF4, 0xF1, 0xEA);
const Color kTile = Color::White();
const Color kTileOn = Color::Bytes(0xCD, 0xEB, 0xC5);
const Color kGreen = Color::Bytes(0x2E, 0x7D, 0x32);

// Letters of the seven interface languages, so the demo shows the font covers them.
constexpr std::array<char16_t, 14> kLetters = {u'P', u'H', u'O', u'T', u'O', u'É', u'ẞ',
                                               u'Ж', u'Ё', u'Ç', u'Ñ', u'À', u'Ü', u'Я'};
const std::array<std::u16string, 7> kGreetings = {u"Hello, world", u"Bonjour à tous", u"Привет, мир",
                                                  u"¡Hola, señor!", u"Olá, ação", u"Größe: ẞ",
                                                  u"Ciao, città"};

// The demo's controller: pops the tiles in, counts taps, answers the button and the back key.
class DemoBoard : public Component {
 public:
  // PopTiles, SetStatus and TileTapped test these references before use, so an empty one skips
  // that step.
  Ref<Object> pool;
  Ref<Object> status;
  Ref<Object> progress;
  int taps = 0;
  // Starts at -1 so that the first press gives (-1 + 1) % 7 = 0, the first greeting; after 6 it
  // wraps to 0.
  int greeting = -1;
  int backPresses = 0;
  int tilesShown = 0;

  void Start() override { StartRoutine(PopTiles()); }

  void Update() override {
    if (!GetEngine().input.GetBackKeyDown()) return;
    ++backPresses;
    SetStatus(u"Back key " + Count(backPresses));
  }

  // Expects a tile built by AddPanel, so its Image is used without a check, while a tile with no
  // Text reports "?". The colour itself holds the on/off state: kTile turns to kTileOn, and the
  // next tap turns it back.
  void TileTapped(Object& tile) {
    ++taps;
    auto* image = tile.GetComponent<Image>();
    image->color = image->color == kTile ? kTileOn : kTile;
    auto* letter = tile.GetComponentInChildren<Text>();
    SetStatus(u"Tapped " + (letter ? letter->text : u"?"));
    if (Object* bar = progress.Get()) {
      auto* slider = bar->GetComponent<Slider>();
      // The divisor is one more than the 14 letters, so tap 14 fills the bar and tap 15 empties
      // it.
      slider->value = static_cast<float>(taps % (static_cast<int>(kLetters.size()) + 1));
      GetEngine().MarkLayoutDirty();
    }
  }

  void NextGreeting() {
    greeting = (greeting + 1) % static_cast<int>(kGreetings.size());
    SetStatus(kGreetings[static_cast<size_t>(greeting)]);
  }

 private:
  // Widening char by char is right only because std::to_string gives plain ASCII here.
  static std::u16string Count(int n) {
    std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
  }

  void SetStatus(const std::u16string& text) {
    if (Object* label = status.Get()) label->GetComponent<Text>()->text = text;
  }

  // Waits before each tile, so the first pops after about 0.07 s and the fourteenth after about
  // 0.98 s.
  Routine PopTiles() {
    Object* container = pool.Get();
    if (!container) co_return;
    for (size_t i = 0; i < container->ChildCount(); ++i) {
      co_await WaitForSeconds(0.07f);
      // The pool may have gone during the wait, and container is a plain pointer, so the reference
      // is tested again before the pointer is used.
      if (!pool) co_return;
      container->GetChild(i)->GetComponent<Animation>()->Play("Tile_pop");
      ++tilesShown;
    }
  }
};

Object* AddLabel(Object& parent, const std::string& name, RectTransform rect, std::u16string text, int size,
                 Color color, bool bold = false) {
  Object* o = parent.AddChild(name, rect);
  auto* t = o->AddComponent<Text>();
  t->text = std::move(text);
  t->fontSize = size;
  t->color = color;
  t->bold = bold;
  return o;
}

Object* AddPanel(Object& parent, const std::string& name, RectTransform rect, Color color, bool takesTaps = false) {
  Object* o = parent.AddChild(name, rect);
  auto* image = o->AddComponent<Image>();
  image->color = color;
  image->raycastTarget = takesTaps;
  return o;
}

// An option left at -1 adds nothing: scene 3 with language 2 and no level gives "Demo · scene 3 ·
// language 2". The dot is not ASCII, so the text is converted as UTF-8 and not widened as in
// Count.
std::u16string InfoText(int scene, const GameOptions& options) {
  std::string s = "Demo · scene " + std::to_string(scene);
  if (options.language >= 0) s += " · language " + std::to_string(options.language);
  if (options.level >= 0) s += " · level " + std::to_string(options.level);
  return Utf8ToUtf16(s);
}

void BuildDemo(Object& root, int scene, const GameOptions& options) {
  Engine& e = root.GetEngine();
  AddPanel(root, "Background", RectTransform::Fill(), kPaper);

  Object* bar = AddPanel(root, "TopBar", RectTransform::At({0.5f, 0}, {0, 90}, {1080, 180}), kBar);
  AddLabel(*bar, "Title", RectTransform::At({0.5f, 0}, {0, 62}, {1000, 90}), u"Photo Words", 64, Color::White(), true);
  AddLabel(*bar, "Info", RectTransform::At({0.5f, 0}, {0, 140}, {1000, 50}), InfoText(scene, options), 32,
           Color::Bytes(0xDD, 0xE6, 0xF3));

  Object* photo = AddPanel(root, "Photo", RectTransform::At({0.5f, 0}, {0, 480}, {720, 540}), Color::White());
  auto* photoImage = photo->GetComponent<Image>();
  photoImage->preserveAspect = true;
  photoImage->picture = e.resources.LoadPicture("Level_0/image/1");
  // A missing picture does not stop the demo: the panel stays, tinted so that it shows against the
  // paper colour.
  if (!photoImage->picture) {
    e.log.Info("Demo: no picture Level_0/image/1 under " + e.resources.Root().string() + "; showing a plain panel");
    photoImage->color = Color::Bytes(0x9D, 0xB4, 0xC0);
  }

  Object* status = AddLabel(root, "Status", RectTransform::At({0.5f, 0}, {0, 820}, {1000, 90}),
                            u"Tap a tile or the button", 52, kInk);

  Object* pool = root.AddChild("Pool", RectTransform::At({0.5f, 0}, {0, 1050}, {1040, 320}));
  auto* grid = pool->AddComponent<GridLayout>();
  // Seven cells and six gaps take 7 * 132 + 6 * 12 = 996 of the pool's 1040 width; two rows take 2
  // * 150 + 16 = 316 of its 320 height. More letters or larger cells need a larger pool.
  grid->cellSize = {132, 150};
  grid->spacing = {12, 16};
  grid->constraintCount = 7;
  // The tiles share this one clip. Its scale overshoots to 1.12 at 0.12 s and settles at 1 at 0.22
  // s. PopTiles plays it by name, so the two names must match.
  auto pop = std::make_shared<AnimationClip>();
  pop->name = "Tile_pop";
  pop->tracks.push_back({"", TrackProperty::Scale, {{0, 0}, {0.12f, 1.12f}, {0.22f, 1}}});

  // Has no size and only carries the controller; it is made before the tiles because their
  // listeners capture demo.
  Object* board = root.AddChild("Board", RectTransform::At({0, 0}, {0, 0}, {0, 0}));
  auto* demo = board->AddComponent<DemoBoard>();
  for (char16_t letter : kLetters) {
    Object* tile = AddPanel(*pool, "Tile", {}, kTile, true);
    // Keeps the tile out of sight until PopTiles plays its clip.
    tile->SetLocalScale({0, 0, 0});
    tile->AddComponent<Animation>()->AddClip(pop);
    AddLabel(*tile, "Letter", RectTransform::Fill(), std::u16string(1, letter), 84, kBar, true);
    // The tile is held by reference and tested at the tap, but demo is a plain pointer, so the
    // board must live as long as the buttons that call it.
    tile->AddComponent<Button>()->AddListener([demo, ref = Ref<Object>(tile)] {
      if (Object* t = ref.Get()) demo->TileTapped(*t);
    });
  }

  Object* progress = AddPanel(root, "Progress", RectTransform::At({0.5f, 0}, {0, 1290}, {840, 36}),
                              Color::Bytes(0xD9, 0xDE, 0xE6));
  auto* slider = progress->AddComponent<Slider>();
  // Must stay equal to the highest value TileTapped sets, 14.
  slider->maxValue = static_cast<float>(kLetters.size());
  Object* fill = AddPanel(*progress, "Fill", {}, kGreen);
  slider->fillRect = fill;

  Object* change = AddPanel(root, "ChangeButton", RectTransform::At({0.5f, 0}, {0, 1450}, {640, 150}), kGreen, true);
  AddLabel(*change, "Label", RectTransform::Fill(), u"Change the label", 54, Color::White(), true);
  change->AddComponent<Button>()->AddListener([demo] { demo->NextGreeting(); });

  // The clear colour hides the panel, yet it still takes taps over its whole 420 by 90 area.
  Object* link = AddPanel(root, "LinkButton", RectTransform::At({0.5f, 0}, {0, 1620}, {420, 90}), Color::Clear(), true);
  AddLabel(*link, "Label", RectTransform::Fill(), u"More games", 40, kBar);
  link->AddComponent<Button>()->AddListener([&e] {
    e.browser.OpenURL(std::string(settings::kStoreAddress) + "/store/apps/dev?id=" + settings::kDeveloperPageId);
  });

  Object* banner = AddPanel(root, "Banner", RectTransform::At({0.5f, 1}, {0, -80}, {1080, 160}),
                            Color{0.12f, 0.16f, 0.27f, 0.35f});
  AddLabel(*banner, "Label", RectTransform::Fill(), u"Banner space", 36, Color{1, 1, 1, 0.8f});

  // PopTiles ends at once on an empty pool, so these must be set before the board's Start runs.
  demo->pool = pool;
  demo->status = status;
  demo->progress = progress;
}

}  // namespace

void RegisterScenes(Engine& engine, const GameOptions& options) {
  // Until the game's scenes exist, the first scene and the play scene both show the demo.
  for (int index : {0, 3}) {
    // The index and options are captured by copy, since the loop variable and the caller's
    // reference may be gone when the scene is built.
    engine.scenes.Register(index, index == 0 ? "demo menu" : "demo play",
                           [index, options](Object& root) { BuildDemo(root, index, options); });
  }
}

void RegisterDumpers(script::DumpRegistry& registry) {
  registry.Register<DemoBoard>("DemoBoard", [](const DemoBoard& d, script::Json& j) {
    j["taps"] = d.taps;
    j["greeting"] = d.greeting;
    j["backPresses"] = d.backPresses;
    j["tilesShown"] = d.tilesShown;
  });
}

}  // namespace app
