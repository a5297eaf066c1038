// The photo board in the real play scene: the intro's timing, choosing a photo, the zoom.
#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>

#include "PlayHarness.h"
#include "photos/CreateButtonWithImage.h"
#include "photos/ImageComponents.h"
#include "hints/HintLogic.h"

#include <engine/Unicode.h>
#include <script/SceneDump.h>

using engine::Object;

class PhotoBoardTest : public PlayHarness {
 protected:
  CreateButtonWithImage* Board() { return Root()->FindPath("PlayController")->GetComponent<CreateButtonWithImage>(); }
  std::vector<Object*> Cells() {
    std::vector<Object*> out;
    for (auto& r : Board()->imageObj) out.push_back(r.Get());
    return out;
  }
  ImageComponents* Cell(int word) { return Cells()[static_cast<size_t>(word)]->GetComponent<ImageComponents>(); }
  int Highlighted() {
    int found = -1, count = 0;
    for (Object* c : Cells()) {
      if (c->GetComponent<ImageComponents>()->click) {
        found = c->GetComponent<ImageComponents>()->index;
        ++count;
      }
    }
    return count == 1 ? found : (count == 0 ? -1 : -2);
  }
  bool TapPhoto(int word) { return Tap(Cell(word)->image->GameObject()); }
  Object* Zoom() { return Root()->FindPath("BigImagePanel"); }
  Object* BigImage() { return Root()->FindPath("BigImagePanel/BigImage"); }
  Object* RestMark() { return Root()->FindPath("BigImagePanel/BigImagePosition"); }
};

struct IntroCase {
  int level;
  int solved;  // words marked solved in the save file before the scene opens
};

class IntroTest : public PhotoBoardTest, public ::testing::WithParamInterface<IntroCase> {};

TEST_P(IntroTest, PhotosAppearOneByOneThenTheHighlightThenTheMarksThenTheBlockerGoes) {
  const auto [level, solved] = GetParam();
  // The first opening creates the word entries; the second opens with `solved` of them solved.
  Open(level);
  E().log.Clear();
  std::vector<int> words(static_cast<size_t>(solved));
  std::iota(words.begin(), words.end(), 0);
  ReopenWithSolved(words, /*waitForIntro=*/false);
  RunFrames(1);  // the scene's first frame: it loads the level and starts the intro
  const double opened = E().time.time;
  const int photos = static_cast<int>(Pool()->imageingame.size());
  ASSERT_GT(photos, 0);
  ASSERT_EQ(photos, static_cast<int>(Pool()->textingame.size()));

  double highlightAt = -1, blockerGoneAt = -1;
  std::vector<double> shownAt(static_cast<size_t>(photos), -1);
  Object* blocker = Root()->FindPath("TouchBlocker");
  bool tapBeforeBlockerWorked = false;
  while (E().time.time < opened + photos * 0.07 + solved * 0.1 + 2) {
    if (blockerGoneAt < 0 && E().time.time > opened + 0.5) {
      // Keep tapping a tile while the blocker is up.
      E().input.PushTap(VisibleTiles().front()->CanvasRect().Center());
    }
    RunFrames(1);
    const double now = E().time.time;
    for (int k = 0; k < photos; ++k) {
      if (shownAt[static_cast<size_t>(k)] < 0 && Cell(k)->image->color.a > 0) shownAt[static_cast<size_t>(k)] = now;
    }
    if (highlightAt < 0 && Highlighted() >= 0) highlightAt = now;
    if (blockerGoneAt < 0 && !blocker->ActiveSelf()) {
      blockerGoneAt = now;
      tapBeforeBlockerWorked = Translation::lettersinWord > 0;
    }
  }
  // Photo k shows (k + 1) x 0.07 s after the opening, on the first frame at or after it.
  std::sort(shownAt.begin(), shownAt.end());
  for (int k = 0; k < photos; ++k) {
    EXPECT_NEAR(shownAt[static_cast<size_t>(k)], opened + (k + 1) * 0.07, kStep + 1e-6) << "photo " << k;
  }
  EXPECT_NEAR(highlightAt, opened + photos * 0.07, kStep + 1e-6) << "the highlight comes with the last photo";
  EXPECT_EQ(Highlighted(), Current());
  EXPECT_NEAR(blockerGoneAt, opened + photos * 0.07 + solved * 0.1 + 1, kStep + 1e-6);
  EXPECT_FALSE(tapBeforeBlockerWorked) << "taps before the blocker goes do nothing";
  for (int k = 0; k < photos; ++k) EXPECT_EQ(Cell(k)->imSolved->GameObject()->ActiveSelf(), k < solved);
}

INSTANTIATE_TEST_SUITE_P(Levels, IntroTest, ::testing::Values(IntroCase{1, 0}, IntroCase{2, 3}));

TEST_F(PhotoBoardTest, TappingAnotherPhotoMakesItsWordCurrentFramesItGreenAndZoomsIt) {
  Open(1);
  const int before = Current();
  const int other = before == 0 ? 1 : 0;
  ASSERT_TRUE(TapPhoto(other));
  EXPECT_EQ(Current(), other);
  EXPECT_EQ(Highlighted(), other);
  EXPECT_EQ(Cells()[static_cast<size_t>(other)]->GetComponent<engine::Image>()->color, engine::Color::Green());
  EXPECT_EQ(Cells()[static_cast<size_t>(before)]->GetComponent<engine::Image>()->color, engine::Color::White());
  EXPECT_EQ(Row()->ListEmpty.size(), Word().size()) << "the row is rebuilt for the new word";
  EXPECT_TRUE(Zoom()->ActiveSelf());
  EXPECT_EQ(Board()->bigimage->picture, Cell(other)->image->picture);
  // The zoomed photo travels to its rest mark at 5 units per second and stops there.
  const float distance = (RestMark()->WorldPosition() - Cells()[static_cast<size_t>(other)]->WorldPosition()).Length();
  RunSeconds(distance / 5 + 0.1);
  EXPECT_FALSE(Board()->click);
  EXPECT_NEAR((BigImage()->WorldPosition() - RestMark()->WorldPosition()).Length(), 0, 1e-4);
}

TEST_F(PhotoBoardTest, TappingTheCurrentPhotoOnlyZooms) {
  Open(1);
  auto tiles = Pool()->Tiles();
  ASSERT_TRUE(TapPhoto(Current()));
  EXPECT_EQ(Pool()->Tiles(), tiles) << "the same tiles stay";
  EXPECT_TRUE(Zoom()->ActiveSelf());
  EXPECT_TRUE(Board()->click);
}

TEST_F(PhotoBoardTest, ClosingWhileOpeningRunsBothMotionsThenTheOpenOneCarriesOn) {
  Open(1);
  Object* cell = Cells()[static_cast<size_t>(Current())];
  ASSERT_TRUE(TapPhoto(Current()));
  RunFrames(12);
  ASSERT_TRUE(Board()->click) << "still opening";
  ASSERT_TRUE(Tap(BigImage()));
  EXPECT_TRUE(Board()->click2);
  // Both motions run in each frame: the photo, on the line from its cell to
  // the rest mark, nears the cell at the net speed 15 - 5.
  const double netStep = (CreateButtonWithImage::kZoomOutSpeed - CreateButtonWithImage::kZoomInSpeed) * kStep;
  auto toCell = [&] { return (BigImage()->WorldPosition() - cell->WorldPosition()).Length(); };
  int bothFrames = 0;
  for (int frame = 0; Board()->click2 && frame < 600; ++frame) {
    const bool both = Board()->click;
    const double before = toCell();
    RunFrames(1);
    if (!both || !Board()->click2) continue;  // not both, or the close arrived within this frame
    EXPECT_NEAR(before - toCell(), netStep, 1e-3) << "frame " << frame;
    ++bothFrames;
  }
  EXPECT_GT(bothFrames, 0) << "both motions ran in the same frames";
  EXPECT_FALSE(Board()->click2);
  // It arrives at the cell, then only the open motion is left.
  EXPECT_TRUE(Board()->click);
  RunSeconds(2);
  EXPECT_FALSE(Board()->click);
  EXPECT_FALSE(Zoom()->ActiveSelf()) << "the close clip left the panel hidden";
}

TEST_F(PhotoBoardTest, ALevelWithFewerPhotosThanWordsStillPlays) {
  // A copy of level 1 with its last photo missing.
  namespace fs = std::filesystem;
  fs::path res = dataDir.Path() / "res";
  fs::create_directories(res);
  fs::copy(testing_support::FixturesDir() / "resources" / "Level_1", res / "Level_1", fs::copy_options::recursive);
  std::vector<fs::path> images;
  for (auto& e : fs::directory_iterator(res / "Level_1" / "image")) images.push_back(e.path());
  std::sort(images.begin(), images.end(), [](const fs::path& a, const fs::path& b) {
    return engine::NaturalLess(a.stem().string(), b.stem().string());
  });
  fs::remove(images.back());
  E().resources.SetRoot(res);
  Open(1);
  const int words = static_cast<int>(Pool()->textingame.size());
  EXPECT_EQ(static_cast<int>(Cells().size()), words - 1);
  Logic()->WordIsFinded(words - 1, nullptr);
  SolveCurrent();
  EXPECT_EQ(Saved().saveInt[0][words - 1], 0) << "the word without a photo is played";
}

// A solved photo can never pay again: a tap zooms it with its answer, and the
// current word, its tiles, the frame and the coins stay as they were.
TEST_F(PhotoBoardTest, ASolvedPhotoZoomsWithItsAnswerAndLeavesTheCurrentWordAndCoinsAlone) {
  Open(1);
  const int solved = Current();
  const std::u16string answer = engine::ToUpper(Word());
  SolveCurrent();
  ASSERT_TRUE(TapPath("LevelComletedPanel/Card/NextButton"));
  RunSeconds(0.5);
  const int current = Current();
  ASSERT_NE(current, solved);
  const int coins = Coins();
  auto tiles = Pool()->Tiles();
  ASSERT_TRUE(TapPhoto(solved));
  EXPECT_EQ(Current(), current);
  EXPECT_EQ(Pool()->Tiles(), tiles) << "the current word's tiles stay";
  EXPECT_EQ(Highlighted(), current) << "the frame stays on the current word";
  EXPECT_TRUE(Zoom()->ActiveSelf());
  EXPECT_EQ(Board()->bigimage->picture, Cell(solved)->image->picture);
  ASSERT_TRUE(Board()->bigAnswer->GameObject()->ActiveSelf());
  EXPECT_EQ(Board()->bigAnswer->text, answer);

  // The paid hint now goes to the open word, never to the solved one.
  RunSeconds(1);
  ASSERT_TRUE(Tap(Zoom()));
  RunSeconds(1);
  Root()->FindPath("PlayController")->GetComponent<HintLogic>()->SmallHint(false);
  EXPECT_EQ(Coins(), coins - Translation::ForLevel(Translation::smallcoi));
  EXPECT_EQ(Saved().randomhint[0][solved], u"") << "nothing was bought for the solved word";
  EXPECT_NE(Saved().randomhint[0][current], u"");

  // An open photo shows no answer in its zoom.
  ASSERT_TRUE(TapPhoto(current));
  EXPECT_FALSE(Board()->bigAnswer->GameObject()->ActiveSelf());
}

// How a cell looks: every part that draws (shown, not fully transparent),
// with its path, scale and colour.
std::string Look(Object& o, const std::string& path = "") {
  if (!o.ActiveInHierarchy()) return "";
  std::string s;
  const engine::Color* color = nullptr;
  if (auto* image = o.GetComponent<engine::Image>()) color = &image->color;
  if (auto* text = o.GetComponent<engine::Text>()) color = &text->color;
  if (color && color->a > 0) {
    const engine::Vec3 scale = o.LocalScale();
    s += path + " scale " + std::to_string(scale.x) + "," + std::to_string(scale.y) + " rgba " +
         std::to_string(color->r) + "," + std::to_string(color->g) + "," + std::to_string(color->b) + "," +
         std::to_string(color->a) + "\n";
  }
  for (size_t i = 0; i < o.ChildCount(); ++i) {
    Object* child = o.GetChild(i);
    s += Look(*child, path + "/" + child->Name());
  }
  return s;
}

// A photo solved since the level opened and one solved before it (restored by
// the intro) end in the same look: the clip of each path ends where the other's does.
TEST_F(PhotoBoardTest, APhotoSolvedNowLooksLikeOneSolvedBefore) {
  Open(1);
  const int solved = Current();
  SolveCurrent();
  ASSERT_TRUE(TapPath("LevelComletedPanel/Card/NextButton"));
  RunSeconds(1);
  ASSERT_NE(Current(), solved);
  const std::string solvedNow = Look(*Cells()[static_cast<size_t>(solved)]);

  ReopenWithSolved({solved});
  ASSERT_NE(Current(), solved);
  ASSERT_TRUE(Cell(solved)->imSolved->GameObject()->ActiveSelf());
  EXPECT_EQ(Look(*Cells()[static_cast<size_t>(solved)]), solvedNow);
}

// An object's rectangle in a scene dump, {x, y, w, h}; empty when it is not shown.
std::vector<float> DumpedRect(const script::Json& dump, const std::string& path) {
  for (const auto& o : dump["objects"]) {
    if (o["path"] == path) return o["rect"].get<std::vector<float>>();
  }
  return {};
}

// An open zoom turned to landscape is laid out again: the photo rests on the
// new rest mark inside the new canvas, and closing flies it back to its
// cell's new place, not to where the cell was before the rotation.
TEST_F(PhotoBoardTest, AnOpenZoomFollowsARotationAndClosesToItsCellsNewPlace) {
  Open(1);
  const int word = Current();
  ASSERT_TRUE(TapPhoto(word));
  RunSeconds(1);
  ASSERT_FALSE(Board()->click) << "the zoom is open";
  const engine::Vec2 cellBefore = Cells()[static_cast<size_t>(word)]->WorldPosition();

  E().SetScreenSize(1920, 1080);
  RunFrames(1);
  const script::Json dump = script::DumpScene(E(), script::DumpRegistry::WithEngineWidgets());
  ASSERT_EQ(dump["canvas"]["height"], 1080);
  const std::vector<float> photo = DumpedRect(dump, "BigImagePanel/BigImage");
  const std::vector<float> rest = DumpedRect(dump, "BigImagePanel/BigImagePosition");
  ASSERT_EQ(photo.size(), 4u) << "the zoom stays open";
  ASSERT_EQ(rest.size(), 4u);
  EXPECT_GE(photo[1], 0) << "inside the canvas";
  EXPECT_LE(photo[1] + photo[3], 1080);
  EXPECT_GE(photo[0], 0);
  EXPECT_LE(photo[0] + photo[2], 1920);
  EXPECT_NEAR(photo[0] + photo[2] / 2, rest[0] + rest[2] / 2, 1) << "centred on its rest mark";
  EXPECT_NEAR(photo[1] + photo[3] / 2, rest[1] + rest[3] / 2, 1);
  const engine::Rect banner = E().GetScreen().SafeRect();
  EXPECT_LE(photo[1] + photo[3], banner.y + banner.h - scenekit::kBannerStripHeight + 1) << "over the banner's strip";

  Object* cell = Cells()[static_cast<size_t>(word)];
  ASSERT_GT((cell->WorldPosition() - cellBefore).Length(), 0.5f) << "the rotation moved the cell";
  ASSERT_TRUE(Tap(BigImage()));
  RunSeconds(1.5);
  EXPECT_FALSE(Board()->click2) << "the close motion arrived";
  EXPECT_LT((BigImage()->WorldPosition() - cell->WorldPosition()).Length(), 0.01f) << "at the cell's new place";
}

TEST_F(PhotoBoardTest, ATapAnywhereOnTheZoomPanelClosesIt) {
  Open(1);
  ASSERT_TRUE(TapPhoto(Current()));
  RunSeconds(1);
  // A corner of the panel, far from the zoomed photo.
  E().input.PushTap({20, 20});
  RunFrames(1);
  EXPECT_TRUE(Board()->click2) << "the close motion runs";
  RunSeconds(1);
  EXPECT_FALSE(Zoom()->ActiveSelf());
}

TEST_F(PhotoBoardTest, TheCurrentPhotoHasAThickFrameNotOnlyAGreenOne) {
  Open(1);
  for (Object* c : Cells()) {
    auto* ic = c->GetComponent<ImageComponents>();
    ASSERT_TRUE(ic->currentRing);
    EXPECT_EQ(ic->currentRing->ActiveSelf(), ic->index == Current()) << ic->index;
  }
  Object* ring = Cell(Current())->currentRing;
  Object* cell = Cells()[static_cast<size_t>(Current())];
  EXPECT_GT(ring->CanvasRect().w, cell->CanvasRect().w) << "the ring reaches past the white frames";
}

// A level with more photos than the scene's grid was drawn for: the cells
// shrink so the whole board stays inside its area (over neither the answer row
// nor the tiles) and every photo can still be tapped.
class CrowdedBoardTest : public PhotoBoardTest, public ::testing::WithParamInterface<int> {
 protected:
  // Level 1 (past the rules dialog of the first level) of a fresh resource
  // root with `photos` words and photos, copied round from fixture level 2.
  void OpenWith(int photos) {
    namespace fs = std::filesystem;
    const fs::path from = testing_support::FixturesDir() / "resources" / "Level_2";
    const fs::path to = dataDir.Path() / "res" / "Level_1";
    fs::create_directories(to / "text");
    fs::create_directories(to / "image");
    for (int k = 0; k < photos; ++k) {
      const std::string source = std::to_string(k % 12);
      fs::copy_file(from / "text" / (source + ".txt"), to / "text" / (std::to_string(k) + ".txt"));
      fs::copy_file(from / "image" / (source + ".png"), to / "image" / (std::to_string(k) + ".png"));
    }
    E().resources.SetRoot(dataDir.Path() / "res");
    Open(1);
    RunSeconds(photos * 0.07);
  }
};

TEST_P(CrowdedBoardTest, EveryCellFitsInsideTheBoardAndCanBeTapped) {
  const int photos = GetParam();
  OpenWith(photos);
  ASSERT_EQ(static_cast<int>(Cells().size()), photos);
  const engine::Rect board = Root()->FindPath("PhotoGrid")->CanvasRect();
  const engine::Rect row = Root()->FindPath("AcceptAnswer/AnswerRow")->CanvasRect();
  const engine::Rect pool = Root()->FindPath("TilePool")->CanvasRect();
  float side = 0;
  for (Object* cell : Cells()) {
    const engine::Rect r = cell->CanvasRect();
    side = r.w;
    EXPECT_GE(r.x, board.x - 0.5f);
    EXPECT_GE(r.y, board.y - 0.5f);
    EXPECT_LE(r.x + r.w, board.x + board.w + 0.5f);
    EXPECT_LE(r.y + r.h, board.y + board.h + 0.5f) << "cell " << cell->GetComponent<ImageComponents>()->index;
    EXPECT_LE(r.y + r.h, row.y) << "over the answer row";
    EXPECT_LE(r.y + r.h, pool.y) << "over the tiles";
  }
  // Shrunk, but no more than it must: the cells still take a fair share of the board.
  EXPECT_GE(side * side * photos, 0.5f * board.w * board.h) << "cells of " << side;
  // The last photo, wherever the shuffle put it, takes its own tap.
  const int last = photos - 1;
  if (Current() != last) {
    ASSERT_TRUE(TapPhoto(last));
    EXPECT_EQ(Current(), last);
  }
}

INSTANTIATE_TEST_SUITE_P(Counts, CrowdedBoardTest, ::testing::Values(21, 40, 80));

TEST(FitGrid, KeepsTheScenesShapeWhenTheCellsFitAndShrinksEvenlyWhenNot) {
  const CreateButtonWithImage::GridShape design{5, {180, 180}, {12, 12}};
  const engine::Vec2 area{1040, 760};
  struct Case {
    int count;
    int columns;
    float cell;
    float spacing;
  };
  // 20 fill the scene's four rows of five; 21 need a fifth row, which does
  // not fit, so six columns of smaller cells; 1 keeps the size.
  for (const Case& c : {Case{1, 5, 180, 12}, Case{20, 5, 180, 12}, Case{21, 6, 164, 10}, Case{80, 10, 89, 5}}) {
    const auto shape = CreateButtonWithImage::FitGrid(c.count, area, design);
    EXPECT_EQ(shape.columns, c.columns) << c.count;
    EXPECT_EQ(shape.cell.x, c.cell) << c.count;
    EXPECT_EQ(shape.cell.y, c.cell) << c.count;
    EXPECT_EQ(shape.spacing.x, c.spacing) << c.count;
  }
}
