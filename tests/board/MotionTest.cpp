// The board's small motions: a placed letter flies to its slot while the move
// itself is done at once, and a solved photo's mark lands with a sparkle.
// Neither holds a tap up.
#include <gtest/gtest.h>

#include <engine/Unicode.h>

#include "PlayHarness.h"
#include "board/TileFlight.h"
#include "photos/CreateButtonWithImage.h"
#include "photos/ImageComponents.h"

using engine::Object;

class MotionTest : public PlayHarness {
 protected:
  TileFlight* Flight() { return Root()->FindPath("TileFlight")->GetComponent<TileFlight>(); }
  Object* Copy(size_t k = 0) {
    Object* layer = Root()->FindPath("TileFlight");
    return k < layer->ChildCount() ? layer->GetChild(k) : nullptr;
  }
};

TEST_F(MotionTest, APlacedLetterFliesToItsSlotWhileTheMoveIsDoneAtOnce) {
  Open(1);
  RunSeconds(0.3);
  const std::u16string word = engine::ToUpper(Word());
  Object* tile = FreeTile(word[0]);
  ASSERT_NE(tile, nullptr);
  const engine::Rect from = tile->CanvasRect();
  const engine::Rect to = Row()->ListEmpty[0]->CanvasRect();
  ASSERT_TRUE(Tap(tile));
  // The frame of the tap: the letter is in its slot already, its copy leaves the tile.
  EXPECT_EQ(RowText().substr(0, 1), word.substr(0, 1));
  EXPECT_TRUE(tile->GetComponent<PrefabComponents>()->click);
  ASSERT_EQ(Flight()->Flying(), 1u);
  ASSERT_NE(Copy(), nullptr);
  EXPECT_EQ(Copy()->FindPath("Letter")->GetComponent<engine::Text>()->text, word.substr(0, 1));
  const engine::Rect start = Copy()->CanvasRect();
  EXPECT_LT((start.Center() - from.Center()).Length(), (to.Center() - from.Center()).Length() * 0.5f)
      << "it starts at the tile";
  // In the air it takes no tap: what lies under it does.
  RunFrames(2);
  ASSERT_NE(Copy(), nullptr);
  const engine::Vec2 mid = Copy()->CanvasRect().Center();
  EXPECT_NE(E().HitTest(mid), Copy());
  EXPECT_GT((mid - from.Center()).Length(), 1.0f) << "it moves";
  // A second letter at once, while the first still flies: taken in its own frame.
  if (word.size() > 2) {
    Object* next = FreeTile(word[1]);
    ASSERT_NE(next, nullptr);
    ASSERT_TRUE(Tap(next));
    EXPECT_EQ(RowText().substr(0, 2), word.substr(0, 2));
    EXPECT_EQ(Flight()->Flying(), 2u);
  }
  // Landed within the flight time (plus the frame that ends it), and gone.
  RunSeconds(TileFlight::kFlightTime + 2.0 / 60);
  EXPECT_EQ(Flight()->Flying(), 0u);
  RunFrames(1);
  EXPECT_EQ(Root()->FindPath("TileFlight")->ChildCount(), 0u) << "the copies are freed";
  EXPECT_LE(TileFlight::kFlightTime, 0.12f);
}

TEST_F(MotionTest, TakingALetterBackFliesNothing) {
  Open(1);
  RunSeconds(0.3);
  Object* tile = FreeTile(engine::ToUpper(Word())[0]);
  ASSERT_TRUE(Tap(tile));
  RunSeconds(0.5);
  ASSERT_TRUE(Tap(tile));
  EXPECT_EQ(Flight()->Flying(), 0u);
  EXPECT_EQ(RowText().substr(0, 1), u"_");
}

TEST_F(MotionTest, ASolvedPhotosMarkLandsWithASparkleThatEnds) {
  Open(1);
  const int word = Current();
  Object* cell = nullptr;
  for (auto& r : Root()->FindPath("PlayController")->GetComponent<CreateButtonWithImage>()->imageObj) {
    if (r->GetComponent<ImageComponents>()->index == word) cell = r.Get();
  }
  ASSERT_NE(cell, nullptr);
  Object* mark = cell->FindPath("Solved");
  std::vector<engine::Text*> stars;
  for (size_t k = 0; k < mark->ChildCount(); ++k) stars.push_back(mark->GetChild(k)->GetComponent<engine::Text>());
  ASSERT_GE(stars.size(), 2u);
  for (auto* s : stars) EXPECT_EQ(s->color.a, 0) << "no sparkle at rest";
  SolveCurrent();
  EXPECT_TRUE(mark->ActiveInHierarchy());
  // Over the next half second every star flashes.
  std::vector<float> brightest(stars.size(), 0);
  for (int f = 0; f < 30; ++f) {
    RunFrames(1);
    for (size_t k = 0; k < stars.size(); ++k) brightest[k] = std::max(brightest[k], stars[k]->color.a);
  }
  for (size_t k = 0; k < stars.size(); ++k) EXPECT_GT(brightest[k], 0.5f) << "star " << k;
  RunSeconds(1);
  for (auto* s : stars) EXPECT_EQ(s->color.a, 0) << "the sparkle is over";
  EXPECT_EQ(mark->LocalScale().x, 1) << "the mark rests at its size";
}

// A photo restored as solved when the scene opens shows its mark without the sparkle.
TEST_F(MotionTest, ARestoredSolvedPhotoDoesNotSparkle) {
  Open(1);
  ReopenWithSolved({0}, false);
  float brightest = 0;
  Object* mark = nullptr;
  for (int f = 0; f < 240; ++f) {
    RunFrames(1);
    for (auto& r : Root()->FindPath("PlayController")->GetComponent<CreateButtonWithImage>()->imageObj) {
      if (r->GetComponent<ImageComponents>()->index == 0) mark = r->FindPath("Solved");
    }
    for (size_t k = 0; mark && k < mark->ChildCount(); ++k) {
      brightest = std::max(brightest, mark->GetChild(k)->GetComponent<engine::Text>()->color.a);
    }
  }
  ASSERT_NE(mark, nullptr);
  EXPECT_TRUE(mark->ActiveInHierarchy());
  EXPECT_EQ(brightest, 0);
}
