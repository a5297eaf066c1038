// Interface widgets and audio sources.
#include "engine/Widgets.h"

#include <algorithm>

#include "engine/Audio.h"
#include "engine/Engine.h"

namespace engine {

void Button::Click() {
  if (!interactable) return;
  // A handler may add or remove listeners; run the ones present at the tap.
  auto handlers = onClick;
  for (auto& h : handlers) {
    if (h) h();
  }
}

float Slider::Fraction() const {
  if (maxValue <= minValue) return 0;
  return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void AudioSource::Play() {
  ++playCount;
  GetEngine().audio.Play(clip, volume);
}

}  // namespace engine
