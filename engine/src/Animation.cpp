// Animation players: clips of keyframed tracks and timed events.
#include "engine/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"

namespace engine {

// Plays keyframed clips on an object, one clip at a time for each Animation. Play looks up the
// clip and its target objects, resets the playback state and registers with the engine, whose
// frame then calls Step. Step moves the clock, has Write put the sampled track values on the
// targets, and then fires the events just passed. Play and Stop both raise `generation`, which is
// how a Step in progress learns that an event action replaced or ended its clip.
float Track::Evaluate(float t) const {
  if (keys.empty()) return 0;
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // Keys must be sorted by time. The early returns leave t strictly between the first and last
  // key, so `it` has a key before it and is not the end.
  auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
  const Keyframe& b = *it;
  const Keyframe& a = *(it - 1);
  // On/off values hold until the next key instead of blending.
  if (property == TrackProperty::Active) return a.value;
  float span = b.time - a.time;
  if (span <= 0) return b.value;
  // Keys (1 s, 10) and (3 s, 20) at t = 1.5 give u = 0.25 and the value 12.5.
  float u = (t - a.time) / span;
  return a.value + (b.value - a.value) * u;
}

// The longest of the set length, the last keys and the events, so a key or event placed past
// `length` is still reached.
float AnimationClip::Duration() const {
  float d = length;
  for (auto& tr : tracks) {
    if (!tr.keys.empty()) d = std::max(d, tr.keys.back().time);
  }
  for (auto& e : events) d = std::max(d, e.time);
  return d;
}

void Animation::AddClip(ClipRef clip) {
  if (!clip) return;
  for (auto& c : clips) {
    if (c->name == clip->name) {
      // Replacing a clip does not disturb its playback: `playing` holds its own reference to the
      // old one.
      c = std::move(clip);
      return;
    }
  }
  clips.push_back(std::move(clip));
}

const AnimationClip* Animation::GetClip(const std::string& name) const {
  for (auto& c : clips) {
    if (c->name == name) return c.get();
  }
  return nullptr;
}

bool Animation::Play(const std::string& name) {
  ClipRef found;
  for (auto& c : clips) {
    if (c->name == name) found = c;
  }
  if (!found) {
    GetEngine().log.Error("Animation: no clip '" + name + "' on '" + GameObject()->Name() + "'");
    return false;
  }
  ++generation;
  playing = Playing{};
  playing.clip = found;
  playing.generation = generation;
  playing.targets.resize(found->tracks.size());
  for (size_t i = 0; i < found->tracks.size(); ++i) {
    const std::string& path = found->tracks[i].target;
    // Targets are looked up once per Play and share the index of their track. A missing one leaves
    // an empty slot, which Write skips, and the other tracks still play.
    Object* target = path.empty() ? GameObject() : GameObject()->FindPath(path);
    if (!target) {
      GetEngine().log.Error("Animation: clip '" + name + "' on '" + GameObject()->Name() + "' has no target '" + path +
                            "'");
    }
    playing.targets[i] = target;
  }
  isPlaying = true;
  GetEngine().RegisterAnimation(*this);
  return true;
}

void Animation::Stop(const std::string& name) {
  if (isPlaying && playing.clip && playing.clip->name == name) Stop();
}

// Values already written stay on the targets; nothing is rewound.
void Animation::Stop() {
  if (!isPlaying) return;
  isPlaying = false;
  ++generation;
}

bool Animation::IsPlaying(const std::string& name) const {
  return isPlaying && playing.clip && playing.clip->name == name;
}

bool Animation::IsPlaying() const { return isPlaying; }

std::string Animation::PlayingClip() const { return isPlaying && playing.clip ? playing.clip->name : std::string(); }

void Animation::Write(const AnimationClip& clip, Playing& state, float t) {
  for (size_t i = 0; i < clip.tracks.size(); ++i) {
    Object* target = state.targets[i].Get();
    if (!target) continue;
    const Track& tr = clip.tracks[i];
    float v = tr.Evaluate(t);
    switch (tr.property) {
      case TrackProperty::Scale:
        target->SetLocalScale({v, v, v});
        break;
      case TrackProperty::ScaleX: {
        // Reads the scale back first, so that separate X and Y tracks can work on one target.
        Vec3 s = target->LocalScale();
        s.x = v;
        target->SetLocalScale(s);
        break;
      }
      case TrackProperty::ScaleY: {
        Vec3 s = target->LocalScale();
        s.y = v;
        target->SetLocalScale(s);
        break;
      }
      case TrackProperty::OffsetX:
        target->SetAnimOffset({v, target->AnimOffset().y});
        break;
      case TrackProperty::OffsetY:
        target->SetAnimOffset({target->AnimOffset().x, v});
        break;
      case TrackProperty::ColorR:
      case TrackProperty::ColorG:
      case TrackProperty::ColorB:
      case TrackProperty::Alpha: {
        Color* c = nullptr;
        if (auto* img = target->GetComponent<Image>()) {
          c = &img->color;
        } else if (auto* txt = target->GetComponent<Text>()) {
          c = &txt->color;
        }
        if (!c) break;
        if (tr.property == TrackProperty::ColorR) c->r = v;
        if (tr.property == TrackProperty::ColorG) c->g = v;
        if (tr.property == TrackProperty::ColorB) c->b = v;
        if (tr.property == TrackProperty::Alpha) c->a = v;
        break;
      }
      case TrackProperty::Active:
        target->SetActive(v > 0.5f);
        break;
    }
  }
}

void Animation::Step(float dt) {
  if (!isPlaying) return;
  ClipRef clip = playing.clip;  // keeps the clip alive if an event replaces it
  const unsigned gen = generation;
  const float dur = clip->Duration();
  // The first step after Play samples time 0 whatever dt is, so the opening pose gets a frame.
  float t = playing.fresh ? 0.0f : playing.time + dt;
  playing.fresh = false;

  bool ended = false;
  float sample = t;
  // A looping clip of zero duration takes the other branch and ends, which keeps fmod from a zero
  // divisor.
  if (clip->loop && dur > 0) {
    sample = std::fmod(t, dur);
  } else if (t >= dur) {
    t = sample = dur;
    ended = true;
  }
  Write(*clip, playing, sample);

  // Events in (prev, t]; a looping clip that wrapped fires the end of the old
  // cycle first, then the start of the new one.
  Ref<Object> self(GameObject());
  auto fire = [&](float from, float to) {
    for (auto& e : clip->events) {
      if (e.time > from && e.time <= to) {
        // `self` is tested first, because `generation` belongs to a component that an earlier
        // action may have destroyed.
        if (!self || generation != gen) return false;
        if (e.action) e.action(*self.Get());
      }
    }
    return static_cast<bool>(self) && generation == gen;
  };
  float prev = playing.prevTime;
  bool alive = true;
  // With dur = 1, prev = 0.9 and t = 1.2, this fires (0.9, 1], then t becomes 0.2 and the later
  // call fires (-1, 0.2], which includes events at time 0.
  if (clip->loop && dur > 0 && t >= dur) {
    alive = fire(prev, dur);
    while (alive && t >= dur) t -= dur;
    prev = -1;
  }
  if (alive) alive = fire(prev, t);
  if (!alive) return;  // destroyed, stopped or replaced by an event
  playing.prevTime = t;
  playing.time = t;
  // Cleared after the events, so an action at the very end still sees the clip as playing.
  if (ended) isPlaying = false;
}

}  // namespace engine
