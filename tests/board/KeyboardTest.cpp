// Playing the real play scene from a hardware keyboard: typed letters, Backspace and Enter.
#include <gtest/gtest.h>

#include <engine/Unicode.h>

#include "PlayHarness.h"
#include "hints/HintLogic.h"

using engine::Object;

class KeyboardTest : public PlayHarness {
 protected:
  void Type(std::u16string_view text) {
    E().input.PushText(std::u16string(text));
    RunFrames(1);
  }
  void Press(engine::Key key) {
    E().input.PushKey(key);
    RunFrames(1);
  }
  // Makes a word of five letters or more current and buys one revealed letter for it.
  void OpenLongWordAndReveal() {
    const auto& words = Pool()->textingame;
    int k = -1;
    for (size_t i = 0; i < words.size() && k < 0; ++i) {
      if (words[i].size() >= 5) k = static_cast<int>(i);
    }
    ASSERT_GE(k, 0);
    Logic()->WordIsFinded(k, nullptr);
    RunFrames(1);
    Root()->FindPath("PlayController")->GetComponent<HintLogic>()->SmallHint(false);
    RunFrames(1);
  }
};

class KeyboardLanguageTest : public KeyboardTest, public ::testing::WithParamInterface<int> {};

// The word typed in small letters, in each language's alphabet, solves it as taps would.
TEST_P(KeyboardLanguageTest, TypingTheWordInSmallLettersSolvesIt) {
  Open(1, GetParam());
  const int word = Current();
  const int coins = Coins();
  Type(engine::FoldCase(Word()));
  RunFrames(1);
  EXPECT_EQ(Saved().saveInt[GetParam()][word], 0) << engine::Utf16ToUtf8(Word());
  EXPECT_GT(Coins(), coins);
  EXPECT_TRUE(DialogOpen("LevelComletedPanel"));
}

INSTANTIATE_TEST_SUITE_P(SevenLanguages, KeyboardLanguageTest, ::testing::Range(0, 7));

TEST_F(KeyboardTest, ALetterTakesTheFirstFreeTileThatShowsItAndOthersDoNothing) {
  Open(1);
  const std::u16string w = Word();
  Type(engine::FoldCase(w.substr(0, 1)));
  EXPECT_EQ(RowText().substr(0, 1), w.substr(0, 1));
  EXPECT_EQ(Translation::lettersinWord, 1);
  // The first tile in the pool's order that shows the letter went, and it is no longer free.
  Object* pool = Pool()->trText;
  Object* first = nullptr;
  for (size_t k = 0; k < pool->ChildCount(); ++k) {
    auto* pc = pool->GetChild(k)->GetComponent<PrefabComponents>();
    if (pc->textBut->text == w.substr(0, 1)) {
      first = pool->GetChild(k);
      break;
    }
  }
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->GetComponent<PrefabComponents>()->click);

  // A character no tile shows, and a space, change nothing.
  Type(u"1 ");
  EXPECT_EQ(Translation::lettersinWord, 1);
}

TEST_F(KeyboardTest, BackspaceTakesBackTheRightmostPlacedLetterButNeverARevealedOne) {
  Open(1, 0, [](SaveValue& s) { s.coins = 500; });
  OpenLongWordAndReveal();
  const std::u16string before = RowText();
  const size_t revealed = before.find_first_not_of(u'_');
  ASSERT_NE(revealed, std::u16string::npos);
  // Two letters typed after the revealed one.
  std::u16string free;
  for (size_t k = 0; k < Word().size() && free.size() < 2; ++k) {
    if (k != revealed) free.push_back(Word()[k]);
  }
  Type(free);
  ASSERT_EQ(Translation::lettersinWord, 3);
  Press(engine::Key::Backspace);
  EXPECT_EQ(Translation::lettersinWord, 2);
  Press(engine::Key::Backspace);
  Press(engine::Key::Backspace);
  EXPECT_EQ(Translation::lettersinWord, 1) << "the revealed letter stays";
  EXPECT_EQ(RowText(), before);
}

TEST_F(KeyboardTest, EnterPressesTheOpenDialogsButtonAndLettersWaitWhileADialogIsOpen) {
  Open(0);
  ASSERT_TRUE(DialogOpen("ReglasPanel"));
  Type(Word().substr(0, 1));
  EXPECT_EQ(Translation::lettersinWord, 0) << "the rules are in front of the board";
  Press(engine::Key::Enter);
  RunSeconds(0.3);
  EXPECT_FALSE(DialogOpen("ReglasPanel")) << "Enter is OK";

  SolveCurrent();
  ASSERT_TRUE(DialogOpen("LevelComletedPanel"));
  const int solved = Current();
  Press(engine::Key::Enter);
  EXPECT_FALSE(DialogOpen("LevelComletedPanel")) << "Enter is NEXT";
  EXPECT_NE(Current(), solved);

  // With no dialog open Enter does nothing.
  const int current = Current();
  Press(engine::Key::Enter);
  EXPECT_EQ(Current(), current);
}
