// The page's records and string table, driven natively through a fake page:
// every record's string number must name, in the page's table as it stands
// when the frame is drawn, the string the command carries.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <engine/Unicode.h>

#include <web/WebDraw.h>
#include <web/WebHost.h>

#include "EngineFixture.h"

using namespace engine;
using testing_support::EngineFixture;

namespace {

// What the page keeps and what it was last asked to draw.
struct FakePage {
  std::map<int, std::string> strings;
  std::vector<float> records;
  int clears = 0;
  int draws = 0;
};
FakePage page;

}  // namespace

namespace web {
void HostString(int id, const std::string& utf8) { page.strings[id] = utf8; }
void HostClearStrings() {
  page.strings.clear();
  ++page.clears;
}
void HostDraw(const float* records, size_t count, size_t) {
  page.records.assign(records, records + count);
  ++page.draws;
}
double HostTextWidth(const std::string& utf8, int size, bool) { return static_cast<double>(utf8.size()) * size / 2; }
double HostLineHeight(int size, bool) { return size; }
bool HostLoadPicture(const std::string&, int&, int&) { return false; }
}  // namespace web

namespace {

class WebDrawTest : public EngineFixture {
 protected:
  void SetUp() override { page = FakePage{}; }
  // A small label of its own text, laid out in a row of the canvas.
  void AddLabels(int from, int to) {
    for (int i = from; i < to; ++i) {
      Object* o = E().CreateObject("L" + std::to_string(i), nullptr,
                                   RectTransform::At({0, 0}, {float(i % 50) * 20, float(i / 50 % 90) * 20}, {400, 40}));
      auto* t = o->AddComponent<Text>();
      t->text = u"label " + engine::Utf8ToUtf16(std::to_string(i));
      t->fontSize = 10;
      t->wrap = false;
    }
  }
  // Each label record's text as the page would read it.
  std::vector<std::string> DrawnLabels() {
    std::vector<std::string> out;
    for (size_t r = 0; r + web::kCommandFloats <= page.records.size(); r += web::kCommandFloats) {
      if (page.records[r + web::record::kKind] != static_cast<float>(web::Kind::Label)) continue;
      const int id = static_cast<int>(page.records[r + web::record::kString]);
      auto it = page.strings.find(id);
      out.push_back(it == page.strings.end() ? "<missing " + std::to_string(id) + ">" : it->second);
    }
    return out;
  }
  std::vector<std::string> CommandLabels() const {
    std::vector<std::string> out;
    for (const draw::Command& c : draw.Commands()) {
      if (c.kind != draw::Command::Kind::Label) continue;
      std::string joined;
      for (const std::string& line : c.lines) joined += (joined.empty() ? "" : "\n") + line;
      out.push_back(joined);
    }
    return out;
  }
  web::WebDraw draw{"/site/"};
};

// More strings than the table holds: a frame that passes the bound keeps
// every number it handed out until it is drawn; the table is rebuilt before
// the next frame, which names its strings again.
TEST_F(WebDrawTest, EveryRecordNamesItsOwnStringWhenTheTableOverflows) {
  constexpr int kFirst = static_cast<int>(web::WebDraw::kMaxStrings) - 6;
  AddLabels(0, kFirst);
  E().Frame(kStep);
  draw.Draw(E());
  ASSERT_EQ(DrawnLabels().size(), static_cast<size_t>(kFirst));
  EXPECT_EQ(DrawnLabels(), CommandLabels());

  AddLabels(kFirst, kFirst + 20);
  for (int frame = 0; frame < 3; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame) + " past the bound");
    E().Frame(kStep);
    draw.Draw(E());
    ASSERT_EQ(DrawnLabels().size(), static_cast<size_t>(kFirst + 20));
    EXPECT_EQ(DrawnLabels(), CommandLabels());
  }
  EXPECT_GE(page.clears, 1) << "the table is still bounded";
  EXPECT_LE(page.strings.size(), web::WebDraw::kMaxStrings + 20);
}

}  // namespace
