// The level select (build index 2): a grid of level cells under the screen title.
#include "scenes/LevelSelectScene.h"

#include <array>
#include <cmath>

#include <engine/ScrollView.h>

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
// then the grid, which scrolls in the rest. Above and below the grid's window
// the scene's background is drawn again, over cells that scroll out of it.
constexpr float kTitleCentre = 130;
constexpr float kTitleHeight = 120;
constexpr float kTitleMaxWidth = 1000;
constexpr float kBackSize = 140;
constexpr float kBackMargin = 20;
constexpr float kGridTop = 230;
constexpr float kGridSide = 30;     // from the safe area's left and right edges
constexpr float kGridBottom = 50;   // from its bottom edge
constexpr float kSpacing = 20;
constexpr float kThumbWidth = 10;
constexpr float kThumbOutline = 3;  // as the photo cells' (scenes::kPhotoOutline)   // the scroll position's thumb, in the grid's side margin

// A landscape screen is short: the title beside the back control, the grid right under them.
constexpr float kLandscapeTitleCentre = 90;
constexpr float kLandscapeGridTop = 170;
constexpr float kLandscapeGridBottom = 20;

// The cells keep their own size whatever the number of levels, and the grid
// scrolls: as many columns as the width holds (three at least). The tall cell
// unless the window would show fewer rows than this; then the square one.
// Each size has its rounded face (tools/assets/make_shapes.py).
constexpr float kFewestRowsShown = 2.5f;
constexpr std::array kCellSizes = {engine::Vec2{240, 300}, engine::Vec2{240, 240}};
constexpr int kFewestColumns = 3;

struct GridShape {
  int columns;
  engine::Vec2 cell;
};

GridShape ShapeFor(engine::Vec2 area) {
  engine::Vec2 cell = kCellSizes.back();
  for (const engine::Vec2 size : kCellSizes) {
    if ((area.y + kSpacing) / (size.y + kSpacing) >= kFewestRowsShown) {
      cell = size;
      break;
    }
  }
  const int fit = static_cast<int>(std::floor((area.x + kSpacing) / (cell.x + kSpacing)));
  if (fit >= kFewestColumns) return {fit, cell};
  // A narrow window: three columns of narrower cells, in the same proportion.
  const float width = std::floor((area.x - kSpacing * (kFewestColumns - 1)) / kFewestColumns);
  return {kFewestColumns, {width, std::floor(width * cell.y / cell.x)}};
}

engine::Rect GridArea(const engine::Screen& screen) {
  const engine::Rect safe = screen.SafeRect();
  const float top = screen.Landscape() ? kLandscapeGridTop : kGridTop;
  const float bottom = screen.Landscape() ? kLandscapeGridBottom : kGridBottom;
  return {safe.x + kGridSide, safe.y + top, std::max(0.0f, safe.w - 2 * kGridSide), std::max(0.0f, safe.h - top - bottom)};
}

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

// The header: the back control and the title, on the background drawn over
// the cells that scroll up under it.
void PlaceHeader(Object& root, const engine::Screen& screen, const engine::Rect& area) {
  const engine::Rect safe = screen.SafeRect();
  const engine::Vec2 canvas = screen.CanvasSize();
  if (Object* cover = root.FindPath("TopCover")) {
    cover->Rect() = RectTransform::At({0, 0}, {canvas.x / 2, area.y / 2}, {canvas.x, area.y});
  }
  const float titleWidth = std::min(kTitleMaxWidth, safe.w - 2 * (kBackSize + 2 * kBackMargin));
  if (Object* title = root.FindPath("Title")) {
    const float y = safe.y + (screen.Landscape() ? kLandscapeTitleCentre : kTitleCentre);
    title->Rect() = RectTransform::At({0, 0}, {safe.x + safe.w / 2, y}, {titleWidth, kTitleHeight});
  }
  if (Object* back = root.FindPath("BackButton")) {
    back->Rect() = RectTransform::At({0, 0}, {safe.x + kBackMargin + kBackSize / 2, safe.y + kBackMargin + kBackSize / 2},
                                     {kBackSize, kBackSize});
  }
}

// The grid's window and the background below it, down to the screen's edge.
void PlaceGrid(Object& root, const engine::Screen& screen, const engine::Rect& area, const GameAssets& assets) {
  const engine::Vec2 canvas = screen.CanvasSize();
  const float bottom = area.y + area.h;
  if (Object* cover = root.FindPath("BottomCover")) {
    cover->Rect() = RectTransform::At({0, 0}, {canvas.x / 2, (bottom + canvas.y) / 2}, {canvas.x, canvas.y - bottom});
  }
  Object* grid = root.FindPath("LevelGrid");
  if (!grid) return;
  if (auto* scroll = grid->GetComponent<engine::ScrollView>()) scroll->viewport = area;
  if (auto* layout = grid->GetComponent<engine::GridLayout>()) {
    const GridShape shape = ShapeFor({area.w, area.h});
    layout->cellSize = shape.cell;
    layout->spacing = {kSpacing, kSpacing};
    layout->constraintCount = shape.columns;
    RefaceCells(*grid, shape.cell, assets);
  }
}

void PlaceLevelSelect(Object& root, const engine::Screen& screen, const GameAssets& assets) {
  const engine::Rect area = GridArea(screen);
  PlaceHeader(root, screen, area);
  PlaceGrid(root, screen, area, assets);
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
            // The thumbnail's outline, as on the photo board's cells.
            parts->outline = AddOutline(backdrop, kThumbOutline, 1, true);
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

  // The cells, in a grid that scrolls; a drag or the wheel anywhere on it moves it.
  Object* grid = Panel(&root, "LevelGrid", {}, engine::Color::Clear(), true);
  grid->AddComponent<engine::GridLayout>();
  auto* scroll = grid->AddComponent<engine::ScrollView>();
  Object* thumb = Panel(&root, "ScrollThumb", RectTransform::At({0, 0}, {0, 0}, {kThumbWidth, 0}), colors::kMuted);
  thumb->SetActive(false);
  scroll->indicator = thumb;

  // Over what scrolls out of the window: the background again, which also takes the taps there.
  Panel(&root, "TopCover", {}, colors::kBackground, true);
  Panel(&root, "BottomCover", {}, colors::kBackground, true);
  engine::Text* title = Label(&root, "Title", {}, u"", 72, colors::kText, engine::TextAnchor::MiddleCenter, true);
  BackButton(&root, assets, {});
  PlaceOnEveryScreen(root, [assets](Object& scene, const engine::Screen& screen) {
    PlaceLevelSelect(scene, screen, assets);
  });

  root.AddChild("BackKey")->AddComponent<ApplicationExitAndroid>();

  auto* build = root.AddChild("LevelBuild")->AddComponent<LevelBuild>();
  build->Tlevel = grid;
  build->PrLevel = LevelCellTemplate(assets, RoundFace(grid->GetComponent<engine::GridLayout>()->cellSize, assets));
  build->chooseLevel = title;
  build->colLevel = levels;
  build->scroll = scroll;
  // Its own object, after the cells' builder: the greeting of a level just finished.
  root.AddChild("LevelGreeting")->AddComponent<LevelGreeting>()->build = engine::Ref<LevelBuild>(build);
}

}  // namespace scenes
