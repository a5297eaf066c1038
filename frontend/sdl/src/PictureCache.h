// Picture textures, decoded by SDL_image from files read through SDL and kept
// by file while they are drawn. Pictures scale linearly.
#pragma once

#include <SDL.h>

#include <string>
#include <unordered_map>
#include <unordered_set>

#include <engine/Log.h>

namespace frontend {

struct PictureTexture {
  SDL_Texture* texture = nullptr;
  int width = 0;
  int height = 0;
  long long lastUsedFrame = 0;
  bool hasAlpha = false;  // drawn without blending when opaque and untinted in alpha
};

class PictureCache {
 public:
  static constexpr long long kKeepFrames = 600;

  PictureCache(SDL_Renderer* r, engine::Log& l) : renderer(r), log(&l) {}
  void SetLog(engine::Log& l) { log = &l; }
  ~PictureCache();
  PictureCache(const PictureCache&) = delete;
  PictureCache& operator=(const PictureCache&) = delete;

  // Null when the file cannot be decoded (logged once).
  const PictureTexture* Get(const std::string& file, long long frame);
  void Sweep(long long frame);
  void Clear();
  size_t Size() const { return entries.size(); }

 private:
  SDL_Renderer* renderer;
  engine::Log* log;
  std::unordered_map<std::string, PictureTexture> entries;
  std::unordered_set<std::string> failed;
};

}  // namespace frontend
