// The game's scenes and the scene-dump fields of its components, handed to the application.
#include <algorithm>
#include <charconv>

#include <engine/Unicode.h>

#include "GameHooks.h"
#include "ads/AdMAnager.h"
#include "ads/LocalAds.h"
#include "ads/VideoRewards.h"
#include "board/ButtonEmptyPrefab.h"
#include "board/CreateButtonWithText.h"
#include "board/FirstWordGuide.h"
#include "board/MainLogic.h"
#include "board/PrefabComponents.h"
#include "hints/SkipWord.h"
#include "menus/ApplicationExitAndroid.h"
#include "menus/ChooseScene.h"
#include "menus/LanguageButton.h"
#include "menus/PlaySceneSettings.h"
#include "menus/ResetProgressPanelWindow.h"
#include "photos/CreateButtonWithImage.h"
#include "photos/ImageComponents.h"
#include "progress/SaveValue.h"
#include "progress/SavesXMLLogic.h"
#include "progress/StorageNotice.h"
#include "scenes/PlayScene.h"
#include "scenes/Scenes.h"
#include "sound/SoundButtonLogic.h"
#include "sound/SoundMain.h"
#include "state/Translation.h"

namespace app {

namespace {

// The stored language when it is one, else English.
int StartLanguage(const GameOptions& options, const SaveValue& record) {
  // A language from the command line wins over the stored one: option 2 with a stored 5 gives 2.
  // The range check then covers both sources, so the result can be used as an array index.
  int language = options.language >= 0 ? options.language : record.lanindex;
  return language < 0 || language >= Translation::kLanguageCount ? 0 : language;
}

// The level in progress of a language, within the levels there are.
int LevelInProgress(engine::Engine& engine, const SaveValue& record, int language) {
  // The language must already be in range, because it indexes the array unchecked; a negative one
  // would become a huge size_t. Both callers see to that first.
  int level = record.progress_ended_levels[static_cast<size_t>(language)];
  int levels = scenes::LevelCount(engine.resources);
  // With 50 levels a stored 50 becomes 49. When no levels are found the upper bound is skipped, as
  // it would be -1, and only the floor of 0 applies.
  if (levels > 0) level = std::min(level, levels - 1);
  return std::max(level, 0);
}

}  // namespace

std::optional<std::uint64_t> WholeNumber(std::string_view text, std::uint64_t lo, std::uint64_t hi) {
  std::uint64_t v = 0;
  const auto res = std::from_chars(text.data(), text.data() + text.size(), v);
  // This test is what rules out signs, blanks and an empty text, whatever from_chars makes of
  // them. Leading zeros pass, so "007" is 7.
  const bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
  // A number too large for 64 bits sets res.ec and is refused instead of wrapping. Both bounds
  // belong to the range: with 1 to 10, "10" passes while "0" and "11" give nullopt.
  if (!digits || res.ec != std::errc() || res.ptr != text.data() + text.size() || v < lo || v > hi) return std::nullopt;
  return v;
}

bool OpenSaveFolder(engine::Engine& engine, const GameOptions& options, std::string& error) {
  // The lock comes first because the steps below delete leftover temporaries, which a second game
  // running on the same folder could still be writing.
  if (!engine.files.LockDataDir(error)) return false;
  SavesXMLLogic::Open(engine);
  engine.files.RemoveStaleTemporaries(VideoRewards::Path(engine.files));
  engine.files.RemoveStaleTemporaries(LocalAds::RecordPath(engine.files));
  StorageNotice::Create(engine);
  // Runs with --data-dir and headless runs skip this check, so they can open whatever level they
  // ask for.
  if (options.level >= 0 && options.playersFolder) {
    SaveValue record(engine);
    if (engine.files.Present(SavesXMLLogic::Path(engine.files))) record.LoadSave();
    // Uses the same choice of language that RegisterScenes will store, so the level is compared
    // with the progress of the language about to be played.
    const int language = StartLanguage(options, record);
    const int inProgress = LevelInProgress(engine, record, language);
    // With level 4 in progress, --level 4 goes on and --level 7 is refused with the message below.
    if (options.level != inProgress) {
      error = "--level " + std::to_string(options.level) + ": the level in progress is " + std::to_string(inProgress) +
              "; another level would write its solves into that level's progress. Use --data-dir with a folder of its own to try other levels";
      return false;
    }
  }
  return true;
}

// The order matters: the advert service is installed before VideoRewards attaches to its reward
// video, rewards are settled before the save is loaded, and the static language and level are set
// last, from that loaded record. RunGame loads the first scene only after this returns.
int RegisterScenes(engine::Engine& engine, const GameOptions& options) {
  scenes::RegisterScenes(engine, scenekit::GameAssets{options.assetsDir});
  // The index is not checked here; RunGame refuses one that has no registered scene.
  const int first = options.scene >= 0 ? options.scene : scenes::kLanguageMenuScene;
  // "none" keeps the engine's advert service, which never fills and shows nothing.
  if (options.ads == "local") engine.ads.Install(std::make_unique<LocalAds>(engine, LocalAds::Fill::Always));
  if (options.ads == "no-fill") engine.ads.Install(std::make_unique<LocalAds>(engine, LocalAds::Fill::Never));
  // Rewards a killed run counted but did not pay are paid before anything reads the coins.
  VideoRewards::Attach(engine, engine.ads.Sdk().RewardBasedVideo())->Settle();

  // The language menu reads the save file itself (and creates it on a first
  // start); --language stores the choice as if it had been made there.
  SaveValue record(engine);
  // Anything at the path is the player's save, even one that cannot be read:
  // it is read (and so kept aside or left alone), never taken for a first start.
  if (engine.files.Present(SavesXMLLogic::Path(engine.files))) record.LoadSave();
  // The record was loaded above, so the new language is saved together with the player's own
  // values and not with those of a fresh record. Without --language nothing is written here.
  if (options.language >= 0) {
    record.lanindex = options.language;
    record.ValueSave();
  }
  // Opened directly, the later scenes need a language: the stored one, else English.
  int language = record.lanindex;
  // An invalid language stays -1 for the language menu, where none has to be chosen yet, and
  // becomes 0 for a scene opened directly.
  if (language < 0 || language >= Translation::kLanguageCount) language = first == scenes::kLanguageMenuScene ? -1 : 0;
  Translation::languageindex = language;
  int level = options.level;
  // An explicit --level wins. With the language at -1 there is no progress entry to look up, so
  // the level stays negative and the next line makes it 0.
  if (level < 0 && language >= 0) level = LevelInProgress(engine, record, language);
  Translation::LevelIndex = std::max(level, 0);
  return first;
}

void RegisterDumpers(script::DumpRegistry& registry) {
  // The component texts are UTF-16 and are converted for the dump. The dumpers capture this helper
  // by copy because they are called after this function has returned.
  auto utf8 = [](const std::u16string& s) { return engine::Utf16ToUtf8(s); };
  registry.Register<MainLogic>("MainLogic", [](const MainLogic& m, script::Json& j) { j["countguess"] = m.CountGuess(); });
  registry.Register<CreateButtonWithText>("CreateButtonWithText", [utf8](const CreateButtonWithText& c, script::Json& j) {
    j["saveInt"] = c.saveInt;
    j["word"] = utf8(c.CurrentWord());
    j["newclick"] = c.newclick;
    // A static of Translation, not a field of the component, so it shows the value current at the
    // time of the dump.
    j["lettersinWord"] = Translation::lettersinWord;
    // Made as an array from the start, so that a board without words still gives a list.
    script::Json words = script::Json::array();
    for (auto& w : c.textingame) words.push_back(utf8(w));
    j["textingame"] = std::move(words);
  });
  registry.Register<PrefabComponents>("PrefabComponents", [utf8](const PrefabComponents& p, script::Json& j) {
    // A tile without its text component gives an empty letter.
    j["letter"] = p.textBut ? utf8(p.textBut->text) : "";
    j["index"] = p.index;
    j["click"] = p.click;
    j["hclick"] = p.hclick;
    j["emptyIndex"] = p.emptyIndex;
  });
  registry.Register<ButtonEmptyPrefab>("ButtonEmptyPrefab", [](const ButtonEmptyPrefab& b, script::Json& j) {
    j["index"] = b.index;
    j["cliclLet"] = b.cliclLet;
    j["hasTile"] = static_cast<bool>(b.gameTile);
  });
  // What the guide's hand points at: a tile by its letter, or the slot of a wrong letter by its position.
  registry.Register<FirstWordGuide>("FirstWordGuide", [utf8](const FirstWordGuide& g, script::Json& j) {
    j["done"] = g.Done();
    // The target may be null, a tile or a slot. A key is written only when the matching component
    // is found, so with no target the dump holds just "done".
    engine::Object* t = g.Target();
    if (auto* tile = t ? t->GetComponent<PrefabComponents>() : nullptr) j["tile"] = tile->textBut ? utf8(tile->textBut->text) : "";
    if (auto* slot = t ? t->GetComponent<ButtonEmptyPrefab>() : nullptr) j["slot"] = slot->index;
  });
  registry.Register<ImageComponents>("ImageComponents", [](const ImageComponents& i, script::Json& j) {
    j["index"] = i.index;
    j["click"] = i.click;
    // Solved means that the marker's object is switched on; a cell without a marker counts as not
    // solved.
    j["solved"] = i.imSolved && i.imSolved->GameObject()->ActiveSelf();
  });
  registry.Register<CreateButtonWithImage>("CreateButtonWithImage", [](const CreateButtonWithImage& c, script::Json& j) {
    j["click"] = c.click;
    j["click2"] = c.click2;
    j["cells"] = c.imageObj.size();
  });
  registry.Register<AdMAnager>("AdMAnager", [](const AdMAnager& a, script::Json& j) {
    // Compares addresses, so a second AdMAnager that is not the one held in the static reference
    // shows false.
    j["instance"] = AdMAnager::instance.Get() == &a;
    j["removed"] = a.Removed();
    j["subscribed"] = a.Subscribed();
    j["bannerID"] = a.bannerID;
    j["interstinalID"] = a.interstinalID;
    j["videoAdID"] = a.videoAdID;
    j["hasBanner"] = static_cast<bool>(a.bannerView);
    // An advert that does not exist and one still loading both read false, here and for the video.
    j["interstitialLoaded"] = a.interstitialAd && a.interstitialAd->IsLoaded();
    j["videoLoaded"] = a.videoAd && a.videoAd->IsLoaded();
    // Only the first button is looked at, and the list is tested for empty before it is indexed.
    engine::Object* button = a.VIDEOButtons.empty() ? nullptr : a.VIDEOButtons[0].Get();
    j["videoButtonShown"] = button && button->ActiveInHierarchy();
  });
  registry.Register<LocalAdScreen>("LocalAdScreen", [](const LocalAdScreen& v, script::Json& j) {
    // Indexed by the value of LocalAdScreen::Kind, so the names must keep the order of that enum,
    // and a new kind needs an entry here.
    static constexpr const char* kKinds[] = {"banner", "interstitial", "video"};
    j["kind"] = kKinds[static_cast<int>(v.kind)];
    // A banner's dump ends with its kind; the times are for the other two, and "closable" is for
    // interstitials alone.
    if (v.kind == LocalAdScreen::Kind::Banner) return;
    j["elapsed"] = v.elapsed;
    j["remaining"] = v.Remaining();
    if (v.kind == LocalAdScreen::Kind::Interstitial) {
      engine::Object* close = v.closeButton.Get();
      j["closable"] = close && close->ActiveSelf();
    }
  });
  registry.Register<LanguageButton>("LanguageButton", [](const LanguageButton& l, script::Json& j) {
    j["indexcolor"] = l.indexcolor;
    j["colours"] = l.col.size();
  });
  registry.Register<ChooseScene>("ChooseScene", [](const ChooseScene& c, script::Json& j) { j["sceneindex"] = c.sceneindex; });
  registry.Register<PlaySceneSettings>("PlaySceneSettings", [](const PlaySceneSettings& p, script::Json& j) {
    j["indexLevel"] = p.indexLevel;
    // False both when there is no reset button and when it is switched off.
    j["resetShown"] = p.ResetButton && p.ResetButton->ActiveSelf();
  });
  registry.Register<ResetProgressPanelWindow>("ResetProgressPanelWindow", [](const ResetProgressPanelWindow& r,
                                                                              script::Json& j) {
    j["numberLevel"] = r.numberLevel;
  });
  // The status is static, so the component passed in is not used.
  registry.Register<SoundMain>("SoundMain", [](const SoundMain&, script::Json& j) { j["soundStatus"] = SoundMain::soundStatus; });
  registry.Register<SoundButtonLogic>("SoundButtonLogic", [](const SoundButtonLogic& s, script::Json& j) {
    j["active"] = s.active;
  });
  registry.Register<ApplicationExitAndroid>("ApplicationExitAndroid", [](const ApplicationExitAndroid& a, script::Json& j) {
    j["indexScene"] = a.indexScene;
  });
  registry.Register<SkipWord>("SkipWord", [](const SkipWord& s, script::Json& j) {
    j["skipInt"] = s.skipInt;
    j["doInt"] = s.doInt;
    j["clickYes"] = s.clickYes;
  });
}

}  // namespace app
