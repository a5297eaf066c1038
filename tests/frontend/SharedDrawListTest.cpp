// The window draws exactly the shared draw list that any front end builds for
// the same scene from the same fonts and picture files, lines of wrapped
// labels included, so a front end that executes the list shows what the
// window shows.
#include <gtest/gtest.h>

#include <string>

#include <draw/DrawList.h>
#include <frontend/PngImage.h>
#include <frontend/SdlFrontend.h>
#include <frontend/TextMeasure.h>

#include "PlayHarness.h"
#include "HeadlessFrontend.h"

namespace {

// Picture sizes from the files' headers, as a front end that decodes pictures itself sees them.
class HeaderSizes final : public draw::PictureSource {
 public:
  std::optional<draw::PictureSize> Size(const std::string& file) override {
    frontend::PictureHeader header;
    std::string error;
    if (!frontend::ReadPictureHeader(file, header, error)) return std::nullopt;
    return draw::PictureSize{header.width, header.height};
  }
};

class SharedDrawListTest : public PlayHarness {
 protected:
  void SetUp() override {
    ASSERT_TRUE(StartHeadless(front, E()));
    std::string error;
    ASSERT_TRUE(measure.Load(PW_ASSETS_DIR, error)) << error;
  }
  // The window's list for the tree as it is now, and the same tree built by a
  // builder of its own.
  void ExpectTheSameList(const char* when) {
    SCOPED_TRACE(when);
    front.Draw();
    std::vector<draw::Command> built;
    builder.Build(E(), built);
    const std::vector<draw::Command>& drawn = front.DrawList();
    ASSERT_EQ(drawn.size(), built.size());
    size_t pictures = 0, labels = 0, scaledNow = 0, brokenNow = 0;
    for (size_t i = 0; i < drawn.size(); ++i) {
      // Equal commands carry equal lines: both front ends draw a label's
      // lines as the list broke them, so a line break that differs shows here.
      EXPECT_EQ(drawn[i], built[i]) << "command " << i << " ('" << built[i].text << "')";
      pictures += drawn[i].kind == draw::Command::Kind::Picture;
      labels += drawn[i].kind == draw::Command::Kind::Label;
      brokenNow += drawn[i].lines.size() > 1;
      scaledNow += drawn[i].scale != engine::Vec2{1, 1};
    }
    EXPECT_GT(pictures, 0u);
    EXPECT_GT(labels, 0u);
    scaled.push_back(scaledNow);
    broken.push_back(brokenNow);
    dimmed.push_back(draw::HeldBoundary(drawn) > 0);
  }
  frontend::SdlFrontend front;
  frontend::TextMeasure measure;
  HeaderSizes sizes;
  draw::DrawListBuilder builder{measure.Measurer(), sizes};
  // Per check: commands drawn scaled, and whether a dialog dimmed the canvas.
  std::vector<size_t> scaled;
  std::vector<size_t> broken;  // labels drawn on more than one line
  std::vector<bool> dimmed;
};

TEST_F(SharedDrawListTest, ThePlaySceneIntroBoardAndDialog) {
  Open(1, 0, {}, false);
  RunSeconds(0.1);
  ExpectTheSameList("photos popping in");
  WaitForIntro();
  ExpectTheSameList("at rest");
  SolveCurrent();
  RunSeconds(0.05);
  ExpectTheSameList("a word solved");
  // The checks saw what they are for: scaled commands and a dimming layer.
  EXPECT_GT(scaled[0], 0u) << "the intro pops the photos in";
  EXPECT_EQ(scaled[1], 0u);
  EXPECT_TRUE(dimmed[2]) << "the word-solved dialog dims the board";
}

// The first level opens with its rules: a wrapped body of many lines, compared
// line by line.
TEST_F(SharedDrawListTest, TheRulesDialogLineByLine) {
  Open(0);
  ASSERT_TRUE(DialogOpen("ReglasPanel"));
  RunSeconds(0.5);
  ExpectTheSameList("the rules");
  EXPECT_GT(broken[0], 0u) << "the rules' body is drawn on its broken lines";
}

}  // namespace
