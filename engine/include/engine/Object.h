// Objects of the scene tree, the components attached to them, and weak handles.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace engine {

class Engine;
class Object;
class Component;
class Routine;
class Screen;

// Placement of an object inside its parent's rectangle, in canvas units with y
// down. The anchors pick a reference area of the parent (0..1 on each axis);
// the object's size is that area plus `sizeDelta`, and its pivot sits at the
// anchor point plus `anchoredPosition`. Scale applies around the pivot, to the
// object and everything under it.
struct RectTransform {
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};
  Vec2 pivot{0.5f, 0.5f};
  Vec3 localScale{1, 1, 1};

  // Stretch over the whole parent.
  static constexpr RectTransform Fill() {
    RectTransform r;
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    r.sizeDelta = {0, 0};
    return r;
  }
  // A fixed size at a point of the parent given by `anchor` (0..1), offset by `pos`.
  static constexpr RectTransform At(Vec2 anchor, Vec2 pos, Vec2 size) {
    RectTransform r;
    r.anchorMin = anchor;
    r.anchorMax = anchor;
    r.anchoredPosition = pos;
    r.sizeDelta = size;
    return r;
  }
};

// A weak handle: reads as null once its target has been destroyed (from the
// moment of Destroy, not only once it is freed).
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target);  // defined below, once Object is complete

  T* Get() const;
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& other) const { return Get() == other.Get(); }

 private:
  std::weak_ptr<Object> owner;
  T* ptr = nullptr;
};

class Component {
 public:
  virtual ~Component() = default;
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  Object* GameObject() const { return object; }
  Engine& GetEngine() const;
  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren() const;

  // Starts a timed routine owned by this component: it runs at once up to its
  // first wait and ends when this component's object is destroyed.
  void StartRoutine(Routine routine);
  void StopAllRoutines();

  bool IsStarted() const { return started; }

  // A field the scene builder sets, by name, and whether it was set.
  struct Wiring {
    const char* field;
    bool wired;
  };
  // Logs an error naming each field the scene never wired ("MainLogic on
  // 'PlayController': the scene never wired 'RatePanel'"), so a builder that
  // forgot one fails loudly as the component starts instead of leaving it to
  // do nothing. True when every field is wired.
  bool ExpectWired(std::string_view component, std::initializer_list<Wiring> fields) const;

 protected:
  // Lifecycle, called by the engine. See docs/architecture.md.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnDestroy() {}
  // The screen changed shape or safe area (a resize, a rotation): called at
  // once, after every ScreenLayout has placed its scene, on each awake
  // component of an active object. A component that places objects itself
  // (a motion toward a point, a panel it sized) lays them out again here.
  virtual void OnScreenChange(const Screen& screen) { (void)screen; }

 private:
  friend class Object;
  friend class Engine;
  Object* object = nullptr;
  bool awoken = false;
  bool enabledCalled = false;
  bool started = false;
  bool queuedForStart = false;
};

// One entry of Component::ExpectWired: the field's name as written, and whether it is set.
#define ENGINE_WIRED(field) ::engine::Component::Wiring{#field, static_cast<bool>(field)}

class Object : public std::enable_shared_from_this<Object> {
 public:
  Object(Engine& engine, std::string name);
  ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::string& Name() const { return name; }
  void SetName(std::string n) { name = std::move(n); }
  Engine& GetEngine() const { return *engine; }

  // Tree.
  Object* Parent() const { return parent; }
  size_t ChildCount() const { return children.size(); }
  Object* GetChild(size_t i) const { return i < children.size() ? children[i].get() : nullptr; }
  int GetSiblingIndex() const;
  // Moves this object to position `index` among its siblings (clamped), shifting the others.
  void SetSiblingIndex(int index);
  void SetAsLastSibling() { SetSiblingIndex(static_cast<int>(siblingsCount()) - 1); }
  // Moves this object under `newParent` as its last child, keeping its local placement.
  void SetParent(Object* newParent);
  // Creates an empty child as the last child.
  Object* AddChild(std::string childName, RectTransform rect = {});

  // The first active descendant (depth first, children in order) with this name.
  Object* Find(std::string_view childName) const;
  // A path of names separated by '/', each optionally `Name[k]` for the k-th
  // child with that name; inactive objects are found too.
  Object* FindPath(std::string_view path) const;
  // Path of names from the root of its tree, e.g. "Canvas/Pool/Tile[2]".
  std::string PathFromRoot() const;

  // Active flags.
  bool ActiveSelf() const { return activeSelf; }
  bool ActiveInHierarchy() const;
  void SetActive(bool active);

  // Placement. The non-const accessor marks the layout dirty.
  RectTransform& Rect();
  const RectTransform& Rect() const { return rect; }
  Vec3 LocalScale() const { return rect.localScale; }
  void SetLocalScale(Vec3 s) { Rect().localScale = s; }
  // Offset added to the laid-out position, written by animation tracks so
  // that a clip never fights a grid.
  Vec2 AnimOffset() const { return animOffset; }
  void SetAnimOffset(Vec2 o);

  // Results of the layout pass (run on demand when something changed).
  engine::Rect CanvasRect() const;       // drawn rectangle, scale included
  Vec2 LossyScale() const;               // product of the scales on the way up
  Vec2 WorldPosition() const;            // the pivot in world units
  void SetWorldPosition(Vec2 world);     // moves the pivot there
  bool ScaledToZero() const { Vec2 s = LossyScale(); return s.x == 0 || s.y == 0; }

  // Components.
  template <class T, class... Args>
  T* AddComponent(Args&&... args);
  template <class T>
  T* GetComponent() const;
  // Self first, then active descendants depth first.
  template <class T>
  T* GetComponentInChildren() const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

  bool IsDestroyed() const { return destroyed; }
  // Live = attached under a scene root of the engine (not detached or destroyed).
  bool IsLive() const;

 private:
  friend class Engine;
  friend class Component;
  friend class SceneManager;
  template <class T>
  friend class Ref;

  size_t siblingsCount() const { return parent ? parent->children.size() : 1; }
  void AttachComponent(std::unique_ptr<Component> c);
  std::shared_ptr<Object> DetachFromParent();
  void AttachTo(Object* newParent, std::shared_ptr<Object> self);

  Engine* engine;
  std::string name;
  Object* parent = nullptr;
  std::vector<std::shared_ptr<Object>> children;
  std::vector<std::unique_ptr<Component>> components;
  bool activeSelf = true;
  bool destroyed = false;
  bool isRoot = false;

  RectTransform rect;
  Vec2 animOffset{0, 0};

  // Layout results.
  engine::Rect canvasRect;
  Vec2 lossyScale{1, 1};
  Vec2 pivotCanvas{0, 0};
  // Maps a point of this object's own (unscaled) frame to the canvas:
  // canvas = origin + local * scale, with local measured from the rect's top-left.
  Vec2 frameOrigin{0, 0};
  Vec2 frameSize{0, 0};
};

// ---- templates ----

template <class T>
Ref<T>::Ref(T* target) : ptr(target) {
  if (!target) return;
  if constexpr (std::is_same_v<T, Object>) {
    owner = target->weak_from_this();
  } else {
    owner = target->GameObject()->weak_from_this();
  }
}

template <class T>
T* Ref<T>::Get() const {
  if (!ptr) return nullptr;
  auto o = owner.lock();
  if (!o || o->destroyed) return nullptr;
  return ptr;
}

template <class T, class... Args>
T* Object::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>);
  auto c = std::make_unique<T>(std::forward<Args>(args)...);
  T* raw = c.get();
  AttachComponent(std::move(c));
  return raw;
}

template <class T>
T* Object::GetComponent() const {
  for (auto& c : components) {
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  }
  return nullptr;
}

template <class T>
T* Object::GetComponentInChildren() const {
  if (auto* t = GetComponent<T>()) return t;
  for (auto& child : children) {
    if (!child->activeSelf) continue;
    if (auto* t = child->GetComponentInChildren<T>()) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> Object::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  for (auto& c : components) {
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  for (auto& child : children) {
    if (!includeInactive && !child->activeSelf) continue;
    auto sub = child->GetComponentsInChildren<T>(includeInactive);
    out.insert(out.end(), sub.begin(), sub.end());
  }
  return out;
}

template <class T>
T* Component::GetComponent() const {
  return object->GetComponent<T>();
}

template <class T>
T* Component::GetComponentInChildren() const {
  return object->GetComponentInChildren<T>();
}

}  // namespace engine
