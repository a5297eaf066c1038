// A scene-switching button: opens a scene, or forgets the language and opens the language menu.
#include "menus/ChooseScene.h"

#include "ads/AdMAnager.h"
#include "state/SceneIndex.h"

void ChooseScene::Awake() { saves.emplace(GetEngine()); }

void ChooseScene::OpenScene() {
  if (sceneindex == sceneindex::kPlay) AdMAnager::instance.HideBanner();
  GetEngine().scenes.LoadScene(sceneindex);
}

void ChooseScene::OpenLangScene() {
  saves->LoadSave();
  saves->lanindex = SaveValue::kNoLanguage;
  saves->ValueSave();
  // Translation::languageindex stays: the language menu reads it from the file.
  GetEngine().scenes.LoadScene(sceneindex);
}
