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

// A rectangle given as fractions of its parent.
static RectTransform Part(float x0, float y0, float x1, float y1) {
  RectTransform r = RectTransform::Fill();
  r.anchorMin = {x0, y0};
  r.anchorMax = {x1, y1};
  r.sizeDelta = {0, 0};
  return r;
}

engine::Template LevelCellTemplate(const GameAssets& assets, engine::PictureRef face) {
  return {"LevelCell", [assets, face](Object& cell) {
            auto* tint = cell.AddComponent<engine::Image>();
            tint->color = colors::kAccent;  // tinted per level
            tint->picture = face;
            cell.AddComponent<engine::Button>();
            auto* parts = cell.AddComponent<LevelPrefabComponent>();
            // Sizes are fractions of the cell, so one template serves every grid shape.
            Object* backdrop = Panel(&cell, "Backdrop", Part(0.1f, 0.06f, 0.9f, 0.62f), colors::kSlot);
            Object* photo = backdrop->AddChild("Thumb", RectTransform::Fill());
            parts->fullImage = photo->AddComponent<engine::Image>();
            parts->fullImage->preserveAspect = true;

            // A level not reached yet: the cell dims under a padlock; its label, drawn later, stays readable.
            Object* lock = Panel(&cell, "Lock", RectTransform::Fill(), colors::kDim);
            parts->lockIm = lock->GetComponent<engine::Image>();
            parts->lockIm->picture = face;  // the dim follows the cell's corners
            Icon(lock, "Padlock", Part(0.25f, 0.12f, 0.75f, 0.56f), assets.Picture("lock"));
            lock->SetActive(false);

            // The level tints are light and dark alike: the label sits on its own dark plate.
            Object* plate = Panel(&cell, "LabelPlate", Part(0.04f, 0.65f, 0.96f, 0.83f), colors::kBar);
            parts->levelText =
                Label(plate, "LevelText", Part(0.04f, 0, 0.96f, 1), u"", 40, colors::kText, engine::TextAnchor::MiddleCenter, true);
            parts->levelText->wrap = false;

            Object* sliderObj = Panel(&cell, "Slider", Part(0.1f, 0.86f, 0.9f, 0.93f), colors::kBar);
            parts->slider = sliderObj->AddComponent<engine::Slider>();
            parts->slider->maxValue = 20;
            Object* fill = Panel(sliderObj, "Fill", RectTransform::Fill(), colors::kCoin);
            parts->slider->fillRect = fill;
            parts->sliderFill = fill->GetComponent<engine::Image>();

            Object* check = Icon(&cell, "Check", Part(0.66f, 0.0f, 1.0f, 0.27f), assets.Picture("check"));
            parts->check = check->GetComponent<engine::Image>();
            check->SetActive(false);

            // Above everything: answers taps on cells that do not open.
            Object* nudge = Panel(&cell, "Nudge", RectTransform::Fill(), engine::Color::Clear(), true);
            parts->nudge = nudge->AddComponent<engine::Button>();
            nudge->SetActive(false);

            auto* anim = cell.AddComponent<engine::Animation>();
            anim->AddClip(Clip("LevelCell_shake",
                               {{"", engine::TrackProperty::OffsetX, {{0, 0}, {0.05f, -12}, {0.15f, 12}, {0.22f, -5}, {0.26f, 0}}}}));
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
  build->PrLevel = LevelCellTemplate(assets, RoundFace(shape.cell, assets));
  build->chooseLevel = title;
  build->colLevel = levels;
}

}  // namespace scenes
