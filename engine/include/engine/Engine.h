// The engine: its services, the scene tree roots and the frame loop.
//
// Frame order (Engine::Frame), kept true to engine/src/Engine.cpp:
//   1. main-thread queue        work posted from other threads
//   2. input                    taps hit-tested and dispatched to buttons; back key, typed text, keys
//   3. Start                    of components not yet started whose object is active
//   4. Update                   of started components on active objects, tree order
//   5. routines                 due timed routines resume
//   6. animations               playing clips advance, write tracks, fire events
//   7. deferred destroys        OnDisable/OnDestroy, then the objects are freed
//   8. pending scene load       the old scene goes, the new one is built
//   9. layout                   canvas rectangles and world positions
//  10. rest check               did anything drawn change, is anything left to do
//  (11. draw, by the front end, after Frame returns, only when something drawn changed)
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Ads.h"
#include "engine/Animation.h"
#include "engine/Audio.h"
#include "engine/Files.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Routine.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/Services.h"
#include "engine/Widgets.h"

namespace engine {

// A template is a builder that fills a fresh root object (named `name`) with
// components and children. Instantiate runs it and adds the copy as the last
// child of a container.
struct Template {
  std::string name;
  std::function<void(Object& root)> build;
  explicit operator bool() const { return static_cast<bool>(build); }
};

struct EngineConfig {
  std::filesystem::path dataDir;
  std::filesystem::path resourceRoot;
  uint64_t seed = 0x5eed;
};

class Engine {
 public:
  explicit Engine(EngineConfig config);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Log log;
  Time time;
  Random random;
  Files files;
  Resources resources;
  Input input;
  Browser browser{log};
  MainThreadQueue mainThread;
  AudioOut audio;
  Ads ads{mainThread};
  SceneManager scenes;

  // The screen's shape and safe area. A platform sets them at start and on
  // every resize or rotation; each `ScreenLayout` lays its scene out again at
  // once, and the roots take the new canvas size. Insets are canvas units.
  const Screen& GetScreen() const { return screen; }
  void SetScreenSize(float width, float height);
  void SetSafeArea(Insets insets);
  void RegisterScreenLayout(ScreenLayout& layout);

  // The root of the open scene (the canvas, 1080 x 1920 until a platform
  // sets the screen) and the root of objects kept across scenes, drawn above it.
  Object* SceneRoot() const { return sceneRoot.get(); }
  Object* KeptRoot() const { return keptRoot.get(); }

  // Creates an empty object as the last child of `parent` (the scene root when null).
  Object* CreateObject(std::string name, Object* parent = nullptr, RectTransform rect = {});
  // Builds a copy of the template as the last child of `parent` (the scene
  // root when null). Its components wake once the whole copy is built.
  Object* Instantiate(const Template& tmpl, Object* parent);
  // Detaches the object at once and frees it at the end of the frame.
  void Destroy(Object* object);
  void DestroyChildren(Object* parent);
  // The first active object with this name, in the scene and then among the kept objects.
  Object* Find(std::string_view name) const;

  // Runs one frame of `dt` seconds (see the frame order above). `rest` is
  // game time that passed at rest before it (a window's sleep): the clock
  // moves by it first, so routines and timers keep the wall clock, while
  // motion and clips advance by `dt` alone.
  void Frame(float dt, double rest = 0);

  // Lays out the tree now if anything changed since the last pass.
  void EnsureLayout();
  void MarkLayoutDirty() { layoutDirty = true; }

  // The object whose button a tap at this canvas point reaches, or null.
  Object* HitTest(Vec2 canvasPoint);
  // The topmost object that takes taps at this point (a button, or an image
  // that blocks them), before the tap looks for a button: what a press lands on.
  Object* TopTarget(Vec2 canvasPoint);
  // Dispatches a tap at once (outside the frame order); true when a button got it.
  bool DispatchTap(Vec2 canvasPoint);

  // Visits every active object in draw order (parents before children, later
  // siblings after earlier ones): the scene, then the kept objects.
  void VisitDrawOrder(const std::function<void(Object&)>& visit);

  // Rest detection, for a front end that draws only when something changed
  // and sleeps while nothing can.
  //
  // True when the last Frame left something drawn different from the frame
  // before: an object shown, hidden, added, removed, moved, resized or scaled;
  // a text, font, colour, picture or slider changed. True after the first frame.
  bool DrawnChanged() const { return drawnChanged; }
  // True when the next frame would change nothing unless something arrives:
  // the last one changed nothing drawn and handled no tap, back key, posted
  // work, start, routine, clip, destroy or scene load; nothing of the kind
  // is queued; and no waiting routine is due yet.
  bool AtRest() const;
  // Game time at which the earliest waiting routine is due; infinity when none waits.
  double NextWakeTime() const;
  // Keeps the next frame from waiting. For an Update that measures time in
  // frames that may change nothing drawn (a countdown shown in whole seconds,
  // a motion): without it a window at rest would sleep and the time would
  // stop. Holds until the next frame starts.
  void RequestFrame() { frameRequested = true; }

  // Numbers for tests and tools.
  size_t RoutineCount() const { return routines.size(); }
  size_t PendingDestroyCount() const { return pendingDestroy.size(); }
  size_t ObjectCount() const;

 private:
  friend class Object;
  friend class Component;
  friend class SceneManager;
  friend class Animation;

  struct RoutineSlot {
    Routine routine;
    Ref<Component> owner;
    Component* ownerRaw;
    double wakeTime = 0;
    long long suspendedFrame = 0;
    bool running = false;
  };

  // Lifecycle.
  void WakeTree(Object& object);          // Awake/OnEnable for what just became active
  void SleepTree(Object& object);         // OnDisable for what just became inactive
  void QueueStart(Component& c);
  void RunStarts();
  void RunUpdates();
  void RunRoutines();
  void RunAnimations();
  void FreeDestroyed();
  void DoSceneLoad();
  void StartRoutine(Component& owner, Routine routine);
  void StopRoutines(Component& owner);
  void CancelRoutinesOf(Object& object);
  void MarkDestroyed(Object& object);
  void RegisterAnimation(Animation& animation);
  void LayoutTree(Object& object, const Object* parent);
  Object* HitTestTree(Object& object, Vec2 p);
  void CollectUpdates(Object& object);
  // A fingerprint of everything the front end draws, in draw order.
  uint64_t DrawnFingerprint();
  void CheckRest(long long workBefore);

  std::shared_ptr<Object> NewRoot(const std::string& name);
  void SizeRoot(Object& root) const;
  void ApplyScreen();

  Screen screen;
  std::vector<Ref<ScreenLayout>> screenLayouts;

  std::shared_ptr<Object> sceneRoot;
  std::shared_ptr<Object> keptRoot;
  std::vector<Ref<Component>> startQueue;
  std::vector<std::unique_ptr<RoutineSlot>> routines;
  std::vector<Ref<Animation>> animations;
  std::vector<std::shared_ptr<Object>> pendingDestroy;
  std::vector<Ref<Component>> updateScratch;
  bool layoutDirty = true;
  bool inFrame = false;
  // Rest detection: a count of the work a frame did (taps, starts, routine
  // resumes, clip steps, destroys, loads), the last fingerprint and the verdicts.
  long long workDone = 0;
  uint64_t lastFingerprint = 0;
  bool haveFingerprint = false;
  bool drawnChanged = true;
  bool lastFrameWorked = true;
  bool frameRequested = false;
};

}  // namespace engine
