// The play screen's look at the audit's six shapes, measured from the scene
// tree and the pictures themselves: what the guide's hand hides, what room
// the photos and the tiles get, how much of a solved photo its mark covers,
// and whether every picture of the pack stands out from the card it is drawn on.
// Each test prints its figures, so a change of the look shows what it moved.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include <frontend/PngImage.h>

#include "AuditColour.h"
#include "AuditShapes.h"
#include "PlayHarness.h"
#include "board/FirstWordGuide.h"
#include "photos/CreateButtonWithImage.h"
#include "photos/ImageComponents.h"
#include "menus/LevelPrefabComponent.h"
#include "scenes/LevelSelectScene.h"
#include "scenes/SceneKit.h"

#include <engine/Unicode.h>

using engine::Color;
using engine::Object;
using engine::Rect;

namespace {

// The hand may hide a sliver of another tile or slot, and an edge of its target.
constexpr double kOtherTileShare = 0.05;
constexpr double kTargetShare = 0.25;
constexpr int kDeals = 8;
constexpr float kMinTileDp = 48;
// The solved mark covers at most this much of its photo.
constexpr double kMarkShare = 0.25;
// A picture's outline against the card around it.
constexpr double kPictureContrast = 1.5;
// The share of a picture's outline that may fall below it (anti-aliased corners, thin tips).
constexpr double kOutlineSlack = 0.10;
// No band wider than this share of the screen's long side between the photos and the word board.
constexpr float kEmptyBand = 0.06f;

using audit::Contrast;
using audit::Luminance;
using audit::Over;
double Area(const Rect& r) { return static_cast<double>(r.w) * r.h; }
Rect Intersection(const Rect& a, const Rect& b) {
  const float x = std::max(a.x, b.x), y = std::max(a.y, b.y);
  const float r = std::min(a.x + a.w, b.x + b.w), bottom = std::min(a.y + a.h, b.y + b.h);
  return {x, y, std::max(0.0f, r - x), std::max(0.0f, bottom - y)};
}
Rect Union(const Rect& a, const Rect& b) {
  if (a.w <= 0) return b;
  const float x = std::min(a.x, b.x), y = std::min(a.y, b.y);
  return {x, y, std::max(a.x + a.w, b.x + b.w) - x, std::max(a.y + a.h, b.y + b.h) - y};
}

const frontend::RgbaImage& PictureAt(const std::filesystem::path& file) {
  static std::map<std::filesystem::path, frontend::RgbaImage> cache;
  auto it = cache.find(file);
  if (it != cache.end()) return it->second;
  frontend::RgbaImage image;
  std::string error;
  if (!frontend::ReadPng(file, image, error)) ADD_FAILURE() << error;
  return cache.emplace(file, std::move(image)).first->second;
}

// The share of `r` that the opaque pixels of `picture`, drawn over `drawn`, hide.
double Hidden(const frontend::RgbaImage& picture, const Rect& drawn, const Rect& r) {
  if (picture.width == 0 || Area(r) <= 0) return 0;
  const float sx = drawn.w / static_cast<float>(picture.width), sy = drawn.h / static_cast<float>(picture.height);
  long count = 0;
  for (int y = 0; y < picture.height; ++y) {
    const float cy = drawn.y + (static_cast<float>(y) + 0.5f) * sy;
    if (cy < r.y || cy >= r.y + r.h) continue;
    for (int x = 0; x < picture.width; ++x) {
      if (picture.pixels[(static_cast<size_t>(y) * static_cast<size_t>(picture.width) + static_cast<size_t>(x)) * 4 + 3] < 128) continue;
      const float cx = drawn.x + (static_cast<float>(x) + 0.5f) * sx;
      if (cx >= r.x && cx < r.x + r.w) ++count;
    }
  }
  return static_cast<double>(count) * sx * sy / Area(r);
}

// The worst figures of a test over every shape, printed as the suite ends.
std::map<std::string, double>& Figures() {
  static std::map<std::string, double> figures;
  return figures;
}
void Keep(const std::string& key, double value, bool highest = true) {
  auto [it, fresh] = Figures().emplace(key, value);
  if (!fresh) it->second = highest ? std::max(it->second, value) : std::min(it->second, value);
}

}  // namespace

class PlayFeelAudit : public PlayHarness, public ::testing::WithParamInterface<ScreenShape> {
 protected:
  void SetUp() override {
    E().SetScreenSize(GetParam().width, GetParam().height);
    E().SetSafeArea(GetParam().insets);
    E().resources.SetRoot(PW_PACK_DIR);
  }
  static void TearDownTestSuite() {
    for (const auto& [key, value] : Figures()) std::printf("  %-58s %8.3f\n", key.c_str(), value);
    Figures().clear();
  }
  // Device-independent units of one canvas unit on this shape.
  float DpPerUnit() { return GetParam().width / E().GetScreen().CanvasSize().x / GetParam().pxPerDp; }
  CreateButtonWithImage* Board() { return Root()->FindPath("PlayController")->GetComponent<CreateButtonWithImage>(); }
  FirstWordGuide* Guide() { return Root()->FindPath("Guide")->GetComponent<FirstWordGuide>(); }
  std::string Key(const std::string& what) { return std::string(GetParam().name) + ": " + what; }

  // What the hand at rest hides of its target and of every other tile and slot.
  void MeasureHand(const std::string& step) {
    SCOPED_TRACE(step);
    Object* target = Guide()->Target();
    ASSERT_NE(target, nullptr);
    Object* hand = Root()->FindPath("Guide/Hand");
    ASSERT_TRUE(hand->ActiveInHierarchy());
    const auto& picture = PictureAt(hand->GetComponent<engine::Image>()->picture->file);
    const Rect drawn = hand->CanvasRect(), aim = target->CanvasRect();
    const auto& pose = Guide()->Current();
    const engine::Vec2 tip{drawn.x + drawn.w * pose.fingertip.x, drawn.y + drawn.h * pose.fingertip.y};
    EXPECT_TRUE(aim.Contains(tip)) << "the fingertip on its target";
    EXPECT_LE(std::fabs(tip.x - aim.Center().x), 0.15f * aim.w) << "the finger on the line through the target's centre";
    const double own = Hidden(picture, drawn, aim);
    EXPECT_LE(own, kTargetShare) << "the hand over its target's letter";
    const bool slotTarget = target->GetComponent<ButtonEmptyPrefab>() != nullptr;
    double tiles = 0, slots = 0;
    for (Object* t : VisibleTiles()) {
      if (t != target) tiles = std::max(tiles, Hidden(picture, drawn, t->CanvasRect()));
    }
    for (auto& ref : Row()->ListEmpty) {
      Object* s = ref.Get();
      if (s && s != target && !s->ScaledToZero()) slots = std::max(slots, Hidden(picture, drawn, s->CanvasRect()));
    }
    EXPECT_LE(tiles, kOtherTileShare) << "the hand hides another tile";
    if (slotTarget) {
      EXPECT_LE(slots, kOtherTileShare) << "the hand hides another slot";
    }
    Keep(Key(slotTarget ? "hand over its slot" : "hand over its tile"), own);
    Keep(Key("hand over another tile"), tiles);
    Keep(Key(slotTarget ? "hand over another slot (slot target)" : "hand over a slot (tile target)"), slots);
  }
};

// Across deals of the first word, with a wrong letter on the way: wherever
// the next tile lies, the hand points at it without hiding another.
TEST_P(PlayFeelAudit, TheGuidesHandPointsAtItsTargetAndHidesNoOtherTile) {
  for (int deal = 1; deal <= kDeals; ++deal) {
    SCOPED_TRACE("deal " + std::to_string(deal));
    E().random.Seed(static_cast<uint64_t>(deal));
    Open(0, 0);
    ASSERT_TRUE(Dismiss("ReglasPanel/Card/OkButton"));
    RunSeconds(1);  // the pointing clip ends with the hand at rest
    bool wrongDone = false;
    for (int step = 0; step < 40 && Logic()->CountGuess() == 0; ++step) {
      MeasureHand("step " + std::to_string(step));
      if (step == 1 && !wrongDone) {
        wrongDone = true;
        const std::u16string word = engine::ToUpper(Word());
        size_t open = 0;
        while (open < Row()->ListEmpty.size() && Row()->ListEmpty[open]->GetComponent<ButtonEmptyPrefab>()->cliclLet) ++open;
        Object* wrong = nullptr;
        for (Object* t : VisibleTiles()) {
          auto* pc = t->GetComponent<PrefabComponents>();
          if (!pc->click && open < word.size() && pc->textBut->text != std::u16string(1, word[open])) wrong = t;
        }
        ASSERT_NE(wrong, nullptr);
        ASSERT_TRUE(Tap(wrong));
        RunSeconds(1);
        MeasureHand("a wrong letter");
        ASSERT_TRUE(Tap(Guide()->Target()));  // its slot: the letter goes back
        RunSeconds(1);
        continue;
      }
      ASSERT_TRUE(Tap(Guide()->Target()));
      RunSeconds(1);
    }
    EXPECT_EQ(Logic()->CountGuess(), 1) << "following the hand solves the word";
  }
}

// A level of the pack's twenty photos: each photo (in its frame) at least as
// wide as a tile, each tile 48 dp or more, and the photo block right beside the word
// board, with no empty band between them or beside them.
TEST_P(PlayFeelAudit, PhotosGetTheirDueAndTilesTakeWhatTheRowNeeds) {
  Open(1, 0);
  float cell = 0, photo = 0, tile = 0;
  Rect block{}, board{};
  for (size_t k = 0; k < Root()->FindPath("PhotoGrid")->ChildCount(); ++k) {
    Object* c = Root()->FindPath("PhotoGrid")->GetChild(k);
    cell = std::max(cell, c->CanvasRect().w);
    photo = std::max(photo, c->FindPath("Photo")->CanvasRect().w);
    block = Union(block, c->CanvasRect());
  }
  for (Object* t : VisibleTiles()) {
    tile = std::max(tile, t->CanvasRect().w);
    board = Union(board, t->CanvasRect());
  }
  for (auto& ref : Row()->ListEmpty) board = Union(board, ref->CanvasRect());
  ASSERT_GT(cell, 0);
  ASSERT_GT(tile, 0);
  const float dp = DpPerUnit();
  // A photo as the player sees it: the picture in its frame.
  EXPECT_GE(cell, tile) << "a photo at least as wide as a tile";
  EXPECT_LE(tile, cell) << "no tile larger than the photos";
  EXPECT_GE(tile * dp, kMinTileDp) << "a tile of 48 dp at least";
  const engine::Rect safe = E().GetScreen().SafeRect();
  const float longSide = std::max(safe.w, safe.h);
  float gap = 0, margin = 0;
  if (E().GetScreen().Landscape()) {
    gap = board.x - (block.x + block.w);
    margin = std::max(block.x - safe.x, safe.x + safe.w - (board.x + board.w));
  } else {
    gap = board.y - (block.y + block.h);
    margin = std::max(block.x - safe.x, safe.x + safe.w - (block.x + block.w));
  }
  EXPECT_LE(gap, kEmptyBand * longSide) << "an empty band between the photos and the word board";
  EXPECT_LE(margin, kEmptyBand * longSide) << "an empty band beside the boards";
  Keep(Key("photo cell, canvas"), cell);
  Keep(Key("photo cell, dp"), cell * dp);
  Keep(Key("photo (in its frame), dp"), photo * dp);
  Keep(Key("tile, canvas"), tile);
  Keep(Key("tile, dp"), tile * dp);
  Keep(Key("band between the boards, canvas"), gap);
  Keep(Key("margin beside the boards, canvas"), margin);
  Keep(std::string(GetParam().tablet ? "tablets" : "phones") + ": smallest photo cell, dp", cell * dp, false);
  Keep(std::string(GetParam().tablet ? "tablets" : "phones") + ": largest photo cell, dp", cell * dp, true);
}

// Every solved photo's mark sits in one of its corners and covers at most a
// quarter of it; the zoom of a solved photo shows the picture whole.
TEST_P(PlayFeelAudit, TheSolvedMarkCoversAQuarterOfItsPhotoAtMostAndTheZoomShowsItWhole) {
  Open(1, 0);
  ReopenWithSolved({0, 3, 7, 12});
  int marks = 0;
  for (auto& ref : Board()->imageObj) {
    auto* ic = ref->GetComponent<ImageComponents>();
    if (!ic->imSolved->GameObject()->ActiveInHierarchy()) continue;
    ++marks;
    const Rect mark = ic->imSolved->GameObject()->CanvasRect(), photo = ic->image->GameObject()->CanvasRect();
    const double share = Area(Intersection(mark, photo)) / Area(photo);
    EXPECT_LE(share, kMarkShare);
    // In a corner: inside one quarter of the photo.
    const engine::Vec2 mid = photo.Center();
    const bool left = mark.x + mark.w <= mid.x + 0.5f, right = mark.x >= mid.x - 0.5f;
    const bool top = mark.y + mark.h <= mid.y + 0.5f, bottom = mark.y >= mid.y - 0.5f;
    EXPECT_TRUE((left || right) && (top || bottom)) << "the mark in a corner of its photo";
    Keep(Key("solved mark's share of its photo"), share);
  }
  EXPECT_EQ(marks, 4);

  Object* solved = nullptr;
  for (auto& ref : Board()->imageObj) {
    if (ref->GetComponent<ImageComponents>()->index == 3) solved = ref->GetComponent<ImageComponents>()->image->GameObject();
  }
  ASSERT_TRUE(Tap(solved));
  RunSeconds(1.5);
  Object* big = Root()->FindPath("BigImagePanel/BigImage");
  ASSERT_TRUE(big->ActiveInHierarchy());
  const Rect shown = big->CanvasRect();
  EXPECT_TRUE(Intersection(shown, E().GetScreen().LayoutRect()).w == shown.w &&
              Intersection(shown, E().GetScreen().LayoutRect()).h == shown.h)
      << "the zoomed photo on the screen";
  EXPECT_FLOAT_EQ(big->GetComponent<engine::Image>()->color.a, 1.0f) << "not dimmed as on the board";
  // Nothing is drawn over it but its own outline and picture.
  bool after = false;
  E().VisitDrawOrder([&](Object& o) {
    if (&o == big) after = true;
    if (!after || &o == big) return;
    for (Object* p = &o; p; p = p->Parent()) {
      if (p == big) return;
    }
    const bool drawn = o.GetComponent<engine::Image>() || o.GetComponent<engine::Text>();
    if (drawn && o.LossyScale().x != 0 && Area(Intersection(o.CanvasRect(), shown)) > 0) {
      ADD_FAILURE() << o.Name() << " is drawn over the zoomed solved photo";
    }
  });
}

INSTANTIATE_TEST_SUITE_P(Screens, PlayFeelAudit, ::testing::ValuesIn(kAuditShapes),
                         [](const auto& param) { return std::string(param.param.name); });

// Tablets show the photos larger than any phone does.
class PlayFeelAcrossShapes : public PlayHarness {};

TEST_F(PlayFeelAcrossShapes, TabletsShowThePhotosLargerThanPhones) {
  E().resources.SetRoot(PW_PACK_DIR);
  float phones = 0, tablets = 1e9f;
  for (const ScreenShape& shape : kAuditShapes) {
    E().SetScreenSize(shape.width, shape.height);
    E().SetSafeArea(shape.insets);
    Open(1, 0);
    const float cell = Root()->FindPath("PhotoGrid")->GetChild(0)->CanvasRect().w;
    const float dp = cell * shape.width / E().GetScreen().CanvasSize().x / shape.pxPerDp;
    if (shape.tablet) {
      tablets = std::min(tablets, dp);
    } else {
      phones = std::max(phones, dp);
    }
  }
  std::printf("  largest phone photo cell %.1f dp, smallest tablet photo cell %.1f dp\n", phones, tablets);
  EXPECT_GT(tablets, phones);
}

// Each picture of the pack, as the photo cell (and the level select's cell)
// draws it: the outer pixels of the drawn shape (the picture and the outline
// drawn around it) against the card, at the outline's thinnest (the largest cell).
class PackPictures : public testing_support::EngineFixture {};

TEST_F(PackPictures, EveryPictureStandsOutFromItsCard) {
  Object* made = E().Instantiate(scenes::PhotoCellTemplate(scenekit::GameAssets{PW_ASSETS_DIR}), Root());
  ASSERT_NE(made, nullptr);
  auto* ic = made->GetComponent<ImageComponents>();
  ASSERT_NE(ic, nullptr);
  const Color card = ic->GameObject()->FindPath("Backdrop")->GetComponent<engine::Image>()->color;
  ASSERT_FALSE(ic->outline.empty()) << "the cell outlines its picture";
  const Color ink = ic->outlineColor;
  std::vector<engine::Vec2> shifts;
  for (engine::Image* o : ic->outline) shifts.push_back(o->GameObject()->Rect().anchoredPosition);

  // The level select draws each level's first picture on the same card with the same outline, no thinner.
  Object* levelCell = E().Instantiate(scenes::LevelCellTemplate(scenekit::GameAssets{PW_ASSETS_DIR}), Root());
  ASSERT_NE(levelCell, nullptr);
  EXPECT_EQ(levelCell->FindPath("Backdrop")->GetComponent<engine::Image>()->color, card);
  const auto& thumbOutline = levelCell->GetComponent<LevelPrefabComponent>()->outline;
  ASSERT_EQ(thumbOutline.size(), shifts.size());
  for (size_t k = 0; k < shifts.size(); ++k) {
    EXPECT_EQ(thumbOutline[k]->color, ink);
    EXPECT_EQ(thumbOutline[k]->GameObject()->Rect().anchoredPosition, shifts[k]) << "the thumbnail is smaller: as thick at least";
  }

  struct Figure {
    std::string name;
    double bare, outlined;
  };
  std::vector<Figure> figures;
  for (const auto& level : std::filesystem::directory_iterator(PW_PACK_DIR)) {
    const auto folder = level.path() / "image";
    if (!std::filesystem::is_directory(folder)) continue;
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
      if (file.path().extension() != ".png") continue;
      frontend::RgbaImage pic;
      std::string error;
      ASSERT_TRUE(frontend::ReadPng(file.path(), pic, error)) << error;
      const float scale = static_cast<float>(pic.width) / scenes::kLargestPhotoCell;
      auto at = [&](int x, int y) -> Color {
        if (x < 0 || y < 0 || x >= pic.width || y >= pic.height) return {0, 0, 0, 0};
        const uint8_t* p = &pic.pixels[(static_cast<size_t>(y) * static_cast<size_t>(pic.width) + static_cast<size_t>(x)) * 4];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
      };
      // What the cell shows at each pixel around and in the picture (the card,
      // the outline's silhouettes, the picture) and how much of it is the drawn
      // shape rather than the card, once without the outline and once with it.
      constexpr int kPad = 8;
      const int w = pic.width + 2 * kPad, h = pic.height + 2 * kPad;
      std::vector<double> bare, outlined;
      for (bool withOutline : {false, true}) {
        std::vector<Color> color(static_cast<size_t>(w) * static_cast<size_t>(h));
        std::vector<float> cover(color.size());
        for (int y = 0; y < h; ++y) {
          for (int x = 0; x < w; ++x) {
            const int px = x - kPad, py = y - kPad;
            Color c = card;
            float clear = 1;
            if (withOutline) {
              for (engine::Vec2 d : shifts) {
                const float a = ink.a * at(px - static_cast<int>(std::lround(d.x * scale)), py - static_cast<int>(std::lround(d.y * scale))).a;
                c = Over({ink.r, ink.g, ink.b, a}, c);
                clear *= 1 - a;
              }
            }
            const Color p = at(px, py);
            const size_t k = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
            color[k] = Over(p, c);
            cover[k] = 1 - clear * (1 - p.a);
          }
        }
        // The drawn shape's outer pixels: mostly the shape, next to one mostly of the card.
        auto& out = withOutline ? outlined : bare;
        for (int y = 1; y + 1 < h; ++y) {
          for (int x = 1; x + 1 < w; ++x) {
            const size_t k = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
            if (cover[k] < 0.5f) continue;
            const size_t row = static_cast<size_t>(w);
            if (cover[k - 1] < 0.5f || cover[k + 1] < 0.5f || cover[k - row] < 0.5f || cover[k + row] < 0.5f) {
              out.push_back(Contrast(color[k], card));
            }
          }
        }
      }
      ASSERT_FALSE(bare.empty()) << file.path();
      auto low = [](std::vector<double>& v) {
        std::sort(v.begin(), v.end());
        return v[static_cast<size_t>(static_cast<double>(v.size() - 1) * kOutlineSlack)];
      };
      figures.push_back({level.path().filename().string() + "/" + file.path().filename().string(), low(bare), low(outlined)});
    }
  }
  ASSERT_GE(figures.size(), 20u) << "the pack's pictures";
  auto byBare = std::min_element(figures.begin(), figures.end(), [](auto& a, auto& b) { return a.bare < b.bare; });
  auto byOutlined =
      std::min_element(figures.begin(), figures.end(), [](auto& a, auto& b) { return a.outlined < b.outlined; });
  std::printf("  %zu pictures; lowest contrast of the outer pixels with the card alone %.2f:1 (%s), "
              "with the outline %.2f:1 (%s)\n",
              figures.size(), byBare->bare, byBare->name.c_str(), byOutlined->outlined, byOutlined->name.c_str());
  for (const Figure& f : figures) {
    EXPECT_GE(f.outlined, kPictureContrast) << f.name << " fades into its card";
  }
}
