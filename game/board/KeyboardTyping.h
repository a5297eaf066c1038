// Hardware-keyboard play: typed letters place free tiles, Backspace takes the last letter back, Enter presses the open dialog's default button.
#pragma once

#include <vector>

#include <engine/Engine.h>

class CreateButtonWithText;
class CreateButtonEmptyLetters;

class KeyboardTyping : public engine::Component {
 public:
  // A dialog and the button Enter presses while it is open (OK, NEXT).
  struct DefaultButton {
    engine::Ref<engine::Object> dialog;
    engine::Ref<engine::Button> button;
  };
  std::vector<DefaultButton> defaults;
  // While any of these is active (dialogs, the zoom, the intro's touch
  // blocker) letters and Backspace do nothing, as taps on the board would.
  // While a full-screen advert is up, no key does anything.
  std::vector<engine::Ref<engine::Object>> blockers;

  // Places the first free tile, in the pool's order, that shows `letter` (any
  // case); false when no free tile shows it.
  bool TypeLetter(char16_t letter);
  // Takes back the rightmost letter the player placed (revealed letters stay).
  bool TakeBackLast();
  // Presses the default button of the topmost open dialog.
  bool PressDefault();

 protected:
  void Start() override;
  void Update() override;

 private:
  bool Blocked() const;

  CreateButtonWithText* buttonWithText = nullptr;
  CreateButtonEmptyLetters* buttonEmptyLetters = nullptr;
};
