// Each player action reaches the disk in one write, byte for byte what the step-by-step sequence writes; odd saved values and a full disk in play.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <engine/Unicode.h>

#include "PlayHarness.h"
#include "StorageFaults.h"
#include "hints/HintLogic.h"
#include "progress/NrbfWriter.h"
#include "progress/SaveDecoder.h"
#include "progress/SavesXMLLogic.h"
#include "progress/StorageNotice.h"

namespace {

namespace fs = std::filesystem;

// Reads the file in binary, so the comparisons below see the exact bytes. A file that cannot be
// opened yields an empty string, because the stream iterators then meet the end at once.
std::string Bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A second folder where the old step-by-step sequence of reloads and writes
// is replayed through the record's own operations, for comparison.
class StepByStep {
 public:
  // Seeds a folder of its own with the bytes a test captured before the player's action, so the
  // replay starts from the same record as the game. The unnamed stream closes at the end of its
  // statement, which puts the bytes on disk before the first Step loads them.
  explicit StepByStep(const std::string& startBytes)
      : e({dir.Path(), testing_support::FixturesDir() / "resources", 1}) {
    e.log.SetCapture(true);
    std::ofstream(SavesXMLLogic::Path(e.files), std::ios::binary) << startBytes;
  }
  // One reload-change-write step.
  void Step(const std::function<void(SaveValue&)>& change) {
    // Each step starts from a new record loaded from disk and ends with a save, so a change builds
    // only on what earlier steps wrote. Several calls therefore mean several writes, while the
    // file should end up the same as after the game's single one.
    SaveValue s(e);
    s.LoadSave();
    change(s);
    s.ValueSave();
  }
  // Gives a record bound to this folder's engine, for steps that are operations of the record
  // itself, such as PlusCoins, MinusCoins and DeleteProgress.
  SaveValue Record() { return SaveValue(e); }
  // The leading :: is needed: inside the class, plain Bytes would find this member, which takes no
  // path.
  std::string Bytes() { return ::Bytes(SavesXMLLogic::Path(e.files)); }

 private:
  // Must stay declared ahead of e. Members are built in declaration order and e takes its path
  // from dir; they are destroyed in reverse, so the engine goes while its folder still exists.
  testing_support::TempDir dir;

 public:
  engine::Engine e;
};

class DurableSaveTest : public PlayHarness {
 protected:
  std::string FileBytes() { return Bytes(SavesXMLLogic::Path(E().files)); }
  HintLogic* Hints() { return Root()->FindPath("PlayController")->GetComponent<HintLogic>(); }
  int WordCount() { return static_cast<int>(Pool()->textingame.size()); }
};

class NewLevelTest : public DurableSaveTest, public ::testing::WithParamInterface<int> {};

TEST_P(NewLevelTest, DealingEveryWordIsOneWriteOfWhatWordByWordDealingWrites) {
  const int language = GetParam();
  // The start file, as the harness writes it, for the step-by-step replay.
  std::string start;
  // The callback changes nothing. It only encodes the record the harness is about to save, which
  // is the state before any word is dealt.
  Open(1, language, [&](SaveValue& s) { start = NrbfWriter::Write(SavesValuesData(s)); });
  const size_t l = static_cast<size_t>(language);
  const SaveValue dealt = Saved();
  // Guards the replay loop below, which reads one dealt entry for each word of the level.
  ASSERT_EQ(dealt.extraLetter[l].Count(), WordCount());
  EXPECT_EQ(E().files.DurableWrites(), 2) << "the harness's own save, then one for the whole deal";

  StepByStep old(start);
  for (int i = 0; i < WordCount(); ++i) {
    old.Step([&](SaveValue& s) {
      // The extra letters are copied from the game's own result, since the replay has no deal of
      // its own to compare. The other three lists get the values of an untouched word: no revealed
      // letters, not solved (-1) and extra letters not removed (-1).
      s.extraLetter[l].Add(dealt.extraLetter[l][i]);
      s.randomhint[l].Add(u"");
      s.saveInt[l].Add(-1);
      s.bighint[l].Add(-1);
    });
  }
  EXPECT_EQ(FileBytes(), old.Bytes());
}

INSTANTIATE_TEST_SUITE_P(Languages, NewLevelTest, ::testing::Values(0, 2, 5));

struct SolveCase {
  const char* name;
  bool lastWord;
};

class SolveTest : public DurableSaveTest, public ::testing::WithParamInterface<SolveCase> {};

TEST_P(SolveTest, ASolvedWordAndItsCoinsAreOneWriteOfWhatTheStepsWrite) {
  Open(1);
  // For the last-word case all words but word 0 are solved beforehand. With five words, others
  // holds 1, 2, 3 and 4, so the next solve completes the level.
  if (GetParam().lastWord) {
    std::vector<int> others;
    for (int k = 1; k < WordCount(); ++k) others.push_back(k);
    ReopenWithSolved(others);
  }
  const int i = Current();
  // Taken after the possible reopening, so that both the replay and the write count start from the
  // state right before the solve.
  const std::string before = FileBytes();
  const long long writes = E().files.DurableWrites();
  SolveCurrent();
  EXPECT_EQ(E().files.DurableWrites(), writes + 1) << "one durable write for the whole action";

  // With one write, the disk only ever holds the state before and the state
  // after: a kill at any moment finds the word open and unpaid, or solved and paid.
  const auto was = SaveDecoder::Decode(before);
  const auto is = SaveDecoder::Decode(FileBytes());
  ASSERT_EQ(is.outcome, SaveDecoder::Outcome::Record);
  EXPECT_EQ(was.data.saveInt[0][i], -1);
  EXPECT_EQ(is.data.coins, was.data.coins + 4);
  // Completing the level moves the ended-levels figure on to 2 and empties the per-word lists, so
  // there is no entry i left to look at. In the other case the entry itself turns from -1 (open)
  // to 0 (solved).
  if (GetParam().lastWord) {
    EXPECT_EQ(is.data.progress_ended_levels[0], 2);
    EXPECT_TRUE(is.data.saveInt[0].Empty());
  } else {
    EXPECT_EQ(is.data.saveInt[0][i], 0);
  }

  StepByStep old(before);
  // The replay keeps the order mark, pay, clear. Clearing comes last because it empties the list
  // that the mark is written into.
  old.Step([&](SaveValue& s) { s.saveInt[0].Set(i, 0); });
  old.Record().PlusCoins(4);
  if (GetParam().lastWord) old.Record().DeleteProgress();
  EXPECT_EQ(FileBytes(), old.Bytes());
}

INSTANTIATE_TEST_SUITE_P(Words, SolveTest, ::testing::Values(SolveCase{"AWord", false}, SolveCase{"TheLastWord", true}),
                         [](const auto& named) { return std::string(named.param.name); });

struct HintCase {
  const char* name;
  std::function<void(HintLogic&)> take;
  int32_t price;
  // Repeats the hint's effect on one word's entry in the replay. It also receives the game's saved
  // result, for effects the test cannot foresee.
  std::function<void(SaveValue&, const SaveValue& after, int word)> state;
};

class HintWriteTest : public DurableSaveTest, public ::testing::WithParamInterface<HintCase> {};

TEST_P(HintWriteTest, AHintsStateAndItsPriceAreOneWriteOfWhatTheStepsWrite) {
  Open(1, 0, [](SaveValue& s) { s.coins = 1000; });
  const int i = Current();
  const std::string before = FileBytes();
  const long long writes = E().files.DurableWrites();
  GetParam().take(*Hints());
  EXPECT_EQ(E().files.DurableWrites(), writes + 1);
  const SaveValue after = Saved();
  EXPECT_EQ(after.coins, 1000 - GetParam().price);
  // The label counts down over several frames, so it has to settle before it can be compared with
  // the final figure, 950 after a reveal or 850 after a removal. The saved balance above is
  // checked without waiting.
  SettleCounter();
  EXPECT_EQ(Logic()->coinsText->text, engine::Utf8ToUtf16(std::to_string(1000 - GetParam().price)));

  StepByStep old(before);
  old.Step([&](SaveValue& s) { GetParam().state(s, after, i); });
  // The price is a separate step here, whereas the game had to write it together with the hint's
  // state.
  old.Record().MinusCoins(GetParam().price);
  EXPECT_EQ(FileBytes(), old.Bytes());
}

INSTANTIATE_TEST_SUITE_P(
    Hints, HintWriteTest,
    ::testing::Values(HintCase{"RevealALetter", [](HintLogic& h) { h.SmallHint(false); }, 50,
                               [](SaveValue& s, const SaveValue& after, int i) {
                                 // Which letter gets revealed is the game's choice, so the entry
                                 // is taken from its save. The comparison then covers everything
                                 // else in the file.
                                 s.randomhint[0].Set(i, after.randomhint[0][i]);
                               }},
                      HintCase{"RemoveTheExtraLetters", [](HintLogic& h) { h.BgHint(); }, 150,
                               [](SaveValue& s, const SaveValue&, int i) { s.bighint[0].Set(i, 0); }}),
    [](const auto& named) { return std::string(named.param.name); });

TEST_F(DurableSaveTest, ALevelWhoseListsDifferInLengthIsDealtAfresh) {
  // Leaves three extra-letter entries, two solved marks and nothing in the other two lists, so no
  // entry can be matched to a word with confidence. The two zeros would show up as solved words in
  // CountGuess if they were kept.
  Open(1, 0, [](SaveValue& s) {
    for (int k = 0; k < 3; ++k) s.extraLetter[0].Add(u"QQ");
    for (int k = 0; k < 2; ++k) s.saveInt[0].Add(0);
  });
  const SaveValue s = Saved();
  ASSERT_EQ(s.saveInt[0].Count(), WordCount());
  for (const auto* list : {&s.extraLetter[0].Items(), &s.randomhint[0].Items()}) EXPECT_EQ(static_cast<int>(list->size()), WordCount());
  EXPECT_EQ(s.bighint[0].Count(), WordCount());
  for (int v : s.saveInt[0]) EXPECT_EQ(v, -1) << "no word is solved in a level dealt afresh";
  EXPECT_NE(s.extraLetter[0][0], u"QQ");
  EXPECT_EQ(Logic()->CountGuess(), 0);
  EXPECT_GE(Current(), 0) << "the level is playable";
  EXPECT_TRUE(E().log.ContainsError("differ in length"));
}

TEST_F(DurableSaveTest, RepeatedAndStrayRevealsCountOnceAndNeverFinishAWordEarly) {
  Open(1);
  int k = -1;
  // Ends on the last word with at least four characters. Two revealed letters must still leave
  // such a word unfinished.
  for (int w = 0; w < WordCount(); ++w) {
    if (Pool()->textingame[static_cast<size_t>(w)].size() >= 4) k = w;
  }
  ASSERT_GE(k, 0);
  {
    SaveValue s = Saved();
    // The entry is a comma-separated list of positions: 0 three times, then 99 and -3, which lie
    // outside the word, and x, which is no number. Only one distinct position is left to count.
    s.randomhint[0].Set(k, u"0,0,0,99,-3,x,");
    s.ValueSave();
  }
  // Moves to a different word first and then to k, so that k is entered anew with the edited
  // record. The first call picks word 1 when k is 0, and word 0 otherwise.
  Logic()->WordIsFinded(k == 0 ? 1 : 0, nullptr);
  Logic()->WordIsFinded(k, nullptr);
  EXPECT_EQ(Translation::lettersinWord, 1) << "position 0 once; the rest is not in the word";
  Hints()->SmallHint(false);
  // One position came from the edited entry and one from the new reveal, so the count is 2.
  // Counting the repeats would have given more and ended the word too soon.
  EXPECT_EQ(Translation::lettersinWord, 2);
  EXPECT_NE(Saved().randomhint[0][k], u"2020") << "two of four letters are not the whole word";
  EXPECT_EQ(SaveValue::RevealedLetters(Saved().randomhint[0][k], Word()).size(), 2u);
}

TEST_F(DurableSaveTest, EntriesPastTheLevelsWordsAreNotCountedAsSolved) {
  // Eight entries in each list for a level of five words: the first five are open and the three
  // beyond the level are marked solved. The lists agree in length, so this differs from the uneven
  // case above. Counting the strays would give 3 of 5 at the start and 4 after one solve.
  Open(1, 0, [](SaveValue& s) {
    for (int k = 0; k < 8; ++k) {
      s.extraLetter[0].Add(u"");
      s.randomhint[0].Add(u"");
      s.saveInt[0].Add(k < 5 ? -1 : 0);
      s.bighint[0].Add(-1);
    }
  });
  ASSERT_EQ(WordCount(), 5);
  EXPECT_EQ(Logic()->CountGuess(), 0);
  EXPECT_EQ(Logic()->progresText->text, u"solved 0 of 5");
  SolveCurrent();
  EXPECT_EQ(Logic()->CountGuess(), 1);
  EXPECT_EQ(Saved().progress_ended_levels[0], 1) << "four words are still open";
}

TEST_F(DurableSaveTest, AnOverlongExtraLetterEntryNeverFloodsThePool) {
  Open(1);
  const int k = Current();
  // The tile count of an ordinary deal for this word, taken before the entry is overwritten, is
  // the yardstick for the check at the end.
  const size_t dealt = Pool()->Tiles().size();
  {
    SaveValue s = Saved();
    s.extraLetter[0].Set(k, std::u16string(5000, u'Q'));
    s.ValueSave();
  }
  Logic()->WordIsFinded(k == 0 ? 1 : 0, nullptr);
  Logic()->WordIsFinded(k, nullptr);
  EXPECT_EQ(Pool()->Tiles().size(), dealt) << "the word's letters and as many extra ones as a deal gives";
}

TEST_F(DurableSaveTest, OnAFullDiskTheGameTellsThePlayerAndPlaysOnWithoutLosingProgress) {
  testing_support::TinyFilesystem tiny(256);
  if (!tiny.Mounted()) GTEST_SKIP() << tiny.SkipReason();
  // Replaces the harness's engine with one that saves to the tiny disk. This has to come before
  // the notice is created and the level opened, since both are given E().
  eng = std::make_unique<engine::Engine>(engine::EngineConfig{tiny.Path(), testing_support::FixturesDir() / "resources", 7});
  eng->log.SetCapture(true);
  StorageNotice* notice = StorageNotice::Create(E());
  Open(1);
  RunFrames(1);
  EXPECT_FALSE(notice->strip->ActiveSelf()) << "nothing to tell while saves land";

  ASSERT_TRUE(tiny.Fill());
  const int first = Current();
  SolveCurrent();
  RunFrames(1);
  EXPECT_TRUE(notice->strip->ActiveSelf());
  EXPECT_EQ(notice->message->text, StorageNotice::m_storageFull[0]);
  EXPECT_FALSE(notice->strip->GetComponent<engine::Image>()->raycastTarget) << "the notice takes no taps";
  // The disk was full when this word was solved, yet the record read through the game has it.
  // Progress that could not be written stays available to later reads, and the coins below follow
  // it: 100 + 4 = 104.
  EXPECT_EQ(Saved().saveInt[0][first], 0) << "the solved word is not lost";
  EXPECT_EQ(Coins(), 104);
  EXPECT_EQ(E().log.Count(std::string(SavesXMLLogic::kNotFound) + ": No space left on device"), 1);

  ASSERT_TRUE(TapPath("LevelComletedPanel/Card/NextButton"));
  RunFrames(1);
  EXPECT_EQ(E().scenes.ActiveSceneIndex(), scenes::kPlayScene) << "play goes on";
  const int second = Current();
  ASSERT_NE(second, first);
  ASSERT_EQ(Saved().saveInt[0][second], -1);

  // The solve that follows writes the whole record, so it also brings to disk the first word and
  // its coins, which had no room before.
  tiny.Free();
  SolveCurrent();
  RunFrames(1);
  EXPECT_FALSE(notice->strip->ActiveSelf()) << "gone once a write lands";
  // Reads the file directly rather than through Saved(), which also reports progress that has not
  // reached the disk. The expected balance is 100 + 4 + 4 = 108.
  const auto onDisk = SaveDecoder::Decode(Bytes(tiny.Path() / "save.lexsav"));
  ASSERT_EQ(onDisk.outcome, SaveDecoder::Outcome::Record);
  EXPECT_EQ(onDisk.data.saveInt[0][first], 0);
  EXPECT_EQ(onDisk.data.saveInt[0][second], 0);
  EXPECT_EQ(onDisk.data.coins, 108);
  EXPECT_EQ(E().log.Count(std::string(SavesXMLLogic::kNotFound) + ": No space left on device"), 1) << "told once";
}

// The browser's case: every write lands in memory and is then kept, or not, by IndexedDB, answering later.
TEST_F(DurableSaveTest, WhenTheBrowsersStorageDoesNotKeepAWriteTheNoticeStandsAndNothingIsLost) {
  // Shared between the test, which flips it, and the callback, which the engine's files hold on
  // to. Shared ownership keeps the flag alive for as long as the callback exists.
  auto keeps = std::make_shared<bool>(true);
  E().files.SetPersist([this, keeps](long long serial) {
    // Read when the write is made, not when the answer arrives, so flipping the flag affects later
    // writes only.
    const bool kept = *keeps;
    // Posting delays the answer until the main thread runs its queue, so no write learns its fate
    // while it is still being made. This is why the test runs two frames before looking at the
    // strip.
    E().mainThread.Post([this, serial, kept] {
      E().files.Persisted(serial, kept ? std::nullopt
                                       : std::optional(engine::StorageFault{engine::StorageFault::Kind::Full, "",
                                                                            "QuotaExceededError"}));
    });
  });
  StorageNotice* notice = StorageNotice::Create(E());
  Open(1);
  RunFrames(2);
  EXPECT_FALSE(notice->strip->ActiveSelf());

  *keeps = false;
  const int first = Current();
  SolveCurrent();
  RunFrames(2);
  EXPECT_TRUE(notice->strip->ActiveSelf());
  EXPECT_EQ(notice->message->text, StorageNotice::m_storageFull[0]);
  EXPECT_EQ(Saved().saveInt[0][first], 0) << "the solved word waits in memory";
  EXPECT_EQ(Coins(), 104);

  *keeps = true;
  ASSERT_TRUE(TapPath("LevelComletedPanel/Card/NextButton"));
  RunFrames(1);
  const int second = Current();
  ASSERT_NE(second, first);
  SolveCurrent();
  RunFrames(2);
  EXPECT_FALSE(notice->strip->ActiveSelf()) << "gone once a write is kept";
  // The later write replaces the one that was refused, so keeping it settles both and nothing is
  // left waiting.
  EXPECT_EQ(E().files.Unkept(), 0u);
  const auto kept = SaveDecoder::Decode(FileBytes());
  ASSERT_EQ(kept.outcome, SaveDecoder::Outcome::Record);
  EXPECT_EQ(kept.data.saveInt[0][first], 0);
  EXPECT_EQ(kept.data.saveInt[0][second], 0);
  EXPECT_EQ(kept.data.coins, 108);
  EXPECT_EQ(E().log.Count("Files: the storage did not keep '" + SavesXMLLogic::Path(E().files) + "': QuotaExceededError"), 1);
}

struct NoticeText {
  engine::StorageFault::Kind kind;
  const StorageNotice::Texts* texts;
};

TEST(StorageNoticeTextTest, EveryFaultHasItsTextInEveryLanguage) {
  for (const NoticeText c : {NoticeText{engine::StorageFault::Kind::Full, &StorageNotice::m_storageFull},
                             NoticeText{engine::StorageFault::Kind::Refused, &StorageNotice::m_storageRefused},
                             NoticeText{engine::StorageFault::Kind::Unreadable, &StorageNotice::m_saveUnreadable}}) {
    for (int l = 0; l < StorageNotice::kLanguages; ++l) {
      EXPECT_EQ(StorageNotice::TextFor(c.kind, l), (*c.texts)[static_cast<size_t>(l)]);
      EXPECT_FALSE((*c.texts)[static_cast<size_t>(l)].empty());
    }
    // An index outside the table falls back to entry 0.
    EXPECT_EQ(StorageNotice::TextFor(c.kind, 42), (*c.texts)[0]) << "an unknown language reads English";
  }
}

}  // namespace

namespace {

class NoticePlacementTest : public PlayHarness, public ::testing::WithParamInterface<int> {};

// The comparisons are strict, so rectangles that merely touch do not overlap. A strip from y 0 to
// 100 and a button starting at y 100 pass.
bool Overlap(engine::Rect a, engine::Rect b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TEST_P(NoticePlacementTest, TheNoticeCoversNoControlOfTheScene) {
  const int scene = GetParam();
  Translation::languageindex = 0;
  Translation::LevelIndex = 1;
  SaveValue(E()).ValueSave();  // no language chosen: the language menu stays
  // Marks the save as unwritten by hand, which brings the notice up without needing a full disk.
  E().files.KeepUnwritten(SavesXMLLogic::Path(E().files), "kept for the test");
  StorageNotice* notice = StorageNotice::Create(E());
  scenes::RegisterScenes(E(), scenekit::GameAssets{std::filesystem::path(PW_ASSETS_DIR)});
  E().scenes.LoadScene(scene);
  RunSeconds(4);
  // The scene must still be the one asked for after the wait, or the controls of another scene
  // would be checked.
  ASSERT_EQ(E().scenes.ActiveSceneIndex(), scene);
  ASSERT_TRUE(notice->strip->ActiveInHierarchy());
  const engine::Rect strip = notice->strip->CanvasRect();
  int controls = 0;
  // A std::function rather than auto, because the lambda calls itself by name to walk the tree.
  std::function<void(engine::Object*)> visit = [&](engine::Object* o) {
    // Stops at objects that are inactive or scaled to zero width, and skips their children too,
    // since nothing below them is on screen.
    if (!o->ActiveInHierarchy() || o->LocalScale().x == 0) return;
    if (auto* button = o->GetComponent<engine::Button>(); button && button->interactable) {
      ++controls;
      EXPECT_FALSE(Overlap(strip, o->CanvasRect())) << o->Name() << " lies under the notice";
    }
    for (size_t k = 0; k < o->ChildCount(); ++k) visit(o->GetChild(k));
  };
  visit(Root());
  // Without this, a scene in which no button was found would pass without a single comparison.
  EXPECT_GT(controls, 0);
}

INSTANTIATE_TEST_SUITE_P(Scenes, NoticePlacementTest, ::testing::Values(0, 1, 2, 3));

}  // namespace
