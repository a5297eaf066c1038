// The draw commands built from a small tree: what each kind of object adds,
// how a label is fitted by the shared rule, and what adds nothing.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <draw/DrawList.h>

#include "EngineFixture.h"

using namespace engine;
using draw::Command;
using testing_support::EngineFixture;

namespace {

// Every character half the font size wide; lines the size high, 2 px apart.
class FixedWidthText final : public draw::TextMeasurer {
 public:
  // Counts bytes, not characters, so the sizes worked out in these tests hold for ASCII text only.
  // 25 characters at 32 px give 25 * 32 / 2 = 400.
  int LineWidth(std::string_view utf8, int size, bool) override {
    // Lets a test see whether a later build measures again.
    ++calls;
    return static_cast<int>(utf8.size()) * size / 2;
  }
  int LineHeight(int size, bool) override { return size; }
  // The step from one line to the next, so n lines are size + (n - 1) * (size + 2) high.
  int LineSkip(int size, bool) override { return size + 2; }
  int calls = 0;
};

// Knows the size of one file. For another name it returns nullopt, which stands for a picture that
// cannot be drawn.
class KnownPictures final : public draw::PictureSource {
 public:
  std::optional<draw::PictureSize> Size(const std::string& file) override {
    auto it = sizes.find(file);
    if (it == sizes.end()) return std::nullopt;
    return it->second;
  }
  std::map<std::string, draw::PictureSize> sizes{{"wide.png", {200, 100}}};
};

// A 400 x 400 box in the middle of the canvas.
const engine::Rect kBox{340, 760, 400, 400};

PictureRef PictureFile(const std::string& file) { return std::make_shared<Picture>(Picture{file, file}); }

// Sets just the rectangle and the colour. The other fields keep their defaults, so a default
// Command has to be a fill.
Command Fill(engine::Rect r, draw::Rgba c) {
  Command cmd;
  cmd.dst = r;
  cmd.color = c;
  return cmd;
}

// `make` adds the components to a fresh 400 x 400 box, and `expected` is the whole list that box
// must produce, in order. An empty list means that nothing may be drawn.
struct BuildCase {
  const char* name;
  std::function<void(Object&)> make;  // dresses the box
  std::vector<Command> expected;
};

// Later expected commands are copies of earlier ones with a few fields changed: `shrunk` and
// `smallest` start from `label`, and `wrapped` from `smallest`. A change to `label` therefore
// reaches the other label cases as well.
std::vector<BuildCase> Cases() {
  std::vector<BuildCase> cases;
  cases.push_back({"PanelIsAFill",
                   [](Object& o) { o.AddComponent<Image>()->color = Color::Bytes(0x20, 0x40, 0x60, 0x80); },
                   {Fill(kBox, {0x20, 0x40, 0x60, 0x80})}});
  {
    Command pic;
    pic.kind = Command::Kind::Picture;
    // The 200 x 100 picture fills the 400 px width and becomes 200 high. The 200 px left over are
    // split evenly, so y is 760 + 100 = 860.
    pic.dst = {340, 860, 400, 200};  // 2:1 kept, centred
    pic.color = {0xFF, 0x00, 0x80, 0xFF};
    // For a picture the text field carries the file to draw.
    pic.text = "wide.png";
    cases.push_back({"TintedPictureKeepsItsAspect",
                     [](Object& o) {
                       auto* image = o.AddComponent<Image>();
                       image->picture = PictureFile("wide.png");
                       // Without a fourth argument the alpha is 0xFF, as the expected colour
                       // shows.
                       image->color = Color::Bytes(0xFF, 0x00, 0x80);
                       image->preserveAspect = true;
                     },
                     {pic}});
    Command stretched = pic;
    // Without preserveAspect the picture takes the whole box; the tint and the file stay the same.
    stretched.dst = kBox;
    cases.push_back({"PictureStretchedWithoutAspect",
                     [](Object& o) {
                       auto* image = o.AddComponent<Image>();
                       image->picture = PictureFile("wide.png");
                       image->color = Color::Bytes(0xFF, 0x00, 0x80);
                     },
                     {stretched}});
  }
  cases.push_back({"PictureThatCannotBeDrawnShowsItsTint",
                   [](Object& o) {
                     auto* image = o.AddComponent<Image>();
                     // KnownPictures has no such file, so the builder falls back to a plain fill
                     // in the image's colour.
                     image->picture = PictureFile("broken.png");
                     image->color = Color::Bytes(0x10, 0x20, 0x30);
                   },
                   {Fill(kBox, {0x10, 0x20, 0x30, 0xFF})}});
  {
    // 20 characters at 40 px are 400 px wide: 40 fits exactly.
    Command label;
    label.kind = Command::Kind::Label;
    label.dst = kBox;
    label.color = {0, 0, 0, 0xFF};
    label.text = "ABCDEFGHIJKLMNOPQRST";
    label.lines = {label.text};
    label.size = 40;
    label.hAlign = draw::HAlign::Left;
    label.vAlign = draw::VAlign::Top;
    cases.push_back({"LabelThatFitsKeepsItsSize",
                     [](Object& o) {
                       auto* t = o.AddComponent<Text>();
                       t->text = u"ABCDEFGHIJKLMNOPQRST";
                       t->fontSize = 40;
                       t->wrap = false;
                       t->alignment = TextAnchor::UpperLeft;
                     },
                     {label}});
    // 25 characters fit 400 px at 32 px (25 * 16).
    Command shrunk = label;
    // At 40 px this text would be 25 * 20 = 500 px wide, and at 33 px still 412, so 32 is the
    // largest size that fits.
    shrunk.text = "ABCDEFGHIJKLMNOPQRSTUVWXY";
    shrunk.lines = {shrunk.text};
    shrunk.size = 32;
    shrunk.hAlign = draw::HAlign::Center;
    shrunk.vAlign = draw::VAlign::Bottom;
    cases.push_back({"LabelShrinksToItsBox",
                     [](Object& o) {
                       auto* t = o.AddComponent<Text>();
                       t->text = u"ABCDEFGHIJKLMNOPQRSTUVWXY";
                       t->fontSize = 40;
                       t->wrap = false;
                       t->alignment = TextAnchor::LowerCenter;
                     },
                     {shrunk}});
    // Far too long: never below kMinFitFraction (ceil(40 * 0.6) = 24).
    Command smallest = label;
    smallest.text = std::string(60, 'A');
    smallest.lines = {smallest.text};
    // Even at 24 px the text is 60 * 12 = 720 px wide and runs over the 400 px box. The least size
    // wins over the fit.
    smallest.size = 24;
    // This case sets no alignment, so Center and Middle are what a Text has by default.
    smallest.hAlign = draw::HAlign::Center;
    smallest.vAlign = draw::VAlign::Middle;
    cases.push_back({"LabelNeverShrinksBelowTheLeastFraction",
                     [](Object& o) {
                       auto* t = o.AddComponent<Text>();
                       t->text = std::u16string(60, u'A');
                       t->fontSize = 40;
                       t->wrap = false;
                     },
                     {smallest}});
    // Wrapped: three 9-character words at 80 px are three lines of 360 px,
    // 80 + 2 * 82 = 244 px high: 80 fits.
    Command wrapped = smallest;
    wrapped.text = "AAAAAAAAA BBBBBBBBB CCCCCCCCC";
    // Two words on one line would be 19 * 40 = 760 px wide, so each word gets its own line.
    wrapped.lines = {"AAAAAAAAA", "BBBBBBBBB", "CCCCCCCCC"};
    wrapped.size = 80;
    // The case does not set wrap, so a Text wraps by default. The command then carries the box
    // width; the unwrapped labels above leave this field at its default.
    wrapped.wrapWidth = 400;
    wrapped.bold = true;
    cases.push_back({"WrappedLabelBreaksAtTheBoxWidth",
                     [](Object& o) {
                       auto* t = o.AddComponent<Text>();
                       t->text = u"AAAAAAAAA BBBBBBBBB CCCCCCCCC";
                       t->fontSize = 80;
                       t->bold = true;
                     },
                     {wrapped}});
  }
  cases.push_back({"TransparentPartsAddNothing",
                   [](Object& o) {
                     // The image and the label are each clear, so neither may leave a command
                     // behind.
                     o.AddComponent<Image>()->color = Color::Clear();
                     auto* t = o.AddComponent<Text>();
                     t->text = u"hidden";
                     t->color = Color::Clear();
                   },
                   {}});
  cases.push_back({"InactiveObjectAddsNothing",
                   [](Object& o) {
                     o.AddComponent<Image>();
                     o.AddComponent<Text>()->text = u"away";
                     o.SetActive(false);
                   },
                   {}});
  // A label box squeezed to no width or no height draws nothing, its text
  // included: a label drawn there would spill from a box that shows nothing.
  for (engine::Vec2 size : {engine::Vec2{0, 400}, engine::Vec2{400, 0}}) {
    cases.push_back({"ZeroAreaObjectAddsNothing",
                     [size](Object& o) {
                       // `size` is captured by value because the function runs after this loop has
                       // ended.
                       o.Rect().sizeDelta = size;
                       o.AddComponent<Image>();
                       o.AddComponent<Text>()->text = u"squeezed";
                     },
                     {}});
  }
  cases.push_back({"ZeroScaleObjectAddsNothing",
                   [](Object& o) {
                     o.AddComponent<Image>();
                     o.AddComponent<Text>()->text = u"popping in";
                     // The box keeps its 400 x 400 size here; the scale alone takes its drawn area
                     // to zero.
                     o.SetLocalScale({0, 0, 1});
                   },
                   {}});
  return cases;
}

// Holds one builder for the whole test, so sizes it has fitted can carry over from one Build to
// the next. The test that counts measurements depends on this.
class DrawListTest : public EngineFixture {
 protected:
  // Runs a frame first, since the rectangles come from the layout and a change to the tree would
  // otherwise not be in them. Each call returns a new list, so indices start at 0.
  std::vector<Command> Build() {
    E().Frame(kStep);  // lays the tree out
    std::vector<Command> list;
    builder.Build(E(), list);
    return list;
  }
  FixedWidthText text;
  KnownPictures pictures;
  // Must stay below `text` and `pictures`: members are built in the order they are declared, and
  // the builder is given both.
  draw::DrawListBuilder builder{text, pictures};
};

// Used for failure messages only. It leaves out bold, scale.y and the words of each line, so two
// lists that differ just there print the same text.
std::string Describe(const std::vector<Command>& list) {
  std::string s;
  for (const Command& c : list) {
    s += "[kind " + std::to_string(static_cast<int>(c.kind)) + " at " + std::to_string(c.dst.x) + "," +
         std::to_string(c.dst.y) + " " + std::to_string(c.dst.w) + "x" + std::to_string(c.dst.h) + " rgba " +
         std::to_string(c.color.r) + "," + std::to_string(c.color.g) + "," + std::to_string(c.color.b) + "," +
         std::to_string(c.color.a) + " '" + c.text + "' size " + std::to_string(c.size) + " wrap " +
         std::to_string(c.wrapWidth) + " lines " + std::to_string(c.lines.size()) + " align " + std::to_string(static_cast<int>(c.hAlign)) + "/" +
         std::to_string(static_cast<int>(c.vAlign)) + " scale " + std::to_string(c.scale.x) + "]";
  }
  return s.empty() ? "nothing" : s;
}

TEST_F(DrawListTest, EachKindOfObjectAddsItsCommands) {
  for (const BuildCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    // Anchored at the middle of the canvas with no offset, which puts the box at kBox.
    Object* box = E().CreateObject("Box", nullptr, RectTransform::At({0.5f, 0.5f}, {0, 0}, {400, 400}));
    c.make(*box);
    const std::vector<Command> list = Build();
    // Compares whole commands, so a field that no case sets must have its default value.
    EXPECT_EQ(list, c.expected) << "built: " << Describe(list) << "\nexpected: " << Describe(c.expected);
    E().Destroy(box);
    // Runs a frame after the box is destroyed, so that the next case starts without it.
    E().Frame(kStep);
  }
}

// A scaled label keeps the size and breaks it has at scale 1, so a pop-in
// animation neither re-fits nor re-wraps it; only its scale changes.
TEST_F(DrawListTest, AScaledLabelIsFittedAtItsOwnSize) {
  Object* box = E().CreateObject("Box", nullptr, RectTransform::At({0.5f, 0.5f}, {0, 0}, {400, 400}));
  auto* t = box->AddComponent<Text>();
  t->text = u"AAAAAAAAA BBBBBBBBB CCCCCCCCC";
  t->fontSize = 80;
  // A copy, not a reference: the list is a temporary and is gone after this line. The box has no
  // image, so the label is command 0.
  const Command whole = Build().at(0);
  // The two factors differ so that a mix-up of the axes would show.
  box->SetLocalScale({0.5f, 0.25f, 1});
  const Command scaled = Build().at(0);
  EXPECT_EQ(scaled.size, whole.size);
  EXPECT_EQ(scaled.wrapWidth, whole.wrapWidth);
  EXPECT_EQ(scaled.scale, (Vec2{0.5f, 0.25f}));
  // The rectangle is already scaled, 400 * 0.5 wide and 400 * 0.25 high, while the font size and
  // wrap width are not. A front end has to apply `scale` to the text itself.
  EXPECT_FLOAT_EQ(scaled.dst.w, 200);
  EXPECT_FLOAT_EQ(scaled.dst.h, 100);
}

TEST_F(DrawListTest, ALabelIsMeasuredOnceForItsContentAndBox) {
  Object* box = E().CreateObject("Box", nullptr, RectTransform::At({0.5f, 0.5f}, {0, 0}, {400, 400}));
  box->AddComponent<Text>()->text = u"A label long enough to be wrapped and shrunk in its box";
  Build();
  const int first = text.calls;
  // Without this the test would also pass if nothing were measured at all, as 0 equals 0.
  ASSERT_GT(first, 0);
  Build();
  Build();
  EXPECT_EQ(text.calls, first) << "later frames reuse the fitted size";
}

// The labels of one grid share the smallest size any of them fits at, so a
// longer one ("level 10") is never drawn smaller than its neighbours; labels
// of no group, of another group, or drawing nothing keep their own sizes.
TEST_F(DrawListTest, LabelsOfAFitGroupShareTheSmallestFittedSize) {
  // Makes an unwrapped 50 px label in a 200 x 60 box. The calls place the boxes 250 px apart so
  // they do not overlap. Group 0 means no group. The object owns the returned Text.
  auto label = [this](const char* name, float x, const char16_t* caption, int group) {
    Object* o = E().CreateObject(name, nullptr, RectTransform::At({0, 0}, {x, 100}, {200, 60}));
    auto* t = o->AddComponent<Text>();
    t->text = caption;
    t->fontSize = 50;
    t->wrap = false;
    t->fitGroup = group;
    return t;
  };
  label("Nine", 150, u"level 9", 1);       // 7 characters fit at 50: 175 wide
  label("Ten", 400, u"level 10", 1);       // 8 need 200 / 4 = 50 wide each: size 50 fits exactly
  // At 37 px the 11 characters are 203 px wide, at 36 px 198, so 36 is the largest size that fits
  // and the whole group takes it.
  label("Twelve", 650, u"level 12 of", 1);  // 11 characters: shrinks to 36
  label("Alone", 900, u"level 7", 0);
  label("Other", 1150, u"level 8", 2);
  // Shares group 1 and would need less than 36 px: its 24 characters are 432 px wide at that size.
  // It must not count, because it draws nothing.
  Text* hidden = label("Hidden", 1400, u"a very long hidden label", 1);
  hidden->color.a = 0;
  // Keyed by the caption, so each label needs its own text.
  std::map<std::string, int> sizes;
  for (const Command& c : Build()) sizes[c.text] = c.size;
  EXPECT_EQ(sizes.at("level 12 of"), 36);
  EXPECT_EQ(sizes.at("level 9"), 36);
  EXPECT_EQ(sizes.at("level 10"), 36);
  EXPECT_EQ(sizes.at("level 7"), 50) << "no group";
  EXPECT_EQ(sizes.at("level 8"), 50) << "another group";
  // The clear label has no command at all, which is why it may not shrink its group.
  EXPECT_EQ(sizes.count("a very long hidden label"), 0u);
}

// The part under the last dimming layer is what a front end may hold.
TEST_F(DrawListTest, TheHeldPartEndsAtTheLastDimmingLayer) {
  // Each panel adds one command behind the earlier ones, so the order of the calls below gives the
  // indices that the checks use.
  auto panel = [&](const char* name, RectTransform rect, Color c) {
    E().CreateObject(name, nullptr, rect)->AddComponent<Image>()->color = c;
  };
  panel("Backdrop", RectTransform::Fill(), Color::White());
  panel("Card", RectTransform::At({0.5f, 0.5f}, {0, 0}, {400, 400}), Color::Red());
  EXPECT_EQ(draw::HeldBoundary(Build()), 0u) << "an opaque backdrop dims nothing";
  // As wide as the canvas but only 900 px high, so its translucency alone must not make it a
  // dimming layer.
  panel("HalfDim", RectTransform::At({0.5f, 0.5f}, {0, 0}, {1080, 900}), Color::Bytes(0, 0, 0, 0x80));
  EXPECT_EQ(draw::HeldBoundary(Build()), 0u) << "a translucent panel short of the canvas is no dimming layer";
  panel("Dim", RectTransform::Fill(), Color::Bytes(0, 0, 0, 0x80));
  panel("Dialog", RectTransform::At({0.5f, 0.5f}, {0, 0}, {600, 400}), Color::White());
  // The commands are Backdrop 0, Card 1, HalfDim 2, Dim 3 and Dialog 4. The result is the index
  // just behind the dimming layer, so Dim itself belongs to the held part. A result of 0 means
  // there is no such layer.
  EXPECT_EQ(draw::HeldBoundary(Build()), 4u);
  panel("SecondDim", RectTransform::Fill(), Color::Bytes(0, 0, 0, 0x40));
  panel("SecondDialog", RectTransform::At({0.5f, 0.5f}, {0, 0}, {300, 200}), Color::White());
  const std::vector<Command> list = Build();
  // SecondDim is command 5, so the boundary moves from 4 to 6 and the first dialog is now held
  // too.
  EXPECT_EQ(draw::HeldBoundary(list), 6u) << "the last layer counts";
  EXPECT_TRUE(list[5].DimsTheCanvas());
}

// The lines a front end that lays out text itself draws, by the rule the
// fitting measures: with 20 px text every character is 10 px wide.
TEST(BreakLinesTest, LinesBreakGreedilyAtSpacesAndAtNewlines) {
  struct Case {
    const char* text;
    int wrapWidth;
    std::vector<std::string> lines;
  };
  // A width of 0 turns wrapping off. "one two" is 70 px wide, so it stays together at 70 and
  // breaks at 60. An empty line between two newlines is kept as "", but an empty text gives no
  // lines at all.
  const Case cases[] = {
      {"one two three", 0, {"one two three"}},
      {"one two three", 70, {"one two", "three"}},
      {"one two three", 60, {"one", "two", "three"}},
      {"unbreakable word", 50, {"unbreakable", "word"}},  // too wide, kept whole
      {"top\n\nbottom line", 80, {"top", "", "bottom", "line"}},
      {"", 100, {}},
  };
  FixedWidthText text;
  for (const Case& c : cases) {
    EXPECT_EQ(draw::BreakLines(text, c.text, 20, false, c.wrapWidth), c.lines) << c.text << " in " << c.wrapWidth;
    const draw::TextExtent e = draw::MeasureLines(text, c.text, 20, false, c.wrapWidth);
    // The measured number of lines must agree with BreakLines. Otherwise a label would be fitted
    // to a height other than the one it is drawn with.
    EXPECT_EQ(e.lines, static_cast<int>(c.lines.size())) << c.text;
  }
}

}  // namespace
