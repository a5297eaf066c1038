// The word board played headless through the real play scene: tiles, slots, judging, coins, hints restored.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include <engine/Unicode.h>
#include <nlohmann/json.hpp>

#include "PlayHarness.h"
#include "board/CoinCounter.h"
#include "content/LevelContent.h"
#include "content/StartOperation.h"
#include "state/Translation.h"
#include "sound/SoundMain.h"

using engine::Object;

namespace {

// Plays the word board through its real scene, by taps and by direct calls into the board's logic,
// then compares what the slots, tiles and texts show with the save file. Several tests first write
// a save, then switch to another word and back, or load the scene again, so that the board is
// rebuilt from what was saved. A full row is judged on a following frame, so a frame has to run
// between the last letter and the checks on coins or progress. The sizing and level-count tests
// need no scene and call the functions directly.
std::u16string Solved(int done, int of) {
  return u"solved " + engine::Utf8ToUtf16(std::to_string(done)) + u" of " + engine::Utf8ToUtf16(std::to_string(of));
}

// Tallies tiles by the first character on their face, so two pools compare equal whatever order
// their tiles stand in: tiles A, B, A give A twice and B once.
std::map<char16_t, int> Letters(const std::vector<Object*>& tiles) {
  std::map<char16_t, int> m;
  for (Object* t : tiles) ++m[t->GetComponent<PrefabComponents>()->textBut->text[0]];
  return m;
}

}  // namespace

struct CoinCase {
  int level;
  // Coins paid for one solved word; it differs by level, so it is part of the case.
  int perWord;
};

class LevelPlayTest : public PlayHarness, public ::testing::WithParamInterface<CoinCase> {};

// A whole level, word by word, through taps alone, checking the save file after every word.
TEST_P(LevelPlayTest, SolvingEveryWordPaysTheLevelsCoinsAndCompletesTheLevel) {
  const auto [level, perWord] = GetParam();
  Open(level);
  EXPECT_EQ(DialogOpen("ReglasPanel"), level == 0) << "the rules open on the first level only";
  if (level == 0) {
    ASSERT_TRUE(Dismiss("ReglasPanel/Card/OkButton"));
  }

  // Counts the places in the level, which is also the total shown in the progress text.
  const int words = static_cast<int>(Pool()->textingame.size());
  ASSERT_GE(words, 2);
  EXPECT_EQ(Logic()->progresText->text, Solved(0, words));
  std::vector<int> seen;
  for (int k = 0; k < words; ++k) {
    const int current = Current();
    EXPECT_EQ(std::count(seen.begin(), seen.end(), current), 0) << "a solved word came back";
    seen.push_back(current);
    // An entry of -1 marks the word as still open; solving turns it to 0.
    ASSERT_EQ(Saved().saveInt[0][current], -1);
    SolveCurrent();
    // The balance starts at 100 and is read from the save, so it is complete on the judging frame.
    // With 5 coins a word, the second word (k = 1) gives 100 + 5 * 2 = 110.
    EXPECT_EQ(Coins(), 100 + perWord * (k + 1));
    // The label lags behind the save on purpose here: right after the judgement it must not show
    // the final number yet.
    EXPECT_NE(Logic()->coinsText->text, engine::Utf8ToUtf16(std::to_string(100 + perWord * (k + 1))))
        << "the counter runs up to the new balance";
    // The extra 0.05 seconds carry the clock past the end of the count, so the last step has been
    // drawn.
    RunSeconds(CoinCounter::kPaySeconds + 0.05);
    EXPECT_EQ(Logic()->coinsText->text, engine::Utf8ToUtf16(std::to_string(100 + perWord * (k + 1))));
    EXPECT_EQ(Logic()->progresText->text, Solved(k + 1, words));
    EXPECT_TRUE(DialogOpen("LevelComletedPanel"));
    EXPECT_TRUE(Pool()->Tiles().empty()) << "the tiles of an accepted word are gone";
    // The last word is checked differently because completing the level empties its saved entries,
    // and there is then no 0 left to read for it.
    if (k + 1 < words) {
      EXPECT_EQ(Saved().saveInt[0][current], 0);
      EXPECT_FALSE(DialogOpen("RatePanel"));
    } else {
      SaveValue s = Saved();
      // Levels count from 0 but the record holds how many are done, so finishing level 3 stores 4.
      EXPECT_EQ(s.progress_ended_levels[0], level + 1) << "the level's completion is recorded";
      EXPECT_TRUE(s.saveInt[0].Empty());
      EXPECT_TRUE(s.extraLetter[0].Empty());
      EXPECT_TRUE(DialogOpen("RatePanel")) << "the player never rated";
      ASSERT_TRUE(Dismiss("RatePanel/Card/CloseButton"));
    }
    // The same button leads to the next open word after each word but the last, and out of the
    // level after that one.
    ASSERT_TRUE(TapPath("LevelComletedPanel/Card/NextButton"));
  }
  RunFrames(1);
  EXPECT_EQ(E().scenes.ActiveSceneIndex(), scenes::kLevelSelectScene);
}

// Three pay rates, 3, 5 and 7 coins. Level 0 also covers the rules dialog, and level 10 shows that
// a level can be opened by number although the fixture folders have a gap before it.
INSTANTIATE_TEST_SUITE_P(Levels, LevelPlayTest, ::testing::Values(CoinCase{0, 3}, CoinCase{3, 5}, CoinCase{10, 7}));

// Helpers that pick words by a property, because the word that is current after opening is a
// random choice among the open ones.
class WordBoardTest : public PlayHarness {
 protected:
  // The index of the first word of the open level that passes `test`, or -1.
  int FindWord(const std::function<bool(const std::u16string&)>& test) {
    for (size_t k = 0; k < Pool()->textingame.size(); ++k) {
      if (test(Pool()->textingame[k])) return static_cast<int>(k);
    }
    return -1;
  }
  // Makes a word of at least `n` characters current and returns its index.
  int OpenLongWord(size_t n) {
    // Length counts spaces as well as letters. A missing word is reported with EXPECT, since
    // ASSERT cannot be used in a function that returns a value, and the caller then gets -1.
    int k = FindWord([n](const std::u16string& w) { return w.size() >= n; });
    EXPECT_GE(k, 0);
    if (k >= 0 && k != Current()) OpenWord(k);
    return k;
  }
  // Switches to word k without a tap. The frame lets a row that comes back full be judged; tests
  // that must look at the board before that call WordIsFinded themselves.
  void OpenWord(int k) { Logic()->WordIsFinded(k, nullptr); RunFrames(1); }
  // Spells the current word's letters in an order that is not the word.
  std::u16string WrongOrder() {
    std::u16string letters;
    for (char16_t c : Word()) {
      if (c != u' ') letters.push_back(c);
    }
    // Moves the first letter to the end, CHAT to HATC. The result equals the input only when all
    // letters are the same, which the caller checks for; the word must hold at least one letter.
    std::rotate(letters.begin(), letters.begin() + 1, letters.end());
    return letters;
  }
  engine::Animation* Feedback() { return Root()->FindPath("AcceptAnswer")->GetComponent<engine::Animation>(); }
};

TEST_F(WordBoardTest, TilesFillTheLeftmostEmptySlotAndATapOnASlotTakesItsLetterBack) {
  Open(1);
  // With five characters or more, three letters leave the row unfilled, so no judgement comes
  // between the steps.
  OpenLongWord(5);
  const std::u16string w = Word();
  ASSERT_TRUE(Spell(w.substr(0, 3)));
  EXPECT_EQ(RowText().substr(0, 3), w.substr(0, 3));
  EXPECT_EQ(Translation::lettersinWord, 3);
  // Slot numbers start at 0, so this empties the second slot: a row starting CHA becomes C_A.
  ASSERT_TRUE(TapPath("AcceptAnswer/AnswerRow/EmptyTile[1]"));
  EXPECT_EQ(Translation::lettersinWord, 2);
  EXPECT_EQ(RowText().substr(0, 3), w.substr(0, 1) + u"_" + w.substr(2, 1));
  // Slot 1 and the slots from 3 on are empty now; the letter has to go to slot 1, the leftmost.
  ASSERT_TRUE(Spell(w.substr(1, 1)));
  EXPECT_EQ(RowText().substr(0, 3), w.substr(0, 3)) << "the freed slot is filled again first";
}

TEST_F(WordBoardTest, AWrongRowFlashesRedSavesNothingAndIsJudgedOnlyAfterANewLetter) {
  Open(1);
  OpenLongWord(4);
  const std::u16string wrong = WrongOrder();
  if (wrong == Word()) GTEST_SKIP() << "a word of one repeated letter cannot be misspelt with its own letters";
  // Each judgement of a wrong row plays the error sound once.
  auto judged = [this] { return std::count(E().audio.played.begin(), E().audio.played.end(), "wrong"); };
  ASSERT_TRUE(Spell(wrong));
  RunFrames(1);
  EXPECT_TRUE(Feedback()->IsPlaying("AcceptAnswer_red"));
  EXPECT_EQ(judged(), 1);
  // The flag is down once the row is judged, and the 30 frames below show that the standing row
  // stays silent.
  EXPECT_FALSE(Pool()->newclick);
  EXPECT_EQ(Coins(), 100);
  EXPECT_EQ(Saved().saveInt[0][Current()], SaveValue::kWordOpen);
  RunFrames(30);
  EXPECT_EQ(judged(), 1) << "the same full row is not judged again";

  // A full row refuses further tiles, silently.
  const size_t clicks = E().audio.played.size();
  std::vector<Object*> free;
  // Tiles in the row have click set, so those left over are the pool's spare letters. The ASSERT
  // below stops the test if the word used up the whole pool.
  for (Object* t : VisibleTiles()) {
    if (!t->GetComponent<PrefabComponents>()->click) free.push_back(t);
  }
  ASSERT_FALSE(free.empty());
  Tap(free.front());
  EXPECT_FALSE(free.front()->GetComponent<PrefabComponents>()->click);
  // The number of sounds played so far is the measure: a refused tap leaves it alone, and taking a
  // letter back raises it by one.
  EXPECT_EQ(E().audio.played.size(), clicks) << "a refused tap makes no sound";

  // Taking one letter back and placing it again makes the row be judged again.
  ASSERT_TRUE(TapPath("AcceptAnswer/AnswerRow/EmptyTile[0]"));
  EXPECT_EQ(E().audio.played.size(), clicks + 1);
  // Slot 0 is the single empty slot, so the same letter restores the same wrong row, and only the
  // new placement can cause the second judgement.
  ASSERT_TRUE(Spell(wrong.substr(0, 1)));
  RunFrames(1);
  EXPECT_EQ(judged(), 2);
}

TEST_F(WordBoardTest, APhraseKeepsAGapThatCountsAsFilled) {
  Open(0);
  ASSERT_TRUE(Dismiss("ReglasPanel/Card/OkButton"));
  int k = FindWord([](const std::u16string& w) { return w.find(u' ') != std::u16string::npos; });
  ASSERT_GE(k, 0) << "the fixture level 0 has a phrase";
  OpenWord(k);
  const std::u16string w = Word();
  size_t gap = w.find(u' ');
  // The row has one slot per character, the space included, so slot numbers match positions in the
  // word.
  ASSERT_EQ(Row()->ListEmpty.size(), w.size());
  Object* gapSlot = Row()->ListEmpty[gap].Get();
  // Scaled to nothing, the slot still keeps its place in the row and in the list.
  EXPECT_EQ(gapSlot->LocalScale().x, 0);
  EXPECT_EQ(gapSlot->GetComponent<ButtonEmptyPrefab>()->index, 100);
  // The gap is counted before any letter is placed, so a full row is reached when the count equals
  // the word's length: for nine letters and a gap, 1 + 9 = 10.
  EXPECT_EQ(Translation::lettersinWord, 1);
  EXPECT_EQ(E().HitTest(gapSlot->CanvasRect().Center()), nullptr) << "the gap cannot be tapped";
  const int letters = static_cast<int>(w.size()) - 1;
  // The pool size is looked up by the length with the space, but only letters need tiles: ten
  // characters give max(14, 9) = 14 tiles.
  EXPECT_EQ(static_cast<int>(Pool()->Tiles().size()), std::max(Translation::ExtraLetter(static_cast<int>(w.size())), letters));
  SolveCurrent();
  EXPECT_EQ(Saved().saveInt[0][k], 0);
}

TEST_F(WordBoardTest, SavedRevealsComeBackLockedAndSavedBigHintHidesTheExtraLetters) {
  Open(1);
  // Four characters are the least that give a slot 3 to reveal.
  const int k = OpenLongWord(4);
  const std::u16string w = Word();
  {
    SaveValue s = Saved();
    // Slot numbers, each followed by a comma, in no particular order: slots 3 and 0 come back
    // filled.
    s.randomhint[0].Set(k, u"3,0,");
    s.bighint[0].Set(k, 0);
    s.ValueSave();
  }
  // Goes to some other word first, so that opening word k again builds it from the save just
  // written.
  Logic()->WordIsFinded(k == 0 ? 1 : 0, nullptr);
  OpenWord(k);
  EXPECT_EQ(Translation::lettersinWord, 2);
  std::u16string row = RowText();
  EXPECT_EQ(row[0], w[0]);
  EXPECT_EQ(row[3], w[3]);
  auto* slot3 = Row()->ListEmpty[3]->GetComponent<ButtonEmptyPrefab>();
  EXPECT_EQ(slot3->word->color, engine::Color::Bytes(115, 42, 0)) << "a hint's letter is brown";
  auto* lockedTile = slot3->gameTile->GetComponent<PrefabComponents>();
  EXPECT_TRUE(lockedTile->hclick);
  EXPECT_EQ(lockedTile->textDown->color, engine::Color::Bytes(77, 77, 77));
  const size_t sounds = E().audio.played.size();
  ASSERT_TRUE(TapPath("AcceptAnswer/AnswerRow/EmptyTile[3]"));
  Tap(slot3->gameTile.Get());
  EXPECT_TRUE(slot3->cliclLet) << "a locked letter stays";
  EXPECT_EQ(E().audio.played.size(), sounds) << "and makes no sound";

  for (Object* t : Pool()->Tiles()) {
    auto* pc = t->GetComponent<PrefabComponents>();
    // Compares both ways: an extra letter must be hidden, and a letter of the word must not be.
    EXPECT_EQ(t->LocalScale().x == 0, pc->index == PrefabComponents::kExtraLetter) << "only the extra letters are hidden";
  }
}

TEST_F(WordBoardTest, AFullyRevealedWordIsRestoredWholeAndAcceptedOnTheNextFrame) {
  Open(1);
  const int k = Current();
  {
    SaveValue s = Saved();
    // With this entry instead of a list of slots, the word comes back with its whole row filled,
    // as the count below confirms.
    s.randomhint[0].Set(k, u"2020");
    s.ValueSave();
  }
  Logic()->WordIsFinded(k == 0 ? 1 : 0, nullptr);
  // No frame runs after this call, so the next line sees the full row before it is judged.
  Logic()->WordIsFinded(k, nullptr);
  EXPECT_EQ(Translation::lettersinWord, static_cast<int>(Word().size()));
  RunFrames(1);
  EXPECT_EQ(Saved().saveInt[0][k], 0);
  // Level 1 pays 4 coins a word, and a word filled by saved hints pays the same: 100 + 4 = 104.
  EXPECT_EQ(Coins(), 104);
}

TEST_F(WordBoardTest, AWordShownAgainHasTheSameExtraLettersEvenAfterARestart) {
  Open(1);
  const int k = Current();
  auto first = Letters(Pool()->Tiles());
  Logic()->WordIsFinded(k == 0 ? 1 : 0, nullptr);
  Logic()->WordIsFinded(k, nullptr);
  EXPECT_EQ(Letters(Pool()->Tiles()), first);
  E().scenes.LoadScene(scenes::kPlayScene);
  RunFrames(2);
  // The reloaded scene may pick another word by itself, so word k is asked for by number before
  // comparing.
  Logic()->WordIsFinded(k, nullptr);
  EXPECT_EQ(Letters(Pool()->Tiles()), first);
}

TEST_F(WordBoardTest, ARandomPickNeverChoosesASolvedWord) {
  Open(1);
  const int words = static_cast<int>(Pool()->textingame.size());
  const int open = words - 1;
  {
    SaveValue s = Saved();
    for (int k = 0; k < words; ++k) s.saveInt[0].Set(k, k == open ? -1 : 0);
    s.ValueSave();
  }
  // Repeated because one random pick could be right by luck. In a level of five words, a pick that
  // ignored the save would pass all 20 rounds with a chance of one in 5 to the power of 20.
  for (int n = 0; n < 20; ++n) {
    Pool()->ClearTiles();
    // An argument of -1 asks for a random open word instead of a given one.
    ASSERT_TRUE(Pool()->CreatorText(-1));
    EXPECT_EQ(Current(), open);
  }
}

TEST_F(WordBoardTest, EveryWordGetsThePoolSizeAndLayoutOfItsLength) {
  Open(1);
  for (size_t k = 0; k < Pool()->textingame.size(); ++k) {
    OpenWord(static_cast<int>(k));
    const std::u16string w = Word();
    int cellX, cellY, cols, size;
    Translation::BlockGrigFull(w, cellX, cellY, cols, size);
    auto* grid = Pool()->trText->GetComponent<engine::GridLayout>();
    EXPECT_EQ(grid->cellSize, (engine::Vec2{static_cast<float>(cellX), static_cast<float>(cellY)}));
    EXPECT_EQ(grid->constraintCount, cols);
    // Tiles are needed for letters only, while the pool size goes by the whole length, so a phrase
    // needs both numbers.
    const int letters = static_cast<int>(std::count_if(w.begin(), w.end(), [](char16_t c) { return c != u' '; }));
    EXPECT_EQ(static_cast<int>(Pool()->Tiles().size()), std::max(letters, Translation::ExtraLetter(static_cast<int>(w.size()))));
    for (Object* t : Pool()->Tiles()) EXPECT_EQ(t->GetComponent<PrefabComponents>()->textBut->fontSize, size);
  }
}

TEST_F(WordBoardTest, ALevelWithEveryWordSolvedButNotRecordedIsCompletedOnOpening) {
  Open(1);
  const int words = static_cast<int>(Pool()->textingame.size());
  {
    SaveValue s = Saved();
    // Every word is marked done while the level's own record still stands at 1, so the scene has
    // nothing left to offer when it starts.
    for (int k = 0; k < words; ++k) s.saveInt[0].Set(k, 0);
    s.ValueSave();
  }
  E().scenes.LoadScene(scenes::kPlayScene);
  RunFrames(3);
  EXPECT_EQ(E().scenes.ActiveSceneIndex(), scenes::kLevelSelectScene);
  EXPECT_EQ(Saved().progress_ended_levels[0], 2);
  EXPECT_TRUE(Saved().saveInt[0].Empty());
}

// A word longer than any tile pool holds is refused by the loader: the level
// plays its other words, the refused word keeps its place (and its photo and
// save entry theirs), and solving the others completes the level.
TEST_F(WordBoardTest, AWordNoTilePoolHoldsIsLeftOutAndTheLevelCompletesWithoutIt) {
  testing_support::TempDir pack;
  // Works on a copy, so the shared fixtures stay unchanged for other tests. The new root has to be
  // set before Open, which loads the level from it.
  std::filesystem::copy(testing_support::FixturesDir() / "resources", pack.Path(),
                        std::filesystem::copy_options::recursive);
  E().resources.SetRoot(pack.Path());
  constexpr int kRefused = 2;
  const std::filesystem::path file = pack.Path() / "Level_1" / "text" / (std::to_string(kRefused) + ".txt");
  std::string stored;
  {
    std::ifstream in(file, std::ios::binary);
    stored.assign(std::istreambuf_iterator<char>(in), {});
  }
  std::u16string plain = LevelContent::PlainText(stored, settings::kContentScrambleKey);
  const size_t line = plain.find(u"e:");
  ASSERT_EQ(line, 0u) << "the English line comes first";
  // Replaces only the first line, up to but not including its line break, so the other languages
  // keep their words. This relies on English standing at position 0, as asserted above.
  plain.replace(0, plain.find(u'\n'), u"e: " + std::u16string(10000, u'a'));
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // Open reads the file.
  std::ofstream(file, std::ios::binary)
      << engine::Utf16ToUtf8(StartOperation::Preobras(plain, settings::kContentScrambleKey));

  Open(1);
  const int words = static_cast<int>(Pool()->textingame.size());
  ASSERT_EQ(words, 5);
  EXPECT_TRUE(Pool()->textingame[kRefused].empty());
  EXPECT_TRUE(E().log.ContainsError("Level_1/text/2: a word of 10000 characters"));
  EXPECT_EQ(Logic()->progresText->text, Solved(1, words)) << "counted as done, never offered";
  SaveValue s = Saved();
  ASSERT_EQ(s.saveInt[0].Count(), words) << "one entry per place, the refused one included";
  ASSERT_EQ(s.extraLetter[0].Count(), words);
  // The refused place is stored as done from the start, which is why the progress text begins at 1
  // of 5.
  for (int k = 0; k < words; ++k) EXPECT_EQ(s.saveInt[0][k], k == kRefused ? 0 : -1) << k;
  // Runs once less than there are places: with five places, four words are solved.
  for (int k = 0; k + 1 < words; ++k) {
    ASSERT_NE(Current(), kRefused);
    ASSERT_FALSE(Word().empty());
    SolveCurrent();
    RunSeconds(CoinCounter::kPaySeconds + 0.05);
    // After the last word (k = 3 of five places) Next is not tapped, since the level's record is
    // already written.
    if (k + 2 < words) {
      ASSERT_TRUE(TapPath("LevelComletedPanel/Card/NextButton"));
    }
  }
  EXPECT_EQ(Saved().progress_ended_levels[0], 2) << "the level is complete without it";
}

TEST_F(WordBoardTest, ALevelWithoutWordsGoesBackToTheLevelSelect) {
  Open(57);
  RunFrames(1);
  EXPECT_EQ(E().scenes.ActiveSceneIndex(), scenes::kLevelSelectScene);
  EXPECT_TRUE(E().log.ContainsError("has no words"));
  // Open starts with 57 levels done; completing this one would have made it 58.
  EXPECT_EQ(Saved().progress_ended_levels[0], 57) << "nothing is recorded for it";
}

// One word length with the tile pool's size and grid, then the cell and font size of the answer
// row.
struct SizingCase {
  int length;
  // Number of tiles dealt; 0 means that no pool holds a word this long.
  int pool;
  int cellX, cellY, cols, size;
  int rowX, rowY, rowSize;
};

class SizingTest : public ::testing::TestWithParam<SizingCase> {};

TEST_P(SizingTest, PoolAndRowLayoutFollowTheWordLength) {
  const SizingCase& c = GetParam();
  // Only the length matters to the layout, so one repeated letter will do.
  std::u16string word(static_cast<size_t>(c.length), u'A');
  EXPECT_EQ(Translation::ExtraLetter(c.length), c.pool);
  int x, y, cols, size;
  EXPECT_EQ(Translation::BlockGrigFull(word, x, y, cols, size), c.pool);
  // Compared as lists, so a failure prints all the values side by side.
  EXPECT_EQ(std::vector<int>({x, y, cols, size}), std::vector<int>({c.cellX, c.cellY, c.cols, c.size}));
  Translation::BlockGrigEmpty(word, x, y, size);
  EXPECT_EQ(std::vector<int>({x, y, size}), std::vector<int>({c.rowX, c.rowY, c.rowSize}));
}

// Each pool fills two lines, so the columns are half of it: 16 tiles in 8, 26 in 13, 28 in 14.
// Length 28 is the longest with a pool here; 30 gives 0 but keeps the same layout numbers. From
// length 8 on the row shrinks while the pool may still be 14.
INSTANTIATE_TEST_SUITE_P(Lengths, SizingTest,
                         ::testing::Values(SizingCase{0, 14, 140, 182, 7, 90, 140, 182, 90},
                                           SizingCase{5, 14, 140, 182, 7, 90, 140, 182, 90},
                                           SizingCase{8, 14, 140, 182, 7, 90, 110, 160, 90},
                                           SizingCase{10, 14, 140, 182, 7, 90, 98, 140, 85},
                                           SizingCase{15, 16, 120, 182, 8, 90, 61, 103, 50},
                                           SizingCase{25, 26, 70, 110, 13, 55, 36, 78, 30},
                                           SizingCase{28, 28, 65, 140, 14, 50, 32, 74, 25},
                                           SizingCase{30, 0, 65, 140, 14, 50, 32, 74, 25}));

TEST(LevelCountTest, CountsLevelFoldersUpToTheFirstGap) {
  engine::Log log;
  log.SetCapture(true);
  engine::Resources fixtures(testing_support::FixturesDir() / "resources", log);
  EXPECT_EQ(scenes::LevelCount(fixtures), 4) << "levels 0 to 3; level 10 stands after a gap";
  engine::Resources pack(std::filesystem::path(PW_ASSETS_DIR) / "levels", log);
  std::ifstream manifest(std::filesystem::path(PW_ASSETS_DIR) / "levels" / "pack.json");
  // The shipped pack is compared with its own manifest, so the expected number follows the pack.
  EXPECT_EQ(scenes::LevelCount(pack), nlohmann::json::parse(manifest).at("levels").get<int>());
  engine::Resources none(testing_support::FixturesDir() / "no-such-folder", log);
  EXPECT_EQ(scenes::LevelCount(none), 0);
}
