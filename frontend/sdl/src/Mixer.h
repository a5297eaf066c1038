// Sound through SDL_mixer: clips decoded on first play and kept, played on free channels.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include <string>
#include <unordered_map>
#include <unordered_set>

#include <engine/Resources.h>
#include <engine/Log.h>

namespace frontend {

class Mixer {
 public:
  explicit Mixer(engine::Log& l) : log(&l) {}
  void SetLog(engine::Log& l) { log = &l; }
  ~Mixer();
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  // Opens the audio device with buffers of `chunkSamples` sample frames;
  // false (logged) when there is none: the game then runs silent.
  bool Open(int chunkSamples);
  bool IsOpen() const { return open; }
  void Play(const engine::AudioClip& clip, float volume);
  void Pause();
  void Resume();

  long long played = 0;

 private:
  void Close();

  engine::Log* log;
  bool open = false;
  bool subsystem = false;
  std::unordered_map<std::string, Mix_Chunk*> chunks;
  std::unordered_set<std::string> failed;
};

}  // namespace frontend
