// The language menu and the scene buttons: the first start, a stored or a broken language, a choice, and going back to the choice.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "FakeAds.h"
#include "MenuHarness.h"
#include "ads/AdMAnager.h"
#include "menus/ChooseScene.h"
#include "menus/LanguageButton.h"
#include "progress/SavesXMLLogic.h"
#include "scenes/LanguageMenuScene.h"
#include "scenes/Scenes.h"
#include "state/Translation.h"

using engine::Object;
namespace fs = std::filesystem;

namespace {

// Gives the button labels in child order, as UTF-8. A null list gives an empty result through the
// loop condition, so a missing list fails the comparison instead of crashing; each child must have
// a Text somewhere below it.
std::vector<std::string> ButtonNames(Object* list) {
  std::vector<std::string> names;
  for (size_t k = 0; list && k < list->ChildCount(); ++k) {
    names.push_back(engine::Utf16ToUtf8(list->GetChild(k)->GetComponentInChildren<engine::Text>()->text));
  }
  return names;
}

// The order is that of the language indices used in the save and in the button paths: index 2 is
// Russian and index 5 is German. Reordering it would break more than the display.
const std::vector<std::string> kLanguageNames{"English", "Français", "Русский", "Español", "Português", "Deutsch", "Italiano"};

}  // namespace

class LanguageMenuTest : public MenuHarness {
 protected:
  // Asks the current engine's file store, so the path follows when a test replaces the engine.
  fs::path SavePath() { return SavesXMLLogic::Path(E().files); }
};

TEST_F(LanguageMenuTest, TheFirstStartCreatesTheSaveFileAndOffersTheSevenLanguages) {
  ASSERT_FALSE(fs::exists(SavePath()));
  Start(scenes::kLanguageMenuScene);
  // Several frames pass so that a menu that wrongly moved on by itself would have had time to do
  // so.
  RunFrames(10);
  EXPECT_EQ(Scene(), scenes::kLanguageMenuScene) << "no scene change without a choice";
  ASSERT_TRUE(fs::exists(SavePath()));
  const SaveValue saved = Saved();
  // -1 stands for no language chosen yet, which is why the next start still shows the menu.
  EXPECT_EQ(saved.lanindex, -1);
  EXPECT_EQ(saved.coins, 100);
  EXPECT_TRUE(saved.sound);
  EXPECT_EQ(ButtonNames(At("LanguageList")), kLanguageNames);
  EXPECT_FALSE(E().log.ContainsError(SavesXMLLogic::kNotFound)) << "nothing reads the file before the menu made it";
}

// `lanindex` is written to the file as it is, valid or not. `logged` tells whether the menu must
// report it as an unknown language.
struct StoredCase {
  const char* name;
  int32_t lanindex;
  int expectedScene;
  int32_t expectedLanguage;  // Translation::languageindex while the scene is open
  bool logged;
};

class StoredLanguage : public LanguageMenuTest, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredLanguage, DecidesWhetherTheMenuStays) {
  const StoredCase& c = GetParam();
  WriteSave([&](SaveValue& s) {
    // 77 differs from the 100 coins of a new record, so a menu that replaced the file with
    // defaults would be caught at the end.
    s.lanindex = c.lanindex;
    s.coins = 77;
  });
  // 4 is a valid language but none of the expected results, so a row passes only if the menu
  // really assigns the index.
  Translation::languageindex = 4;  // whatever the process held before
  Start(scenes::kLanguageMenuScene);
  Settle();
  EXPECT_EQ(Scene(), c.expectedScene);
  EXPECT_EQ(Translation::languageindex, c.expectedLanguage);
  EXPECT_EQ(E().log.ContainsError("is not one of the game's"), c.logged);
  if (c.expectedScene == scenes::kLanguageMenuScene) {
    EXPECT_EQ(ButtonNames(At("LanguageList")), kLanguageNames);
  }
  EXPECT_EQ(Saved().coins, 77) << "the menu never rewrites a stored record on its own";
}

// Valid indices run from 0 to 6, so 6 goes home and 7 is the first to be refused. Both -1 and -2
// leave the language at -1, but only -2 is logged, because -1 is the regular value for no choice.
INSTANTIATE_TEST_SUITE_P(
    Menu, StoredLanguage,
    ::testing::Values(StoredCase{"spanishGoesStraightHome", 3, scenes::kHomeScene, 3, false},
                      StoredCase{"italianGoesStraightHome", 6, scenes::kHomeScene, 6, false},
                      StoredCase{"noChoiceKeepsTheMenu", -1, scenes::kLanguageMenuScene, -1, false},
                      StoredCase{"pastTheLastLanguageKeepsTheMenu", 7, scenes::kLanguageMenuScene, -1, true},
                      StoredCase{"negativeKeepsTheMenu", -2, scenes::kLanguageMenuScene, -1, true},
                      StoredCase{"farOutKeepsTheMenu", 1000000, scenes::kLanguageMenuScene, -1, true}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(LanguageMenuTest, ChoosingALanguageStoresItAloneAndOpensTheHomeScreen) {
  // Progress is stored under language 0 while the test picks 5, so a choice that cleared or moved
  // the lists of another language would be noticed.
  WriteSave([](SaveValue& s) {
    s.coins = 321;
    s.sound = true;
    s.progress_ended_levels[0] = 2;
    s.saveInt[0].Add(0);
    s.saveInt[0].Add(-1);
    s.extraLetter[0].Add(u"XYZ");
  });
  Start(scenes::kLanguageMenuScene);
  const size_t clicksBefore = Clicks();
  // Cleared so that the "5" searched for below can only come from the tap.
  E().log.Clear();
  ASSERT_TRUE(TapPath("LanguageList/LanguageButton[5]"));
  const auto info = E().log.Texts(engine::LogLevel::Info);
  EXPECT_NE(std::find(info.begin(), info.end(), "5"), info.end()) << "the index is logged as a number";
  EXPECT_EQ(Clicks(), clicksBefore + 1) << "the tap clicks";
  EXPECT_EQ(Translation::languageindex, 5);
  Settle();
  EXPECT_EQ(Scene(), scenes::kHomeScene);
  const SaveValue saved = Saved();
  EXPECT_EQ(saved.lanindex, 5);
  EXPECT_EQ(saved.coins, 321);
  EXPECT_EQ(saved.progress_ended_levels[0], 2);
  EXPECT_EQ(saved.saveInt[0].Count(), 2);
  EXPECT_EQ(saved.extraLetter[0][0], u"XYZ");
  EXPECT_EQ(TextAt("PlayButton"), "SPIEL") << "the home screen speaks the new language";
}

TEST_F(LanguageMenuTest, AnUnreadableSaveFileIsKeptAsideAndTheMenuShows) {
  // No save has been written yet, so its folder has to be made before the broken file can be put
  // there.
  fs::create_directories(SavePath().parent_path());
  std::ofstream(SavePath(), std::ios::binary) << "not a save file at all";
  Start(scenes::kLanguageMenuScene);
  Settle();
  EXPECT_EQ(Scene(), scenes::kLanguageMenuScene);
  EXPECT_EQ(ButtonNames(At("LanguageList")).size(), 7u);
  bool keptAside = false;
  for (auto& entry : fs::directory_iterator(SavePath().parent_path())) {
    // rfind with position 0 matches only at the start of the name. What follows the dash is left
    // open, so the test does not depend on how the copies are told apart.
    keptAside = keptAside || entry.path().filename().string().rfind("save.lexsav.unreadable-", 0) == 0;
  }
  EXPECT_TRUE(keptAside);
  // A choice then writes a sound record over it.
  ASSERT_TRUE(TapPath("LanguageList/LanguageButton[2]"));
  Settle();
  EXPECT_EQ(Scene(), scenes::kHomeScene);
  EXPECT_EQ(Saved().lanindex, 2);
}

TEST_F(LanguageMenuTest, AFailedFirstWriteIsLoggedAndTheMenuCarriesOn) {
  // The data folder is a plain file, so nothing can be written under it.
  eng.reset();
  std::ofstream(dataDir.Path() / "blocked") << "x";
  // Built by hand because its data folder lies under the plain file just written. The previous
  // engine is gone by then, so two never run at once.
  eng = std::make_unique<engine::Engine>(
      engine::EngineConfig{dataDir.Path() / "blocked", testing_support::FixturesDir() / "resources", 1});
  // The new engine needs its own log capture, or the error check below would have nothing to read.
  eng->log.SetCapture(true);
  Start(scenes::kLanguageMenuScene);
  Settle();
  // The same message is forbidden on a good first start. Here the file could not be created, so
  // the read that follows finds none.
  EXPECT_TRUE(E().log.ContainsError(SavesXMLLogic::kNotFound));
  EXPECT_EQ(Scene(), scenes::kLanguageMenuScene);
  EXPECT_EQ(ButtonNames(At("LanguageList")).size(), 7u);
  ASSERT_TRUE(TapPath("LanguageList/LanguageButton[1]"));
  Settle();
  EXPECT_EQ(Scene(), scenes::kHomeScene) << "the choice still holds for this run";
  EXPECT_EQ(Translation::languageindex, 1);
}

TEST_F(LanguageMenuTest, ColoursAreTakenInTurn) {
  const std::vector<engine::Color> three{engine::Color::Bytes(10, 0, 0), engine::Color::Bytes(0, 20, 0),
                                         engine::Color::Bytes(0, 0, 30)};
  WriteSave();
  LanguageButton* menu = nullptr;
  // A scene with nothing but the component gives it a palette of three colours. The fields are
  // filled while the scene is built, before the first frame makes the buttons.
  OpenScene(9, [&](Object& root) {
    Object* list = root.AddChild("List");
    menu = root.AddChild("Menu")->AddComponent<LanguageButton>();
    menu->langTransform = list;
    menu->langPrefab = scenes::LanguageButtonTemplate();
    menu->col = three;
  });
  RunFrames(1);
  Object* list = Root()->FindPath("List");
  ASSERT_EQ(list->ChildCount(), 7u);
  for (size_t k = 0; k < 7; ++k) {
    // Seven buttons over three colours take 0, 1, 2, 0, 1, 2, 0, so the index wraps and never runs
    // past the palette.
    EXPECT_EQ(list->GetChild(k)->GetComponent<engine::Image>()->color, three[k % 3]) << "button " << k;
  }
  // indexcolor holds the colour for the next button, not the last one used.
  EXPECT_EQ(menu->indexcolor, 1) << "the seventh button took colour 0";
}

TEST_F(LanguageMenuTest, ChangingTheLanguageForgetsItUntilTheNextChoice) {
  WriteSave([](SaveValue& s) { s.lanindex = 2; });
  Start(scenes::kLanguageMenuScene);
  Settle();
  ASSERT_EQ(Scene(), scenes::kHomeScene);
  ASSERT_TRUE(TapPath("LanguageButton"));
  // The file must be cleared before the menu opens, since a stored 2 would send the player
  // straight back to the home screen. The language in memory stays at 2 until the menu reads the
  // file.
  EXPECT_EQ(Saved().lanindex, -1);
  EXPECT_EQ(Translation::languageindex, 2) << "only the menu sets the language, from the file";
  Settle();
  EXPECT_EQ(Scene(), scenes::kLanguageMenuScene);
  EXPECT_EQ(Translation::languageindex, -1);

  // Quitting here: the next start asks again.
  Restart();
  Start(scenes::kLanguageMenuScene);
  Settle();
  EXPECT_EQ(Scene(), scenes::kLanguageMenuScene);
  EXPECT_EQ(ButtonNames(At("LanguageList")).size(), 7u);
}

// A landscape screen shows the languages in two columns; a narrow one makes
// the buttons narrower, each with the rounded face of its size (square where
// the game has none), and the portrait screen gives the rounded 800 back.
TEST_F(LanguageMenuTest, ARotationLaysTheButtonsOutInColumnsWithFacesOfTheirSize) {
  Start(scenes::kLanguageMenuScene);
  RunFrames(2);
  struct Case {
    engine::Vec2 screen;
    int columns;
    float width;
    const char* face;  // nullptr: square corners
  };
  // The order matters: the first screen takes the rounded face away at width 660, and the next has
  // to bring it back at 800. The last one changes only the columns.
  for (const Case& c : {Case{{2048, 1536}, 2, 660, nullptr}, Case{{1920, 1080}, 2, 800, "round-800x150"},
                        Case{{1080, 1920}, 1, 800, "round-800x150"}}) {
    SCOPED_TRACE(c.width);
    E().SetScreenSize(c.screen.x, c.screen.y);
    // The layout follows the new screen size on the next frame, so nothing can be checked before
    // one has run.
    RunFrames(1);
    Object* list = At("LanguageList");
    ASSERT_EQ(list->ChildCount(), 7u);
    EXPECT_EQ(list->GetComponent<engine::GridLayout>()->constraintCount, c.columns);
    for (size_t k = 0; k < list->ChildCount(); ++k) {
      Object* button = list->GetChild(k);
      EXPECT_EQ(button->CanvasRect().w, c.width);
      const engine::PictureRef& face = button->GetComponent<engine::Image>()->picture;
      // A missing picture is compared as "none", so the square case is a real check and a failure
      // prints a readable name.
      EXPECT_EQ(face ? face->name : std::string("none"), c.face ? c.face : "none") << "button " << k;
    }
  }
  EXPECT_EQ(ButtonNames(At("LanguageList")), kLanguageNames) << "the same buttons throughout";
}

class ChooseSceneTest : public MenuHarness {};

TEST_F(ChooseSceneTest, OnlyThePlaySceneHidesTheBannerFirst) {
  struct Case {
    int32_t target;
    bool withAds;  // a manager made a banner before the button is tapped
    int hides;
  };
  // Target 3 is the play scene. Without a manager it must open all the same, with nothing to hide;
  // with one, its banner is hidden exactly once, and targets 1 and 2 leave it alone.
  for (const Case& c : {Case{3, false, 0}, Case{2, true, 0}, Case{3, true, 1}, Case{1, true, 0}}) {
    testing_support::FakeAds& fake = testing_support::InstallFakeAds(E());
    ChooseScene* button = nullptr;
    AdMAnager* manager = nullptr;
    for (int i = 0; i <= 3; ++i) E().scenes.Register(i, "scene", [](Object&) {});
    OpenScene(8, [&](Object& root) {
      if (c.withAds) manager = root.AddChild("Ads")->AddComponent<AdMAnager>();
      button = root.AddChild("Button")->AddComponent<ChooseScene>();
      button->sceneindex = c.target;
    });
    // Lets the components start before the banner is requested.
    RunFrames(1);
    if (manager) manager->RequestBanner();
    button->OpenScene();
    // Read before the next frame changes the scene, so the hide must come from the button's own
    // call and not from the old scene being taken down. Without a banner the count is 0.
    const int hides = fake.banners.empty() ? 0 : fake.banners.back()->hides;
    EXPECT_EQ(hides, c.hides) << "target " << c.target;
    RunFrames(1);
    EXPECT_EQ(Scene(), c.target);
  }
}
