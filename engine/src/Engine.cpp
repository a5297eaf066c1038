// The engine: lifecycle, the frame loop, routines, destroys, scene loads, layout and hit-testing.
//
// Frame order, as run by Engine::Frame (keep this list and the code in step):
//   1. main-thread queue
//   2. input: taps hit-tested and dispatched; the back key's frame flag, typed text, keys, pointer and wheel
//   3. Start of components not yet started whose object is active
//   4. Update of started components on active objects, in tree order
//   5. routines that are due
//   6. animations and their events
//   7. deferred destroys (OnDisable, OnDestroy, free)
//   8. pending scene load
//   9. layout
//  10. rest check (engine/src/Rest.cpp)
#include "engine/Engine.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Bound on cascades (Start adding components that start, OnDestroy destroying
// more objects) so a bad scene cannot hang a frame.
constexpr int kMaxCascade = 64;
// Slack for rounding in the summed clock: a routine due at 1.0 also runs when the clock reads
// 0.9999999995.
constexpr double kTimeEpsilon = 1e-9;
}  // namespace

Engine::Engine(EngineConfig config)
    : random(config.seed),
      files(config.dataDir, log),
      resources(config.resourceRoot, log),
      scenes(*this) {
  sceneRoot = NewRoot("Scene");
  keptRoot = NewRoot("Kept");
}

// Routines go first, while the objects they may use still exist. Destroying the children of both
// roots then runs their OnDisable and OnDestroy, and the second sweep drops routines that those
// callbacks started.
Engine::~Engine() {
  for (auto& slot : routines) slot->routine.Reset();
  routines.clear();
  for (auto* root : {sceneRoot.get(), keptRoot.get()}) {
    // Walks backwards because Destroy takes the child out of this list.
    for (size_t i = root->children.size(); i-- > 0;) Destroy(root->children[i].get());
  }
  FreeDestroyed();
  for (auto& slot : routines) slot->routine.Reset();
  routines.clear();
}

std::shared_ptr<Object> Engine::NewRoot(const std::string& name) {
  auto root = std::make_shared<Object>(*this, name);
  root->isRoot = true;
  root->rect = RectTransform::Fill();
  SizeRoot(*root);
  return root;
}

// LayoutTree runs on children of the roots, not on the roots themselves, so their placement is
// written here and must be renewed when the canvas changes.
void Engine::SizeRoot(Object& root) const {
  const Vec2 size = screen.CanvasSize();
  root.canvasRect = {0, 0, size.x, size.y};
  root.frameSize = size;
  root.pivotCanvas = size * 0.5f;
}

// ---- the screen ----

void Engine::SetScreenSize(float width, float height) {
  const Vec2 canvas = Screen::CanvasFor(width, height);
  // An unchanged canvas returns early, so the layout callbacks run only for a real change.
  if (canvas == screen.canvas) return;
  screen.canvas = canvas;
  screen.layout = Screen::LayoutFor(canvas);
  ApplyScreen();
}

void Engine::SetSafeArea(Insets insets) {
  // NaN fails both comparisons, so it becomes 0 just like negative or huge values.
  auto clean = [](float v) { return v > 0 && v < 1e6f ? v : 0.0f; };
  insets = {clean(insets.top), clean(insets.right), clean(insets.bottom), clean(insets.left)};
  if (insets == screen.insets) return;
  screen.insets = insets;
  ApplyScreen();
}

void Engine::RegisterScreenLayout(ScreenLayout& layout) {
  std::erase_if(screenLayouts, [](const Ref<ScreenLayout>& r) { return !r; });
  screenLayouts.emplace_back(&layout);
}

void Engine::ApplyScreen() {
  ++screen.version;
  SizeRoot(*sceneRoot);
  SizeRoot(*keptRoot);
  std::erase_if(screenLayouts, [](const Ref<ScreenLayout>& r) { return !r; });
  // A layout may build or destroy objects; walk a copy.
  const std::vector<Ref<ScreenLayout>> batch = screenLayouts;
  for (const auto& ref : batch) {
    if (ScreenLayout* l = ref.Get(); l && l->apply) l->apply(*l->GameObject(), screen);
  }
  layoutDirty = true;
  // Then the components that lay parts out themselves, on the placed scene;
  // a snapshot, since one may build or destroy objects.
  std::vector<Ref<Component>> told;
  std::function<void(Object&)> collect = [&](Object& o) {
    if (!o.activeSelf || o.destroyed) return;
    for (auto& c : o.components) {
      if (c->awoken && c->enabledCalled) told.emplace_back(c.get());
    }
    for (auto& child : o.children) collect(*child);
  };
  collect(*sceneRoot);
  collect(*keptRoot);
  for (const auto& ref : told) {
    if (Component* c = ref.Get(); c && c->object->ActiveInHierarchy()) c->OnScreenChange(screen);
  }
}

// A null or destroyed parent falls back to the scene root. The tree owns the object; the returned
// pointer is only borrowed.
Object* Engine::CreateObject(std::string name, Object* parent, RectTransform rect) {
  if (!parent) parent = sceneRoot.get();
  if (parent->destroyed) {
    log.Error("Engine: cannot create '" + name + "' under the destroyed object '" + parent->name + "'");
    parent = sceneRoot.get();
  }
  auto obj = std::make_shared<Object>(*this, std::move(name));
  obj->rect = rect;
  Object* raw = obj.get();
  raw->AttachTo(parent, std::move(obj));
  if (raw->ActiveInHierarchy()) WakeTree(*raw);
  return raw;
}

Object* Engine::Instantiate(const Template& tmpl, Object* parent) {
  if (!parent) parent = sceneRoot.get();
  if (!tmpl.build) {
    log.Error("Engine: Instantiate of an empty template '" + tmpl.name + "'");
    return nullptr;
  }
  // Built detached, so that no component wakes before the copy is complete.
  auto obj = std::make_shared<Object>(*this, tmpl.name);
  Object* raw = obj.get();
  tmpl.build(*raw);
  // Checked after the build, because the builder itself may have destroyed the parent.
  if (parent->destroyed) {
    log.Error("Engine: Instantiate of '" + tmpl.name + "' under the destroyed object '" + parent->name + "'");
    parent = sceneRoot.get();
  }
  raw->AttachTo(parent, std::move(obj));
  if (raw->ActiveInHierarchy()) WakeTree(*raw);
  return raw;
}

void Engine::MarkDestroyed(Object& object) {
  object.destroyed = true;
  for (auto& c : object.children) MarkDestroyed(*c);
}

// Works in two steps: the subtree is marked and detached now, while OnDisable, OnDestroy and the
// release wait for FreeDestroyed. A component can therefore destroy its own object and finish the
// running method.
void Engine::Destroy(Object* object) {
  if (!object) {
    log.Error("Engine: Destroy of a null object");
    return;
  }
  if (object->destroyed) {
    log.Error("Engine: Destroy of '" + object->name + "', which is already destroyed");
    return;
  }
  if (object->isRoot) {
    log.Error("Engine: Destroy of the root '" + object->name + "' refused");
    return;
  }
  MarkDestroyed(*object);
  pendingDestroy.push_back(object->DetachFromParent());
}

Object* Engine::Find(std::string_view name) const {
  if (Object* o = sceneRoot->Find(name)) return o;
  return keptRoot->Find(name);
}

void Engine::DestroyChildren(Object* parent) {
  if (!parent) return;
  while (!parent->children.empty()) Destroy(parent->children.back().get());
}

// Counts the two roots as well, so an empty engine gives 2. Objects waiting to be freed are
// already detached and not counted.
size_t Engine::ObjectCount() const {
  size_t n = 0;
  std::function<void(const Object&)> count = [&](const Object& o) {
    ++n;
    for (auto& c : o.children) count(*c);
  };
  count(*sceneRoot);
  count(*keptRoot);
  return n;
}

// ---- lifecycle ----

void Engine::WakeTree(Object& object) {
  for (size_t i = 0; i < object.components.size(); ++i) {
    if (!object.ActiveInHierarchy()) return;
    Component* c = object.components[i].get();
    if (!c->awoken) {
      // Set before the call, so that a nested WakeTree started from Awake does not run it twice.
      c->awoken = true;
      c->Awake();
      // If Awake switched the object off, OnEnable waits for the next activation.
      if (!object.ActiveInHierarchy()) return;
    }
    if (!c->enabledCalled) {
      c->enabledCalled = true;
      c->OnEnable();
    }
    QueueStart(*c);
  }
  // Children may be added or removed by the calls above; walk a snapshot.
  auto kids = object.children;
  for (auto& child : kids) {
    // The snapshot keeps removed children alive; the parent test skips those moved elsewhere
    // meanwhile.
    if (child->parent != &object || !child->activeSelf) continue;
    WakeTree(*child);
  }
}

void Engine::SleepTree(Object& object) {
  for (size_t i = 0; i < object.components.size(); ++i) {
    Component* c = object.components[i].get();
    // OnDisable pairs with an earlier OnEnable, so components that were not enabled are passed
    // over.
    if (c->enabledCalled) {
      c->enabledCalled = false;
      c->OnDisable();
    }
  }
  auto kids = object.children;
  for (auto& child : kids) {
    if (child->parent != &object || !child->activeSelf) continue;
    SleepTree(*child);
  }
}

// The two flags keep a component in the queue at most once and out of it after its Start.
void Engine::QueueStart(Component& c) {
  if (c.started || c.queuedForStart) return;
  c.queuedForStart = true;
  startQueue.emplace_back(&c);
}

void Engine::RunStarts() {
  for (int pass = 0; pass < kMaxCascade && !startQueue.empty(); ++pass) {
    std::vector<Ref<Component>> queue;
    // The swap lets Start queue further components without growing the vector being walked; they
    // get their turn in the next pass of the same frame.
    queue.swap(startQueue);
    std::vector<Ref<Component>> waiting;
    bool any = false;
    for (auto& ref : queue) {
      Component* c = ref.Get();
      if (!c || c->started) continue;
      // Inactive components stay queued with their flag set and start in a later frame, once
      // active.
      if (!c->object->ActiveInHierarchy()) {
        waiting.push_back(ref);
        continue;
      }
      c->started = true;
      c->queuedForStart = false;
      ++workDone;
      c->Start();
      any = true;
    }
    // Waiting ones keep their place ahead of components queued during this pass.
    waiting.insert(waiting.end(), startQueue.begin(), startQueue.end());
    startQueue.swap(waiting);
    // Only waiting components are left, so another pass would change nothing.
    if (!any) break;
  }
}

void Engine::CollectUpdates(Object& object) {
  for (auto& c : object.components) {
    if (c->started) updateScratch.emplace_back(c.get());
  }
  for (auto& child : object.children) {
    if (child->activeSelf) CollectUpdates(*child);
  }
}

// The list is fixed before the first Update, so objects created meanwhile are not visited this
// frame. Each entry is checked again, as an earlier Update may have destroyed or deactivated it.
void Engine::RunUpdates() {
  updateScratch.clear();
  CollectUpdates(*sceneRoot);
  CollectUpdates(*keptRoot);
  for (auto& ref : updateScratch) {
    Component* c = ref.Get();
    if (c && c->object->ActiveInHierarchy()) c->Update();
  }
  updateScratch.clear();
}

// ---- routines ----

void Engine::StartRoutine(Component& owner, Routine routine) {
  if (!routine.Valid()) return;
  if (owner.object->destroyed) {
    log.Error("Engine: routine started on the destroyed object '" + owner.object->name + "' ignored");
    return;
  }
  auto slot = std::make_unique<RoutineSlot>();
  slot->routine = std::move(routine);
  slot->owner = &owner;
  slot->ownerRaw = &owner;
  // The slot lives on the heap, so this pointer stays good when the routine starts others and
  // `routines` grows. `running` keeps the sweeps from freeing it in the middle of a resume.
  RoutineSlot* raw = slot.get();
  routines.push_back(std::move(slot));
  raw->running = true;
  raw->routine.Resume();
  raw->running = false;
  if (raw->routine.Failed()) log.Error("Engine: a routine of '" + owner.object->name + "' failed with an exception");
  raw->wakeTime = time.time + raw->routine.WaitSeconds();
  // Keeps RunRoutines from resuming it again in this same frame, even after a zero wait.
  raw->suspendedFrame = time.frameCount;
}

void Engine::StopRoutines(Component& owner) {
  for (auto& slot : routines) {
    // Only the owner is cleared, which lets a routine stop itself without freeing its own frame.
    if (slot->ownerRaw == &owner) slot->owner = nullptr;  // swept when not running
  }
}

void Engine::RunRoutines() {
  // Routines added during the loop had their first run in StartRoutine, so they are left for the
  // next frame.
  const size_t count = routines.size();
  for (size_t i = 0; i < count; ++i) {
    RoutineSlot* slot = routines[i].get();
    if (slot->routine.Done() || !slot->owner) continue;
    if (slot->suspendedFrame >= time.frameCount) continue;
    // With frames of 0.4 s, a routine started at 0 that waits 0.5 s twice resumes at 0.8; its next
    // due time is 1.0, not 1.3, so it resumes at 1.2.
    if (time.time + kTimeEpsilon < slot->wakeTime) continue;
    ++workDone;
    slot->running = true;
    slot->routine.Resume();
    slot->running = false;
    if (slot->routine.Failed()) log.Error("Engine: a routine failed with an exception");
    // The next wait counts from the due time just reached, not from this
    // frame's time, so a routine of n waits of s seconds ends n * s after its
    // start whatever the frame rate, instead of drifting a frame per step.
    slot->wakeTime = slot->wakeTime + slot->routine.WaitSeconds();
    slot->suspendedFrame = time.frameCount;
  }
  // Finished routines and those whose owner is gone or stopped them are dropped here.
  std::erase_if(routines, [](const std::unique_ptr<RoutineSlot>& s) {
    return !s->running && (s->routine.Done() || !s->owner);
  });
}

// ---- animations ----

void Engine::RegisterAnimation(Animation& animation) {
  if (animation.registered) return;
  animation.registered = true;
  animations.emplace_back(&animation);
}

void Engine::RunAnimations() {
  std::vector<Ref<Animation>> batch;
  batch.swap(animations);
  for (auto& ref : batch) {
    // All flags are cleared before any Step, so that a Play from an event can register in the new
    // list.
    if (Animation* a = ref.Get()) a->registered = false;
  }
  for (auto& ref : batch) {
    Animation* a = ref.Get();
    if (!a || !a->isPlaying) continue;
    // Animations on inactive objects stay registered but get no step, so they go on later from the
    // same time.
    if (a->object->ActiveInHierarchy()) {
      ++workDone;
      a->Step(time.deltaTime);
    }
    // Looked up again because an event may have destroyed the component. Finished clips are not
    // registered again and drop out.
    a = ref.Get();
    if (a && a->isPlaying) RegisterAnimation(*a);
  }
}

// ---- destroys and scenes ----

void Engine::FreeDestroyed() {
  for (int pass = 0; pass < kMaxCascade && !pendingDestroy.empty(); ++pass) {
    std::vector<std::shared_ptr<Object>> batch;
    batch.swap(pendingDestroy);
    // Finishes an object before its children, with OnDisable on all its components before the
    // first OnDestroy. Components that were never awoken get no OnDestroy.
    std::function<void(Object&)> finish = [&](Object& o) {
      for (auto& c : o.components) {
        if (c->enabledCalled) {
          c->enabledCalled = false;
          c->OnDisable();
        }
      }
      for (auto& c : o.components) {
        if (c->awoken) c->OnDestroy();
      }
      auto kids = o.children;
      for (auto& k : kids) finish(*k);
    };
    for (auto& obj : batch) finish(*obj);
    // Routines whose owners go now must not outlive them.
    std::erase_if(routines, [](const std::unique_ptr<RoutineSlot>& s) { return !s->running && !s->owner; });
    // Released only after the callbacks of the whole batch. Objects destroyed by those callbacks
    // wait in `pendingDestroy` for the next pass.
    batch.clear();
  }
  if (!pendingDestroy.empty()) {
    log.Error("Engine: destroys kept cascading; the rest are freed next frame");
  }
}

void Engine::DoSceneLoad() {
  if (scenes.pendingIndex < 0) return;
  int index = scenes.pendingIndex;
  // Cleared up front, so that a LoadScene called by a callback or the builder below stands as a
  // new request.
  scenes.pendingIndex = -1;
  auto it = scenes.scenes.find(index);
  if (it == scenes.scenes.end()) return;

  // The old scene goes first, whole.
  auto old = sceneRoot;
  for (size_t i = old->children.size(); i-- > 0;) Destroy(old->children[i].get());
  FreeDestroyed();
  // Only the old scene's entries go: kept objects still wait for their starts,
  // and their playing clips stay registered once (a second entry would step
  // them twice a frame).
  std::erase_if(startQueue, [](const Ref<Component>& r) { return !r; });
  std::erase_if(animations, [](const Ref<Animation>& r) { return !r; });

  // The new one is built detached, then woken whole, so every component sees
  // its fields set by the builder before Awake.
  auto fresh = NewRoot("Scene");
  fresh->isRoot = false;  // not live while it is built
  // Code that still passes the old root as a parent is sent to the current scene root by
  // CreateObject.
  old->destroyed = true;
  // Set before the builder runs, so objects it creates without a parent land in the new scene.
  sceneRoot = fresh;
  it->second.builder(*fresh);
  fresh->isRoot = true;
  // The builder still sees the old index; Awake sees the new one.
  scenes.activeIndex = index;
  ++scenes.loadCount;
  layoutDirty = true;
  WakeTree(*fresh);
}

void SceneManager::Register(int buildIndex, std::string name, SceneBuilder builder) {
  scenes[buildIndex] = Entry{std::move(name), std::move(builder)};
}

// Only records the request, which DoSceneLoad carries out late in the frame. The last valid call
// wins, and an unknown index leaves an earlier request in place.
void SceneManager::LoadScene(int buildIndex) {
  if (!IsRegistered(buildIndex)) {
    engine.log.Error("SceneManager: no scene with build index " + std::to_string(buildIndex));
    return;
  }
  pendingIndex = buildIndex;
}

std::string SceneManager::ActiveSceneName() const {
  auto it = scenes.find(activeIndex);
  return it == scenes.end() ? std::string() : it->second.name;
}

// Moves the object with its subtree under the kept root, which scene loads do not clear.
void SceneManager::KeepAcrossScenes(Object* object) {
  if (!object || object->IsDestroyed()) {
    engine.log.Error("SceneManager: KeepAcrossScenes of a missing object");
    return;
  }
  if (object->parent == engine.keptRoot.get()) return;
  object->SetParent(engine.keptRoot.get());
}

// ---- the frame ----

void Engine::Frame(float dt, double rest) {
  if (inFrame) {
    log.Error("Engine: Frame called from inside a frame");
    return;
  }
  inFrame = true;
  const long long workBefore = workDone;
  frameRequested = false;
  time.frameCount += 1;
  time.deltaTime = dt;
  time.time += std::max(0.0, rest) + dt;

  if (mainThread.PendingCount() > 0) ++workDone;
  mainThread.RunPending(log);

  input.backDown = input.backPending && !(input.backKeyTaker && input.backKeyTaker());
  input.backPending = false;
  input.typed.clear();
  input.typed.swap(input.pendingText);
  input.keys.clear();
  input.keys.swap(input.pendingKeys);
  input.pointer.clear();
  input.pointer.swap(input.pendingPointer);
  input.wheel.clear();
  input.wheel.swap(input.pendingWheel);
  std::vector<Vec2> taps;
  taps.swap(input.pendingTaps);
  if (input.backDown || !taps.empty() || !input.typed.empty() || !input.keys.empty() || !input.pointer.empty() ||
      !input.wheel.empty()) {
    ++workDone;
  }
  for (Vec2 p : taps) DispatchTap(p);

  RunStarts();
  RunUpdates();
  RunRoutines();
  RunAnimations();
  if (!pendingDestroy.empty() || scenes.pendingIndex >= 0) ++workDone;
  FreeDestroyed();
  DoSceneLoad();
  EnsureLayout();
  CheckRest(workBefore);
  inFrame = false;
}

// ---- layout ----

void Engine::EnsureLayout() {
  if (!layoutDirty) return;
  layoutDirty = false;
  for (auto* root : {sceneRoot.get(), keptRoot.get()}) {
    for (auto& c : root->children) LayoutTree(*c, root);
  }
  // Layout writes placement fields of grid children directly and never dirties itself.
  layoutDirty = false;
}

void Engine::LayoutTree(Object& o, const Object* parent) {
  const RectTransform& r = o.rect;
  Vec2 ps = parent->frameSize;
  float ax0 = r.anchorMin.x * ps.x, ax1 = r.anchorMax.x * ps.x;
  float ay0 = r.anchorMin.y * ps.y, ay1 = r.anchorMax.y * ps.y;
  Vec2 size{ax1 - ax0 + r.sizeDelta.x, ay1 - ay0 + r.sizeDelta.y};
  Vec2 anchorRef{ax0 + (ax1 - ax0) * r.pivot.x, ay0 + (ay1 - ay0) * r.pivot.y};
  Vec2 pivotLocal = anchorRef + r.anchoredPosition + o.animOffset;

  o.lossyScale = parent->lossyScale * Vec2{r.localScale.x, r.localScale.y};
  o.pivotCanvas = parent->frameOrigin + pivotLocal * parent->lossyScale;
  o.frameSize = size;
  o.frameOrigin = o.pivotCanvas - size * r.pivot * o.lossyScale;
  Vec2 drawn = size * o.lossyScale;
  engine::Rect cr{o.frameOrigin.x, o.frameOrigin.y, drawn.x, drawn.y};
  if (cr.w < 0) {
    cr.x += cr.w;
    cr.w = -cr.w;
  }
  if (cr.h < 0) {
    cr.y += cr.h;
    cr.h = -cr.h;
  }
  o.canvasRect = cr;

  if (auto* grid = o.GetComponent<GridLayout>()) {
    grid->applied = grid->Fields();
    int active = 0;
    for (auto& c : o.children) active += c->activeSelf ? 1 : 0;
    if (active > 0) {
      int cols = std::clamp(grid->constraintCount, 1, active);
      const Vec2 block = grid->BlockSize(active);
      const float blockW = block.x, blockH = block.y;
      float startX = (size.x - blockW) / 2;
      float startY = grid->centerVertically ? (size.y - blockH) / 2 : grid->paddingTop;
      int k = 0;
      for (auto& c : o.children) {
        if (!c->activeSelf) continue;
        int row = k / cols, col = k % cols;
        ++k;
        RectTransform& cr2 = c->rect;
        cr2.anchorMin = cr2.anchorMax = {0, 0};
        cr2.sizeDelta = grid->cellSize;
        cr2.anchoredPosition = {startX + col * (grid->cellSize.x + grid->spacing.x) + grid->cellSize.x * cr2.pivot.x,
                                startY + row * (grid->cellSize.y + grid->spacing.y) + grid->cellSize.y * cr2.pivot.y};
      }
    }
  }
  if (auto* slider = o.GetComponent<Slider>()) {
    if (Object* fill = slider->fillRect.Get()) {
      fill->rect.anchorMin = {0, 0};
      fill->rect.anchorMax = {slider->Fraction(), 1};
      fill->rect.sizeDelta = {0, 0};
      fill->rect.anchoredPosition = {0, 0};
    }
  }
  for (auto& c : o.children) LayoutTree(*c, &o);
}

// ---- hit-testing and drawing order ----

Object* Engine::HitTestTree(Object& o, Vec2 p) {
  if (!o.activeSelf) return nullptr;
  // Goes against the drawing order, last child first and children before their parent, so the
  // topmost target wins. A child reaching outside its parent can still be hit.
  for (size_t i = o.children.size(); i-- > 0;) {
    if (Object* hit = HitTestTree(*o.children[i], p)) return hit;
  }
  if (o.isRoot) return nullptr;
  auto* img = o.GetComponent<Image>();
  // A button takes taps even without an image.
  bool takesTaps = (img && img->raycastTarget) || o.GetComponent<Button>();
  if (!takesTaps) return nullptr;
  const engine::Rect& r = o.canvasRect;
  if (r.w <= 0 || r.h <= 0 || !r.Contains(p)) return nullptr;
  return &o;
}

Object* Engine::TopTarget(Vec2 p) {
  EnsureLayout();
  Object* hit = HitTestTree(*keptRoot, p);
  return hit ? hit : HitTestTree(*sceneRoot, p);
}

Object* Engine::HitTest(Vec2 p) {
  Object* hit = TopTarget(p);
  // The topmost tap target passes the tap to the nearest button on it or above it.
  for (Object* o = hit; o && !o->isRoot; o = o->parent) {
    if (auto* b = o->GetComponent<Button>()) return b->interactable ? o : nullptr;
  }
  return nullptr;
}

bool Engine::DispatchTap(Vec2 p) {
  Object* target = HitTest(p);
  if (!target) return false;
  if (auto* b = target->GetComponent<Button>()) b->Click();
  return true;
}

// Parents come before their children and earlier siblings before later ones, so what is visited
// last is drawn on top.
void Engine::VisitDrawOrder(const std::function<void(Object&)>& visit) {
  EnsureLayout();
  std::function<void(Object&)> walk = [&](Object& o) {
    if (!o.activeSelf) return;
    if (!o.isRoot) visit(o);
    for (size_t i = 0; i < o.children.size(); ++i) walk(*o.children[i]);
  };
  walk(*sceneRoot);
  walk(*keptRoot);
}

}  // namespace engine
