// Window-to-canvas mapping and the press/release rule that makes a tap.
#include <gtest/gtest.h>

#include <frontend/Letterbox.h>
#include <frontend/TapTracker.h>

using frontend::Letterbox;
using frontend::TapTracker;

namespace {

// A window size and the area the canvas should take in it, in window pixels. The canvas keeps its
// 1080 x 1920 shape, so the smaller of the two scales decides: in a 1000 x 960 window that is 960
// / 1920 = 0.5, which gives an area 540 wide with (1000 - 540) / 2 = 230 left on either side.
struct Fit {
  float windowW, windowH;
  float x, y, w, h;
};

class LetterboxFit : public ::testing::TestWithParam<Fit> {};

TEST_P(LetterboxFit, CentresTheCanvasWithBarsOnOneAxis) {
  const Fit& c = GetParam();
  Letterbox b = Letterbox::Fit(c.windowW, c.windowH);
  EXPECT_FLOAT_EQ(b.x, c.x);
  EXPECT_FLOAT_EQ(b.y, c.y);
  EXPECT_FLOAT_EQ(b.w, c.w);
  EXPECT_FLOAT_EQ(b.h, c.h);
  // The window's centre is the canvas's centre; its corners map back to the area's corners.
  auto centre = b.ToCanvas({c.windowW / 2, c.windowH / 2});
  ASSERT_TRUE(centre);
  EXPECT_NEAR(centre->x, 540, 1e-3);
  EXPECT_NEAR(centre->y, 960, 1e-3);
  auto corner = b.ToCanvas({c.x, c.y});
  ASSERT_TRUE(corner);
  EXPECT_NEAR(corner->x, 0, 1e-3);
  EXPECT_NEAR(corner->y, 0, 1e-3);
  // Half a window pixel past the edge must already count as outside, so a press on a bar is not
  // clamped onto the canvas. Where there are no bars these points fall outside the window itself.
  EXPECT_FALSE(b.ToCanvas({c.x + c.w + 0.5f, c.y + c.h / 2})) << "right of the area";
  EXPECT_FALSE(b.ToCanvas({c.x + c.w / 2, c.y - 0.5f})) << "above the area";
}

INSTANTIATE_TEST_SUITE_P(Windows, LetterboxFit,
                         ::testing::Values(Fit{540, 960, 0, 0, 540, 960},        // the default window
                                           Fit{1080, 1920, 0, 0, 1080, 1920},    // the reference size
                                           Fit{1000, 960, 230, 0, 540, 960},     // wide: bars left and right
                                           Fit{1920, 1080, 656.25f, 0, 607.5f, 1080},  // landscape monitor
                                           Fit{540, 1200, 0, 120, 540, 960}));   // tall phone: bars above and below

TEST(Letterbox, AnEmptyWindowMapsNothing) {
  // A side of zero or less leaves no scale to divide by, so the mapping has to answer empty even
  // for the window's own corner.
  EXPECT_FALSE(Letterbox::Fit(0, 960).ToCanvas({0, 0}));
  EXPECT_FALSE(Letterbox::Fit(540, -1).ToCanvas({10, 10}));
}

// An empty press or release stands for a pointer over the bars, as ToCanvas gives it; an empty tap
// means the gesture must not count.
struct Gesture {
  const char* name;
  std::optional<engine::Vec2> press;
  std::optional<engine::Vec2> release;
  std::optional<engine::Vec2> tap;
};

class TapGestures : public ::testing::TestWithParam<Gesture> {};

TEST_P(TapGestures, TapOnlyWhenThePointerStaysClose) {
  const Gesture& g = GetParam();
  TapTracker t;
  t.Press(g.press);
  auto tap = t.Release(g.release);
  // Asserted, so that both optionals are known to agree before either is read.
  ASSERT_EQ(tap.has_value(), g.tap.has_value()) << g.name;
  if (tap) {
    EXPECT_EQ(*tap, *g.tap) << g.name;
  }
  // Release has to end the press whatever it answered, or a later release would tap again.
  EXPECT_FALSE(t.Pressing());
  EXPECT_FALSE(t.Release(g.release)) << "a release without a press taps nothing";
}

// A slide of (30, 20) is about 36 units long and still taps; 41 straight down does not, so the
// limit lies between the two.
INSTANTIATE_TEST_SUITE_P(
    Gestures, TapGestures,
    ::testing::Values(Gesture{"still", engine::Vec2{100, 200}, engine::Vec2{100, 200}, engine::Vec2{100, 200}},
                      Gesture{"small slide taps where it pressed", engine::Vec2{100, 200}, engine::Vec2{130, 220},
                              engine::Vec2{100, 200}},
                      Gesture{"drag", engine::Vec2{100, 200}, engine::Vec2{100, 241}, std::nullopt},
                      Gesture{"pressed on the bars", std::nullopt, engine::Vec2{10, 10}, std::nullopt},
                      Gesture{"released on the bars", engine::Vec2{10, 10}, std::nullopt, std::nullopt}));

TEST(TapTracker, CancelForgetsThePress) {
  TapTracker t;
  t.Press(engine::Vec2{5, 5});
  t.Cancel();
  EXPECT_FALSE(t.Release(engine::Vec2{5, 5}));
}

}  // namespace
