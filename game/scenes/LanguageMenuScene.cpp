// The language menu (build index 0): the game's title over one button per interface language.
#include "scenes/LanguageMenuScene.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "menus/ApplicationExitAndroid.h"
#include "menus/DoNotDelete.h"
#include "menus/LanguageButton.h"
#include "menus/ScaleObj.h"
#include "sound/SoundMain.h"
#include "state/Translation.h"

namespace scenes {

using engine::Object;
using engine::RectTransform;
using namespace scenekit;

namespace {

constexpr const char* kSoundObject = "soundgameobj";

// The button faces, used in turn; white text reads on each at more than 6:1.
constexpr std::array<engine::Color, 4> kButtonColours{
    engine::Color::Bytes(0, 110, 100),   // teal
    engine::Color::Bytes(178, 50, 40),   // brick
    engine::Color::Bytes(70, 70, 180),   // indigo
    engine::Color::Bytes(130, 60, 150),  // purple
};

// The column of buttons: seven rows under the title.
constexpr engine::Vec2 kButtonSize{800, 150};
constexpr float kButtonGap = 30;
constexpr float kListTop = 480;
constexpr float kListHeight = Translation::kLanguageCount * kButtonSize.y + (Translation::kLanguageCount - 1) * kButtonGap;

constexpr float kTitleHeight = 160;
constexpr float kTitleTop = 180;     // the reference screen's gaps, top to bottom
constexpr float kRuleGap = 26;
constexpr float kListGap = 106;
constexpr float kBelowList = 210;
constexpr float kRuleHeight = 8;
// A landscape screen shows the list in two columns, this far apart.
constexpr int kLandscapeColumns = 2;
constexpr float kColumnGap = 40;

// The title, its rule and the list: one column of the list's buttons on a
// portrait screen, two on a landscape one; the gaps (the list's too) follow the height.
void PlaceLanguageMenu(Object& root, const engine::Screen& screen, const GameAssets& assets) {
  const engine::Rect safe = screen.SafeRect();
  const int columns = screen.Landscape() ? kLandscapeColumns : 1;
  const int rows = (Translation::kLanguageCount + columns - 1) / columns;
  engine::Vec2 cell = kButtonSize;
  cell.x = std::min(cell.x, (safe.w - kColumnGap * static_cast<float>(columns + 1)) / static_cast<float>(columns));
  const float buttons = static_cast<float>(rows) * cell.y;
  const float gaps = kTitleTop + kRuleGap + kListGap + kBelowList + static_cast<float>(rows - 1) * kButtonGap;
  const float f = std::max(0.0f, (safe.h - kTitleHeight - kRuleHeight - buttons) / gaps);
  const float listGap = kButtonGap * f;
  const float listHeight = buttons + static_cast<float>(rows - 1) * listGap;
  const ColumnBlock blocks[] = {{"Title", kTitleHeight, kTitleTop}, {"TitleRule", kRuleHeight, kRuleGap},
                                {"LanguageList", listHeight, kListGap}};
  PlaceColumn(root, {blocks, std::size(blocks), kBelowList}, safe.x + safe.w / 2, safe.y, safe.y + safe.h);
  if (Object* list = root.FindPath("LanguageList")) {
    list->Rect().sizeDelta = {static_cast<float>(columns) * cell.x + static_cast<float>(columns - 1) * kColumnGap,
                              listHeight};
    if (auto* grid = list->GetComponent<engine::GridLayout>()) {
      grid->cellSize = cell;
      grid->spacing = {kColumnGap, listGap};
      grid->constraintCount = columns;
    }
    // Buttons made before a change of shape take the rounded face of their new size.
    const engine::PictureRef face = RoundFace(cell, assets);
    for (size_t k = 0; k < list->ChildCount(); ++k) {
      if (auto* image = list->GetChild(k)->GetComponent<engine::Image>()) image->picture = face;
    }
  }
}

}  // namespace

void AddMenuSound(Object& root, const GameAssets& assets) {
  root.AddChild("SoundSwitch")->AddComponent<SoundMain>();
  if (root.GetEngine().KeptRoot()->FindPath(kSoundObject)) return;
  Object* sound = root.AddChild(kSoundObject);
  sound->AddComponent<engine::AudioSource>()->clip = assets.Sound("click");
  sound->AddComponent<DoNotDelete>();
}

engine::Template LanguageButtonTemplate(engine::PictureRef face) {
  return {"LanguageButton", [face](Object& button) {
            button.AddComponent<engine::Image>()->picture = face;  // coloured by the menu
            button.AddComponent<engine::Button>();
            button.AddComponent<ScaleObj>();
            Label(&button, "Text", RectTransform::Fill(), u"", 64, colors::kText, engine::TextAnchor::MiddleCenter, true)
                ->fitGroup = fitgroups::kLanguageButtons;
          }};
}

void BuildLanguageMenuScene(Object& root, const GameAssets& assets) {
  Panel(&root, "Background", RectTransform::Fill(), colors::kBackground);
  Label(&root, "Title", RectTransform::At({0.5f, 0}, {0, 260}, {1000, 160}), u"Photo Words", 110, colors::kText,
        engine::TextAnchor::MiddleCenter, true);
  Panel(&root, "TitleRule", RectTransform::At({0.5f, 0}, {0, 370}, {360, 8}), colors::kCoin);

  Object* list = root.AddChild("LanguageList",
                               RectTransform::At({0.5f, 0}, {0, kListTop + kListHeight / 2}, {kButtonSize.x, kListHeight}));
  auto* grid = list->AddComponent<engine::GridLayout>();
  grid->cellSize = kButtonSize;
  grid->spacing = {0, kButtonGap};
  grid->constraintCount = 1;

  // The menu starts before the sound switch so that on a first start the
  // save file exists by the time the switch reads it.
  auto* menu = root.AddChild("LanguageMenu")->AddComponent<LanguageButton>();
  menu->langTransform = list;
  menu->col.assign(kButtonColours.begin(), kButtonColours.end());

  AddMenuSound(root, assets);
  root.AddChild("BackKey")->AddComponent<ApplicationExitAndroid>();
  PlaceOnEveryScreen(root, [assets](Object& scene, const engine::Screen& screen) { PlaceLanguageMenu(scene, screen, assets); });
  // The buttons are made as the menu starts, at the size this screen gives them.
  menu->langPrefab = LanguageButtonTemplate(RoundFace(grid->cellSize, assets));
}

}  // namespace scenes
