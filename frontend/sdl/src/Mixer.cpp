// SDL_mixer output for the engine's audio sources.
#include "Mixer.h"

#include <algorithm>
#include <cmath>

namespace frontend {

namespace {
// Plays the engine's clips on SDL_mixer channels, loading a file when it is first played and
// keeping its chunk, by path, until the mixer closes. Play does no more than count until Open has
// succeeded, and Close, run by the destructor, undoes Open. The `open` and `subsystem` flags
// record which parts of SDL are up, so both calls can be repeated.
constexpr int kChannels = 16;
}  // namespace

Mixer::~Mixer() { Close(); }

bool Mixer::Open(int chunkSamples) {
  if (open) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log->Error(std::string("Sound: no audio device (") + SDL_GetError() + "); the game runs silent");
    return false;
  }
  subsystem = true;
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, chunkSamples) != 0) {
    log->Error(std::string("Sound: cannot open the mixer (") + Mix_GetError() + "); the game runs silent");
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem = false;
    return false;
  }
  Mix_AllocateChannels(kChannels);
  open = true;
  return true;
}

void Mixer::Close() {
  if (open) {
    // Playback stops before the chunks it reads are freed.
    Mix_HaltChannel(-1);
    for (auto& [file, chunk] : chunks) Mix_FreeChunk(chunk);
    chunks.clear();
    Mix_CloseAudio();
    Mix_Quit();
    open = false;
  }
  if (subsystem) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem = false;
  }
}

void Mixer::Play(const engine::AudioClip& clip, float volume) {
  // Counts requests, including those that stay silent for want of a device or a loadable file.
  ++played;
  if (!open) return;
  std::string file = clip.file.string();
  auto it = chunks.find(file);
  if (it == chunks.end()) {
    // A file that failed once is neither read nor logged again by this mixer.
    if (failed.count(file)) return;
    SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
    // The mixer does not free the source when decoding fails, so it is always closed here.
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 0) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!chunk) {
      failed.insert(file);
      log->Error("Sound: cannot load '" + file + "': " + (rw ? Mix_GetError() : SDL_GetError()));
      return;
    }
    it = chunks.emplace(file, chunk).first;
  }
  // NaN and infinity play at full volume; 0.5 becomes 64 of SDL_mixer's 128.
  float v = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
  Mix_VolumeChunk(it->second, static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
  // No free channel: the click is dropped rather than cutting another sound off.
  Mix_PlayChannel(-1, it->second, 0);
}

void Mixer::Pause() {
  if (open) Mix_Pause(-1);
}

void Mixer::Resume() {
  if (open) Mix_Resume(-1);
}

}  // namespace frontend
