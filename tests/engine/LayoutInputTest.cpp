// Layout (anchors, scale, grids, sliders, world positions) and taps (hit-testing, blockers).
#include <gtest/gtest.h>

#include "EngineFixture.h"

using namespace engine;
using testing_support::EngineFixture;

// Checks the rectangles the engine computes for an object tree, and then how taps are matched
// against them. The layout tests place objects, read CanvasRect back and compare it with numbers
// worked out for a 1080 by 1920 canvas whose y grows downwards. The grid test runs one layout over
// a table of cases. The tap tests share a button with a label on it and count listener calls to
// see what a tap reached.
class LayoutTest : public EngineFixture {};

TEST_F(LayoutTest, AnchorsPivotAndScaleGiveTheCanvasRectangle) {
  Object* panel = E().CreateObject("panel", nullptr, RectTransform::At({0.5f, 0.5f}, {0, 0}, {400, 200}));
  // The canvas centre is 540, 960 and half the size comes off each way: 540 - 200 = 340 and 960 -
  // 100 = 860.
  EXPECT_EQ(panel->CanvasRect(), (Rect{340, 860, 400, 200}));
  Object* fill = panel->AddChild("fill", RectTransform::Fill());
  EXPECT_EQ(fill->CanvasRect(), (Rect{340, 860, 400, 200}));
  Object* corner = panel->AddChild("corner", RectTransform::At({0, 0}, {50, 25}, {100, 50}));
  EXPECT_EQ(corner->CanvasRect(), (Rect{340, 860, 100, 50})) << "pivot at the centre, 50/25 from the top-left";
  panel->SetLocalScale({0.5f, 0.5f, 1});
  EXPECT_EQ(panel->CanvasRect(), (Rect{440, 910, 200, 100})) << "scale applies around the pivot";
  // The corner's offset shrinks with its size: its centre is now 440 + 50 * 0.5 = 465 across and
  // 910 + 25 * 0.5 = 922.5 down.
  EXPECT_EQ(corner->CanvasRect(), (Rect{440, 910, 50, 25})) << "and to the children";
  EXPECT_EQ(corner->LossyScale(), (Vec2{0.5f, 0.5f}));
}

TEST_F(LayoutTest, WorldPositionsUseTenUnitsOfHeightAroundTheCentre) {
  Object* o = E().CreateObject("o", nullptr, RectTransform::At({0, 0}, {0, 0}, {10, 10}));
  // World y points up, and 1920 pixels make 10 units, so a unit is 192 pixels. Canvas 0, 0 is 540
  // pixels left of the centre and 960 above it.
  EXPECT_EQ(o->WorldPosition(), (Vec2{-540.0f / 192, 5}));
  Object* parent = E().CreateObject("parent", nullptr, RectTransform::At({0.5f, 0.5f}, {0, 0}, {100, 100}));
  parent->SetLocalScale({2, 2, 1});
  Object* child = parent->AddChild("child", RectTransform::At({0, 0}, {0, 0}, {10, 10}));
  // The setter has to work back through the parent's scale of 2. World 1, -2 is canvas 540 + 192 =
  // 732 and 960 + 384 = 1344.
  child->SetWorldPosition({1, -2});
  EXPECT_NEAR(child->WorldPosition().x, 1, 1e-5);
  EXPECT_NEAR(child->WorldPosition().y, -2, 1e-5);
  EXPECT_EQ(child->CanvasRect().Center(), WorldToCanvas({1, -2}));
}

struct GridCase {
  const char* name;
  int children;
  int columns;
  int zeroScaled;  // index of a child scaled to zero, or -1
  int inactive;    // index of an inactive child, or -1
  // Counts among all children, while the row and column below count only the cells in use, from
  // zero.
  int probe;       // the child whose cell is checked
  int probeRow;
  int probeCol;
};

class GridTest : public LayoutTest, public ::testing::WithParamInterface<GridCase> {};

TEST_P(GridTest, PlacesActiveChildrenInOrderAndKeepsTheCellOfAZeroScaledOne) {
  const GridCase& c = GetParam();
  Object* pool = E().CreateObject("pool", nullptr, RectTransform::At({0.5f, 0.5f}, {0, 0}, {1000, 400}));
  auto* grid = pool->AddComponent<GridLayout>();
  grid->cellSize = {140, 182};
  grid->spacing = {10, 6};
  grid->constraintCount = c.columns;
  for (int i = 0; i < c.children; ++i) pool->AddChild("tile");
  if (c.zeroScaled >= 0) pool->GetChild(static_cast<size_t>(c.zeroScaled))->SetLocalScale({0, 0, 0});
  if (c.inactive >= 0) pool->GetChild(static_cast<size_t>(c.inactive))->SetActive(false);

  // A child scaled to zero is still active, so it is not taken off here.
  int active = c.children - (c.inactive >= 0 ? 1 : 0);
  int cols = std::min(c.columns, active);
  float blockW = cols * 140.0f + (cols - 1) * 10.0f;
  // The pool starts at 540 - 500 = 40. Seven columns need 7 * 140 + 6 * 10 = 1040, more than its
  // 1000, so the block overhangs both sides and left is 20. Three columns need 440 and start at
  // 320.
  float left = 40 + (1000 - blockW) / 2;
  Rect r = pool->GetChild(static_cast<size_t>(c.probe))->CanvasRect();
  EXPECT_FLOAT_EQ(r.x, left + c.probeCol * 150.0f);
  EXPECT_FLOAT_EQ(r.y, 760 + c.probeRow * 188.0f);
  EXPECT_FLOAT_EQ(r.w, 140);
}

// In inactiveWrapsRow child 0 gives up its cell, so child 7 becomes the seventh active one and
// moves from row 1 to the end of row 0.
INSTANTIATE_TEST_SUITE_P(Cells, GridTest,
                         ::testing::Values(GridCase{"plain", 14, 7, -1, -1, 8, 1, 1},
                                           GridCase{"zeroScaledKeepsCell", 14, 7, 2, -1, 3, 0, 3},
                                           GridCase{"inactiveTakesNone", 14, 7, -1, 2, 3, 0, 2},
                                           GridCase{"inactiveWrapsRow", 14, 7, -1, 0, 7, 0, 6},
                                           GridCase{"fewerThanColumns", 3, 7, -1, -1, 2, 0, 2}),
                         [](const ::testing::TestParamInfo<GridCase>& p) { return std::string(p.param.name); });

TEST_F(LayoutTest, SliderFillCoversItsFraction) {
  Object* bar = E().CreateObject("bar", nullptr, RectTransform::At({0, 0}, {200, 20}, {400, 40}));
  auto* slider = bar->AddComponent<Slider>();
  Object* fill = bar->AddChild("fill");
  slider->fillRect = fill;
  slider->maxValue = 12;
  slider->value = 3;
  // No frame runs in this test, so it asks for a new layout itself after writing the slider's
  // fields. The fill is then 3 / 12 of 400.
  E().MarkLayoutDirty();
  EXPECT_FLOAT_EQ(fill->CanvasRect().w, 100);
  slider->value = 50;  // clamped
  E().MarkLayoutDirty();
  EXPECT_FLOAT_EQ(fill->CanvasRect().w, 400);
}

class TapTest : public EngineFixture {
 protected:
  void SetUp() override {
    button = E().CreateObject("button", nullptr, RectTransform::At({0.5f, 0.5f}, {0, 0}, {200, 100}));
    button->AddComponent<Image>();
    button->AddComponent<Button>()->AddListener([this] { ++taps; });
    // The label covers the whole button, so a tap at the button's centre meets the label first.
    label = button->AddChild("label", RectTransform::Fill());
    label->AddComponent<Text>()->text = u"OK";
  }
  Object* button = nullptr;
  Object* label = nullptr;
  int taps = 0;
};

TEST_F(TapTest, ATapReachesTheButtonThroughItsLabel) {
  EXPECT_TRUE(Tap(label));
  EXPECT_EQ(taps, 1);
}

TEST_F(TapTest, AnActiveBlockerAboveSwallowsTheTap) {
  // Created after the button under the same root, so it lies on top. Its colour is fully
  // transparent, yet it still blocks.
  Object* blocker = E().CreateObject("blocker", nullptr, RectTransform::Fill());
  blocker->AddComponent<Image>()->color = Color::Clear();
  EXPECT_FALSE(Tap(button));
  EXPECT_EQ(taps, 0);
  blocker->SetActive(false);
  EXPECT_TRUE(Tap(button));
  EXPECT_EQ(taps, 1);
  blocker->SetActive(true);
  blocker->GetComponent<Image>()->raycastTarget = false;  // a picture that lets taps through
  EXPECT_TRUE(Tap(button));
  EXPECT_EQ(taps, 2);
}

TEST_F(TapTest, ButtonsThatAreHiddenScaledToZeroOrNotInteractableTakeNoTap) {
  // Taken before the changes, so that each check below probes the same point.
  Vec2 centre = button->CanvasRect().Center();
  button->SetLocalScale({0, 0, 0});
  EXPECT_EQ(E().HitTest(centre), nullptr);
  button->SetLocalScale({1, 1, 1});
  button->GetComponent<Button>()->interactable = false;
  EXPECT_EQ(E().HitTest(centre), nullptr);
  button->GetComponent<Button>()->interactable = true;
  button->SetActive(false);
  EXPECT_EQ(E().HitTest(centre), nullptr);
  button->SetActive(true);
  // The hit is reported as the button, although its label covers the point.
  EXPECT_EQ(E().HitTest(centre), button);
  EXPECT_FALSE(E().DispatchTap({5, 5})) << "a tap where nothing is does nothing";
  EXPECT_EQ(taps, 0);
}

TEST_F(TapTest, LaterSiblingsAreOnTop) {
  int second = 0;
  // Spans 490 to 690 across, so the button's centre at 540 lies inside both.
  Object* over = E().CreateObject("over", nullptr, RectTransform::At({0.5f, 0.5f}, {50, 0}, {200, 100}));
  over->AddComponent<Button>()->AddListener([&] { ++second; });
  E().DispatchTap(button->CanvasRect().Center());
  EXPECT_EQ(second, 1);
  over->SetSiblingIndex(0);
  E().DispatchTap(button->CanvasRect().Center());
  EXPECT_EQ(taps, 1);
}
