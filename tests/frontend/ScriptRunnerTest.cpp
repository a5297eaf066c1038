// The play-script runner on a bare engine: what each command does to the game,
// and how a failing command stops the run with its line.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <script/ScriptRunner.h>

#include "EngineFixture.h"

using namespace engine;
using testing_support::EngineFixture;
using testing_support::TempDir;

namespace {

// A host without a screen: frames run on the engine; screenshots are recorded.
class FakeHost : public script::ScriptHost {
 public:
  explicit FakeHost(Engine& e) : engine(e) {}
  // With framesLeft at -1 both tests are skipped and frames run without limit. Starting from 3,
  // three calls succeed and the fourth returns false before the engine runs, so a refused frame
  // moves neither the game nor the frame count.
  bool RunFrame() override {
    if (framesLeft == 0) return false;
    if (framesLeft > 0) --framesLeft;
    engine.Frame(1.0f / 60);
    ++frames;
    return true;
  }
  float FrameStep() const override { return 1.0f / 60; }
  // Keeps just the file name, so a test can compare shots without knowing its temporary directory.
  // The error text is set solely on the failing path.
  bool SaveScreenshot(const std::filesystem::path& file, std::string& error) override {
    if (failScreenshots) {
      error = "disk full";
      return false;
    }
    shots.push_back(file.filename().string());
    return true;
  }
  Engine& engine;
  int frames = 0;
  int framesLeft = -1;  // frames before the "window" closes; -1 never
  bool failScreenshots = false;
  std::vector<std::string> shots;
};

// Counts the back key, and keeps the typed text, the keys and the pointer's events.
class BackCounter : public Component {
 public:
  int presses = 0;
  std::u16string typed;
  std::vector<engine::Key> keys;
  std::vector<engine::PointerEvent> pointer;
  // Input read here belongs to the current frame, so it is appended to the fields; a test can then
  // look at a whole run after it has ended.
  void Update() override {
    presses += GetEngine().input.GetBackKeyDown() ? 1 : 0;
    typed += GetEngine().input.TypedText();
    keys.insert(keys.end(), GetEngine().input.KeysDown().begin(), GetEngine().input.KeysDown().end());
    pointer.insert(pointer.end(), GetEngine().input.PointerEvents().begin(), GetEngine().input.PointerEvents().end());
  }
};

class ScriptRunnerTest : public EngineFixture {
 protected:
  void SetUp() override {
    OpenScene(0, [this](Object& root) {
      status = AddButton(root, "Status", At(540, 100), u"Ready", &statusTaps);
      // The row is centred at (540, 600) and 200 high, so its top-left corner is (0, 500). The
      // cells sit at y 100 inside it, which puts their centres at canvas (240, 600), (540, 600)
      // and (840, 600).
      Object* row = root.AddChild("Row", At(540, 600, 1080, 200));
      for (int i = 0; i < 3; ++i) {
        AddButton(*row, "Cell", At(240.0f + 300 * i, 100), u"Cell " + std::u16string(1, char16_t(u'0' + i)), &cellTaps[i]);
      }
      AddButton(root, "OK", At(540, 900), u"OK", &okTaps);
      // Carries the same label as the active OK button, so a tap-text that ignored activity would
      // have two candidates.
      Object* hidden = AddButton(root, "Hidden", At(540, 1100), u"OK", &hiddenTaps);
      hidden->SetActive(false);
      // Same rectangle as Row but added later, so once active it lies above the cells. It has an
      // Image and no Button: it takes the pointer without being tappable.
      blocker = root.AddChild("Blocker", At(540, 600, 1080, 200));
      blocker->AddComponent<Image>();
      blocker->SetActive(false);
      // Keys has no button, image or text, which also makes it the target of the failure cases for
      // tap and expect.
      back = root.AddChild("Keys")->AddComponent<BackCounter>();
    });
  }

  // A rectangle centred at (x, y) from the parent's top-left corner.
  static RectTransform At(float x, float y, float w = 200, float h = 100) {
    return RectTransform::At({0, 0}, {x, y}, {w, h});
  }

  // The listener keeps the raw counter pointer, so the counter must live as long as the button.
  // The callers here pass fields of the fixture.
  static Object* AddButton(Object& parent, const std::string& name, RectTransform rect, std::u16string label, int* counter) {
    Object* b = parent.AddChild(name, rect);
    b->AddComponent<Image>();
    b->AddComponent<Button>()->AddListener([counter] { ++*counter; });
    b->AddChild("Label", RectTransform::Fill())->AddComponent<Text>()->text = std::move(label);
    return b;
  }

  // Parses the whole text before running any command. A fresh runner is made per call, but the
  // engine and the host carry on, so frame counts and taps add up over several calls in one test.
  // EXPECT is used because a fatal ASSERT cannot stand in a function that returns a value.
  script::RunResult Run(const std::string& text) {
    auto parsed = script::ParseScript(text);
    EXPECT_FALSE(parsed.error) << parsed.error->message;
    script::ScriptRunner runner(E(), host, dumpers);
    return runner.Run(parsed.commands);
  }

  // Bound to E() while the fixture is being constructed, before SetUp, so the base class must
  // already hold the engine by then.
  FakeHost host{E()};
  script::DumpRegistry dumpers = script::DumpRegistry::WithEngineWidgets();
  Object* status = nullptr;
  Object* blocker = nullptr;
  BackCounter* back = nullptr;
  int statusTaps = 0, okTaps = 0, hiddenTaps = 0;
  int cellTaps[3] = {0, 0, 0};
};

TEST_F(ScriptRunnerTest, TapsReachTheButtonsTheyName) {
  auto r = Run("tap Row/Cell[2]\ntap Row/Cell[2]/Label\ntap Status\ntap-text OK\ntap-at 540 100\n");
  ASSERT_TRUE(r.ok) << r.line << ": " << r.message;
  EXPECT_EQ(r.commandsRun, 5);
  EXPECT_EQ(cellTaps[2], 2);  // the label passes its tap to the cell's button
  EXPECT_EQ(cellTaps[0] + cellTaps[1], 0);
  // One tap by name and one by tap-at 540 100, the centre of Status.
  EXPECT_EQ(statusTaps, 2);
  EXPECT_EQ(okTaps, 1);  // the first tappable "OK": the hidden one does not count
  EXPECT_EQ(hiddenTaps, 0);
  EXPECT_EQ(host.frames, 5);  // each tap runs the frame that handles it
}

struct Failure {
  const char* script;
  int line;
  const char* fragment;
};

class ScriptRunnerFailure : public ScriptRunnerTest, public ::testing::WithParamInterface<Failure> {};

TEST_P(ScriptRunnerFailure, StopsAtTheFailingLine) {
  // The word "covered" in a script's comment switches the blocker on for that case, so the table
  // needs no extra field.
  blocker->SetActive(std::string(GetParam().script).find("covered") != std::string::npos);
  // The appended tap is a tripwire: if the run went on after the failure, statusTaps would become
  // 1.
  auto r = Run(std::string(GetParam().script) + "\ntap Status\n");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.line, GetParam().line);
  EXPECT_NE(r.message.find(GetParam().fragment), std::string::npos) << "message: " << r.message;
  EXPECT_EQ(statusTaps, 0) << "commands after the failure must not run";
}

INSTANTIATE_TEST_SUITE_P(
    Commands, ScriptRunnerFailure,
    ::testing::Values(Failure{"tap Row/Cell[7]", 1, "tap: no object at 'Row/Cell[7]'"},
                      Failure{"wait 0.1\ntap Hidden", 2, "'Hidden' is not active"},
                      Failure{"tap Keys", 1, "is not a button and sits on none"},
                      Failure{"# covered\ntap Row/Cell[1]", 2, "reaches 'Blocker' instead"},
                      Failure{"tap-text Nobody", 1, "no active object shows 'Nobody'"},
                      Failure{"# covered\ntap-text Cell 0", 2, "no tap reaches its button"},
                      Failure{"expect Status Busy", 1, "'Status' shows 'Ready', not 'Busy'"},
                      Failure{"expect Hidden OK", 1, "not active"},
                      Failure{"expect Keys x", 1, "has no text"},
                      Failure{"expect Missing x", 1, "no object at 'Missing'"},
                      Failure{"wait 0\ntap-at 1500 100", 2, "outside the 1080 x 1920 canvas"}));

TEST_F(ScriptRunnerTest, ExpectReadsTheObjectsOwnTextOrItsChildren) {
  status->GetComponentInChildren<Text>()->text = u"Größe: ẞ";
  // Status itself has no Text, so the first line is answered by its Label child, while the second
  // names that child directly. The script is UTF-8 and the label UTF-16, so both must compare
  // equal after conversion.
  auto r = Run("expect Status Größe: ẞ\nexpect Status/Label Größe: ẞ\n");
  EXPECT_TRUE(r.ok) << r.message;
}

TEST_F(ScriptRunnerTest, WaitRunsWholeFixedStepsAndBackReachesTheGame) {
  double before = E().time.time;
  auto r = Run("wait 0.5\nback\nwait 0.01\nback\n");
  ASSERT_TRUE(r.ok) << r.message;
  // A wait of 0.5 s is 30 frames of 1/60 s, and 0.01 s, shorter than a frame, still costs one.
  // Each back adds one more: 33 in total.
  EXPECT_EQ(host.frames, 30 + 1 + 1 + 1);
  EXPECT_NEAR(E().time.time - before, 33.0 / 60, 1e-4);
  EXPECT_EQ(back->presses, 2);
}

TEST_F(ScriptRunnerTest, ScreenshotAndDumpGoThroughTheHostAndToFiles) {
  TempDir dir;
  // Neither "deep" nor "shots" exists yet. FakeHost writes nothing to disk, so the directory
  // checked for below must come from the run itself.
  auto dumpFile = dir.Path() / "deep" / "state.json";
  auto r = Run("screenshot " + (dir.Path() / "shots" / "a.png").string() + "\ndump " + dumpFile.string() + "\n");
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(host.shots, std::vector<std::string>{"a.png"});
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "shots"));
  std::ifstream in(dumpFile);
  auto dump = nlohmann::json::parse(in);
  EXPECT_EQ(dump["objects"][0]["path"], "Status");
  EXPECT_EQ(dump["canvas"], (nlohmann::json{{"width", 1080}, {"height", 1920}}));
  EXPECT_EQ(dump["safeArea"], nlohmann::json::array({0, 0, 0, 0}));

  host.failScreenshots = true;
  r = Run("wait 0\nscreenshot x.png\n");
  EXPECT_EQ(r.line, 2);
  EXPECT_NE(r.message.find("disk full"), std::string::npos);
}

TEST_F(ScriptRunnerTest, AQuitEndsTheRun) {
  Root()->FindPath("OK")->GetComponent<Button>()->AddListener([this] { E().scenes.Quit(); });
  auto r = Run("tap OK\ntap Status\n");
  EXPECT_EQ(r.line, 2);
  EXPECT_NE(r.message.find("the game quit"), std::string::npos);
  EXPECT_EQ(statusTaps, 0);
}

TEST_F(ScriptRunnerTest, AClosedWindowEndsTheRun) {
  host.framesLeft = 3;
  auto r = Run("wait 10\ntap Status\n");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find("window was closed"), std::string::npos);
  EXPECT_EQ(r.line, 1);
  EXPECT_EQ(host.frames, 3);
}

}  // namespace

TEST_F(ScriptRunnerTest, TypeAndKeyReachTheGameInOneFrameEach) {
  const int frames = host.frames;
  auto r = Run("type Ёжик\nkey Backspace\nkey Enter\nkey Escape\nkey PageDown\nkey Home\n");
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(host.frames, frames + 6);
  EXPECT_EQ(back->typed, u"Ёжик");
  // Escape is absent from the key list: it arrives as a back press instead.
  EXPECT_EQ(back->keys,
            (std::vector<engine::Key>{engine::Key::Backspace, engine::Key::Enter, engine::Key::PageDown, engine::Key::Home}));
  EXPECT_EQ(back->presses, 1) << "Escape is the back key";
}

// A drag is a press, one move a frame along the line, and a release; it taps nothing.
TEST_F(ScriptRunnerTest, ADragPressesSlidesOverWholeFramesAndReleasesWithoutATap) {
  const int frames = host.frames;
  auto r = Run("drag 240 600 240 300 0.05\n");  // over the first cell: three frames of 1/60 s
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(host.frames, frames + 5) << "the press, three moves, the release";
  // Events 0 to 4 are the press, the moves to y 500, 400 and 300, and the release, which repeats
  // the end point. Index 2 is therefore the second move, at y 400.
  ASSERT_EQ(back->pointer.size(), 5u);
  EXPECT_EQ(back->pointer.front().phase, engine::PointerPhase::Down);
  EXPECT_EQ(back->pointer.front().point, (engine::Vec2{240, 600}));
  EXPECT_EQ(back->pointer[2].phase, engine::PointerPhase::Move);
  EXPECT_FLOAT_EQ(back->pointer[2].point.y, 400);
  EXPECT_EQ(back->pointer.back().phase, engine::PointerPhase::Up);
  EXPECT_EQ(back->pointer.back().point, (engine::Vec2{240, 300}));
  EXPECT_EQ(cellTaps[0], 0);
  // The canvas is 1920 high, so y 1920 is already one past its last row and the command is
  // refused.
  auto outside = Run("drag 240 600 240 1920 1\n");
  EXPECT_FALSE(outside.ok);
  EXPECT_NE(outside.message.find("outside the 1080 x 1920 canvas"), std::string::npos) << outside.message;
}
