// The scene dump: which objects it lists, that its paths lead back to them,
// and the fields components add through the registry.
#include <gtest/gtest.h>

#include <script/SceneDump.h>
#include <script/ScriptRunner.h>

#include "EngineFixture.h"

using namespace engine;
using testing_support::EngineFixture;

namespace {

// Registered by the second test with a function that writes its points; the class below it stays
// unregistered.
class Score : public Component {
 public:
  int points = 0;
};
class Unlisted : public Component {};

class SceneDumpTest : public EngineFixture {};

TEST_F(SceneDumpTest, ListsActiveObjectsWhosePathsLeadBackToThem) {
  OpenScene(0, [](Object& root) {
    Object* grid = root.AddChild("Grid", RectTransform::At({0.5f, 0.5f}, {0, 0}, {600, 300}));
    grid->AddComponent<GridLayout>()->cellSize = {100, 100};
    for (int i = 0; i < 4; ++i) grid->AddChild("Cell")->AddChild("Label")->AddComponent<Text>()->text = u"Ж";
    // The hidden cell drops out of the dump together with its label but keeps its place among its
    // siblings, so the numbers in the expected paths go 0, 2, 3.
    grid->GetChild(1)->SetActive(false);
    root.AddChild("Off")->SetActive(false);
    Object* scaled = root.AddChild("Scaled");
    scaled->SetLocalScale({0.5f, 2, 1});
    scaled->AddComponent<Image>()->color = Color{1, 0, 0, 0.25f};
  });
  Object* kept = E().CreateObject("Coins");
  kept->AddComponent<Text>()->text = u"100";
  // Kept objects hang under a root of their own, so an entry has to name its root and its path is
  // looked up from there.
  E().scenes.KeepAcrossScenes(kept);
  RunFrames(1);

  auto dump = script::DumpScene(E(), script::DumpRegistry::WithEngineWidgets());
  std::vector<std::string> paths;
  for (auto& o : dump["objects"]) {
    std::string path = o["path"];
    paths.push_back(path);
    Object* back = o["root"] == "kept" ? E().KeptRoot()->FindPath(path) : Root()->FindPath(path);
    ASSERT_NE(back, nullptr) << path;
    Rect r = back->CanvasRect();
    // Items 0 and 2 are the x and the width. They are compared with what the found object reports
    // itself, so a path that led to a neighbouring cell would fail here.
    EXPECT_NEAR(o["rect"][0].get<double>(), r.x, 0.01) << path;
    EXPECT_NEAR(o["rect"][2].get<double>(), r.w, 0.01) << path;
  }
  std::vector<std::string> expected = {"Grid",       "Grid/Cell[0]", "Grid/Cell[0]/Label", "Grid/Cell[2]",
                                       "Grid/Cell[2]/Label", "Grid/Cell[3]", "Grid/Cell[3]/Label", "Scaled",
                                       "Coins"};
  // Parents come before their children, and the kept object after the scene's. The indices 2, 7
  // and 8 used below rest on this order.
  EXPECT_EQ(paths, expected);
  const auto& scaled = dump["objects"][7];
  EXPECT_EQ(scaled["scale"], script::Json::array({0.5, 2.0}));
  EXPECT_EQ(scaled["color"], script::Json::array({1.0, 0.0, 0.0, 0.25}));
  EXPECT_EQ(dump["objects"][8]["root"], "kept");
  EXPECT_EQ(dump["objects"][8]["text"], "100");
  EXPECT_EQ(dump["objects"][2]["text"], "Ж");
}

TEST_F(SceneDumpTest, GameComponentsAddTheirFieldsThroughTheRegistry) {
  OpenScene(0, [](Object& root) {
    Object* o = root.AddChild("Controller");
    o->AddComponent<Score>()->points = 7;
    o->AddComponent<Unlisted>();
  });
  auto registry = script::DumpRegistry::WithEngineWidgets();
  // The type decides which components the function is called for; the name is the key their fields
  // appear under.
  registry.Register<Score>("Score", [](const Score& s, script::Json& j) { j["points"] = s.points; });
  auto dump = script::DumpScene(E(), registry);
  const auto& o = dump["objects"][0];
  EXPECT_EQ(o["components"]["Score"]["points"], 7);
  EXPECT_EQ(o["components"].size(), 1u) << "an unregistered component adds no fields";
  // The types list both components in the order they were added, registered or not. The name is
  // searched for rather than compared whole, as it may carry more than the class's own name.
  ASSERT_EQ(o["types"].size(), 2u);
  EXPECT_NE(o["types"][1].get<std::string>().find("Unlisted"), std::string::npos);
}

}  // namespace
