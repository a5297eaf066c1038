// The browser front end: the engine joined to the page. It draws the
// engine's frames on the page's canvas (WebDraw), keeps the save folder in
// the browser's storage (WebStorage), plays sounds and opens addresses
// through the page, and answers the page's calls: a frame when one is due,
// input as it arrives, the viewport's shape. One lives as long as the page;
// the application makes it right after the engine, before the save is read.
#pragma once

#include <memory>
#include <string>

#include <draw/FramePacing.h>
#include <engine/Engine.h>

#include <web/WebDraw.h>
#include <web/WebStorage.h>

namespace web {

struct WebConfig {
  // Where the site's files are in the module's file system ("/site/"):
  // a file under it is fetched by the page from the same address on the site.
  std::string siteRoot;
  // The save file, handed to the storage layer (WebStorage).
  std::string saveFile;
  // The build index of the game's home screen, where the page offers a waiting new build.
  int homeScene = -1;
};

class WebFrontend {
 public:
  WebFrontend(engine::Engine& engine, WebConfig config);
  ~WebFrontend();
  WebFrontend(const WebFrontend&) = delete;
  WebFrontend& operator=(const WebFrontend&) = delete;

  // A site file's address on the site (its path under the site root).
  std::string Address(const std::string& file) const;

  // The page's calls (the pw_* exports), for the one front end that lives.
  double Frame(double now);
  void Resume() { resumed = true; }
  // The back key, from the browser's back or the keyboard: after the frame
  // that handles it, the page hears whether the game asked to end.
  void Back();
  // The page could not leave: the game plays on.
  void Stay() { engine.scenes.CancelQuit(); }
  bool OnHome() const { return engine.scenes.ActiveSceneIndex() == config.homeScene; }
  void Redraw(bool fontsChanged);
  WebDraw& Draw() { return draw; }
  engine::Engine& GetEngine() { return engine; }

 private:
  engine::Engine& engine;
  WebConfig config;
  WebStorage storage;
  WebDraw draw;
  draw::FramePacer pacer;
  bool resumed = false;  // back from hidden since the last frame
  bool backPushed = false;  // a back key waits for its frame
};

}  // namespace web
