// The level select's greeting of a finished level.
#include "menus/LevelGreeting.h"

#include "menus/LevelBuild.h"
#include "menus/LevelPrefabComponent.h"
#include "state/Translation.h"

using engine::Object;
using engine::TrackProperty;

namespace {

constexpr const char* kMemoryName = "LevelSelectMemory";

engine::ClipRef MakeClip(const char* name, engine::Track track, float length, bool loop) {
  auto clip = std::make_shared<engine::AnimationClip>();
  clip->name = name;
  clip->length = length;
  clip->loop = loop;
  clip->tracks.push_back(std::move(track));
  return clip;
}

}  // namespace

// The lookup and the creation use the same name under the kept root, so later visits find the
// memory that the first one made.
LevelSelectMemory& LevelSelectMemory::Of(engine::Engine& e) {
  Object* kept = e.KeptRoot();
  if (Object* o = kept->FindPath(kMemoryName)) {
    if (auto* m = o->GetComponent<LevelSelectMemory>()) return *m;
  }
  Object* o = kept->AddChild(kMemoryName);
  return *o->AddComponent<LevelSelectMemory>();
}

void LevelGreeting::Start() { StartRoutine(Greet()); }

// Compares the completed count with the one shown on the last visit. Going from 4 to 5 lands the
// check on cell 4 and starts the pulse on cell 5; a first visit or a jump of several levels only
// records the count.
engine::Routine LevelGreeting::Greet() {
  // After the cells are built (they are made as the scene starts).
  co_await engine::NextFrame{};
  const int L = Translation::languageindex;
  LevelBuild* levels = build.Get();
  if (L < 0 || L >= SaveValue::kLanguages || !levels || !levels->Tlevel) co_return;
  SaveValue saves(GetEngine());
  saves.LoadSave();
  const int completed = saves.progress_ended_levels[static_cast<size_t>(L)];
  LevelSelectMemory& memory = LevelSelectMemory::Of(GetEngine());
  const int before = memory.shownCompleted[static_cast<size_t>(L)];
  // Stored at once, after the old value is read, so the same count is not greeted again on the
  // next visit.
  memory.shownCompleted[static_cast<size_t>(L)] = completed;
  Object* grid = levels->Tlevel;
  auto cellAt = [grid](int k) { return k >= 0 && static_cast<size_t>(k) < grid->ChildCount() ? grid->GetChild(static_cast<size_t>(k)) : nullptr; };
  // The kUnseen test is needed because kUnseen is -1: a first visit with 0 completed levels would
  // otherwise pass as one level more.
  if (before != LevelSelectMemory::kUnseen && completed == before + 1) {
    // Just finished here: its check lands, and the next level starts to pulse.
    if (Object* cell = cellAt(completed - 1)) {
      auto* parts = cell->GetComponent<LevelPrefabComponent>();
      if (Object* check = parts && parts->check ? parts->check->GameObject() : nullptr) {
        auto* anim = check->AddComponent<engine::Animation>();
        // The check stays at scale 0 until 0.2, grows to 1.35 at 0.4 and settles at 1 at 0.55.
        anim->AddClip(MakeClip(kCheckClip, {"", TrackProperty::Scale, {{0, 0}, {0.2f, 0}, {0.4f, 1.35f}, {0.55f, 1}}}, 0, false));
        anim->Play(kCheckClip);
        landed = completed - 1;
      }
    }
    // The completed count is also the index of the level it opens, as levels count from 0.
    memory.pulsing[static_cast<size_t>(L)] = completed;
  } else if (memory.pulsing[static_cast<size_t>(L)] != completed) {
    // Drops a pulse left for a level that is no longer the one in progress. If it still is, the
    // entry stays and the cell pulses again on this visit.
    memory.pulsing[static_cast<size_t>(L)] = LevelSelectMemory::kUnseen;
  }
  const int open = memory.pulsing[static_cast<size_t>(L)];
  // Gives null for kUnseen and, after the last level, for an index past the grid; both end the
  // greeting here.
  Object* cell = cellAt(open);
  if (!cell) co_return;
  auto* anim = cell->GetComponent<engine::Animation>();
  if (!anim) anim = cell->AddComponent<engine::Animation>();
  anim->AddClip(MakeClip(kPulseClip, {"", TrackProperty::Scale, {{0, 1}, {0.5f, 1.07f}, {1.0f, 1}}}, 1.0f, true));
  anim->Play(kPulseClip);
  pulsing = open;
  // The pulse is asked for once: the tap that opens the level ends it for good.
  if (auto* button = cell->GetComponentInChildren<engine::Button>()) {
    // Runs beside the listener LevelBuild put on the same button. The comparison with `open` keeps
    // it from clearing a pulse recorded since for another level.
    button->AddListener([memoryRef = engine::Ref<LevelSelectMemory>(&memory), L, open] {
      LevelSelectMemory* m = memoryRef.Get();
      if (m && m->pulsing[static_cast<size_t>(L)] == open) m->pulsing[static_cast<size_t>(L)] = LevelSelectMemory::kUnseen;
    });
  }
}
