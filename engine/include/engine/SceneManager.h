// Scenes by build index: builders registered by the game, loaded at frame end.
#pragma once

#include <functional>
#include <map>
#include <string>

namespace engine {

class Engine;
class Object;

using SceneBuilder = std::function<void(Object& sceneRoot)>;

class SceneManager {
 public:
  explicit SceneManager(Engine& e) : engine(e) {}

  void Register(int buildIndex, std::string name, SceneBuilder builder);
  bool IsRegistered(int buildIndex) const { return scenes.count(buildIndex) != 0; }
  // Takes effect at the end of the frame; the last request of a frame wins.
  // An index that is not registered is logged at error level and ignored.
  void LoadScene(int buildIndex);
  int ActiveSceneIndex() const { return activeIndex; }
  std::string ActiveSceneName() const;
  // Moves the object (with its tree) out of the scene so that it survives scene loads.
  void KeepAcrossScenes(Object* object);
  void Quit() { quitRequested = true; }
  bool QuitRequested() const { return quitRequested; }
  // A platform that could not end the game (a browser page that found no
  // page to go back to) lets the game play on, and a later Quit ask again.
  void CancelQuit() { quitRequested = false; }
  int LoadCount() const { return loadCount; }

 private:
  friend class Engine;
  struct Entry {
    std::string name;
    SceneBuilder builder;
  };
  Engine& engine;
  std::map<int, Entry> scenes;
  int activeIndex = -1;
  int pendingIndex = -1;
  bool quitRequested = false;
  int loadCount = 0;
};

}  // namespace engine
