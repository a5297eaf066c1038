// The word controller: judges full answer rows, pays coins, opens other words and ends the level.
#include "board/MainLogic.h"

#include <algorithm>

#include <engine/Unicode.h>

#include "ads/AdMAnager.h"
#include "board/ButtonEmptyPrefab.h"
#include "board/CoinCounter.h"
#include "board/CreateButtonEmptyLetters.h"
#include "board/CreateButtonWithText.h"
#include "hints/SkipWord.h"
#include "menus/LevelComletedPanelWindow.h"
#include "photos/CreateButtonWithImage.h"
#include "photos/ImageComponents.h"
#include "sound/WinSound.h"
#include "state/SceneIndex.h"
#include "state/Translation.h"

using engine::Object;

namespace {

// Takes a long long so that both int counts and the int32_t balance fit without narrowing.
std::u16string Decimal(long long v) { return engine::Utf8ToUtf16(std::to_string(v)); }

}  // namespace

// Built here, since SaveValue needs the engine. The methods below dereference `saves` without a
// check, so Awake has to run before them.
void MainLogic::Awake() { saves.emplace(GetEngine()); }

// Zero until Start has found the tile pool, and zero without one, so loops bounded by it simply do
// nothing.
int MainLogic::WordCount() const { return buttonWithText ? static_cast<int>(buttonWithText->textingame.size()) : 0; }

// Activates the panel first, then plays the clip on the first animation found on it or below it. A
// null panel is ignored, and one without an animation is just shown.
void MainLogic::ShowPanel(Object* panel, const char* clip) {
  if (!panel) return;
  panel->SetActive(true);
  if (auto* anim = panel->GetComponentInChildren<engine::Animation>()) anim->Play(clip);
}

// Keeps the order of `imageObj` and leaves a null where a cell no longer exists, so a word's index
// still finds its own photo. Callers must check the entry before using it.
std::vector<Object*> MainLogic::PhotoCells() const {
  std::vector<Object*> cells;
  if (!buttonWithImage) return cells;
  for (auto& r : buttonWithImage->imageObj) cells.push_back(r.Get());
  return cells;
}

// Finds the sibling components, has the pool create a first word, then fills the labels and counts
// the solved words. If there is no word to show, it leaves for the level select before any label
// is set or an advert requested.
void MainLogic::Start() {
  ExpectWired("MainLogic", {ENGINE_WIRED(panelfortiles), ENGINE_WIRED(LevelComletedPanel),
                            ENGINE_WIRED(ReglasPanel), ENGINE_WIRED(RatePanel), ENGINE_WIRED(AcceptAnswer),
                            ENGINE_WIRED(progresText), ENGINE_WIRED(levelindexText), ENGINE_WIRED(coinsText),
                            ENGINE_WIRED(coinCounter), ENGINE_WIRED(paidFrom)});
  const int L = Translation::languageindex;
  winSound = GetComponent<WinSound>();
  skipWord = GetComponent<SkipWord>();
  buttonWithText = GetComponent<CreateButtonWithText>();
  buttonWithImage = GetComponent<CreateButtonWithImage>();
  buttonEmptyLetters = GetComponent<CreateButtonEmptyLetters>();
  if (!buttonWithText) {
    GetEngine().log.Error("MainLogic: no tile pool on the play controller");
    return;
  }

  if (!buttonWithText->CreatorText(CreateButtonWithText::kRandomWord)) {
    LeaveUnplayableLevel();
    return;
  }
  saves->LoadSave();
  if (CoinCounter* counter = coinCounter.Get()) {
    counter->Show(saves->coins);
  } else if (coinsText) {
    coinsText->text = Decimal(saves->coins);
  }
  // LevelIndex counts from zero: the rules panel belongs to index 0, which the label below shows
  // as level 1.
  if (Translation::LevelIndex == 0) ShowPanel(ReglasPanel, "ReglasPanel_start");
  if (levelindexText) {
    levelindexText->text = std::u16string(Translation::m_level[static_cast<size_t>(L)]) + u" " +
                           Decimal(Translation::LevelIndex + 1);
  }
  // Entries past the level's words (a level that once had more) are not its words.
  const auto& solved = saves->saveInt[L].Items();
  // Adds one for each entry that is not open. With 5 words and 7 saved entries only the first 5
  // are looked at, so the count can't exceed WordCount().
  for (size_t k = 0; k < solved.size() && static_cast<int>(k) < WordCount(); ++k) countguess += solved[k] != SaveValue::kWordOpen;
  ProgresText();
  SuffleTransform();
  if (AdMAnager* ads = AdMAnager::instance.Get()) {
    ads->RequestBanner();
    ads->RequestInterstinal();
  }
}

void MainLogic::LeaveUnplayableLevel() {
  const int L = Translation::languageindex;
  const int words = WordCount();
  if (words == 0) {
    GetEngine().log.Error("MainLogic: level " + std::to_string(Translation::LevelIndex) +
                          " has no words in this language; back to the level select");
  } else {
    saves->LoadSave();
    const auto& solved = saves->saveInt[L].Items();
    // The size test comes first because it makes `begin() + words` valid. With 10 words and only 8
    // saved entries the level counts as not solved, and the scan never runs.
    bool allSolved = static_cast<int>(solved.size()) >= words &&
                     std::none_of(solved.begin(), solved.begin() + words, [](int v) { return v == SaveValue::kWordOpen; });
    if (allSolved) {
      // The last word was saved as solved but the level's completion was not: record it now.
      saves->DeleteProgress();
    } else {
      GetEngine().log.Error("MainLogic: level " + std::to_string(Translation::LevelIndex) +
                            " has no open word to show; back to the level select");
    }
  }
  GetEngine().scenes.LoadScene(sceneindex::kLevelSelect);
}

void MainLogic::ProgresText() {
  if (!progresText) return;
  const size_t L = static_cast<size_t>(Translation::languageindex);
  progresText->text = std::u16string(Translation::m_solved[L]) + u" " + Decimal(countguess) + u" " +
                      std::u16string(Translation::m_of[L]) + u" " + Decimal(WordCount());
}

// Moving a child shifts its neighbours, so the child at position i is looked up afresh on each
// pass, and one child may be moved more than once.
void MainLogic::SuffleTransform() {
  if (!panelfortiles) return;
  const int n = static_cast<int>(panelfortiles->ChildCount());
  for (int i = 0; i < n; ++i) {
    Object* child = panelfortiles->GetChild(static_cast<size_t>(i));
    if (child) child->SetSiblingIndex(GetEngine().random.Range(0, n - 1));
  }
}

// The flag is set before the null check, so RowMarkedWrong() is right even without a band to
// colour. The save is reloaded to follow the current sound setting.
void MainLogic::MarkWrong() {
  rowWrong = true;
  if (!AcceptAnswer) return;
  if (auto* anim = AcceptAnswer->GetComponent<engine::Animation>()) anim->Play("AcceptAnswer_red");
  if (auto* source = AcceptAnswer->GetComponent<engine::AudioSource>()) {
    saves->LoadSave();
    if (saves->sound) source->Play();
  }
}

void MainLogic::ClearWrong() {
  rowWrong = false;
  if (!AcceptAnswer) return;
  if (auto* anim = AcceptAnswer->GetComponent<engine::Animation>()) anim->Play("AcceptAnswer_clear");
}

// `balance` is the new total, not the amount paid; the caller has already added the coins and
// saved them.
void MainLogic::CoinsPaid(int32_t balance, Object* from) {
  if (CoinCounter* counter = coinCounter.Get()) {
    counter->Pay(balance, from);
  } else if (coinsText) {
    coinsText->text = Decimal(balance);
  }
}

void MainLogic::CoinsSpent(int32_t balance) {
  if (CoinCounter* counter = coinCounter.Get()) {
    counter->Spend(balance);
  } else if (coinsText) {
    coinsText->text = Decimal(balance);
  }
}

// Runs each frame but judges a row only when the count of placed letters equals the word's length
// and `newclick` is set. For a 5-letter word, 4 letters return early; the fifth, with `newclick`
// set, gets the row judged once, because the flag is cleared afterwards.
void MainLogic::Update() {
  if (!buttonWithText || !buttonEmptyLetters) return;
  const int L = Translation::languageindex;
  const int i = buttonWithText->saveInt;
  const std::u16string& w = buttonWithText->CurrentWord();
  // Taking a letter back makes the row shorter than the word, say 4 of 5, and that is what removes
  // the red mark.
  if (rowWrong && Translation::lettersinWord != static_cast<int>(w.size())) ClearWrong();
  if (w.empty() || Translation::lettersinWord != static_cast<int>(w.size()) || !buttonWithText->newclick) return;

  // Joins the letters in slot order. A slot without its component or label adds nothing, which
  // leaves the text short and so makes the row wrong.
  std::u16string joined;
  for (auto& ref : buttonEmptyLetters->ListEmpty) {
    Object* slotObj = ref.Get();
    auto* slot = slotObj ? slotObj->GetComponent<ButtonEmptyPrefab>() : nullptr;
    if (slot && slot->word) joined += slot->word->text;
  }

  // Only the word is upper-cased here; the slots' letters are compared as they stand.
  if (joined == engine::ToUpper(w)) {
    saves->LoadSave();
    const auto& state = saves->saveInt[L];
    if (i >= 0 && i < state.Count() && state[i] == SaveValue::kWordSolved) {
      // A solved photo was tapped and its word spelt again: it was paid for
      // once, so only the look of a right answer comes back.
      buttonWithText->ClearTiles();
      ShowPanel(LevelComletedPanel, "LevelComletedPanel_start");
      if (AcceptAnswer) {
        if (auto* anim = AcceptAnswer->GetComponent<engine::Animation>()) anim->Play("AcceptAnswer_green");
      }
      buttonWithText->newclick = false;
      GetEngine().log.Info("work");
      return;
    }
    // The solved mark, its coins and, after the last word, the level's
    // completion go to disk in one write: a stop in between can never keep a
    // word solved but unpaid, or paid but open.
    if (i >= 0 && i < saves->saveInt[L].Count()) saves->saveInt[L].Set(i, SaveValue::kWordSolved);
    const auto& points = Translation::m_points;
    // Levels past the end of the table earn its last entry: with 10 entries, level index 12 uses
    // entry 9.
    int p = points[static_cast<size_t>(std::min<int>(Translation::LevelIndex, static_cast<int>(points.size()) - 1))];
    saves->AddCoins(p);
    // `countguess` does not include this word yet, hence the + 1: with 10 words and 9 solved
    // before, 9 + 1 reaches 10 and the level is done.
    const bool levelDone = countguess + 1 >= WordCount();
    // Read before CompleteLevel, so the rating panel below depends on the state the save had when
    // it was loaded.
    const bool rated = saves->rate;
    if (levelDone) saves->CompleteLevel();
    saves->ValueSave();
    CoinsPaid(saves->coins, paidFrom);
    if (LevelComletedPanel) {
      if (auto* dialog = LevelComletedPanel->GetComponent<LevelComletedPanelWindow>()) dialog->ShowSolved(w, p);
    }

    buttonWithText->ClearTiles();

    if (buttonWithImage) {
      auto cells = PhotoCells();
      // A negative index turns into a huge size_t and fails this bound, so it needs no test of its
      // own.
      if (static_cast<size_t>(i) < cells.size() && cells[static_cast<size_t>(i)]) {
        Object* cell = cells[static_cast<size_t>(i)];
        if (auto* anim = cell->GetComponent<engine::Animation>()) anim->Play("ImageObject_imsolved");
        if (auto* ic = cell->GetComponent<ImageComponents>(); ic && ic->imSolved) ic->imSolved->GameObject()->SetActive(true);
      }
      if (buttonWithImage->BigImagePanel) buttonWithImage->BigImagePanel->SetActive(false);
    }
    ShowPanel(LevelComletedPanel, "LevelComletedPanel_start");
    if (AcceptAnswer) {
      if (auto* anim = AcceptAnswer->GetComponent<engine::Animation>()) anim->Play("AcceptAnswer_green");
    }
    if (saves->sound && winSound) winSound->ClickSound();
    countguess += 1;
    ProgresText();
    // `countguess` starts from the saved words, so these marks count solved words of the level,
    // not of this visit. The next advert is requested as soon as one has been shown.
    if (countguess == 9 || countguess == 19) {
      if (AdMAnager* ads = AdMAnager::instance.Get()) {
        ads->ShowFullScreen();
        ads->RequestInterstinal();
      }
    }
    if (levelDone && !rated) ShowPanel(RatePanel, "RatePanel_start");
  } else {
    MarkWrong();
  }
  // Cleared after a wrong row too; otherwise the same row would be judged again on the next frame,
  // replaying the red clip and the error sound.
  buttonWithText->newclick = false;
  GetEngine().log.Info("work");
}

// Does nothing once the whole level is solved. Otherwise the old slots and tiles go before the new
// word is created, and the slots are built only if the pool accepted the word. The same `index`
// goes to the pool, the row and the photos, so they stay on one word.
void MainLogic::WordIsFinded(int index, const std::vector<Object*>* check) {
  if (countguess >= WordCount()) return;
  buttonEmptyLetters->ClearSlots();
  buttonWithText->ClearTiles();
  // This static count is what Update compares with the word's length, so a new word has to start
  // from zero.
  Translation::lettersinWord = 0;
  if (!buttonWithText->CreatorText(index)) return;
  buttonEmptyLetters->CreatorEmpty(index);
  if (check && buttonWithImage) buttonWithImage->ChooseImage(check, index);
}

// Collects the open words from a fresh load and opens one at random, or returns to the level
// select when none is left. The word-solved dialog is closed in both cases.
void MainLogic::NextWord() {
  const int L = Translation::languageindex;
  saves->LoadSave();
  std::vector<int> open;
  const auto& solved = saves->saveInt[L].Items();
  for (size_t k = 0; k < solved.size() && static_cast<int>(k) < WordCount(); ++k) {
    if (solved[k] == SaveValue::kWordOpen) open.push_back(static_cast<int>(k));
  }
  if (open.empty()) {
    GetEngine().scenes.LoadScene(sceneindex::kLevelSelect);
  } else {
    // The draw is a position in `open`, not a word index: with open words 1, 4 and 6, drawing 2
    // opens word 6.
    int pick = open[static_cast<size_t>(GetEngine().random.Range(0, static_cast<int>(open.size())))];
    auto cells = PhotoCells();
    WordIsFinded(pick, &cells);
  }
  if (LevelComletedPanel) LevelComletedPanel->SetActive(false);
}

void MainLogic::_WordIsFinded() {
  const int L = Translation::languageindex;
  if (countguess >= WordCount()) {
    GetEngine().scenes.LoadScene(sceneindex::kLevelSelect);
    return;
  }
  buttonEmptyLetters->ClearSlots();
  Translation::lettersinWord = 0;
  saves->LoadSave();
  int b = 0;
  const auto& solved = saves->saveInt[L].Items();
  // Entries past the level's words are not its words.
  for (size_t k = 0; k < solved.size() && static_cast<int>(k) < WordCount(); ++k) {
    // Later entries overwrite earlier ones, so `b` ends as the last open word, or stays 0 when
    // none is open.
    if (solved[k] == SaveValue::kWordOpen) b = static_cast<int>(k);
  }
  bool created = false;
  if (skipWord) {
    // When `skipInt` is just past the last open word, the pool picks at random; otherwise it is
    // asked for `skipInt` itself. With words 1 and 4 open, `b` is 4: a `skipInt` of 5 means
    // random, 3 means word 3.
    skipWord->clickYes = b + 1 != skipWord->skipInt;
    created = buttonWithText->CreatorText(skipWord->clickYes ? skipWord->skipInt : CreateButtonWithText::kRandomWord);
  } else {
    created = buttonWithText->CreatorText(CreateButtonWithText::kRandomWord);
  }
  if (created) {
    // The word may have been drawn at random, so its index is read back from the pool.
    buttonEmptyLetters->CreatorEmpty(buttonWithText->saveInt);
    if (buttonWithImage) buttonWithImage->FrameCurrent();
  }
  if (LevelComletedPanel) LevelComletedPanel->SetActive(false);
}

// Start requests the banner, so it is hidden here, when this controller goes.
void MainLogic::OnDestroy() { AdMAnager::instance.HideBanner(); }

