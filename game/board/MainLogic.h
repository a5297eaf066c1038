// The word controller: judges full answer rows, pays coins, opens other words and ends the level.
#pragma once

#include <optional>
#include <vector>

#include <engine/Engine.h>

#include "progress/SaveValue.h"

class WinSound;
class SkipWord;
class CreateButtonWithText;
class CreateButtonWithImage;
class CreateButtonEmptyLetters;
class CoinCounter;

class MainLogic : public engine::Component {
 public:
  engine::Object* panelfortiles = nullptr;
  engine::Object* LevelComletedPanel = nullptr;
  engine::Object* ReglasPanel = nullptr;
  engine::Object* RatePanel = nullptr;
  engine::Object* AcceptAnswer = nullptr;
  engine::Text* progresText = nullptr;
  engine::Text* levelindexText = nullptr;
  engine::Text* coinsText = nullptr;
  // The counter that shows coinsText's balance with its motion, and where a
  // solved word's coins leave from (the word-solved dialog's coins).
  engine::Ref<CoinCounter> coinCounter;
  engine::Object* paidFrom = nullptr;

  void ProgresText();
  void SuffleTransform();
  // Opens word `index`; `check` holds the photo cells, or is null.
  void WordIsFinded(int index, const std::vector<engine::Object*>* check);
  void NextWord();
  void _WordIsFinded();

  int CountGuess() const { return countguess; }
  // A wrong full row stays marked until a letter changes.
  bool RowMarkedWrong() const { return rowWrong; }

  // The coin counter: a payment flies in from `from`, a spend counts down,
  // and without a counter the label shows the balance at once.
  void CoinsPaid(int32_t balance, engine::Object* from);
  void CoinsSpent(int32_t balance);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // The level cannot be played (no words, or every word solved without the
  // completion recorded): settle it and go back to the level select.
  void LeaveUnplayableLevel();
  void ShowPanel(engine::Object* panel, const char* clip);
  std::vector<engine::Object*> PhotoCells() const;
  int WordCount() const;
  // A rejected row: the band stays red and the row shakes, with the error sound.
  void MarkWrong();
  void ClearWrong();

  std::optional<SaveValue> saves;
  WinSound* winSound = nullptr;
  SkipWord* skipWord = nullptr;
  CreateButtonWithText* buttonWithText = nullptr;
  CreateButtonWithImage* buttonWithImage = nullptr;
  CreateButtonEmptyLetters* buttonEmptyLetters = nullptr;
  int countguess = 0;
  bool rowWrong = false;
};

