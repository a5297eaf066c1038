// Animation players and their clips: keyframed tracks and timed events, as data.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Object.h"

namespace engine {

enum class TrackProperty {
  Scale,     // local scale x and y together (z follows)
  ScaleX,
  ScaleY,
  OffsetX,   // animation offset added to the laid-out position, canvas units
  OffsetY,
  ColorR,    // colour channels of the target's Image, or of its Text when it has no Image
  ColorG,
  ColorB,
  Alpha,
  Active,    // active flag: values above 0.5 mean active; steps, never blends
};

struct Keyframe {
  float time;
  float value;
};

struct Track {
  std::string target;  // path of names below the animated object; empty for itself
  TrackProperty property;
  std::vector<Keyframe> keys;  // sorted by time; values blend linearly between keys
  float Evaluate(float t) const;
};

// An event calls an operation bound when the scene is built; it receives the
// animated object so that one clip serves every copy of a template.
struct ClipEvent {
  float time;
  std::string name;
  std::function<void(Object& animated)> action;
};

struct AnimationClip {
  std::string name;
  float length = 0;  // at least the last key or event time
  bool loop = false;
  std::vector<Track> tracks;
  std::vector<ClipEvent> events;
  float Duration() const;
};
using ClipRef = std::shared_ptr<const AnimationClip>;

class Animation : public Component {
 public:
  void AddClip(ClipRef clip);
  const AnimationClip* GetClip(const std::string& name) const;
  // Plays the clip from its start, stopping the others of this player (which
  // keep their last values). An unknown name is logged at error level.
  bool Play(const std::string& name);
  void Stop(const std::string& name);
  void Stop();
  bool IsPlaying(const std::string& name) const;
  bool IsPlaying() const;
  // The name of the clip playing, or empty.
  std::string PlayingClip() const;

  // Advances the playing clip by dt, writes its tracks and fires its due
  // events. Called by the engine once per frame while the object is active.
  void Step(float dt);

 private:
  struct Playing {
    ClipRef clip;
    float time = 0;
    float prevTime = -1;  // events in (prevTime, time] fire
    bool fresh = true;     // first step samples time 0
    std::vector<Ref<Object>> targets;
    unsigned generation = 0;
  };
  void Write(const AnimationClip& clip, Playing& state, float t);

  std::vector<ClipRef> clips;
  Playing playing;
  bool isPlaying = false;
  unsigned generation = 0;
  bool registered = false;
  friend class Engine;
};

}  // namespace engine
