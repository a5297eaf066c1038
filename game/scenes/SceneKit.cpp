// Small builders the scene files share: panels, labels, buttons and clips.
#include "scenes/SceneKit.h"

#include <algorithm>

#include "menus/ApplicationExitAndroid.h"
#include "sound/SoundMain.h"

namespace scenekit {

using engine::Object;

// Builds the path and a new clip object on each call, without checking that the file exists. Two
// calls with one name give two separate objects.
engine::AudioClipRef GameAssets::Sound(const std::string& name) const {
  auto file = root / "sounds" / (name + ".wav");
  return std::make_shared<engine::AudioClip>(engine::AudioClip{name, file});
}

engine::PictureRef GameAssets::Picture(const std::string& name) const {
  auto file = root / "images" / (name + ".png");
  return std::make_shared<engine::Picture>(engine::Picture{name, file});
}

Object* Panel(Object* parent, const std::string& name, engine::RectTransform rect, engine::Color color,
              bool blocksTaps) {
  Object* o = parent->AddChild(name, rect);
  auto* img = o->AddComponent<engine::Image>();
  img->color = color;
  img->raycastTarget = blocksTaps;
  return o;
}

Object* Icon(Object* parent, const std::string& name, engine::RectTransform rect, const engine::PictureRef& picture) {
  Object* o = parent->AddChild(name, rect);
  auto* img = o->AddComponent<engine::Image>();
  img->picture = picture;
  img->raycastTarget = false;
  img->preserveAspect = true;
  return o;
}

engine::Text* Label(Object* parent, const std::string& name, engine::RectTransform rect, const std::u16string& text,
                    int size, engine::Color color, engine::TextAnchor align, bool bold) {
  Object* o = parent->AddChild(name, rect);
  auto* t = o->AddComponent<engine::Text>();
  t->text = text;
  t->fontSize = size;
  t->color = color;
  t->alignment = align;
  t->bold = bold;
  return t;
}

// The face is a Panel that takes taps and the caption is a child filling it, so the text follows
// the button's size. An empty onTap adds no listener, which lets BackButton attach its own later.
engine::Button* TextButton(Object* parent, const std::string& name, engine::RectTransform rect,
                           const std::u16string& caption, engine::Color face, engine::Color textColor, int size,
                           std::function<void()> onTap) {
  Object* o = Panel(parent, name, rect, face, true);
  auto* b = o->AddComponent<engine::Button>();
  if (onTap) b->AddListener(std::move(onTap));
  Label(o, "Text", engine::RectTransform::Fill(), caption, size, textColor, engine::TextAnchor::MiddleCenter, true);
  return b;
}

Object* BackButton(Object* parent, const GameAssets& assets, engine::RectTransform rect) {
  engine::Button* b = TextButton(parent, "BackButton", rect, u"←", colors::kButton, colors::kText, 80, {});
  Object* o = b->GameObject();
  // The listener needs the button's own object, so it can be added only once TextButton has
  // returned. It holds a Ref and tests it on each tap instead of keeping a raw pointer.
  b->AddListener([self = engine::Ref<Object>(o)] {
    Object* button = self.Get();
    if (!button) return;
    // BackKey is searched for from the topmost object at tap time, so it may be created after this
    // button. Without it, or without its handler, a tap only plays the click.
    Object* root = button;
    while (root->Parent()) root = root->Parent();
    SoundMain::ClickSound(button->GetEngine());
    if (Object* key = root->FindPath("BackKey")) {
      if (auto* handler = key->GetComponent<ApplicationExitAndroid>()) handler->Back();
    }
  });
  return Round(o, assets);
}

// Both anchors collapse onto the {0, 0} corner, so the position no longer depends on the parent's
// size. A null object is ignored, which lets PlaceColumn pass FindPath results straight in.
void PlaceCentred(Object* o, engine::Vec2 centre) {
  if (!o) return;
  engine::RectTransform& r = o->Rect();
  r.anchorMin = r.anchorMax = {0, 0};
  r.anchoredPosition = centre;
  o->GetEngine().MarkLayoutDirty();
}

// Stacks blocks downwards and shares the spare height by gap weight. With top 0, bottom 1000,
// heights 200 and 300, gapAbove 1 and 2 and gapBelow 2, spare is 500 and f is 100: the blocks
// start at 100 and 500, leaving 200 below. A block whose path is not found still takes up its
// space.
void PlaceColumn(Object& root, const ColumnSpec& column, float centreX, float top, float bottom, float minLead) {
  float blocks = 0, gaps = column.gapBelow;
  for (size_t k = 0; k < column.count; ++k) {
    blocks += column.blocks[k].height;
    gaps += column.blocks[k].gapAbove;
  }
  // When the blocks are taller than the range, spare is 0: they touch each other and run past
  // bottom.
  const float spare = std::max(0.0f, bottom - top - blocks);
  float f = gaps > 0 ? spare / gaps : 0;
  float lead = column.count ? column.blocks[0].gapAbove * f : 0;
  // A first gap below minLead is raised, but never beyond spare, and the other gaps share what
  // remains. In the example above, minLead 150 makes f 350 / 4 = 87.5, so the second block starts
  // at 525.
  if (lead < minLead && column.count) {
    lead = std::min(minLead, spare);
    const float rest = gaps - column.blocks[0].gapAbove;
    f = rest > 0 ? (spare - lead) / rest : 0;
  }
  float y = top;
  for (size_t k = 0; k < column.count; ++k) {
    const ColumnBlock& b = column.blocks[k];
    y += k == 0 ? lead : b.gapAbove * f;
    PlaceCentred(root.FindPath(b.path), {centreX, y + b.height / 2});
    y += b.height;
  }
}

// Runs place at once, then stores it in a child's ScreenLayout, which passes its parent as the
// scene. As place can run repeatedly on one scene, it should set positions outright, not add to
// them.
void PlaceOnEveryScreen(Object& root, std::function<void(Object& scene, const engine::Screen&)> place) {
  place(root, root.GetEngine().GetScreen());
  root.AddChild("ScreenLayout")->AddComponent<engine::ScreenLayout>()->apply =
      [place = std::move(place)](Object& self, const engine::Screen& screen) {
        if (Object* scene = self.Parent()) place(*scene, screen);
      };
}

// The size is cut to whole units to form the file name, so 300.9 by 120 looks for round-300x120. A
// missing file or a file system error gives null.
engine::PictureRef RoundFace(engine::Vec2 size, const GameAssets& assets) {
  const engine::PictureRef face = assets.Picture("round-" + std::to_string(static_cast<int>(size.x)) + "x" +
                                                 std::to_string(static_cast<int>(size.y)));
  std::error_code ec;
  return std::filesystem::exists(face->file, ec) ? face : nullptr;
}

Object* Round(Object* panel, const GameAssets& assets) {
  auto* img = panel->GetComponent<engine::Image>();
  const engine::RectTransform& r = panel->Rect();
  // An existing picture is kept. Stretched panels are left alone because sizeDelta gives the real
  // size only when both anchors coincide.
  if (!img || img->picture || r.anchorMin.x != r.anchorMax.x || r.anchorMin.y != r.anchorMax.y) return panel;
  if (engine::PictureRef face = RoundFace(r.sizeDelta, assets)) img->picture = face;
  return panel;
}

// Walks the whole tree below root, but does not round root itself.
void RoundButtons(Object* root, const GameAssets& assets) {
  for (size_t k = 0; k < root->ChildCount(); ++k) {
    Object* child = root->GetChild(k);
    if (child->GetComponent<engine::Button>()) Round(child, assets);
    RoundButtons(child, assets);
  }
}

engine::ClipRef Clip(const std::string& name, std::initializer_list<TrackSpec> tracks, float length, bool loop) {
  auto clip = std::make_shared<engine::AnimationClip>();
  clip->name = name;
  clip->length = length;
  clip->loop = loop;
  for (auto& t : tracks) clip->tracks.push_back({t.target, t.property, std::vector<engine::Keyframe>(t.keys)});
  return clip;
}

// Adds four tinted copies, each filling the parent and moved by shift along one axis. They have no
// picture yet; the caller gets them back in kShifts order to set one.
std::vector<engine::Image*> AddOutline(Object* under, float shift, float alpha, bool preserveAspect) {
  constexpr engine::Vec2 kShifts[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  std::vector<engine::Image*> copies;
  for (size_t k = 0; k < std::size(kShifts); ++k) {
    engine::RectTransform at = engine::RectTransform::Fill();
    at.anchoredPosition = kShifts[k] * shift;
    Object* o = under->AddChild("Outline" + std::to_string(k), at);
    auto* img = o->AddComponent<engine::Image>();
    img->color = {colors::kOutline.r, colors::kOutline.g, colors::kOutline.b, colors::kOutline.a * alpha};
    img->raycastTarget = false;
    img->preserveAspect = preserveAspect;
    copies.push_back(img);
  }
  return copies;
}

engine::ClipRef ClipOf(const std::string& name, std::vector<engine::Track> tracks, float length, bool loop) {
  auto clip = std::make_shared<engine::AnimationClip>();
  clip->name = name;
  clip->length = length;
  clip->loop = loop;
  clip->tracks = std::move(tracks);
  return clip;
}

engine::ClipRef ClipWithEvent(const std::string& name, std::initializer_list<TrackSpec> tracks, float eventTime,
                              std::string eventName, std::function<void(Object&)> action) {
  // The cast allows the event to be added after Clip has built the tracks. The clip was created
  // non-const and nothing else holds it yet, so no other user sees the change.
  auto clip = std::const_pointer_cast<engine::AnimationClip>(Clip(name, tracks));
  clip->events.push_back({eventTime, std::move(eventName), std::move(action)});
  return clip;
}

}  // namespace scenekit
