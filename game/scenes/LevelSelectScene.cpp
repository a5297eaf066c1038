// The level select (build index 2): a grid of level cells under the screen title.
#include "scenes/LevelSelectScene.h"

#include <array>
#include <cmath>

#include "menus/ApplicationExitAndroid.h"
#include "menus/LevelBuild.h"
#include "menus/LevelGreeting.h"
#include "menus/LevelPrefabComponent.h"
#include "sound/SoundMain.h"

namespace scenes {

using engine::Object;
using engine::RectTransform;
using namespace scenekit;

namespace {

// The screen from the top of the safe area: the back control and the title,
// then the grid, which takes the rest.
constexpr float kTitleCentre = 130;
constexpr float kTitleHeight = 120;
constexpr float kTitleMaxWidth = 1000;
constexpr float kBackSize = 140;
constexpr float kBackMargin = 20;
constexpr float kGridTop = 230;
constexpr float kGridSide = 30;     // from the safe area's left and right edges
constexpr float kGridBottom = 50;   // from its bottom edge
constexpr float kSpacing = 20;
constexpr float kCellAspect = 1.25f;  // height over width

struct GridShape {
  int columns;
  engine::Vec2 cell;
};

// The fewest columns (three at least) whose rows still fit the area, for cells of that aspect.
GridShape ShapeFor(int levels, engine::Vec2 area, float aspect) {
  for (int columns = 3;; ++columns) {
    const float width = (area.x - kSpacing * static_cast<float>(columns - 1)) / static_cast<float>(columns);
    const int rows = (std::max(levels, 1) + columns - 1) / columns;
    const float height = width * aspect;
    if (static_cast<float>(rows) * (height + kSpacing) <= area.y || width < 40) {
      return {columns, {std::floor(width), std::floor(height)}};
    }
  }
}

// The cells' own shape, or flatter ones (square, then wider than
// tall) when a short screen would make them too narrow for their labels (the
// longest, "Уровень 28", needs 182); failing all, the widest of them.
constexpr std::array kCellAspects = {kCellAspect, 1.0f, 0.85f, 0.75f};
constexpr float kNarrowestCell = 182;
GridShape ShapeFor(int levels, engine::Vec2 area) {
  GridShape widest{0, {0, 0}};
  for (const float aspect : kCellAspects) {
    const GridShape shape = ShapeFor(levels, area, aspect);
    if (shape.cell.x >= kNarrowestCell) {
      return shape;
    }
    if (shape.cell.x > widest.cell.x) {
      widest = shape;
    }
  }
  return widest;
}

// A landscape screen is short: the title beside the back control, the grid right under them.
constexpr float kLandscapeTitleCentre = 90;
constexpr float kLandscapeGridTop = 170;
constexpr float kLandscapeGridBottom = 20;

engine::Rect GridArea(const engine::Screen& screen) {
  const engine::Rect safe = screen.SafeRect();
  const float top = screen.Landscape() ? kLandscapeGridTop : kGridTop;
  const float bottom = screen.Landscape() ? kLandscapeGridBottom : kGridBottom;
  return {safe.x + kGridSide, safe.y + top, std::max(0.0f, safe.w - 2 * kGridSide), std::max(0.0f, safe.h - top - bottom)};
}

// Places the title, the back control and the grid for this screen, and gives the grid its shape.
// Cells made before a change of shape take the rounded face of their new
// size (square corners where the game has none), never a stretched one.
void RefaceCells(Object& grid, engine::Vec2 cell, const GameAssets& assets) {
  const engine::PictureRef face = RoundFace(cell, assets);
  for (size_t k = 0; k < grid.ChildCount(); ++k) {
    Object* c = grid.GetChild(k);
    if (auto* tint = c->GetComponent<engine::Image>()) tint->picture = face;
    if (Object* lock = c->FindPath("Lock")) {
      if (auto* dim = lock->GetComponent<engine::Image>()) dim->picture = face;
    }
  }
}

void PlaceLevelSelect(Object& root, const engine::Screen& screen, int levels, const GameAssets& assets) {
  const engine::Rect safe = screen.SafeRect();
  const float titleWidth = std::min(kTitleMaxWidth, safe.w - 2 * (kBackSize + 2 * kBackMargin));
  if (Object* title = root.FindPath("Title")) {
    const float y = safe.y + (screen.Landscape() ? kLandscapeTitleCentre : kTitleCentre);
    title->Rect() = RectTransform::At({0, 0}, {safe.x + safe.w / 2, y}, {titleWidth, kTitleHeight});
  }
  if (Object* back = root.FindPath("BackButton")) {
    back->Rect() = RectTransform::At({0, 0}, {safe.x + kBackMargin + kBackSize / 2, safe.y + kBackMargin + kBackSize / 2},
                                     {kBackSize, kBackSize});
  }
  const engine::Rect area = GridArea(screen);
  if (Object* grid = root.FindPath("LevelGrid")) {
    grid->Rect() = RectTransform::At({0, 0}, area.Center(), {area.w, area.h});
    if (auto* layout = grid->GetComponent<engine::GridLayout>()) {
      const GridShape shape = ShapeFor(levels, {area.w, area.h});
      layout->cellSize = shape.cell;
      layout->spacing = {kSpacing, kSpacing};
      layout->constraintCount = shape.columns;
      RefaceCells(*grid, shape.cell, assets);
    }
  }
  root.GetEngine().MarkLayoutDirty();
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
            Object* plate = Panel(&cell, "LabelPlate", Part(0.02f, 0.63f, 0.98f, 0.85f), colors::kBar);
            parts->levelText =
                Label(plate, "LevelText", Part(0.01f, 0, 0.99f, 1), u"", 40, colors::kText, engine::TextAnchor::MiddleCenter, true);
            parts->levelText->wrap = false;
            parts->levelText->fitGroup = fitgroups::kLevelCells;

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

  engine::Text* title = Label(&root, "Title", {}, u"", 72, colors::kText, engine::TextAnchor::MiddleCenter, true);
  BackButton(&root, assets, {});
  Object* grid = root.AddChild("LevelGrid");
  grid->AddComponent<engine::GridLayout>();
  PlaceOnEveryScreen(root, [levels, assets](Object& scene, const engine::Screen& screen) {
    PlaceLevelSelect(scene, screen, levels, assets);
  });

  root.AddChild("BackKey")->AddComponent<ApplicationExitAndroid>();

  auto* build = root.AddChild("LevelBuild")->AddComponent<LevelBuild>();
  build->Tlevel = grid;
  build->PrLevel = LevelCellTemplate(assets, RoundFace(grid->GetComponent<engine::GridLayout>()->cellSize, assets));
  build->chooseLevel = title;
  build->colLevel = levels;
  // Its own object, after the cells' builder: the greeting of a level just finished.
  root.AddChild("LevelGreeting")->AddComponent<LevelGreeting>()->build = engine::Ref<LevelBuild>(build);
}

}  // namespace scenes
