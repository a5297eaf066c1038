// The game's scenes and the scene-dump fields of its components, handed to the application.
#include <algorithm>

#include <engine/Unicode.h>

#include "GameHooks.h"
#include "ads/AdMAnager.h"
#include "ads/LocalAds.h"
#include "board/ButtonEmptyPrefab.h"
#include "board/CreateButtonWithText.h"
#include "board/MainLogic.h"
#include "board/PrefabComponents.h"
#include "hints/SkipWord.h"
#include "photos/CreateButtonWithImage.h"
#include "photos/ImageComponents.h"
#include "progress/SaveValue.h"
#include "progress/SavesXMLLogic.h"
#include "scenes/PlayScene.h"
#include "scenes/Scenes.h"
#include "state/Translation.h"

namespace app {

int RegisterScenes(engine::Engine& engine, const GameOptions& options) {
  scenes::RegisterScenes(engine, scenekit::GameAssets{options.assetsDir});
  // "none" keeps the engine's advert service, which never fills and shows nothing.
  if (options.ads == "local") engine.ads.Install(std::make_unique<LocalAds>(engine, LocalAds::Fill::Always));
  if (options.ads == "no-fill") engine.ads.Install(std::make_unique<LocalAds>(engine, LocalAds::Fill::Never));

  // Until the menus exist the game starts in the play scene, on the stored
  // language (English when none) and its level in progress; a first start
  // writes the save file, as the language menu will.
  SaveValue record(engine);
  bool firstStart = !engine.files.Exists(SavesXMLLogic::Path(engine.files));
  if (!firstStart) record.LoadSave();
  int language = options.language >= 0 ? options.language : record.lanindex;
  if (language < 0 || language >= Translation::kLanguageCount) language = 0;
  Translation::languageindex = language;
  if (firstStart || record.lanindex != language) {
    record.lanindex = language;
    record.ValueSave();
  }
  int level = options.level;
  if (level < 0) {
    level = record.progress_ended_levels[static_cast<size_t>(language)];
    int levels = scenes::LevelCount(engine.resources);
    if (levels > 0) level = std::min(level, levels - 1);
  }
  Translation::LevelIndex = level;
  if (options.scene >= 0) return options.scene;
  return engine.scenes.IsRegistered(0) ? 0 : scenes::kPlayScene;
}

void RegisterDumpers(script::DumpRegistry& registry) {
  auto utf8 = [](const std::u16string& s) { return engine::Utf16ToUtf8(s); };
  registry.Register<MainLogic>("MainLogic", [](const MainLogic& m, script::Json& j) { j["countguess"] = m.CountGuess(); });
  registry.Register<CreateButtonWithText>("CreateButtonWithText", [utf8](const CreateButtonWithText& c, script::Json& j) {
    j["saveInt"] = c.saveInt;
    j["word"] = utf8(c.CurrentWord());
    j["newclick"] = c.newclick;
    j["lettersinWord"] = Translation::lettersinWord;
    script::Json words = script::Json::array();
    for (auto& w : c.textingame) words.push_back(utf8(w));
    j["textingame"] = std::move(words);
  });
  registry.Register<PrefabComponents>("PrefabComponents", [utf8](const PrefabComponents& p, script::Json& j) {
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
  registry.Register<ImageComponents>("ImageComponents", [](const ImageComponents& i, script::Json& j) {
    j["index"] = i.index;
    j["click"] = i.click;
    j["solved"] = i.imSolved && i.imSolved->GameObject()->ActiveSelf();
  });
  registry.Register<CreateButtonWithImage>("CreateButtonWithImage", [](const CreateButtonWithImage& c, script::Json& j) {
    j["click"] = c.click;
    j["click2"] = c.click2;
    j["cells"] = c.imageObj.size();
  });
  registry.Register<AdMAnager>("AdMAnager", [](const AdMAnager& a, script::Json& j) {
    j["instance"] = AdMAnager::instance.Get() == &a;
    j["removed"] = a.Removed();
    j["subscribed"] = a.Subscribed();
    j["bannerID"] = a.bannerID;
    j["interstinalID"] = a.interstinalID;
    j["videoAdID"] = a.videoAdID;
    j["hasBanner"] = static_cast<bool>(a.bannerView);
    j["interstitialLoaded"] = a.interstitialAd && a.interstitialAd->IsLoaded();
    j["videoLoaded"] = a.videoAd && a.videoAd->IsLoaded();
    engine::Object* button = a.VIDEOButtons.empty() ? nullptr : a.VIDEOButtons[0].Get();
    j["videoButtonShown"] = button && button->ActiveInHierarchy();
  });
  registry.Register<LocalAdScreen>("LocalAdScreen", [](const LocalAdScreen& v, script::Json& j) {
    static constexpr const char* kKinds[] = {"banner", "interstitial", "video"};
    j["kind"] = kKinds[static_cast<int>(v.kind)];
    j["elapsed"] = v.elapsed;
    j["remaining"] = v.Remaining();
    if (v.kind == LocalAdScreen::Kind::Interstitial) {
      engine::Object* close = v.closeButton.Get();
      j["closable"] = close && close->ActiveSelf();
    }
  });
  registry.Register<SkipWord>("SkipWord", [](const SkipWord& s, script::Json& j) {
    j["skipInt"] = s.skipInt;
    j["doInt"] = s.doInt;
    j["clickYes"] = s.clickYes;
  });
}

}  // namespace app
