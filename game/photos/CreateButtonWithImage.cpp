// The photo board: the level's photos in a grid, the intro, the highlight of the current photo and the zoom.
#include "photos/CreateButtonWithImage.h"

#include <algorithm>
#include <cmath>

#include "board/CreateButtonWithText.h"
#include "board/MainLogic.h"
#include "photos/ImageComponents.h"
#include "sound/SoundMain.h"
#include "state/Translation.h"

#include <engine/Unicode.h>

using engine::Object;

namespace {
// Builds one cell per photo, fits the cells into the grid, and runs the intro and the zoom. Start
// creates the cells hidden, then a chain of routines reveals them, marks the solved ones and lifts
// the touch blocker. `imageObj` keeps the cells in word order while their places on screen are
// shuffled, so words are looked up there and not among the container's children. A tap sets
// `click` and closing sets `click2`; Update moves the zoomed photo while either is set.
constexpr float kArrived = 0.00001f;
}

void CreateButtonWithImage::Awake() { saves.emplace(GetEngine()); }

void CreateButtonWithImage::Start() {
  ExpectWired("CreateButtonWithImage", {ENGINE_WIRED(trInst), ENGINE_WIRED(gmImst), ENGINE_WIRED(doNotPanel),
                                        ENGINE_WIRED(bigimage), ENGINE_WIRED(bigImageposition),
                                        ENGINE_WIRED(BigImagePanel), ENGINE_WIRED(bigAnswer)});
  mainLogic = GetComponent<MainLogic>();
  crBtText = GetComponent<CreateButtonWithText>();
  if (bigimage) {
    if (auto* button = bigimage->GameObject()->GetComponentInChildren<engine::Button>()) {
      // The listener holds a Ref and not `this`, so a click after the board is gone does nothing.
      button->AddListener([board = engine::Ref<CreateButtonWithImage>(this)] {
        if (CreateButtonWithImage* b = board.Get()) b->CloseZoom();
      });
    }
  }
  CreateImageObjects();
}

// Cells that no longer exist stay in the result as null, so that positions still match `imageObj`;
// callers test each entry.
std::vector<Object*> CreateButtonWithImage::Cells() const {
  std::vector<Object*> cells;
  for (auto& r : imageObj) cells.push_back(r.Get());
  return cells;
}

void CreateButtonWithImage::CreateImageObjects() {
  StartImage();
  StartRoutine(StartAnimImages());
}

void CreateButtonWithImage::StartImage() {
  if (!crBtText || !trInst) return;
  // The cells must all exist before the shuffle and the fitting, which both work from the
  // container's child count.
  for (size_t i = 0; i < crBtText->imageingame.size(); ++i) ImageOject(crBtText->imageingame[i], static_cast<int>(i));
  for (size_t p = 0; p < trInst->ChildCount(); ++p) {
    int n = static_cast<int>(trInst->ChildCount());
    trInst->GetChild(p)->SetSiblingIndex(GetEngine().random.Range(0, n - 1));
  }
  FitCellsToGrid();
}

CreateButtonWithImage::GridShape CreateButtonWithImage::FitGrid(int count, engine::Vec2 area, const GridShape& design) {
  // Rounds up, so a part-filled last row counts: 7 cells in 3 columns give (7 + 2) / 3 = 3 rows.
  auto rowsFor = [count](int columns) { return (count + columns - 1) / columns; };
  // The gaps lie only between cells: 3 cells of 100 with a gap of 10 take 320.
  auto extent = [](int n, float cell, float gap) { return n * cell + (n - 1) * gap; };
  const int designColumns = std::max(design.columns, 1);
  if (count > 0 && design.maxCell > design.cell.x && design.cell.x > 0 && design.cell.y > 0) {
    // Room for larger cells: the column count that gives the largest, if it is worth a change of shape.
    constexpr float kWorthAReflow = 10;
    // Only columns and cell size change here; the spacing stays the design's. For 4 cells of 100
    // by 100, gap 10, area 500 by 250 and maxCell 200, 2 and 3 columns both give 119, and the tie
    // goes to 3. That is 19 above the design, so the shape is returned.
    GridShape grown = design;
    for (int columns = 1; columns <= count; ++columns) {
      const float f = std::min(area.x / extent(columns, design.cell.x, design.spacing.x),
                               area.y / extent(rowsFor(columns), design.cell.y, design.spacing.y));
      const float cell = std::min(std::floor(design.cell.x * f), design.maxCell);
      if (cell >= grown.cell.x) {  // on a tie, more columns: a wider, shorter block
        grown.columns = columns;
        grown.cell = {cell, std::floor(cell * design.cell.y / design.cell.x)};
      }
    }
    if (grown.cell.x >= design.cell.x + kWorthAReflow) return grown;
  }
  // Returns the design when it fits, and also when there is nothing to fit or a cell has no size,
  // which keeps zero extents out of the divisions below. A row is measured with at most `count`
  // cells, since fewer cells than columns do not fill it.
  if (count <= 0 || design.cell.x <= 0 || design.cell.y <= 0 ||
      (extent(std::min(count, designColumns), design.cell.x, design.spacing.x) <= area.x &&
       extent(rowsFor(designColumns), design.cell.y, design.spacing.y) <= area.y)) {
    return design;
  }
  float best = 0;
  int bestColumns = designColumns;
  for (int columns = 1; columns <= count; ++columns) {
    const float f = std::min(area.x / extent(columns, design.cell.x, design.spacing.x),
                             area.y / extent(rowsFor(columns), design.cell.y, design.spacing.y));
    // A tie keeps the fewer columns, unlike the growing case. For 6 cells of 100 by 100, gap 10
    // and area 320 by 150, 3 and 4 columns both give 0.714; 3 stays, with cells of 71 and spacing
    // 7.
    if (f > best) {
      best = f;
      bestColumns = columns;
    }
  }
  // Another column count may fit with room to spare, but growing was decided above, so the scale
  // stops at the design size.
  best = std::min(best, 1.0f);
  GridShape shape;
  shape.columns = bestColumns;
  shape.cell = {std::max(1.0f, std::floor(design.cell.x * best)), std::max(1.0f, std::floor(design.cell.y * best))};
  shape.spacing = {std::floor(design.spacing.x * best), std::floor(design.spacing.y * best)};
  shape.minSpacing = design.minSpacing;
  if (shape.spacing.x < design.minSpacing || shape.spacing.y < design.minSpacing) {
    // The kept spacing comes out of the cells.
    const int rows = rowsFor(bestColumns);
    const float gap = design.minSpacing;
    // Takes the full gaps off the area first and shares out the rest. In the example above, a
    // minSpacing of 10 leaves min(300 / 3, 140 / 2) = 70, so the cells go from 71 to 70 and two
    // rows fill the height of 150.
    const float fit = std::min((area.x - gap * static_cast<float>(bestColumns - 1)) / static_cast<float>(bestColumns),
                               (area.y - gap * static_cast<float>(rows - 1)) / static_cast<float>(rows));
    const float cell = std::max(1.0f, std::floor(std::min(fit, shape.cell.x)));
    shape.cell = {cell, std::max(1.0f, std::floor(cell * design.cell.y / design.cell.x))};
    shape.spacing = {std::max(shape.spacing.x, gap), std::max(shape.spacing.y, gap)};
  }
  return shape;
}

// A level may hold more photos than the scene's grid was drawn for; they
// shrink to fit its area rather than run over the answer row and the tiles.
void CreateButtonWithImage::FitCellsToGrid() {
  auto* grid = trInst->GetComponent<engine::GridLayout>();
  if (!grid) return;
  // Remembered once, before the grid is first overwritten, so that a later fit starts from the
  // design and not from a shape already shrunk. Taken this way, minSpacing and maxCell are 0: no
  // least gap and no growth.
  if (!designShape) designShape = GridShape{grid->constraintCount, grid->cellSize, grid->spacing};
  const engine::Rect area = trInst->CanvasRect();
  const GridShape shape = FitGrid(static_cast<int>(trInst->ChildCount()), {area.w, area.h}, *designShape);
  grid->constraintCount = shape.columns;
  grid->cellSize = shape.cell;
  grid->spacing = shape.spacing;
}

void CreateButtonWithImage::Redesign(const GridShape& design) {
  // Set before fitting, because FitCellsToGrid reads the grid itself only while no design is
  // stored.
  designShape = design;
  if (auto* grid = trInst ? trInst->GetComponent<engine::GridLayout>() : nullptr) {
    grid->constraintCount = design.columns;
    grid->cellSize = design.cell;
    grid->spacing = design.spacing;
  }
  if (trInst) FitCellsToGrid();
}

void CreateButtonWithImage::ImageOject(const engine::PictureRef& image, int index) {
  Object* cell = GetEngine().Instantiate(gmImst, trInst);
  if (!cell) return;
  auto* ic = cell->GetComponent<ImageComponents>();
  if (ic && ic->image) {
    ic->image->picture = image;
    for (engine::Image* copy : ic->outline) {
      copy->picture = image;
      // Photo and outline start transparent; StartAnimImages gives them their colours when the
      // cell's turn comes.
      copy->color = engine::Color::Clear();
    }
    ic->index = index;
    ic->image->color = engine::Color::Clear();
    if (auto* button = ic->image->GameObject()->GetComponent<engine::Button>()) {
      engine::Ref<Object> self(cell);
      button->AddListener([board = engine::Ref<CreateButtonWithImage>(this), self] {
        CreateButtonWithImage* b = board.Get();
        if (Object* c = self.Get(); b && c) b->TapCell(c);
      });
    }
  }
  // A cell without ImageComponents is recorded too, because ChooseImage finds a word's cell by its
  // position in this list.
  imageObj.emplace_back(cell);
}

engine::Routine CreateButtonWithImage::StartAnimImages() {
  const size_t n = trInst ? trInst->ChildCount() : 0;
  for (size_t a = 0; a < n; ++a) {
    co_await engine::WaitForSeconds(0.07f);
    if (a >= imageObj.size()) continue;
    // Looked up again after each wait, since the cell may have been destroyed meanwhile.
    Object* cell = imageObj[a].Get();
    auto* ic = cell ? cell->GetComponent<ImageComponents>() : nullptr;
    if (!ic) continue;
    if (ic->imageObject) {
      if (auto* anim = ic->imageObject->GetComponent<engine::Animation>()) anim->Play("ImageObject_start");
    }
    if (ic->image) ic->image->color = engine::Color::White();
    for (engine::Image* copy : ic->outline) copy->color = ic->outlineColor;
    if (ic->outlineObject) {
      if (auto* anim = ic->outlineObject->GetComponent<engine::Animation>()) anim->Play("ImageObject_start");
    }
  }
  auto cells = Cells();
  const int current = crBtText ? crBtText->saveInt : 0;
  ChooseImage(&cells, current);
  // The touch blocker is lifted at the end of this chain, by HideTouchPanel. With 4 photos, 2 of
  // them solved, that takes about 4 x 0.07 + 2 x 0.1 + 1 = 1.48 seconds.
  StartRoutine(ImageIsSolved());
  if (current >= 0 && static_cast<size_t>(current) < cells.size() && cells[static_cast<size_t>(current)]) {
    if (auto* anim = cells[static_cast<size_t>(current)]->GetComponent<engine::Animation>()) {
      anim->Play("ImageObject_chooseim");
    }
  }
}

void CreateButtonWithImage::ChooseImage(const std::vector<Object*>* check, int index) {
  if (!check) return;
  for (Object* cell : *check) {
    if (!cell) continue;
    // `click` is cleared on every cell before one is chosen, so at most one stays current; TapCell
    // reads it to tell whether the word must change.
    if (auto* ic = cell->GetComponent<ImageComponents>()) ic->click = false;
    if (auto* frame = cell->GetComponent<engine::Image>()) frame->color = engine::Color::White();
    if (auto* ic = cell->GetComponent<ImageComponents>(); ic && ic->currentRing) ic->currentRing->SetActive(false);
  }
  // A level with fewer photos than words has no cell for some words: nothing to frame.
  if (index < 0 || static_cast<size_t>(index) >= check->size() || !(*check)[static_cast<size_t>(index)]) return;
  Object* chosen = (*check)[static_cast<size_t>(index)];
  if (auto* frame = chosen->GetComponent<engine::Image>()) frame->color = engine::Color::Green();
  if (auto* ic = chosen->GetComponent<ImageComponents>()) {
    ic->click = true;
    if (ic->currentRing) ic->currentRing->SetActive(true);
  }
}

void CreateButtonWithImage::FrameCurrent() {
  if (!crBtText) return;
  auto cells = Cells();
  ChooseImage(&cells, crBtText->saveInt);
}

bool CreateButtonWithImage::IsSolved(int word) {
  saves->LoadSave();
  const auto& state = saves->saveInt[Translation::languageindex];
  // A word past the end of the saved list counts as open.
  return word >= 0 && word < state.Count() && state[word] == SaveValue::kWordSolved;
}

engine::Routine CreateButtonWithImage::ImageIsSolved() {
  saves->LoadSave();
  // A copy, because the routine waits between marks and IsSolved may reload `saves` in that time.
  const auto solved = saves->saveInt[Translation::languageindex].Items();
  for (size_t x = 0; x < solved.size(); ++x) {
    if (solved[x] != SaveValue::kWordSolved) continue;
    for (size_t y = 0; y < imageObj.size(); ++y) {
      Object* cell = imageObj[y].Get();
      auto* ic = cell ? cell->GetComponent<ImageComponents>() : nullptr;
      if (!ic || ic->index != static_cast<int>(x)) continue;
      GetEngine().log.Info("yes");
      co_await engine::WaitForSeconds(0.1f);
      // Checked after the wait and before `ic` is used again: the component goes away with its
      // cell.
      if (!imageObj[y]) continue;
      if (ic->imageObject) {
        if (auto* anim = ic->imageObject->GetComponent<engine::Animation>()) anim->Play("ImageObject_imsolved");
      }
      if (ic->imSolved) ic->imSolved->GameObject()->SetActive(true);
    }
  }
  StartRoutine(HideTouchPanel());
}

engine::Routine CreateButtonWithImage::HideTouchPanel() {
  co_await engine::WaitForSeconds(1.0f);
  if (doNotPanel) doNotPanel->SetActive(false);
}

engine::Animation* CreateButtonWithImage::ZoomAnimation() const {
  return BigImagePanel ? BigImagePanel->GetComponentInChildren<engine::Animation>() : nullptr;
}

void CreateButtonWithImage::TapCell(Object* cell) {
  auto* ic = cell->GetComponent<ImageComponents>();
  if (!ic) return;
  SoundMain::ClickSound(GetEngine());
  const bool solved = IsSolved(ic->index);
  if (bigAnswer) {
    const bool known = crBtText && ic->index >= 0 && static_cast<size_t>(ic->index) < crBtText->textingame.size();
    bigAnswer->text = solved && known ? engine::ToUpper(crBtText->textingame[static_cast<size_t>(ic->index)]) : u"";
    bigAnswer->GameObject()->SetActive(!bigAnswer->text.empty());
  }
  // Tapping the current cell again, or a solved one, leaves the word as it is and goes straight to
  // the zoom.
  if (!ic->click && !solved) {
    auto cells = Cells();
    if (mainLogic) mainLogic->WordIsFinded(ic->index, &cells);
    ic->click = true;
  }
  if (!bigimage || !BigImagePanel) return;
  if (ic->image) {
    bigimage->picture = ic->image->picture;
    for (engine::Image* copy : bigCopies) copy->picture = ic->image->picture;
  }
  BigImagePanel->SetActive(true);
  Object* big = bigimage->GameObject();
  big->SetLocalScale({0, 0, 0});
  // The zoom starts at the tapped cell with no size; BigImage then moves it to its rest mark,
  // changing the position only.
  big->SetWorldPosition(cell->WorldPosition());
  if (auto* anim = ZoomAnimation()) anim->Play("BigImagePanel_start");
  slicetiledposition = cell->WorldPosition();
  zoomedCell = cell;
  click = true;
}

void CreateButtonWithImage::OnScreenChange(const engine::Screen&) {
  if (!bigimage || !BigImagePanel || !BigImagePanel->ActiveInHierarchy()) return;
  // If the cell is gone, the last known place remains the closing target.
  if (Object* cell = zoomedCell.Get()) slicetiledposition = cell->WorldPosition();
  // Opening or open: it is where it was going. Closing goes on, to the new place.
  if (!click2 && bigImageposition) {
    bigimage->GameObject()->SetWorldPosition(bigImageposition->GameObject()->WorldPosition());
    click = false;
  }
}

void CreateButtonWithImage::CloseZoom() {
  if (auto* anim = ZoomAnimation()) anim->Play("BigImagePanel_end");
  click2 = true;
}

void CreateButtonWithImage::Update() {
  // The zoom moves by time each frame until it arrives.
  if (click || click2) GetEngine().RequestFrame();
  if (click) {
    BigImage();
    GetEngine().log.Info("open");
  }
  if (click2) {
    SmallImage();
    GetEngine().log.Info("close");
  }
}

void CreateButtonWithImage::BigImage() {
  if (!bigimage || !bigImageposition) {
    click = false;
    return;
  }
  Object* big = bigimage->GameObject();
  engine::Vec2 target = bigImageposition->GameObject()->WorldPosition();
  // The step follows the frame time: at 5 units per second a frame of 0.02 seconds moves 0.1
  // units. MoveTowards does not overshoot, so the target is reached and `click` cleared.
  engine::Vec2 next = engine::MoveTowards(big->WorldPosition(), target, kZoomInSpeed * GetEngine().time.deltaTime);
  big->SetWorldPosition(next);
  if ((next - target).Length() <= kArrived) click = false;
}

void CreateButtonWithImage::SmallImage() {
  if (!bigimage) {
    // Without an image the flag must still drop, or Update would go on requesting frames.
    click2 = false;
    return;
  }
  Object* big = bigimage->GameObject();
  engine::Vec2 next =
      engine::MoveTowards(big->WorldPosition(), slicetiledposition, kZoomOutSpeed * GetEngine().time.deltaTime);
  big->SetWorldPosition(next);
  if ((next - slicetiledposition).Length() <= kArrived) click2 = false;
}

