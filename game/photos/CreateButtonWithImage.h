// The photo board: the level's photos in a grid, the intro, the highlight of the current photo and the zoom.
#pragma once

#include <optional>
#include <vector>

#include <engine/Engine.h>

#include "progress/SaveValue.h"

class MainLogic;
class CreateButtonWithText;
class ImageComponents;

class CreateButtonWithImage : public engine::Component {
 public:
  engine::Object* trInst = nullptr;  // the grid container of the cells
  engine::Template gmImst;           // the cell template
  engine::Object* doNotPanel = nullptr;  // the touch blocker
  engine::Image* bigimage = nullptr;
  // Drawn with the zoomed photo's picture as well (its outline).
  std::vector<engine::Image*> bigCopies;
  engine::Image* bigImageposition = nullptr;
  engine::Object* BigImagePanel = nullptr;
  // The answer shown under a zoomed photo whose word is solved; empty for an open word.
  engine::Text* bigAnswer = nullptr;
  engine::Vec2 slicetiledposition{0, 0};
  bool click = false;
  bool click2 = false;
  std::vector<engine::Ref<engine::Object>> imageObj;

  void CreateImageObjects();
  void StartImage();
  void ImageOject(const engine::PictureRef& image, int index);
  // Highlights cell `index` of `check` (green frame) and clears all others.
  void ChooseImage(const std::vector<engine::Object*>* check, int index);
  void BigImage();
  void SmallImage();
  // Tap handlers, bound when the cells and the zoom are made. A solved
  // photo only zooms, with its answer: its word cannot pay again, so it never
  // becomes the current word.
  void TapCell(engine::Object* cell);
  // Frames the cell of the current word, without zooming it (after a skip).
  void FrameCurrent();
  void CloseZoom();

  // The grid's shape: columns, cell size and spacing.
  struct GridShape {
    int columns = 1;
    engine::Vec2 cell{0, 0};
    engine::Vec2 spacing{0, 0};
    // Spacing a shrunken grid keeps at least, so that the current cell's ring
    // (which reaches into it) never touches a neighbour.
    float minSpacing = 0;
    // Cells may grow up to this when the area leaves room for larger ones (0: never).
    float maxCell = 0;
  };
  // The shape that shows `count` cells inside `area`: the scene's own shape
  // when they fit in it, else the column count that allows the largest cells,
  // cells and spacing scaled down together to whole pixels. Larger than the
  // scene's cells only up to `maxCell`, when the area gives them room enough.
  static GridShape FitGrid(int count, engine::Vec2 area, const GridShape& design);
  // The scene's shape for a new screen: the grid takes it, or the fitted
  // shape when the level's cells do not fit it.
  void Redesign(const GridShape& design);

  // Speeds of the zoom motions, world units per second.
  static constexpr float kZoomInSpeed = 5;
  static constexpr float kZoomOutSpeed = 15;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  // The open zoom after a resize or rotation: it rests on the new rest mark
  // and closes to its cell's new place.
  void OnScreenChange(const engine::Screen& screen) override;

 private:
  engine::Routine StartAnimImages();
  engine::Routine ImageIsSolved();
  engine::Routine HideTouchPanel();
  engine::Animation* ZoomAnimation() const;
  std::vector<engine::Object*> Cells() const;
  void FitCellsToGrid();
  bool IsSolved(int word);

  std::optional<SaveValue> saves;
  MainLogic* mainLogic = nullptr;
  CreateButtonWithText* crBtText = nullptr;
  std::optional<GridShape> designShape;  // the grid as the scene made it
  engine::Ref<engine::Object> zoomedCell;  // the cell the zoom opened from
};

