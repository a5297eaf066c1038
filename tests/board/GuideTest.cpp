// The guided first word through the real play scene: where the hand points,
// how it follows right and wrong letters, that it never takes a tap, and that
// it is gone once the language's first word is solved.
#include <gtest/gtest.h>

#include <engine/Unicode.h>

#include "PlayHarness.h"
#include "board/FirstWordGuide.h"
#include "hints/HintLogic.h"

using engine::Object;

class GuideTest : public PlayHarness {
 protected:
  FirstWordGuide* Guide() { return Root()->FindPath("Guide")->GetComponent<FirstWordGuide>(); }
  Object* Hand() { return Root()->FindPath("Guide/Hand"); }
  bool HandShown() { return Hand()->ActiveInHierarchy(); }
  // Opens the first level and closes its rules, as a new player does.
  void Start(int language = 0, const std::function<void(SaveValue&)>& edit = {}) {
    Open(0, language, edit);
    ASSERT_TRUE(DialogOpen("ReglasPanel"));
    EXPECT_FALSE(HandShown()) << "hidden under the rules";
    ASSERT_TRUE(Dismiss("ReglasPanel/Card/OkButton"));
    RunFrames(1);
  }
  std::u16string Upper() { return engine::ToUpper(Word()); }
  // Where the fingertip of the hand's current picture is.
  engine::Vec2 Tip() {
    const engine::Rect hand = Hand()->CanvasRect();
    const auto& pose = Guide()->Current();
    return {hand.x + hand.w * pose.fingertip.x, hand.y + hand.h * pose.fingertip.y};
  }
  bool Pointing() {
    auto* anim = Hand()->GetComponent<engine::Animation>();
    return anim->IsPlaying(FirstWordGuide::kPointClip) || anim->IsPlaying(FirstWordGuide::kPointDownClip);
  }
  // The position of the leftmost empty slot.
  size_t NextOpen() {
    for (size_t k = 0; k < Row()->ListEmpty.size(); ++k) {
      if (!Row()->ListEmpty[k]->GetComponent<ButtonEmptyPrefab>()->cliclLet) return k;
    }
    return Row()->ListEmpty.size();
  }
  // The hand points at a free tile showing the next letter, and, once its
  // pointing clip is over, its fingertip rests on it.
  void ExpectPointsAtNextTile() {
    RunSeconds(1);
    Object* t = Guide()->Target();
    ASSERT_NE(t, nullptr);
    auto* pc = t->GetComponent<PrefabComponents>();
    ASSERT_NE(pc, nullptr) << "a tile, not a slot";
    EXPECT_FALSE(pc->click) << "a free tile";
    EXPECT_EQ(pc->textBut->text, Upper().substr(NextOpen(), 1));
    EXPECT_TRUE(HandShown());
    const engine::Rect tile = t->CanvasRect();
    const engine::Vec2 tip = Tip();
    EXPECT_TRUE(tile.Contains(tip)) << "the fingertip at " << tip.x << ", " << tip.y;
  }
  // A free tile whose letter is not the next one of the word.
  Object* WrongTile() {
    const std::u16string next = Upper().substr(NextOpen(), 1);
    for (Object* t : VisibleTiles()) {
      auto* pc = t->GetComponent<PrefabComponents>();
      if (!pc->click && pc->textBut->text != next) return t;
    }
    return nullptr;
  }
};

TEST_F(GuideTest, TheHandLeadsThroughTheFirstWordAndShowsTheWayBackFromAWrongLetter) {
  Start();
  ExpectPointsAtNextTile();

  // A right letter: the hand moves on to the next one, pointing anew.
  Object* first = Guide()->Target();
  ASSERT_TRUE(Tap(first));
  RunFrames(1);
  EXPECT_EQ(NextOpen(), 1u);
  EXPECT_TRUE(Pointing());
  ExpectPointsAtNextTile();
  EXPECT_NE(Guide()->Target(), first);

  // A wrong letter: the hand points at its slot, whose tap sends it back.
  Object* wrong = WrongTile();
  ASSERT_NE(wrong, nullptr);
  ASSERT_TRUE(Tap(wrong));
  RunFrames(1);
  Object* way = Guide()->Target();
  ASSERT_NE(way, nullptr);
  ASSERT_EQ(way, Row()->ListEmpty[1].Get()) << "the slot that took the wrong letter";
  EXPECT_TRUE(HandShown());
  // Another letter after it changes nothing: the wrong one is still the way back.
  if (Object* more = FreeTile(Upper()[2])) {
    ASSERT_TRUE(Tap(more));
    RunFrames(1);
    EXPECT_EQ(Guide()->Target(), way);
  }
  ASSERT_TRUE(Tap(way));
  RunFrames(1);
  EXPECT_EQ(RowText().substr(0, 2), Upper().substr(0, 1) + u"_");
  // Letters after the gap stay; the hand goes back to the gap's letter.
  ExpectPointsAtNextTile();

  // Following the hand to the end solves the word.
  for (int step = 0; step < 40 && Logic()->CountGuess() == 0; ++step) {
    Object* t = Guide()->Target();
    ASSERT_NE(t, nullptr) << "step " << step << ", row " << engine::Utf16ToUtf8(RowText());
    ASSERT_TRUE(Tap(t));
    RunFrames(1);
  }
  EXPECT_EQ(Logic()->CountGuess(), 1);
  EXPECT_TRUE(Guide()->Done());
  EXPECT_FALSE(HandShown());
  ASSERT_TRUE(Dismiss("LevelComletedPanel/Card/NextButton"));
  RunSeconds(1);
  EXPECT_FALSE(HandShown()) << "not on the second word";
  EXPECT_EQ(Guide()->Target(), nullptr);
}

TEST_F(GuideTest, TheHandNeverTakesATap) {
  Start();
  RunSeconds(1);
  Object* target = Guide()->Target();
  ASSERT_NE(target, nullptr);
  // The fingertip lies on the target, the rest of the hand beside it;
  // whatever is under the hand takes the tap.
  const engine::Rect hand = Hand()->CanvasRect();
  for (engine::Vec2 p : {Tip(), hand.Center()}) {
    Object* hit = E().HitTest(p);
    EXPECT_NE(hit, Hand());
    EXPECT_NE(hit, Root()->FindPath("Guide"));
  }
  EXPECT_EQ(E().HitTest(Tip()), target);
  E().input.PushTap(Tip());
  RunFrames(1);
  EXPECT_TRUE(target->GetComponent<PrefabComponents>()->click) << "the tile under the fingertip took the tap";
}

TEST_F(GuideTest, TheHandSkipsRevealedLettersAndWaitsUnderTheDialogsAndTheZoom) {
  Start(0, [](SaveValue& s) { s.coins = 500; });
  Root()->FindPath("PlayController")->GetComponent<HintLogic>()->SmallHint(false);
  RunFrames(1);
  ExpectPointsAtNextTile();
  ASSERT_TRUE(TapPath("BottomBar/HintButton"));
  RunFrames(1);
  EXPECT_FALSE(HandShown()) << "hidden under the hint dialog";
  ASSERT_TRUE(Dismiss("HintPanel/Card/CloseButton"));
  RunFrames(1);
  ExpectPointsAtNextTile();
  ASSERT_TRUE(TapPath("PhotoGrid/ImageObject[1]/Photo"));
  RunSeconds(0.5);
  ASSERT_TRUE(DialogOpen("BigImagePanel"));
  EXPECT_FALSE(HandShown()) << "hidden under the zoom";
  ASSERT_TRUE(TapPath("BigImagePanel"));
  RunSeconds(0.5);
  ExpectPointsAtNextTile();
}

// Whether the hand shows, from the saved progress alone, on every start.
struct GuideStart {
  const char* name;
  int level;
  int language;
  std::function<void(SaveValue&)> edit;
  bool shown;
};

class GuideStartTest : public GuideTest, public ::testing::WithParamInterface<GuideStart> {};

TEST_P(GuideStartTest, TheGuideShowsOnlyBeforeTheLanguagesFirstSolvedWord) {
  const GuideStart& c = GetParam();
  Open(c.level, c.language, c.edit);
  if (DialogOpen("ReglasPanel")) {
    ASSERT_TRUE(Dismiss("ReglasPanel/Card/OkButton"));
  }
  RunFrames(1);
  EXPECT_EQ(HandShown(), c.shown);
  EXPECT_EQ(Guide()->Done(), !c.shown);
  const long long writes = E().files.DurableWrites();
  RunSeconds(2);
  EXPECT_EQ(E().files.DurableWrites(), writes) << "the guide stores nothing of its own";
}

INSTANTIATE_TEST_SUITE_P(
    Starts, GuideStartTest,
    ::testing::Values(
        GuideStart{"FirstLevelNew", 0, 0, {}, true},
        GuideStart{"FirstLevelInRussian", 0, 2, {}, true},
        GuideStart{"FirstLevelWithAWordSolved", 0, 0,
                   [](SaveValue& s) {
                     for (int k = 0; k < 4; ++k) {
                       s.extraLetter[0].Add(u"");
                       s.randomhint[0].Add(u"");
                       s.bighint[0].Add(SaveValue::kExtrasInPlay);
                       s.saveInt[0].Add(k == 2 ? SaveValue::kWordSolved : SaveValue::kWordOpen);
                     }
                   },
                   false},
        GuideStart{"AnotherLanguagesWordsDoNotCount", 0, 2,
                   [](SaveValue& s) {
                     s.progress_ended_levels[0] = 3;
                     s.saveInt[0].Add(SaveValue::kWordSolved);
                   },
                   true},
        GuideStart{"SecondLevel", 1, 0, {}, false}),
    [](const ::testing::TestParamInfo<GuideStart>& p) { return std::string(p.param.name); });

// Solved once, gone for good: on every later start of the level and of the language.
TEST_F(GuideTest, OnceTheFirstWordIsSolvedTheGuideNeverComesBack) {
  Start();
  SolveCurrent();
  ASSERT_EQ(Logic()->CountGuess(), 1);
  for (int opening = 0; opening < 2; ++opening) {
    SCOPED_TRACE(opening);
    ReopenWithSolved({});
    ASSERT_TRUE(Dismiss("ReglasPanel/Card/OkButton"));
    RunFrames(1);
    EXPECT_TRUE(Guide()->Done());
    EXPECT_FALSE(HandShown());
  }
  // Another language still has its own first word to learn.
  Translation::languageindex = 1;
  E().scenes.LoadScene(scenes::kPlayScene);
  RunFrames(2);
  WaitForIntro();
  ASSERT_TRUE(Dismiss("ReglasPanel/Card/OkButton"));
  RunFrames(1);
  EXPECT_TRUE(HandShown());
}
