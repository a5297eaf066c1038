// The save folder kept in the browser's IndexedDB (storage.js), joined to the
// engine's files service: every durable write is handed to the page to keep,
// and the page's answer stands as a storage fault while a write was not kept.
#pragma once

#include <string>

namespace engine {
class Engine;
}

namespace web {

// Made once the engine exists and before any scene reads the save; lives as
// long as the engine. When the page could not read the kept files (IndexedDB
// blocked or missing), the save is marked never to be written in this run, so
// that a save the page could not see is not replaced by a fresh one; the
// storage notice says so and the game plays on in memory.
class WebStorage {
 public:
  // `saveFile`: the save, never written over in this run when the kept files
  // cannot be read, or when its record is one the page left unread.
  WebStorage(engine::Engine& engine, const std::string& saveFile);
  ~WebStorage();
  WebStorage(const WebStorage&) = delete;
  WebStorage& operator=(const WebStorage&) = delete;

  // The page's answer for every write up to `serial` (storage.js).
  void Answer(double serial, int kind, const char* cause);

 private:
  engine::Engine& engine;
};

}  // namespace web
