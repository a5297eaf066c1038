// The level select scene: one cell per level, only the level in progress opens, marks and sliders by progress.
#include <gtest/gtest.h>

#include <algorithm>

#include <engine/ScrollView.h>

#include "EngineFixture.h"
#include "menus/LevelBuild.h"
#include "menus/LevelGreeting.h"
#include "menus/LevelPrefabComponent.h"
#include "progress/SaveValue.h"
#include "scenes/LevelSelectScene.h"
#include "scenes/PlayScene.h"
#include "scenes/Scenes.h"
#include "state/Translation.h"

using engine::Object;

namespace {

// The fixtures' word counts of Level_0 to Level_3 (in every language).
constexpr int kFixtureWords[] = {4, 5, 12, 5};

// A snapshot of one cell's visible state, taken by Read. The defaulted comparison covers each
// field, so the rotation test can compare whole vectors of cells before and after a resize.
struct Cell {
  bool opens;
  bool check;
  bool lock;
  float value;
  float max;
  // True only when the fill's colour is fully transparent; the fill's object may still be active.
  bool fillHidden;
  friend bool operator==(const Cell&, const Cell&) = default;
};

}  // namespace

class LevelSelectTest : public testing_support::EngineFixture {
 protected:
  ~LevelSelectTest() override {
    eng.reset();
    Translation::languageindex = 0;
    Translation::LevelIndex = 0;
  }
  // Saves `reached` completed levels and `solved` of `words` solved in the
  // level in progress, then opens a level select of `levels` cells.
  void Open(int levels, int reached, int solved = 0, int words = 0, int language = 0) {
    Translation::languageindex = language;
    SaveValue record(E());
    record.lanindex = language;
    const auto l = static_cast<size_t>(language);
    record.progress_ended_levels[l] = reached;
    for (int w = 0; w < words; ++w) record.saveInt[l].Add(w < solved ? 0 : -1);
    record.ValueSave();
    const scenekit::GameAssets assets{std::filesystem::path(PW_ASSETS_DIR)};
    E().scenes.Register(scenes::kPlayScene, "play", [](Object&) {});
    OpenScene(scenes::kLevelSelectScene,
              [assets, levels](Object& root) { scenes::BuildLevelSelectScene(root, assets, levels); });
    RunFrames(1);  // LevelBuild builds the cells as it starts
  }
  // A cell that does not open answers a tap with a click and a shake, and the scene stays.
  void ExpectNudgeOnly(Object* cell) {
    const size_t sounds = E().audio.played.size();
    const int level = Translation::LevelIndex;
    EXPECT_TRUE(Tap(cell)) << "the tap is taken, not lost";
    EXPECT_TRUE(cell->GetComponent<engine::Animation>()->IsPlaying("LevelCell_shake"));
    ASSERT_EQ(E().audio.played.size(), sounds + 1);
    EXPECT_EQ(E().audio.played.back(), "click");
    RunFrames(1);
    EXPECT_EQ(E().scenes.ActiveSceneIndex(), scenes::kLevelSelectScene);
    EXPECT_EQ(Translation::LevelIndex, level);
  }
  std::vector<Object*> Cells() {
    Object* grid = Root()->FindPath("LevelGrid");
    std::vector<Object*> out;
    for (size_t k = 0; k < grid->ChildCount(); ++k) out.push_back(grid->GetChild(k));
    return out;
  }
  engine::ScrollView* View() { return Root()->FindPath("LevelGrid")->GetComponent<engine::ScrollView>(); }
  static Cell Read(Object* cell) {
    auto* p = cell->GetComponent<LevelPrefabComponent>();
    return {cell->GetComponentInChildren<engine::Button>()->interactable,
            p->check->GameObject()->ActiveSelf(),
            p->lockIm->GameObject()->ActiveSelf(),
            p->slider->value,
            p->slider->maxValue,
            p->sliderFill->color.a == 0};
  }
};

TEST_F(LevelSelectTest, FreshProgressOpensOnlyTheFirstLevel) {
  Open(15, 0);
  const auto cells = Cells();
  ASSERT_EQ(cells.size(), 15u);
  const Cell first = Read(cells[0]);
  EXPECT_TRUE(first.opens);
  EXPECT_FALSE(first.check);
  EXPECT_FALSE(first.lock);
  EXPECT_EQ(first.value, 0);
  for (size_t k = 1; k < cells.size(); ++k) {
    const Cell c = Read(cells[k]);
    EXPECT_FALSE(c.opens) << k;
    EXPECT_TRUE(c.lock) << k;
    EXPECT_FALSE(c.check) << k;
    // An empty bar is hidden through its colour, not just by a value of 0.
    EXPECT_TRUE(c.fillHidden) << k;
  }
}

TEST_F(LevelSelectTest, CompletedLevelsAreCheckedAndFullTheCurrentOneShowsItsSolvedWords) {
  // Three completed levels put the level at index 3 in progress, with 2 of its 5 words solved.
  Open(15, 3, 2, kFixtureWords[3]);
  const auto cells = Cells();
  for (size_t k = 0; k < 3; ++k) {
    const Cell c = Read(cells[k]);
    EXPECT_TRUE(c.check && !c.lock && !c.opens) << k;
    // The save lists only the 5 words of the level in progress, so a completed cell's maximum,
    // such as 12 for index 2, has to come from the level itself.
    EXPECT_EQ(c.max, kFixtureWords[k]) << k << ": the slider counts the level's own words";
    EXPECT_EQ(c.value, kFixtureWords[k]) << k;
    EXPECT_FALSE(c.fillHidden) << k;
  }
  const Cell current = Read(cells[3]);
  EXPECT_TRUE(current.opens);
  EXPECT_FALSE(current.check || current.lock);
  EXPECT_EQ(current.value, 2);
  EXPECT_EQ(current.max, kFixtureWords[3]);
  for (size_t k = 4; k < cells.size(); ++k) EXPECT_TRUE(Read(cells[k]).lock) << k;
}

// Entries past the level's words (lists written for a longer level) are not its words.
TEST_F(LevelSelectTest, TheCurrentCellCountsOnlyTheLevelsOwnWords) {
  // Writes 8 entries, 7 of them solved, for a level of 5 words. Only the first 5 count, so the bar
  // reads 5 of 5 and not 7.
  Open(15, 3, 7, kFixtureWords[3] + 3);
  const Cell current = Read(Cells()[3]);
  EXPECT_EQ(current.value, kFixtureWords[3]);
  EXPECT_EQ(current.max, kFixtureWords[3]);
}

TEST_F(LevelSelectTest, WithEveryLevelCompletedNoCellOpensAndEveryBarIsFull) {
  // With 30 of 30 completed, the next level would be index 30, which has no cell.
  Open(30, 30);
  const auto cells = Cells();
  ASSERT_EQ(cells.size(), 30u);
  for (size_t k = 0; k < cells.size(); ++k) {
    const Cell c = Read(cells[k]);
    EXPECT_TRUE(c.check && !c.opens) << k;
    // Word counts are known only for the four fixture levels; for the rest just the full bar is
    // checked, through its fraction.
    if (k < std::size(kFixtureWords)) {
      EXPECT_EQ(c.max, kFixtureWords[k]) << k;
    }
    EXPECT_EQ(cells[k]->GetComponent<LevelPrefabComponent>()->slider->Fraction(), 1) << k;
  }
  ExpectNudgeOnly(cells[29]);
}

TEST_F(LevelSelectTest, ColoursRepeatLabelsCountFromOneAndThumbnailsComeFromEachLevelsFolder) {
  // Seven cells are enough to show the five colours starting over at index 5, and language 2
  // selects the Russian texts.
  Open(7, 0, 0, 0, 2);
  EXPECT_EQ(Root()->FindPath("Title")->GetComponent<engine::Text>()->text, u"выбери уровень");
  const auto cells = Cells();
  const size_t colours[] = {0, 1, 2, 3, 4, 0, 1};
  for (size_t k = 0; k < cells.size(); ++k) {
    EXPECT_EQ(cells[k]->GetComponent<engine::Image>()->color, Translation::levelCol[colours[k]]) << k;
  }
  auto* first = cells[0]->GetComponent<LevelPrefabComponent>();
  EXPECT_EQ(first->levelText->text, u"уровень 1");
  ASSERT_TRUE(first->fullImage->picture);
  // The picture lies in a subfolder of the level's folder, hence the two steps up.
  EXPECT_EQ(first->fullImage->picture->file.parent_path().parent_path().filename(), "Level_0");
  EXPECT_EQ(first->fullImage->picture->file.stem(), "1");
  EXPECT_FALSE(cells[5]->GetComponent<LevelPrefabComponent>()->fullImage->picture) << "the fixtures have no Level_5";
}

TEST_F(LevelSelectTest, TappingTheLevelInProgressOpensThePlaySceneOnItAndLockedOnesDoNothing) {
  // Two completed levels leave index 2 in progress, so cell 1 is a completed one and cell 3 a
  // locked one; both must refuse the tap.
  Open(4, 2, 1, 4);
  const auto cells = Cells();
  ExpectNudgeOnly(cells[3]);
  ExpectNudgeOnly(cells[1]);
  EXPECT_EQ(E().scenes.ActiveSceneIndex(), scenes::kLevelSelectScene);
  ASSERT_TRUE(Tap(cells[2]));
  // The level index is set by the tap itself, while the scene changes in the following frame.
  EXPECT_EQ(Translation::LevelIndex, 2);
  RunFrames(1);
  EXPECT_EQ(E().scenes.ActiveSceneIndex(), scenes::kPlayScene);
}

// The game's registration counts the levels of the resource store.
TEST_F(LevelSelectTest, TheRegisteredSceneHasACellPerLevelFolder) {
  // Uses the game's own registration in place of Open, so the number of cells comes from the
  // resources and not from the test.
  scenes::RegisterScenes(E(), scenekit::GameAssets{std::filesystem::path(PW_ASSETS_DIR)});
  E().scenes.LoadScene(scenes::kLevelSelectScene);
  RunFrames(2);
  EXPECT_EQ(static_cast<int>(Cells().size()), scenes::LevelCount(E().resources));
  EXPECT_EQ(Cells().size(), 4u) << "the fixtures hold Level_0 to Level_3, then a gap";
}

// A rotation re-shapes the grid of cells already made: every cell takes the
// new size inside the grid's area and the rounded face of that size (or none,
// square), never the old face stretched; the cells' state stays.
TEST_F(LevelSelectTest, ARotationReshapesTheCellsAndTheirFaces) {
  Open(25, 2);
  const std::vector<Cell> before = [this] {
    std::vector<Cell> out;
    for (Object* c : Cells()) out.push_back(Read(c));
    return out;
  }();
  for (const engine::Vec2 screen : {engine::Vec2{1920, 1080}, engine::Vec2{1080, 2400}, engine::Vec2{1080, 1920}}) {
    SCOPED_TRACE(std::to_string(static_cast<int>(screen.x)) + "x" + std::to_string(static_cast<int>(screen.y)));
    E().SetScreenSize(screen.x, screen.y);
    RunFrames(1);
    const engine::Rect area = View()->Shown();
    const engine::Vec2 cell = Root()->FindPath("LevelGrid")->GetComponent<engine::GridLayout>()->cellSize;
    std::vector<Cell> now;
    for (Object* c : Cells()) {
      const engine::Rect r = c->CanvasRect();
      EXPECT_EQ(r.w, cell.x);
      EXPECT_GE(r.x, area.x);
      EXPECT_LE(r.x + r.w, area.x + area.w + 0.5f);
      const engine::PictureRef& face = c->GetComponent<engine::Image>()->picture;
      const std::string expected = "round-" + std::to_string(static_cast<int>(cell.x)) + "x" + std::to_string(static_cast<int>(cell.y));
      if (face) {
        EXPECT_EQ(face->name, expected) << "a face of the cell's own size";
      }
      EXPECT_EQ(c->FindPath("Lock")->GetComponent<engine::Image>()->picture, face) << "the dim follows the corners";
      now.push_back(Read(c));
    }
    EXPECT_EQ(now, before);
  }
  EXPECT_NE(Cells()[0]->GetComponent<engine::Image>()->picture, nullptr) << "the reference screen's cells are rounded";
}

// A level finished since the last visit: its check lands and the next cell
// pulses, on this visit and the later ones, until that cell is tapped. The
// first visit of a run greets nothing, and the motion never holds a tap up.
TEST_F(LevelSelectTest, AFinishedLevelIsGreetedAndTheNewlyOpenedCellPulsesUntilTapped) {
  auto greeting = [&] { return Root()->FindPath("LevelGreeting")->GetComponent<LevelGreeting>(); };
  auto pulsing = [&](Object* cell) {
    auto* anim = cell->GetComponent<engine::Animation>();
    return anim && anim->IsPlaying(LevelGreeting::kPulseClip);
  };
  auto landing = [&](Object* cell) {
    auto* anim = cell->GetComponent<LevelPrefabComponent>()->check->GameObject()->GetComponent<engine::Animation>();
    return anim && anim->IsPlaying(LevelGreeting::kCheckClip);
  };
  Open(4, 1);
  RunFrames(1);
  EXPECT_EQ(greeting()->Landed(), LevelSelectMemory::kUnseen) << "nothing finished since the run began";
  EXPECT_EQ(greeting()->Pulsing(), LevelSelectMemory::kUnseen);

  Open(4, 2);  // level 2 (index 1) was finished in the play scene meanwhile
  RunFrames(1);
  auto cells = Cells();
  EXPECT_EQ(greeting()->Landed(), 1);
  EXPECT_TRUE(landing(cells[1]));
  EXPECT_TRUE(pulsing(cells[2]));
  for (Object* other : {cells[0], cells[3]}) EXPECT_FALSE(pulsing(other));
  RunSeconds(1);
  EXPECT_FALSE(landing(cells[1])) << "the check's motion is short";
  EXPECT_EQ(cells[1]->GetComponent<LevelPrefabComponent>()->check->GameObject()->LocalScale().x, 1) << "and it rests";
  EXPECT_TRUE(pulsing(cells[2])) << "the pulse goes on";

  Open(4, 2);  // back from the home screen, the new level still untried
  RunFrames(1);
  cells = Cells();
  EXPECT_EQ(greeting()->Landed(), LevelSelectMemory::kUnseen) << "a check lands once";
  EXPECT_TRUE(pulsing(cells[2]));
  ASSERT_TRUE(Tap(cells[2])) << "the pulsing cell opens at the first tap";
  RunFrames(1);
  EXPECT_EQ(E().scenes.ActiveSceneIndex(), scenes::kPlayScene);

  Open(4, 2);
  RunFrames(1);
  EXPECT_FALSE(pulsing(Cells()[2])) << "tapped: the pulse is over";
  EXPECT_EQ(greeting()->Pulsing(), LevelSelectMemory::kUnseen);
}

// Sixty levels on a phone: the cells keep a size a thumb can hit and a label
// can be read at, and the grid scrolls; it opens with the level in progress in
// view (the last cell when every level is done).
struct OpeningCase {
  const char* name;
  engine::Vec2 screen;
  int reached;
};

class LevelSelectOpeningTest : public LevelSelectTest, public ::testing::WithParamInterface<OpeningCase> {};

TEST_P(LevelSelectOpeningTest, OpensWithTheLevelInProgressInViewAndCellsOfTheirOwnSize) {
  const OpeningCase& c = GetParam();
  E().SetScreenSize(c.screen.x, c.screen.y);
  Open(60, c.reached);
  const auto cells = Cells();
  ASSERT_EQ(cells.size(), 60u);
  Object* focus = cells[static_cast<size_t>(std::min(c.reached, 59))];
  EXPECT_TRUE(View()->InView(*focus));
  const engine::Rect r = focus->CanvasRect();
  if (c.reached > 5 && c.reached < 55) {
    EXPECT_NEAR(r.Center().y, View()->Shown().Center().y, 1) << "in the middle, away from the ends";
  }
  // 48 dp on a 2.625 phone is 126 canvas units; the longest label ("Уровень 60") needs 182 across.
  EXPECT_GE(r.w, 182);
  EXPECT_GE(r.h, 182);
  EXPECT_GT(View()->MaxOffset(), 0);
}

INSTANTIATE_TEST_SUITE_P(Shapes, LevelSelectOpeningTest,
                         ::testing::Values(OpeningCase{"fresh_phone", {1080, 1920}, 0},
                                           OpeningCase{"middle_tall_phone", {1080, 2400}, 30},
                                           OpeningCase{"last_landscape", {1920, 1080}, 59},
                                           OpeningCase{"every_level_done_tablet", {1536, 2048}, 60}),
                         [](const auto& param) { return std::string(param.param.name); });

// After a drag the cells are tapped where they are now; one scrolled under the
// header is out of play there: the back control on top of it takes the tap.
TEST_F(LevelSelectTest, ADragScrollsTheCellsAndTapsFollowThem) {
  Open(60, 30);
  E().input.PushKey(engine::Key::Home);
  RunSeconds(0.5);
  ASSERT_EQ(View()->Offset(), 0);
  Object* current = Cells()[30];
  ASSERT_FALSE(View()->InView(*current));
  const engine::Rect shown = View()->Shown();
  Drag({540, shown.y + shown.h - 10}, {540, shown.y + 200}, 1.0, 0.2);
  RunSeconds(0.5);
  EXPECT_GT(View()->Offset(), 0);
  ASSERT_TRUE(View()->InView(*current));
  ASSERT_TRUE(Tap(current));
  EXPECT_EQ(Translation::LevelIndex, 30);
  RunFrames(1);
  EXPECT_EQ(E().scenes.ActiveSceneIndex(), scenes::kPlayScene);
}

TEST_F(LevelSelectTest, CellsScrolledUnderTheHeaderAreOutOfPlay) {
  E().scenes.Register(scenes::kHomeScene, "home", [](Object&) {});
  Open(60, 0);
  View()->ScrollTo(View()->MaxOffset() / 2);
  RunFrames(1);
  Object* back = Root()->FindPath("BackButton");
  const engine::Vec2 onBack = back->CanvasRect().Center();
  // On the back control, and on the header's background below it.
  for (const engine::Vec2 p : {onBack, engine::Vec2{onBack.x, View()->Shown().y - 20}}) {
    bool cellBeneath = false;
    for (Object* c : Cells()) cellBeneath = cellBeneath || c->CanvasRect().Contains(p);
    ASSERT_TRUE(cellBeneath) << "a cell lies under the header at " << p.y;
    for (Object* hit = E().TopTarget(p); hit; hit = hit->Parent()) EXPECT_NE(hit, Root()->FindPath("LevelGrid"));
  }
  ASSERT_TRUE(Tap(back));
  RunFrames(1);
  EXPECT_EQ(E().scenes.ActiveSceneIndex(), scenes::kHomeScene) << "the back control, not the cell";
}
