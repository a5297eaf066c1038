// The skeleton the level's dialogs share: a dimmed blocker over the screen
// holding a card with a title, a body, and buttons along its bottom edge.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <engine/Engine.h>

#include "scenes/SceneKit.h"

namespace scenekit {

// The width every dialog card has.
inline constexpr float kDialogCardWidth = 900;
// How far above the card's bottom edge its buttons' centre line sits.
inline constexpr float kDialogButtonLine = 110;

// A line of text, its centre `top` units below the card's top edge.
struct DialogLine {
  std::string name;
  float top;
  engine::Vec2 size;
  int textSize;
  engine::TextAnchor align;
  bool bold;
  bool wrap;
};

// A button on the card's button line, `x` from the card's centre.
struct DialogButton {
  std::string name;
  float x;
  engine::Vec2 size;
  engine::Color face;
  int textSize;
};

// Whether the dialog plays its own "panel" sound as it opens (and closes with
// a "_close" clip that ends in its window's Close).
enum class DialogSound { None, Own };

struct DialogLayout {
  std::string name;
  float cardHeight;
  DialogLine title;
  DialogLine body;
  std::vector<DialogButton> buttons;
  DialogSound sound;
};

// A dialog root: a dimmed full-screen blocker holding a card, inactive, with
// its "_start" clip (the card pops in) and, when `onClosed` is given, its
// "_close" clip (the card shrinks away) whose end calls `onClosed`.
engine::Object* DialogRoot(engine::Object* root, const std::string& name, float cardHeight, engine::Object** card,
                           std::function<void(engine::Object&)> onClosed = {},
                           std::function<void(engine::Object&)> onOpened = {});

// The end of a dialog's "_close" clip: its window component hides it.
template <class Window>
std::function<void(engine::Object&)> ClosedBy() {
  return [](engine::Object& self) {
    if (auto* w = self.GetComponent<Window>()) w->Close();
  };
}

// The opening of a dialog: its window plays the dialog's own sound.
template <class Window>
std::function<void(engine::Object&)> SoundOf() {
  return [](engine::Object& self) {
    if (auto* w = self.GetComponent<Window>()) w->SoundPlay();
  };
}

template <class Window>
struct Dialog {
  engine::Object* root = nullptr;
  engine::Object* card = nullptr;
  Window* window = nullptr;
  engine::Text* title = nullptr;
  engine::Text* body = nullptr;
  engine::Text* extra = nullptr;  // what `extra` made, between the body and the buttons
  std::vector<engine::Button*> buttons;
  std::vector<engine::Text*> captions;
};

engine::Text* DialogLabel(engine::Object* card, const DialogLine& line);
engine::Button* DialogButtonOn(engine::Object* card, const DialogButton& spec, const GameAssets& assets);

// Builds the dialog of `layout` under `root` with its window component. The
// buttons have no listeners yet; the caller wires them to the window.
template <class Window>
Dialog<Window> BuildDialog(engine::Object& root, const GameAssets& assets, const DialogLayout& layout,
                           const std::function<engine::Text*(engine::Object* card)>& extra = {}) {
  Dialog<Window> d;
  const bool own = layout.sound == DialogSound::Own;
  if constexpr (requires(Window& w) {
                  w.SoundPlay();
                  w.Close();
                }) {
    if (own) d.root = DialogRoot(&root, layout.name, layout.cardHeight, &d.card, ClosedBy<Window>(), SoundOf<Window>());
  }
  if (!d.root) d.root = DialogRoot(&root, layout.name, layout.cardHeight, &d.card);
  Round(d.card, assets);
  d.window = d.root->template AddComponent<Window>();
  if (own) d.root->template AddComponent<engine::AudioSource>()->clip = assets.Sound("panel");
  d.title = DialogLabel(d.card, layout.title);
  d.body = DialogLabel(d.card, layout.body);
  if (extra) d.extra = extra(d.card);
  for (const DialogButton& spec : layout.buttons) {
    engine::Button* b = DialogButtonOn(d.card, spec, assets);
    d.buttons.push_back(b);
    d.captions.push_back(b->GameObject()->FindPath("Text")->GetComponent<engine::Text>());
  }
  return d;
}

}  // namespace scenekit
