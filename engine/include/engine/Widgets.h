// Interface widgets: text labels, images, buttons, grid layouts, sliders.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Resources.h"

namespace engine {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// Text, Image and Slider are final: what they draw is read by exact type (engine/src/Rest.cpp).
class Text final : public Component {
 public:
  std::u16string text;
  int fontSize = 40;
  Color color = Color::Black();
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool wrap = true;
  bool bold = false;
  // Labels of one group (the cells of a grid: level cells, language buttons)
  // are drawn at one size, the smallest any of them fits at, so that
  // "level 10" is never smaller than "level 9". 0: fitted alone.
  int fitGroup = 0;
};

// A picture, or a plain colour when there is none; `color` tints it. An image
// with `raycastTarget` takes taps: it passes them to a button on its object or
// above it, and swallows them otherwise.
class Image final : public Component {
 public:
  PictureRef picture;
  Color color = Color::White();
  bool raycastTarget = true;
  // Keep the picture's aspect ratio inside the rectangle.
  bool preserveAspect = false;
};

class Button : public Component {
 public:
  bool interactable = true;
  void AddListener(std::function<void()> handler) { onClick.push_back(std::move(handler)); }
  void RemoveAllListeners() { onClick.clear(); }
  // Runs the handlers as a tap does (when interactable).
  void Click();
  size_t ListenerCount() const { return onClick.size(); }

 private:
  std::vector<std::function<void()>> onClick;
};

enum class GridCorner { UpperLeft };

// Places the active children of its object in child order, row by row, in a
// fixed number of columns. A child scaled to zero keeps its cell; an inactive
// child takes none. The block of cells is centred horizontally (and aligned
// to the top or the middle) inside the object's rectangle.
class GridLayout final : public Component {
 public:
  Vec2 cellSize{100, 100};
  Vec2 spacing{0, 0};
  int constraintCount = 1;  // columns
  float paddingTop = 0;
  bool centerVertically = false;

  // The block that `count` cells take, with the spacing between them (not around them).
  Vec2 BlockSize(int count) const;

  // False when a field changed since the layout last placed the children:
  // the fields are plain, so the rest check asks this and lays out again.
  bool LaidOut() const { return applied && *applied == Fields(); }

 private:
  friend class Engine;
  struct Placement {
    Vec2 cellSize, spacing;
    int constraintCount;
    float paddingTop;
    bool centerVertically;
    friend bool operator==(const Placement&, const Placement&) = default;
  };
  Placement Fields() const { return {cellSize, spacing, constraintCount, paddingTop, centerVertically}; }
  std::optional<Placement> applied;  // as the last layout used them
};

// A horizontal bar: the fill object covers `value / maxValue` of the slider's width.
class Slider final : public Component {
 public:
  float minValue = 0;
  float maxValue = 1;
  float value = 0;
  Ref<Object> fillRect;
  float Fraction() const;
};

}  // namespace engine
