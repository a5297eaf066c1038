// Objects of the scene tree and their components.
#include "engine/Object.h"

#include <algorithm>
#include <charconv>

#include "engine/Engine.h"

namespace engine {

Engine& Component::GetEngine() const { return object->GetEngine(); }

// Goes through the whole list rather than stopping at the first gap, so one call logs an error for
// each missing field.
bool Component::ExpectWired(std::string_view component, std::initializer_list<Wiring> fields) const {
  bool all = true;
  for (const Wiring& f : fields) {
    if (f.wired) continue;
    all = false;
    GetEngine().log.Error(std::string(component) + " on '" + object->Name() + "': the scene never wired '" + f.field + "'");
  }
  return all;
}

void Component::StartRoutine(Routine routine) { object->GetEngine().StartRoutine(*this, std::move(routine)); }

void Component::StopAllRoutines() { object->GetEngine().StopRoutines(*this); }

Object::Object(Engine& e, std::string n) : engine(&e), name(std::move(n)) {}

Object::~Object() = default;

// Gives 0 for an object without a parent as well as for a first child, so 0 alone does not prove
// that there is a parent.
int Object::GetSiblingIndex() const {
  if (!parent) return 0;
  auto& sib = parent->children;
  for (size_t i = 0; i < sib.size(); ++i) {
    if (sib[i].get() == this) return static_cast<int>(i);
  }
  return 0;
}

// The index is the place the object ends up in, clamped to the list. With A, B, C, D, moving A to
// 2 erases it first (B, C, D) and then inserts it, giving B, C, A, D.
void Object::SetSiblingIndex(int index) {
  if (!parent) return;
  auto& sib = parent->children;
  int from = GetSiblingIndex();
  int last = static_cast<int>(sib.size()) - 1;
  int to = std::clamp(index, 0, last);
  if (from == to) return;
  auto self = sib[static_cast<size_t>(from)];
  sib.erase(sib.begin() + from);
  sib.insert(sib.begin() + to, std::move(self));
  engine->MarkLayoutDirty();
}

std::shared_ptr<Object> Object::DetachFromParent() {
  // Taken before the erase, since the parent's list may hold the last other reference. The caller
  // must keep the returned pointer for the object to outlive the call.
  std::shared_ptr<Object> self = shared_from_this();
  if (parent) {
    auto& sib = parent->children;
    sib.erase(std::remove_if(sib.begin(), sib.end(), [this](const std::shared_ptr<Object>& o) { return o.get() == this; }),
              sib.end());
    parent = nullptr;
  }
  engine->MarkLayoutDirty();
  return self;
}

void Object::AttachTo(Object* newParent, std::shared_ptr<Object> self) {
  newParent->children.push_back(std::move(self));
  parent = newParent;
  engine->MarkLayoutDirty();
}

void Object::SetParent(Object* newParent) {
  if (!newParent || newParent == parent || destroyed) return;
  // Walking up from the new parent finds a move that would close a loop, which would leave the
  // upward walks without an end.
  for (Object* o = newParent; o; o = o->parent) {
    if (o == this) {
      engine->log.Error("Object: cannot move '" + name + "' under its own descendant");
      return;
    }
  }
  // Sampled before detaching, because the two states are compared only once the move is complete.
  // A move between two active parents therefore neither sleeps nor wakes the tree.
  bool wasActive = ActiveInHierarchy();
  auto self = DetachFromParent();
  AttachTo(newParent, std::move(self));
  bool nowActive = ActiveInHierarchy();
  if (wasActive && !nowActive) engine->SleepTree(*this);
  if (!wasActive && nowActive) engine->WakeTree(*this);
}

Object* Object::AddChild(std::string childName, RectTransform r) { return engine->CreateObject(std::move(childName), this, r); }

// Depth first: a child's whole subtree is searched before its next sibling. Inactive children are
// skipped with everything below them.
Object* Object::Find(std::string_view childName) const {
  for (auto& c : children) {
    if (!c->activeSelf) continue;
    if (c->name == childName) return c.get();
    if (Object* found = c->Find(childName)) return found;
  }
  return nullptr;
}

// Follows child names from this object, inactive ones included. "row[2]/icon" takes the third
// child named "row", then its first "icon". Empty parts are skipped, so an empty path gives this
// object itself.
Object* Object::FindPath(std::string_view path) const {
  const Object* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty()) continue;
    size_t wanted = 0;
    if (part.back() == ']') {
      size_t open = part.rfind('[');
      if (open == std::string_view::npos) return nullptr;
      std::string_view num = part.substr(open + 1, part.size() - open - 2);
      auto res = std::from_chars(num.data(), num.data() + num.size(), wanted);
      if (res.ec != std::errc() || res.ptr != num.data() + num.size()) return nullptr;
      part = part.substr(0, open);
    }
    const Object* next = nullptr;
    size_t seen = 0;
    for (auto& c : cur->children) {
      // The counter moves only on a name match, so the index counts namesakes and not all
      // siblings.
      if (c->name == part && seen++ == wanted) {
        next = c.get();
        break;
      }
    }
    if (!next) return nullptr;
    cur = next;
  }
  return const_cast<Object*>(cur);
}

// Builds a path that FindPath can follow from the top object, whose own name is left out. An index
// is added only among namesakes: the second of three "row" children becomes "row[1]".
std::string Object::PathFromRoot() const {
  if (!parent || isRoot) return {};
  std::string own = name;
  size_t before = 0, same = 0;
  for (auto& c : parent->children) {
    if (c->name == name) {
      if (c.get() == this) before = same;
      ++same;
    }
  }
  if (same > 1) own += "[" + std::to_string(before) + "]";
  std::string up = parent->PathFromRoot();
  return up.empty() ? own : up + "/" + own;
}

// Each object up to the top must be switched on, and the top must be a root that is not destroyed,
// so a detached tree counts as inactive.
bool Object::ActiveInHierarchy() const {
  const Object* o = this;
  for (; o->parent; o = o->parent) {
    if (!o->activeSelf) return false;
  }
  return o->activeSelf && o->isRoot && !o->destroyed;
}

bool Object::IsLive() const {
  const Object* o = this;
  while (o->parent) o = o->parent;
  return o->isRoot && !o->destroyed;
}

void Object::SetActive(bool active) {
  if (activeSelf == active || destroyed) return;
  bool was = ActiveInHierarchy();
  activeSelf = active;
  bool now = ActiveInHierarchy();
  engine->MarkLayoutDirty();
  if (!was && now) engine->WakeTree(*this);
  if (was && !now) engine->SleepTree(*this);
}

// The layout is marked dirty before the caller writes. A reference kept past the next layout can
// change the rectangle without another layout being asked for.
RectTransform& Object::Rect() {
  engine->MarkLayoutDirty();
  return rect;
}

void Object::SetAnimOffset(Vec2 o) {
  if (animOffset == o) return;
  animOffset = o;
  engine->MarkLayoutDirty();
}

engine::Rect Object::CanvasRect() const {
  engine->EnsureLayout();
  return canvasRect;
}

Vec2 Object::LossyScale() const {
  engine->EnsureLayout();
  return lossyScale;
}

Vec2 Object::WorldPosition() const {
  engine->EnsureLayout();
  return CanvasToWorld(pivotCanvas, engine->GetScreen().CanvasSize());
}

void Object::SetWorldPosition(Vec2 world) {
  engine->EnsureLayout();
  Vec2 target = WorldToCanvas(world, engine->GetScreen().CanvasSize());
  Vec2 delta = target - pivotCanvas;
  Vec2 ps = parent ? parent->lossyScale : Vec2{1, 1};
  // Under a parent scaled to zero no local position reaches the target.
  if (ps.x == 0 || ps.y == 0) return;
  // The offset is in canvas units, so the parent's scale is divided out: 30 units under a scale of
  // 2 move the anchor by 15.
  rect.anchoredPosition = rect.anchoredPosition + Vec2{delta.x / ps.x, delta.y / ps.y};
  engine->MarkLayoutDirty();
}

void Object::AttachComponent(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->object = this;
  components.push_back(std::move(c));
  if (ActiveInHierarchy()) {
    raw->awoken = true;
    raw->Awake();
    // Awake can run code that switches off or destroys this object, or that already enabled the
    // component, so all three are checked again.
    if (!destroyed && ActiveInHierarchy() && !raw->enabledCalled) {
      raw->enabledCalled = true;
      raw->OnEnable();
    }
    engine->QueueStart(*raw);
  }
}

}  // namespace engine
