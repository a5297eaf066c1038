// The skeleton the level's dialogs share.
#include "scenes/DialogKit.h"

namespace scenekit {

using engine::Object;
using engine::RectTransform;
using engine::TrackProperty;

// Both clips find the card by its child name "Card", and the empty path means the dialog itself,
// so renaming the card means changing the tracks too.
Object* DialogRoot(Object* root, const std::string& name, float cardHeight, Object** card,
                   std::function<void(Object&)> onClosed, std::function<void(Object&)> onOpened) {
  Object* dialog = Panel(root, name, RectTransform::Fill(), colors::kDim, true);
  dialog->SetActive(false);
  *card = Panel(dialog, "Card", RectTransform::At({0.5f, 0.5f}, {0, 0}, {kDialogCardWidth, cardHeight}), colors::kDialog,
                true);
  auto* anim = dialog->AddComponent<engine::Animation>();
  // The card overshoots to 1.05 at 0.12 s and settles at 1 by 0.2 s, while the dim reaches 0.8,
  // the value the closing clip fades from.
  const std::initializer_list<TrackSpec> opening = {{"Card", TrackProperty::Scale, {{0, 0.6f}, {0.12f, 1.05f}, {0.2f, 1}}},
                                                    {"", TrackProperty::Alpha, {{0, 0}, {0.15f, 0.8f}}}};
  // The dialog's own sound comes with its opening.
  anim->AddClip(onOpened ? ClipWithEvent(name + "_start", opening, 0, "SoundPlay", std::move(onOpened))
                         : Clip(name + "_start", opening));
  // The event sits at 0.15 s, on the last key of both closing tracks, so the shrink is played out
  // before `onClosed` runs.
  if (onClosed) {
    anim->AddClip(ClipWithEvent(name + "_close",
                                {{"Card", TrackProperty::Scale, {{0, 1}, {0.15f, 0.5f}}},
                                 {"", TrackProperty::Alpha, {{0, 0.8f}, {0.15f, 0}}}},
                                0.15f, "Close", std::move(onClosed)));
  }
  return dialog;
}

engine::Text* DialogLabel(Object* card, const DialogLine& line) {
  // The text starts empty; whoever holds the returned label fills it.
  engine::Text* t = Label(card, line.name, RectTransform::At({0.5f, 0}, {0, line.top}, line.size), u"", line.textSize,
                          colors::kDialogText, line.align, line.bold);
  t->wrap = line.wrap;
  return t;
}

engine::Button* DialogButtonOn(Object* card, const DialogButton& spec, const GameAssets& assets) {
  // Anchor y 1 is the card's bottom edge and y grows downwards, so the negative offset lifts the
  // button: one 120 high spans 50 to 170 above the edge.
  engine::Button* b = TextButton(card, spec.name, RectTransform::At({0.5f, 1}, {spec.x, -kDialogButtonLine}, spec.size),
                                 u"", spec.face, colors::kText, spec.textSize, {});
  Round(b->GameObject(), assets);
  return b;
}

}  // namespace scenekit
