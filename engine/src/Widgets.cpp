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

Vec2 GridLayout::BlockSize(int count) const {
  if (count <= 0) return {0, 0};
  const int cols = std::clamp(constraintCount, 1, count);
  const int rows = (count + cols - 1) / cols;
  return {static_cast<float>(cols) * cellSize.x + static_cast<float>(cols - 1) * spacing.x,
          static_cast<float>(rows) * cellSize.y + static_cast<float>(rows - 1) * spacing.y};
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
