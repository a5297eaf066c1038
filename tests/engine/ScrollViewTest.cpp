// The scroll view: a drag past the slop moves the content with the finger, a
// quick release flings it on, the wheel and the keys glide it; never past its ends.
#include <gtest/gtest.h>

#include <engine/ScrollView.h>

#include "EngineFixture.h"

using namespace engine;
using testing_support::EngineFixture;

namespace {

// A viewport 600 high showing a grid of 30 cells in three columns of rows 200
// high with 20 between: ten rows, 2200 of content (the last row's spacing
// included), so the content scrolls 1600.
constexpr Rect kViewport{90, 300, 900, 600};
constexpr float kRow = 220;
constexpr float kMax = 10 * kRow - 600;
// The exact middle of the viewport, 90 + 900 / 2 and 300 + 600 / 2, so a drag from here can go 300
// units up or down before it leaves the viewport.
constexpr Vec2 kInside{540, 600};

}  // namespace

class ScrollViewTest : public EngineFixture {
 protected:
  // Builds the content first and the view on top of it, then runs one frame, so that each test
  // starts from a grid, an offset and a thumb that have already been laid out.
  ScrollViewTest() {
    content = E().CreateObject("content", nullptr, {});
    auto* image = content->AddComponent<Image>();
    image->color = Color::Clear();
    auto* grid = content->AddComponent<GridLayout>();
    grid->cellSize = {280, 200};
    // Three cells and two gaps take 3 * 280 + 2 * 20 = 880 units, which fits the viewport's width
    // of 900.
    grid->spacing = {20, 20};
    grid->constraintCount = 3;
    // The cells are buttons, so a drag from kInside begins on something that takes taps itself and
    // still has to scroll.
    for (int i = 0; i < 30; ++i) content->AddChild("cell")->AddComponent<Button>();
    view = content->AddComponent<ScrollView>();
    view->viewport = kViewport;
    // Made with no height: the view sizes and places the thumb, and the test below checks both.
    thumb = E().CreateObject("thumb", nullptr, RectTransform::At({0, 0}, {0, 0}, {10, 0}));
    thumb->AddComponent<Image>();
    view->indicator = thumb;
    RunFrames(1);
  }
  // The content's top on the canvas.
  float Top() { return content->CanvasRect().y; }

  Object* content = nullptr;
  Object* thumb = nullptr;
  ScrollView* view = nullptr;
};

TEST_F(ScrollViewTest, TheContentTakesTheViewportsWidthAndItsGridsHeight) {
  EXPECT_EQ(content->CanvasRect(), (Rect{90, 300, 900, 10 * kRow}));
  EXPECT_FLOAT_EQ(view->MaxOffset(), kMax);
  EXPECT_TRUE(view->InView(*content->GetChild(5))) << "row 2 ends at 660";
  // Child 9 opens the fourth row, 3 * 220 = 660 down the content. That is 960 on the canvas, past
  // the viewport's bottom edge at 900.
  EXPECT_FALSE(view->InView(*content->GetChild(9))) << "row 4 starts below the viewport";
  EXPECT_TRUE(thumb->ActiveSelf());
  EXPECT_FLOAT_EQ(thumb->CanvasRect().y, kViewport.y) << "at the top";
  // 600 of 2200 units are in view, so the thumb is 600 * 600 / 2200, about 163.6 high.
  EXPECT_FLOAT_EQ(thumb->CanvasRect().h, 600 * 600 / (10 * kRow)) << "the share of the content shown";
  EXPECT_FLOAT_EQ(thumb->CanvasRect().x, kViewport.x + kViewport.w + view->indicatorGap);
}

struct DragCase {
  const char* name;
  Vec2 from, to;
  float expected;  // offset once everything has stopped
};

class ScrollDragTest : public ScrollViewTest, public ::testing::WithParamInterface<DragCase> {};

// Slow drags (one second, then held still): no fling, so the offset is the finger's travel past the slop.
TEST_P(ScrollDragTest, ASlowDragMovesTheContentByTheFingersTravelPastTheSlop) {
  const DragCase& c = GetParam();
  // The last argument holds the finger still for 0.2 s before it lifts, which leaves no speed for
  // a fling to add to the offset.
  Drag(c.from, c.to, 1.0, 0.2);
  RunSeconds(1);
  EXPECT_FALSE(view->Moving());
  EXPECT_NEAR(view->Offset(), c.expected, 6) << "within a frame's slide of the slop";
  EXPECT_NEAR(Top(), kViewport.y - view->Offset(), 0.01);
}

// The first case travels 600 - 340 = 260 units. The last one leaves the viewport at 300 and still
// counts down to 0, so all 890 units less the slop reach the offset.
INSTANTIATE_TEST_SUITE_P(
    Drags, ScrollDragTest,
    ::testing::Values(DragCase{"up_shows_what_lies_below", kInside, {540, 340}, 260 - kTapSlop},
                      DragCase{"down_at_the_top_stays", kInside, {540, 880}, 0},
                      DragCase{"within_the_slop_is_a_tap", kInside, {540, 600 - kTapSlop + 5}, 0},
                      DragCase{"sideways_does_not_scroll", kInside, {100, 600}, 0},
                      DragCase{"from_outside_the_viewport", {540, 250}, {540, 0}, 0},
                      DragCase{"off_the_canvas_keeps_going_at_the_edge", {540, 890}, {540, 0}, 890 - kTapSlop}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(ScrollViewTest, ADragStopsAtTheEnds) {
  // Five drags of 580 units add up to 2900 before the slop is taken off, far more than the 1600
  // there is to scroll, so the end has to stop them.
  for (int i = 0; i < 5; ++i) Drag({540, 890}, {540, 310}, 0.5, 0.2);
  RunSeconds(1);
  EXPECT_FLOAT_EQ(view->Offset(), kMax);
  // The content's height includes the last row's spacing, so at the end that row stops 20 above
  // the viewport's bottom edge: 300 + 1980 - 1600 + 200 = 880.
  EXPECT_FLOAT_EQ(content->GetChild(29)->CanvasRect().y + 200, kViewport.y + kViewport.h - 20) << "the last row in view";
  EXPECT_FLOAT_EQ(thumb->CanvasRect().y + thumb->CanvasRect().h, kViewport.y + kViewport.h) << "the thumb at the bottom";
}

TEST_F(ScrollViewTest, APressOnSomethingDrawnOverTheViewportDoesNotScroll) {
  // Covers y 600 to 800 across the whole canvas, so the press at 700 lies inside the viewport but
  // lands on the cover.
  Object* cover = E().CreateObject("cover", nullptr, RectTransform::At({0, 0}, {540, 700}, {1080, 200}));
  cover->AddComponent<Image>();  // takes taps
  Drag({540, 700}, {540, 300}, 1.0, 0.2);
  EXPECT_EQ(view->Offset(), 0);
}

TEST_F(ScrollViewTest, AQuickReleaseFlingsOnSlowingDownAndAFingerCatchesIt) {
  Drag(kInside, {540, 400}, 0.1);  // 2000 canvas units a second
  const float released = view->Offset();
  ASSERT_TRUE(view->Moving()) << "flinging";
  RunSeconds(0.1);
  const float early = view->Offset() - released;
  RunSeconds(0.1);
  const float later = view->Offset() - (released + early);
  // At an undiminished 2000 units a second this tenth would cover 200, so the bound leaves room
  // for the slowing.
  EXPECT_GT(early, 100) << "it goes on at about the release's speed";
  EXPECT_LT(later, early) << "slowing down";
  // A finger on it holds it there.
  E().input.PushPointer(PointerPhase::Down, kInside);
  // The press takes hold when a frame reads it, so the offset to compare with is taken after that
  // frame.
  RunFrames(1);
  const float caught = view->Offset();
  RunSeconds(0.5);
  EXPECT_EQ(view->Offset(), caught);
  E().input.PushPointer(PointerPhase::Up, kInside);
  RunFrames(1);
  EXPECT_FALSE(view->Moving());
}

TEST_F(ScrollViewTest, AFlingEndsAtTheBottomAndAFingerThatStoppedDoesNotFling) {
  Drag({540, 890}, {540, 310}, 0.1);
  RunSeconds(5);
  EXPECT_FALSE(view->Moving());
  EXPECT_FLOAT_EQ(view->Offset(), kMax) << "a fast fling runs to the end, not past it";
  view->ScrollTo(0);
  // The same 200 units in 0.1 s that fling in the test above. Only the 0.15 s pause before the
  // release differs.
  Drag(kInside, {540, 400}, 0.1, 0.15);
  EXPECT_FALSE(view->Moving()) << "held still before the release";
}

struct KeyCase {
  const char* name;
  float start;
  std::vector<Key> keys;
  float expected;
};

class ScrollKeyTest : public ScrollViewTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ScrollKeyTest, KeysGlideARowAPageOrToAnEnd) {
  const KeyCase& c = GetParam();
  view->ScrollTo(c.start);
  // All the keys arrive in one frame. Two Downs must end at 440, so the second counts from where
  // the first is heading and not from the offset still on screen.
  for (Key k : c.keys) E().input.PushKey(k);
  RunFrames(1);
  RunSeconds(1);
  EXPECT_FALSE(view->Moving());
  EXPECT_FLOAT_EQ(view->Offset(), c.expected);
}

// From 100 a page down adds 600 - 220 = 380 and ends at 480. From 300 a page up would reach -80
// and is held at 0.
INSTANTIATE_TEST_SUITE_P(Keys, ScrollKeyTest,
                         ::testing::Values(KeyCase{"down_a_row", 0, {Key::Down}, kRow},
                                           KeyCase{"two_rows_in_one_frame", 0, {Key::Down, Key::Down}, 2 * kRow},
                                           KeyCase{"up_at_the_top_stays", 0, {Key::Up}, 0},
                                           KeyCase{"a_page_is_the_viewport_less_a_row", 100, {Key::PageDown}, 100 + 600 - kRow},
                                           KeyCase{"page_up_stops_at_the_top", 300, {Key::PageUp}, 0},
                                           KeyCase{"end", 0, {Key::End}, kMax},
                                           KeyCase{"home", 900, {Key::Home}, 0},
                                           KeyCase{"typing_keys_do_not_scroll", 0, {Key::Enter, Key::Backspace}, 0}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(ScrollViewTest, TheWheelScrollsOnlyOverTheViewport) {
  E().input.PushWheel(kInside, 300);
  RunSeconds(1);
  EXPECT_FLOAT_EQ(view->Offset(), 300);
  E().input.PushWheel({540, 100}, 300);
  RunSeconds(1);
  EXPECT_FLOAT_EQ(view->Offset(), 300) << "above the viewport";
  // 300 - 1000 would be -700, so this also checks that the wheel stops at the top.
  E().input.PushWheel(kInside, -1000);
  RunSeconds(1);
  EXPECT_FLOAT_EQ(view->Offset(), 0);
}

TEST_F(ScrollViewTest, CentreOnBringsAChildToTheMiddleBeforeTheFrameIsDrawn) {
  view->CentreOn(content->GetChild(16));  // row 5: 1100 to 1300 in the content
  RunFrames(1);
  // The row's middle, 1200, less half the viewport's height.
  EXPECT_FLOAT_EQ(view->Offset(), 1200 - 300);
  EXPECT_FLOAT_EQ(content->GetChild(16)->CanvasRect().Center().y, kViewport.y + kViewport.h / 2);
  // The last row's middle is at 2080, which would ask for an offset of 1780, beyond the 1600
  // allowed.
  view->CentreOn(content->GetChild(29));
  RunFrames(1);
  EXPECT_FLOAT_EQ(view->Offset(), kMax) << "as near as the end allows";
}

TEST_F(ScrollViewTest, ContentThatFitsNeitherScrollsNorShowsTheThumb) {
  // Leaves six cells, two rows or 440 units, less than the viewport's 600. Going from the back
  // keeps the lower indices valid whenever a child is actually removed.
  for (size_t k = content->ChildCount(); k-- > 6;) E().Destroy(content->GetChild(k));
  RunFrames(1);
  EXPECT_EQ(view->MaxOffset(), 0);
  EXPECT_FALSE(thumb->ActiveSelf());
  Drag({540, 890}, {540, 310}, 0.1);
  E().input.PushKey(Key::End);
  RunSeconds(1);
  EXPECT_EQ(view->Offset(), 0);
  EXPECT_EQ(content->CanvasRect().h, kViewport.h) << "at least the viewport's height";
}

TEST_F(ScrollViewTest, ShrinkingContentPullsTheOffsetBackInside) {
  view->ScrollTo(kMax);
  // Keeps children 0 to 14, five rows or 1100 units, so the furthest offset drops from 1600 to 500
  // while the view still stands at 1600.
  for (size_t k = content->ChildCount(); k-- > 15;) E().Destroy(content->GetChild(k));
  RunFrames(1);
  EXPECT_FLOAT_EQ(view->Offset(), 5 * kRow - 600);
}

// A finger resting on the content keeps the frames coming (a front end would
// sleep otherwise and read the release's speed from stale moves); once it
// lifts and the content settles, the engine rests.
TEST_F(ScrollViewTest, AFingerDownKeepsTheEngineAwakeUntilItLifts) {
  E().input.PushPointer(PointerPhase::Down, kInside);
  // No moves are sent and nothing scrolls in this half second, so the held finger alone must keep
  // the engine from resting.
  RunSeconds(0.5);
  EXPECT_FALSE(E().AtRest());
  E().input.PushPointer(PointerPhase::Up, kInside);
  RunSeconds(0.5);
  EXPECT_TRUE(E().AtRest());
}
