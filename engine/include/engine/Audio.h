// Audio sources: a sound asset that plays on request through the engine's audio output.
#pragma once

#include "engine/Object.h"
#include "engine/Resources.h"

namespace engine {

class AudioSource : public Component {
 public:
  AudioClipRef clip;
  float volume = 1;
  void Play();
  int playCount = 0;  // how many times Play() was called
};

}  // namespace engine
