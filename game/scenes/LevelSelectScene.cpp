// The level select (build index 2): a grid of level cells under the screen title.
#include "scenes/LevelSelectScene.h"

#include <cmath>

#include "menus/ApplicationExitAndroid.h"
#include "menus/LevelBuild.h"
#include "menus/LevelPrefabComponent.h"
#include "sound/SoundMain.h"

namespace scenes {

using engine::Object;
using engine::RectTransform;
using namespace scenekit;

namespace {

// The grid's room on the canvas, below the title.
constexpr float kGridWidth = 1020;
constexpr float kGridHeight = 1640;
constexpr float kSpacing = 20;
constexpr float kCellAspect = 1.25f;  // height over width

struct GridShape {
  int columns;
  engine::Vec2 cell;
};

// The fewest columns (three at least) whose rows still fit the screen.
GridShape ShapeFor(int levels) {
  for (int columns = 3;; ++columns) {
    const float width = (kGridWidth - kSpacing * static_cast<float>(columns - 1)) / static_cast<float>(columns);
    const int rows = (std::max(levels, 1) + columns - 1) / columns;
    const float height = width * kCellAspect;
    if (static_cast<float>(rows) * (height + kSpacing) <= kGridHeight || width < 40) {
      return {columns, {width, height}};
    }
  }
}

}  // namespace

engine::Template LevelCellTemplate() {
  return {"LevelCell", [](Object& cell) {
            cell.AddComponent<engine::Image>()->color = colors::kAccent;  // tinted per level
            cell.AddComponent<engine::Button>();
            auto* parts = cell.AddComponent<LevelPrefabComponent>();
            // Sizes are fractions of the cell, so one template serves every grid shape.
            RectTransform thumb = RectTransform::Fill();
            thumb.anchorMin = {0.1f, 0.06f};
            thumb.anchorMax = {0.9f, 0.62f};
            thumb.sizeDelta = {0, 0};
            Object* backdrop = Panel(&cell, "Backdrop", thumb, colors::kSlot);
            Object* photo = backdrop->AddChild("Thumb", RectTransform::Fill());
            parts->fullImage = photo->AddComponent<engine::Image>();
            parts->fullImage->preserveAspect = true;

            RectTransform label = RectTransform::Fill();
            label.anchorMin = {0.02f, 0.64f};
            label.anchorMax = {0.98f, 0.82f};
            label.sizeDelta = {0, 0};
            parts->levelText = Label(&cell, "LevelText", label, u"", 40, colors::kText, engine::TextAnchor::MiddleCenter, true);

            RectTransform bar = RectTransform::Fill();
            bar.anchorMin = {0.1f, 0.86f};
            bar.anchorMax = {0.9f, 0.93f};
            bar.sizeDelta = {0, 0};
            Object* sliderObj = Panel(&cell, "Slider", bar, colors::kBar);
            parts->slider = sliderObj->AddComponent<engine::Slider>();
            parts->slider->maxValue = 20;
            Object* fill = Panel(sliderObj, "Fill", RectTransform::Fill(), colors::kCoin);
            parts->slider->fillRect = fill;
            parts->sliderFill = fill->GetComponent<engine::Image>();

            RectTransform corner = RectTransform::Fill();
            corner.anchorMin = {0.68f, 0.02f};
            corner.anchorMax = {0.98f, 0.26f};
            corner.sizeDelta = {0, 0};
            Object* check = Panel(&cell, "Check", corner, colors::kAccent);
            Label(check, "Mark", RectTransform::Fill(), u"✓", 44, colors::kText, engine::TextAnchor::MiddleCenter, true);
            parts->check = check->GetComponent<engine::Image>();
            check->SetActive(false);

            // A level not reached yet: the cell dims under a padlock.
            Object* lock = Panel(&cell, "Lock", RectTransform::Fill(), colors::kDim);
            parts->lockIm = lock->GetComponent<engine::Image>();
            Object* shackle = Panel(lock, "Shackle", RectTransform::At({0.5f, 0.5f}, {0, -38}, {56, 64}), colors::kMuted);
            Panel(shackle, "Hole", RectTransform::At({0.5f, 0.5f}, {0, 8}, {30, 48}), colors::kBar);
            Panel(lock, "Body", RectTransform::At({0.5f, 0.5f}, {0, 16}, {84, 64}), colors::kMuted);
            lock->SetActive(false);
          }};
}

void BuildLevelSelectScene(Object& root, const GameAssets& assets, int levels) {
  Panel(&root, "Background", RectTransform::Fill(), colors::kBackground);
  Object* soundObj = root.AddChild("soundgameobj");
  soundObj->AddComponent<engine::AudioSource>()->clip = assets.Sound("click");
  soundObj->AddComponent<SoundMain>();

  engine::Text* title = Label(&root, "Title", RectTransform::At({0.5f, 0}, {0, 130}, {1000, 120}), u"", 72,
                              colors::kText, engine::TextAnchor::MiddleCenter, true);
  Object* grid = root.AddChild("LevelGrid", RectTransform::At({0.5f, 0}, {0, 230 + kGridHeight / 2}, {kGridWidth, kGridHeight}));
  auto* layout = grid->AddComponent<engine::GridLayout>();
  const GridShape shape = ShapeFor(levels);
  layout->cellSize = shape.cell;
  layout->spacing = {kSpacing, kSpacing};
  layout->constraintCount = shape.columns;

  root.AddChild("BackKey")->AddComponent<ApplicationExitAndroid>();

  auto* build = root.AddChild("LevelBuild")->AddComponent<LevelBuild>();
  build->Tlevel = grid;
  build->PrLevel = LevelCellTemplate();
  build->chooseLevel = title;
  build->colLevel = levels;
}

}  // namespace scenes
