// The canvas that follows the screen's shape, the safe area, world space on
// every shape, and scenes laid out again on a resize.
#include <gtest/gtest.h>

#include <cctype>
#include <limits>

#include "EngineFixture.h"

using namespace engine;
using testing_support::EngineFixture;

namespace {

struct ShapeCase {
  const char* name;
  float width, height;  // the screen, in its own pixels
  Vec2 canvas;
  Rect layout;
};

class CanvasShape : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(CanvasShape, KeepsTheShortSideAndCentresTheLayoutBeyondTheRange) {
  const ShapeCase& c = GetParam();
  const Vec2 canvas = Screen::CanvasFor(c.width, c.height);
  EXPECT_NEAR(canvas.x, c.canvas.x, 0.01f);
  EXPECT_NEAR(canvas.y, c.canvas.y, 0.01f);
  const Rect layout = Screen::LayoutFor(canvas);
  EXPECT_NEAR(layout.x, c.layout.x, 0.01f);
  EXPECT_NEAR(layout.y, c.layout.y, 0.01f);
  EXPECT_NEAR(layout.w, c.layout.w, 0.01f);
  EXPECT_NEAR(layout.h, c.layout.h, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, CanvasShape,
    ::testing::Values(ShapeCase{"reference", 540, 960, {1080, 1920}, {0, 0, 1080, 1920}},
                      ShapeCase{"phone 9:20", 1080, 2400, {1080, 2400}, {0, 0, 1080, 2400}},
                      ShapeCase{"phone 9:22", 900, 2200, {1080, 2640}, {0, 0, 1080, 2640}},
                      ShapeCase{"tablet 3:4", 1536, 2048, {1080, 1440}, {0, 0, 1080, 1440}},
                      ShapeCase{"landscape 16:9", 1920, 1080, {1920, 1080}, {0, 0, 1920, 1080}},
                      ShapeCase{"landscape 4:3", 1024, 768, {1440, 1080}, {0, 0, 1440, 1080}},
                      ShapeCase{"landscape 22:9", 2200, 900, {2640, 1080}, {0, 0, 2640, 1080}},
                      // Beyond the range: the nearest shape's layout, centred, in a canvas as big as the screen.
                      ShapeCase{"taller than 9:22", 1000, 3000, {1080, 3240}, {0, 300, 1080, 2640}},
                      ShapeCase{"square", 800, 800, {1440, 1440}, {180, 0, 1080, 1440}},
                      ShapeCase{"wider than 22:9", 3000, 1000, {3240, 1080}, {300, 0, 2640, 1080}},
                      ShapeCase{"nearly square landscape", 1100, 1000, {1440, 1309.09f}, {0, 114.55f, 1440, 1080}},
                      // Past 4:1 the canvas stops growing; the front end fills the rest.
                      ShapeCase{"a sliver", 100, 8000, {1080, 4320}, {0, 840, 1080, 2640}},
                      ShapeCase{"no size yet", 0, 0, {1080, 1920}, {0, 0, 1080, 1920}}),
    [](const auto& param) {
      std::string n = param.param.name;
      for (char& ch : n) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return n;
    });

class ScreenTest : public EngineFixture {};

TEST_F(ScreenTest, RootsTakeTheCanvasAndWorldSpaceKeepsItsScale) {
  E().SetScreenSize(1920, 1080);
  EXPECT_EQ(E().GetScreen().CanvasSize(), (Vec2{1920, 1080}));
  EXPECT_TRUE(E().GetScreen().Landscape());
  Object* fill = E().CreateObject("fill", nullptr, RectTransform::Fill());
  Object* kept = E().CreateObject("kept", E().KeptRoot(), RectTransform::Fill());
  EXPECT_EQ(fill->CanvasRect(), (Rect{0, 0, 1920, 1080}));
  EXPECT_EQ(kept->CanvasRect(), (Rect{0, 0, 1920, 1080}));
  // 192 canvas units to the unit on every shape, around the canvas's centre.
  Object* corner = E().CreateObject("corner", nullptr, RectTransform::At({0, 0}, {0, 0}, {10, 10}));
  EXPECT_EQ(corner->WorldPosition(), (Vec2{-960.0f / 192, 540.0f / 192}));
  corner->SetWorldPosition({1, 1});
  EXPECT_EQ(corner->CanvasRect().Center(), (Vec2{960 + 192, 540 - 192}));
}

TEST_F(ScreenTest, TheSafeRectIsTheLayoutWithoutTheInsets) {
  E().SetScreenSize(1080, 2400);
  E().SetSafeArea({96, 10, 60, 20});
  EXPECT_EQ(E().GetScreen().SafeRect(), (Rect{20, 96, 1050, 2244}));
  // Insets inside the margins of a screen beyond the range cost the layout nothing.
  E().SetScreenSize(1000, 3000);  // layout 2640 high from y = 300
  EXPECT_EQ(E().GetScreen().SafeRect(), (Rect{20, 300, 1050, 2640}));
  // Nonsense from a platform counts as no inset.
  E().SetSafeArea({-5, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 0});
  EXPECT_EQ(E().GetScreen().SafeArea(), (Insets{}));
}

TEST_F(ScreenTest, AScreenLayoutRunsAtOnceOnEveryChangeAndGoesWithItsObject) {
  Object* panel = E().CreateObject("panel", nullptr, RectTransform::At({0, 0}, {0, 0}, {100, 100}));
  int runs = 0;
  auto* layout = panel->AddComponent<ScreenLayout>();
  layout->apply = [&runs](Object& self, const Screen& screen) {
    ++runs;
    // Stay in the top right corner of the safe area.
    const Rect safe = screen.SafeRect();
    self.Rect().anchoredPosition = {safe.x + safe.w - 50, safe.y + 50};
    self.GetEngine().MarkLayoutDirty();
  };
  const unsigned before = E().GetScreen().Version();
  E().SetScreenSize(1920, 1080);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(panel->CanvasRect(), (Rect{1820, 0, 100, 100})) << "laid out before the next frame";
  E().SetSafeArea({40, 80, 0, 0});
  EXPECT_EQ(panel->CanvasRect(), (Rect{1740, 40, 100, 100}));
  E().SetScreenSize(1920, 1080);  // no change: no work
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(E().GetScreen().Version(), before + 2);

  E().Destroy(panel);
  RunFrames(1);
  E().SetScreenSize(1080, 2400);
  EXPECT_EQ(runs, 2) << "a destroyed layout never runs";
}

// A component that places a part itself hears of the change after the scene
// was placed, while its object is active; an inactive one is not told.
TEST_F(ScreenTest, ComponentsOfActiveObjectsHearOfTheChangeAfterTheScreenLayouts) {
  struct Follower : Component {
    std::vector<Rect> seen;  // the placed panel, as each notice found it
    Ref<Object> panel;
    void OnScreenChange(const Screen&) override { seen.push_back(panel->CanvasRect()); }
  };
  Object* panel = E().CreateObject("panel", nullptr, RectTransform::At({0, 0}, {0, 0}, {100, 100}));
  panel->AddComponent<ScreenLayout>()->apply = [](Object& self, const Screen& screen) {
    self.Rect().anchoredPosition = {screen.CanvasSize().x - 50, 50};
    self.GetEngine().MarkLayoutDirty();
  };
  Object* kept = E().CreateObject("kept");
  E().scenes.KeepAcrossScenes(kept);
  Object* away = E().CreateObject("away");
  auto* here = E().CreateObject("here", panel)->AddComponent<Follower>();
  auto* keptOne = kept->AddComponent<Follower>();
  auto* awayOne = away->AddComponent<Follower>();
  for (Follower* f : {here, keptOne, awayOne}) f->panel = panel;
  away->SetActive(false);

  E().SetScreenSize(1920, 1080);
  EXPECT_EQ(here->seen, (std::vector<Rect>{{1820, 0, 100, 100}})) << "told at once, on the placed scene";
  EXPECT_EQ(keptOne->seen.size(), 1u) << "kept objects too";
  EXPECT_TRUE(awayOne->seen.empty()) << "an inactive object is not told";
  away->SetActive(true);
  E().SetSafeArea({40, 0, 0, 0});
  EXPECT_EQ(awayOne->seen.size(), 1u);
  EXPECT_EQ(here->seen.size(), 2u);
}

}  // namespace
