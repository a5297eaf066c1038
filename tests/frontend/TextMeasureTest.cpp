// Text measured as the front end draws it: line breaks, shrink-to-fit and missing glyphs.
#include <gtest/gtest.h>

#include <frontend/TextMeasure.h>

// Loads the fonts afresh for each test and checks three answers: the lines and size of a text, the
// font size chosen for a box, and the characters without a glyph. The fit cases feed the size from
// FitSize back into Measure, so both must agree on what fits.
class TextMeasureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(measure.Load(PW_ASSETS_DIR, error)) << error;
  }
  frontend::TextMeasure measure;
};

TEST_F(TextMeasureTest, BreaksAtSpacesOnlyWhereTheWidthNeedsIt) {
  const auto one = measure.Measure(u"уровень 10", 40, true, 0);
  EXPECT_EQ(one.lines, 1);
  EXPECT_GT(one.width, 100);
  // The unwrapped width, measured with a limit of 0, becomes the limit here, so the two checks pin
  // the break to a single pixel.
  const auto wide = measure.Measure(u"уровень 10", 40, true, one.width);
  EXPECT_EQ(wide.lines, 1) << "exactly its own width keeps one line";
  const auto narrow = measure.Measure(u"уровень 10", 40, true, one.width - 1);
  EXPECT_EQ(narrow.lines, 2);
  EXPECT_GT(narrow.height, one.height);
  EXPECT_LT(narrow.width, one.width);
  // Explicit newlines break the text even with no width limit.
  EXPECT_EQ(measure.Measure(u"a\nb\nc", 40, false, 0).lines, 3);
}

struct FitCase {
  const char* name;
  std::u16string text;
  float boxW, boxH;
  bool wrap;
  bool keepsSize;  // fits at its own size
  bool fits;       // fits at some size down to the smallest allowed
};

class FitTest : public TextMeasureTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(FitTest, ALabelShrinksUntilItFitsItsBoxButNoFurtherThanTheFloor) {
  const FitCase& c = GetParam();
  const int size = measure.FitSize(c.text, 52, true, c.boxW, c.boxH, c.wrap);
  EXPECT_EQ(size == 52, c.keepsSize) << size;
  EXPECT_GE(size, static_cast<int>(52 * frontend::kMinFitFraction));
  const auto e = measure.Measure(c.text, size, true, c.wrap ? static_cast<int>(c.boxW) : 0);
  // The comparison works both ways: a text marked as not fitting must still overflow at the
  // returned size, which catches shrinking past the floor.
  EXPECT_EQ(e.width <= c.boxW && e.height <= c.boxH, c.fits) << e.width << " x " << e.height;
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, FitTest,
    ::testing::Values(FitCase{"fits", u"OK", 300, 100, false, true, true},
                      FitCase{"shrinks", u"ПЕРЕТАСОВАТЬ", 380, 100, false, false, true},
                      FitCase{"staysOnOneLineInALowBox", u"Gut gemacht", 300, 70, true, false, true},
                      FitCase{"wrapsInATallBox", u"Gut gemacht", 300, 200, true, true, true},
                      FitCase{"tooLongEvenAtTheFloor", u"Donaudampfschifffahrt", 200, 100, false, false, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(TextMeasureTest, NamesTheCharactersTheFontLacks) {
  EXPECT_EQ(measure.Missing(u"Straße ЁЖИК ÇÀ ẞ ¡"), u"");
  // The lacking characters come back in text order, with the ones the font has left out.
  EXPECT_EQ(measure.Missing(u"aあb中"), u"あ中");
}
