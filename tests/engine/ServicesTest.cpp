// Engine services: resources, files, random, main-thread queue, browser, audio, text conversion.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <stdexcept>
#include <thread>

#include <engine/Unicode.h>

#include "EngineFixture.h"

using namespace engine;
using testing_support::EngineFixture;
using testing_support::TempDir;
namespace fs = std::filesystem;

namespace {

// Exercises the engine's services through their public calls and compares what comes back, what
// lands on disk and what gets logged. The resource and file tests each work in a temporary folder
// with a capturing log, so that silence can be checked as well as errors. Random numbers, name
// ordering, text conversion and log escaping need no engine and are tested directly. The queue,
// browser, audio and back-key tests share the engine of EngineFixture, where posted work and key
// presses take effect only once RunFrames advances a frame.
void WriteFile(const fs::path& p, const std::string& bytes) {
  // An output stream does not create missing folders; without this the open would fail silently
  // and the test would see an absent asset.
  fs::create_directories(p.parent_path());
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before a test reads it. Binary mode keeps the bytes as given.
  std::ofstream(p, std::ios::binary) << bytes;
}

}  // namespace

class ResourcesTest : public ::testing::Test {
 protected:
  ResourcesTest() : resources(dir.Path(), log) { log.SetCapture(true); }
  // Members are constructed in declaration order, and resources takes both the folder and the log,
  // so it has to stay last.
  TempDir dir;
  Log log;
  Resources resources;
};

TEST_F(ResourcesTest, ListsAFolderInNaturalNameOrder) {
  // Each file holds its own number, so a name paired with another file's bytes would show. The
  // names are written out of order, and a plain string sort would give 0, 1, 10, 11, 2, 3.
  for (const char* n : {"10", "2", "1", "0", "11", "3"}) WriteFile(dir.Path() / "Level_1/text" / (std::string(n) + ".txt"), n);
  for (const char* n : {"10", "9", "1"}) WriteFile(dir.Path() / "Level_1/image" / (std::string(n) + ".png"), "png");
  // Two decoys: a picture among the texts and a text one folder down. Neither may appear in the
  // list, so the listing has to filter by type and must not descend.
  WriteFile(dir.Path() / "Level_1/text/notes.png", "not text");
  WriteFile(dir.Path() / "Level_1/text/sub/5.txt", "nested: not listed");

  std::vector<std::string> names;
  for (auto& t : resources.LoadAllText("Level_1/text/")) names.push_back(t.name + "=" + t.bytes);
  EXPECT_EQ(names, (std::vector<std::string>{"0=0", "1=1", "2=2", "3=3", "10=10", "11=11"}));
  std::vector<std::string> pics;
  // The folder is given without a trailing slash here and with one for the texts; both spellings
  // have to work.
  for (auto& p : resources.LoadAllPictures("Level_1/image")) pics.push_back(p->name);
  EXPECT_EQ(pics, (std::vector<std::string>{"1", "9", "10"}));
  EXPECT_TRUE(resources.HasTextAssets("Level_1/text"));
  EXPECT_FALSE(resources.HasTextAssets("Level_1/image"));
  // A picture is asked for without its extension, and the file found is 10.png. A name with no
  // file, such as 4 below, gives null.
  ASSERT_NE(resources.LoadPicture("Level_1/image/10"), nullptr);
  EXPECT_EQ(resources.LoadPicture("Level_1/image/10")->file.filename(), "10.png");
  EXPECT_EQ(resources.LoadPicture("Level_1/image/4"), nullptr);
}

TEST_F(ResourcesTest, AMissingFolderGivesEmptyListsQuietly) {
  EXPECT_TRUE(resources.LoadAllText("Level_99/text/").empty());
  EXPECT_TRUE(resources.LoadAllPictures("Level_99/image/").empty());
  EXPECT_EQ(resources.LoadPicture("Level_99/image/1"), nullptr);
  // Levels without a folder are an ordinary answer, so none of the three calls above may log a
  // line.
  EXPECT_TRUE(log.Lines().empty());
}

TEST(NaturalOrderTest, ComparesDigitRunsAsNumbers) {
  struct Case {
    const char* a;
    const char* b;
    bool less;
  };
  // Equal names must compare false both ways, as a sort requires. When two numbers have the same
  // value the shorter spelling goes first, so 1 precedes 01 but not the reverse. The 20- and
  // 21-digit runs exceed 64 bits, so digit runs cannot be compared by parsing them into an
  // integer.
  for (auto c : {Case{"2", "10", true}, Case{"10", "2", false}, Case{"a9", "a10", true}, Case{"b1", "a2", false},
                 Case{"1", "1", false}, Case{"01", "1", false}, Case{"1", "01", true}, Case{"x", "x1", true},
                 Case{"99999999999999999999", "100000000000000000000", true}}) {
    EXPECT_EQ(NaturalLess(c.a, c.b), c.less) << c.a << " < " << c.b;
  }
}

class FilesTest : public ::testing::Test {
 protected:
  FilesTest() : files(dir.Path(), log) { log.SetCapture(true); }
  // Declared before files, which is constructed from both the folder and the log.
  TempDir dir;
  Log log;
  Files files;
  std::string PathOf(const char* name) { return files.PersistentDataPath() + "/" + name; }
};

TEST_F(FilesTest, ReplaceAtomicWritesTheWholeFileAndLeavesNoTemporaryBehind) {
  ASSERT_TRUE(files.ReplaceAtomic(PathOf("save.lexsav"), "first"));
  // The length is explicit because the text holds a NUL: 6 + 1 + 5 = 12 bytes. Built from the bare
  // literal, the string would stop after "second". This call also replaces an existing file, where
  // the first one created it.
  ASSERT_TRUE(files.ReplaceAtomic(PathOf("save.lexsav"), std::string("second\0bytes", 12)));
  EXPECT_EQ(files.ReadAll(PathOf("save.lexsav")), std::string("second\0bytes", 12));
  // One entry means only the save itself is left after two writes; a leftover temporary would make
  // it two.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
  EXPECT_FALSE(files.ReadAll(PathOf("missing")).has_value());
  EXPECT_TRUE(log.Lines().empty()) << "a missing file is not an error";
}

TEST_F(FilesTest, AFolderThatCannotBeWrittenFailsCleanlyAndKeepsTheOldFile) {
  ASSERT_TRUE(files.ReplaceAtomic(PathOf("save.lexsav"), "kept"));
  if (::geteuid() == 0) {
    // Root writes through permissions; a path under a regular file fails for everyone.
    EXPECT_FALSE(files.ReplaceAtomic(PathOf("save.lexsav") + "/inner", "x"));
  } else {
    ::chmod(dir.Path().c_str(), 0500);
    // Mode 0500 forbids new entries in the folder while the old file stays writable itself, so the
    // replacement has to fail rather than fall back to overwriting in place. An ASSERT here would
    // return before the next line restores write permission.
    EXPECT_FALSE(files.ReplaceAtomic(PathOf("save.lexsav"), "lost?"));
    ::chmod(dir.Path().c_str(), 0700);
  }
  EXPECT_EQ(files.ReadAll(PathOf("save.lexsav")), "kept");
  EXPECT_TRUE(log.ContainsError("Files:"));
}

TEST(FilesEmptyDirTest, AnEmptyDataDirectoryMeansTheWorkingDirectoryNotTheRoot) {
  Log log;
  Files files("", log);
  EXPECT_EQ(files.PersistentDataPath() + "/save.lexsav", "./save.lexsav");
}

TEST(RandomTest, RangeIsHalfOpenUniformAndSeedable) {
  // Two generators with one seed are drawn in step below, so any hidden shared state would make
  // them drift apart.
  Random a(7), b(7);
  std::vector<int> counts(5, 0);
  for (int i = 0; i < 5000; ++i) {
    int v = a.Range(0, 5);
    // These two are ASSERTs because v indexes counts next; a value out of range would write
    // outside the vector.
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 5);
    ++counts[static_cast<size_t>(v)];
    EXPECT_EQ(v, b.Range(0, 5));
  }
  // 5000 draws over 5 values average 1000 each, with a standard deviation of about 28, so 800
  // leaves wide room for chance. The fixed seed makes the outcome repeatable anyway.
  for (int c : counts) EXPECT_GT(c, 800) << "every value of the range comes up";
  // An empty or reversed range gives back its lower bound: 3 for [3, 3) and 4 for [4, 2).
  EXPECT_EQ(a.Range(3, 3), 3);
  EXPECT_EQ(a.Range(4, 2), 4);
  std::set<int> neg;
  for (int i = 0; i < 200; ++i) neg.insert(a.Range(-2, 1));
  EXPECT_EQ(neg, (std::set<int>{-2, -1, 0}));
}

// The same seed deals the same letters on every platform: these values are
// what the game's own mapping gives with libstdc++ and with libc++ alike (the
// standard's distributions differ between them).
TEST(RandomTest, ASeedGivesTheSameValuesOnEveryStandardLibrary) {
  struct Case {
    uint64_t seed;
    int min, max;
    std::vector<int> values;
  };
  // The last case spans almost every int: its width, 2^32 - 1, does not fit in an int, so the
  // mapping must compute it in a wider type. Changing how many raw numbers a draw consumes would
  // also break these lists, since every value after the first depends on it.
  const Case cases[] = {
      {1, 0, 26, {6, 0, 24, 8, 10, 3, 0, 17}},
      {7, 0, 5, {0, 0, 3, 1, 1, 3, 4, 3}},
      {42, -3, 4, {3, 0, 2, 1, 3, 3, 1, -3}},
      {1, 0, 1000000007, {259194324, 86572758, 199539365, 235775340, 590437799, 651886552, 413420285, 258093066}},
      {99, INT32_MIN, INT32_MAX,
       {375048013, 1474473566, -635847793, 967967747, 1633452176, 1264369469, 826888465, 540707677}},
  };
  for (const Case& c : cases) {
    Random r(c.seed);
    std::vector<int> got;
    for (size_t i = 0; i < c.values.size(); ++i) got.push_back(r.Range(c.min, c.max));
    EXPECT_EQ(got, c.values) << "seed " << c.seed << " in [" << c.min << ", " << c.max << ")";
  }
}

class QueueTest : public EngineFixture {};

TEST_F(QueueTest, WorkPostedFromAnotherThreadRunsOnTheFrameThreadAtTheNextFrame) {
  // A default thread id matches no running thread and -1 is no frame number, so both show whether
  // the job has run.
  std::thread::id ranOn;
  long long ranInFrame = -1;
  std::thread worker([&] {
    E().mainThread.Post([&] {
      ranOn = std::this_thread::get_id();
      ranInFrame = E().time.frameCount;
    });
  });
  // Joining first guarantees that the job is already queued, so the check below proves it is
  // waiting and not merely late.
  worker.join();
  EXPECT_EQ(ranInFrame, -1) << "nothing runs before the next frame";
  RunFrames(1);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  EXPECT_EQ(ranInFrame, 1);

  // Work posted while the queue runs waits for the frame after.
  int second = 0;
  // The outer job runs in the first frame and queues the inner one, which leaves second at 0 until
  // the next. If the queue drained until empty instead, a job that posts itself again would never
  // let the frame end.
  E().mainThread.Post([&] { E().mainThread.Post([&] { ++second; }); });
  RunFrames(1);
  EXPECT_EQ(second, 0);
  RunFrames(1);
  EXPECT_EQ(second, 1);
}

// A failing job (an SDK callback that throws) costs only itself: it is
// logged, the rest of its batch runs, and so does every later frame.
TEST_F(QueueTest, AJobThatThrowsIsLoggedAndEverythingElseStillRuns) {
  // Counts its updates, to show that components still get their frames after a job has thrown.
  struct Counter : Component {
    int updates = 0;
    void Update() override { ++updates; }
  };
  auto* counter = E().CreateObject("Counter")->AddComponent<Counter>();
  RunFrames(1);
  std::vector<int> ran;
  E().mainThread.Post([&] { ran.push_back(1); });
  E().mainThread.Post([] { throw std::runtime_error("no reward for this unit"); });
  // An int is not a std::exception, so catching that type alone would let it escape. It has no
  // message to quote, hence "an unknown error" in the log.
  E().mainThread.Post([] { throw 7; });
  E().mainThread.Post([&] { ran.push_back(4); });
  // Cleared so that the exact comparison below sees only the errors of this batch.
  E().log.Clear();
  EXPECT_NO_THROW(RunFrames(1));
  EXPECT_EQ(ran, (std::vector<int>{1, 4}));
  EXPECT_EQ(E().log.Texts(LogLevel::Error), (std::vector<std::string>{"Main thread: a posted job failed: no reward for this unit",
                                              "Main thread: a posted job failed: an unknown error"}));
  const int updates = counter->updates;
  E().mainThread.Post([&] { ran.push_back(5); });
  RunFrames(3);
  EXPECT_EQ(ran.back(), 5);
  EXPECT_EQ(counter->updates, updates + 3) << "later frames run";
}

TEST_F(QueueTest, BrowserAndAudioAreRecordedHeadless) {
  E().browser.OpenURL("https://example.org/store/apps/details?id=x");
  EXPECT_EQ(E().browser.opened, (std::vector<std::string>{"https://example.org/store/apps/details?id=x"}));
  auto* src = E().CreateObject("sound")->AddComponent<AudioSource>();
  src->clip = std::make_shared<AudioClip>(AudioClip{"click", "click.wav"});
  src->Play();
  // Playing the same clip again adds a second entry; the record does not merge repeats.
  src->Play();
  EXPECT_EQ(E().audio.played, (std::vector<std::string>{"click", "click"}));
}

// Only web and store addresses reach the front end's handler; anything else
// handed to a system could start a program.
TEST_F(QueueTest, OnlyWebAndStoreAddressesReachTheHandler) {
  std::vector<std::string> handed;
  E().browser.handler = [&](const std::string& url) { handed.push_back(url); };
  // Schemes are matched exactly, so HTTPS in capitals is refused, as is a leading space. A blank
  // or line break anywhere in the address refuses it too, and so does a scheme with nothing after
  // it.
  const struct {
    const char* url;
    bool opens;
  } cases[] = {
      {"https://example.org/a", true},   {"http://example.org/a", true},
      {"market://details?id=x", true},   {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},    {"intent://x#Intent;end", false},
      {"https://example.org/a b", false}, {"https://example.org/\nx", false},
      {"https://", false},               {"", false},
      {" https://example.org/", false},  {"HTTPS://example.org/", false},
  };
  std::vector<std::string> expected;
  for (const auto& c : cases) {
    E().browser.OpenURL(c.url);
    EXPECT_EQ(engine::Browser::IsWebAddress(c.url), c.opens) << c.url;
    if (c.opens) expected.push_back(c.url);
  }
  EXPECT_EQ(handed, expected);
  EXPECT_TRUE(E().log.Contains("Browser: refused to open 'file:///etc/passwd'"));
  // Refused addresses are recorded as well, so all 12 cases count although only 3 reach the
  // handler.
  EXPECT_EQ(E().browser.opened.Total(), static_cast<long long>(std::size(cases))) << "every ask is recorded";
}

// A long game opens many addresses and plays many sounds: the records keep
// only the latest, and still count everything.
TEST_F(QueueTest, TheBrowserAndAudioRecordsKeepOnlyTheLatestEntries) {
  auto* src = E().CreateObject("sound")->AddComponent<AudioSource>();
  // Far past the limit and not a multiple of it, so the records drop old entries many times and do
  // not end on a round boundary.
  const size_t n = RecentRecord::kLimit * 3 + 7;
  for (size_t i = 0; i < n; ++i) {
    E().browser.OpenURL("https://example.org/" + std::to_string(i));
    src->clip = std::make_shared<AudioClip>(AudioClip{"clip" + std::to_string(i), "clip.wav"});
    src->Play();
  }
  for (const RecentRecord* record : {&E().browser.opened, &E().audio.played}) {
    EXPECT_EQ(record->size(), RecentRecord::kLimit);
    EXPECT_EQ(record->Total(), static_cast<long long>(n));
  }
  EXPECT_EQ(E().browser.opened.back(), "https://example.org/" + std::to_string(n - 1));
  // With n entries numbered from 0, the oldest one kept is n - kLimit; index 0 below is that same
  // oldest entry.
  EXPECT_EQ(E().browser.opened.front(), "https://example.org/" + std::to_string(n - RecentRecord::kLimit));
  EXPECT_EQ(E().audio.played.back(), "clip" + std::to_string(n - 1));
  EXPECT_EQ(E().audio.played[0], "clip" + std::to_string(n - RecentRecord::kLimit));
}

TEST_F(QueueTest, BackKeyIsDownForExactlyOneFrame) {
  E().input.PushBackKey();
  // The press is only queued at this point and becomes visible when the next frame starts.
  EXPECT_FALSE(E().input.GetBackKeyDown());
  bool seen = false;
  struct Watcher : Component {
    bool* seen;
    explicit Watcher(bool* s) : seen(s) {}
    // Looks at the key during Update, where game code would, and latches the result so that a
    // later frame cannot erase it.
    void Update() override { *seen = *seen || GetEngine().input.GetBackKeyDown(); }
  };
  E().CreateObject("w")->AddComponent<Watcher>(&seen);
  RunFrames(1);
  EXPECT_TRUE(seen);
  RunFrames(1);
  EXPECT_FALSE(E().input.GetBackKeyDown());
}

TEST(UnicodeTest, ConvertsAndUpperCasesCharacterByCharacter) {
  EXPECT_EQ(Utf8ToUtf16("Straße ёж"), u"Straße ёж");
  EXPECT_EQ(Utf16ToUtf8(u"Ñandú ẞ"), "Ñandú ẞ");
  EXPECT_EQ(ToUpper(u"straße ёжик çà"), u"STRAßE ЁЖИК ÇÀ") << "ß has no one-letter capital in simple mapping";
  EXPECT_EQ(FoldCase(u"STRAẞE Ёжик ÇÀ ĲÑ"), u"straße ёжик çà ĳñ") << "capital and small letters fold together";
  // The literals are split because a hex escape swallows every hex digit after it, and b and c are
  // hex digits. The cut-off pair E2 82 counts as one bad sequence, so it gives one replacement and
  // not two.
  EXPECT_EQ(Utf8ToUtf16("a\xff" "b\xe2\x82" "c"), u"a\uFFFDb\uFFFDc") << "each bad sequence becomes one U+FFFD";
  // The emoji takes two UTF-16 units, so the string has four units but three code points.
  EXPECT_EQ(CodePointCount(u"a\U0001F600b"), 3u);
}

// Log lines are UTF-8 whatever they quote: bytes that are not are written as \xNN.
struct LogTextCase {
  // Becomes the suffix of the test's name through the lambda at the end, so it must be unique and
  // use only characters GoogleTest accepts there.
  const char* name;
  std::string text;
  std::string line;
};

class LogTextTest : public ::testing::TestWithParam<LogTextCase> {};

TEST_P(LogTextTest, InvalidUtf8IsEscaped) {
  for (bool capture : {true, false}) {
    Log log;
    log.SetCapture(capture);
    // Started and ended in both modes, since GoogleTest allows only one stderr capture at a time
    // and the loop starts another.
    testing::internal::CaptureStderr();
    log.Error(GetParam().text);
    const std::string printed = testing::internal::GetCapturedStderr();
    if (capture) {
      ASSERT_EQ(log.Lines().size(), 1u);
      EXPECT_EQ(log.Lines()[0].text, GetParam().line);
    } else {
      EXPECT_EQ(printed, "[error] " + GetParam().line + "\n");
    }
  }
}

// Each byte of a bad sequence is escaped on its own, and valid text on either side stays as it
// was. Some cases look well formed but are not UTF-8: an overlong form, a surrogate, and F4 90 80
// 80, which would be U+110000, one past the last code point.
INSTANTIATE_TEST_SUITE_P(
    Texts, LogTextTest,
    ::testing::Values(LogTextCase{"Ascii", "class 'SavesValuesData'", "class 'SavesValuesData'"},
                      LogTextCase{"Cyrillic", "Файл сохранений не найден", "Файл сохранений не найден"},
                      LogTextCase{"LoneContinuation", "Saves\x80" "Data", "Saves\\x80Data"},
                      LogTextCase{"NotUtf8AtAll", "\xFF\xFE", "\\xFF\\xFE"},
                      LogTextCase{"CutOffAtTheEnd", "ab\xD0", "ab\\xD0"},
                      LogTextCase{"Overlong", "\xC0\xAF", "\\xC0\\xAF"},
                      LogTextCase{"Surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
                      LogTextCase{"PastTheLastCodePoint", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
                      LogTextCase{"ValidAroundInvalid", "€\xE2\x82й", "€\\xE2\\x82й"}),
    [](const auto& named) { return std::string(named.param.name); });
