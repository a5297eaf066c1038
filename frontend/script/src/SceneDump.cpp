// The scene dump: objects in draw order with their placement and component fields.
#include "script/SceneDump.h"

#include <cxxabi.h>

#include <engine/ScrollView.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace script {

using json = Json;

namespace {

// Two decimals keep dumps stable across builds and readable in a diff.
double Round2(double v) {
  // For example 12.3456 becomes 1235 / 100 = 12.35. NaN and infinity pass through, and the JSON
  // library writes those as null.
  double r = std::round(v * 100) / 100;
  return r == 0 ? 0 : r;  // no "-0.0"
}

json ColorJson(const engine::Color& c) { return json::array({Round2(c.r), Round2(c.g), Round2(c.b), Round2(c.a)}); }

const char* AnchorName(engine::TextAnchor a) {
  switch (a) {
    case engine::TextAnchor::UpperLeft: return "UpperLeft";
    case engine::TextAnchor::UpperCenter: return "UpperCenter";
    case engine::TextAnchor::UpperRight: return "UpperRight";
    case engine::TextAnchor::MiddleLeft: return "MiddleLeft";
    case engine::TextAnchor::MiddleCenter: return "MiddleCenter";
    case engine::TextAnchor::MiddleRight: return "MiddleRight";
    case engine::TextAnchor::LowerLeft: return "LowerLeft";
    case engine::TextAnchor::LowerCenter: return "LowerCenter";
    case engine::TextAnchor::LowerRight: return "LowerRight";
  }
  // Reached only by a value that is none of the enumerators. With no default in the switch, a
  // compiler can warn when a new anchor has no name here.
  return "?";
}

// Climbs to the topmost ancestor and compares it by address with the engine's kept root; that root
// itself counts as kept.
bool IsKept(const engine::Object& object) {
  const engine::Object* o = &object;
  while (o->Parent()) o = o->Parent();
  return o == object.GetEngine().KeptRoot();
}

}  // namespace

// Looks the writer up by the component's dynamic type, so a class derived from a registered one
// needs its own entry. An unregistered type leaves `components` untouched. Two components with the
// same key share one entry, and the later one's fields replace the earlier's.
bool DumpRegistry::Write(const engine::Component& component, Json& components) const {
  auto it = entries.find(std::type_index(typeid(component)));
  if (it == entries.end()) return false;
  json fields = json::object();
  it->second.write(component, fields);
  components[it->second.key] = std::move(fields);
  return true;
}

// Each writer's static_cast in Register is sound because Write finds it by that same exact type.
// The fields appear in the dump in the order assigned here, so moving a line changes the output.
// The registry is returned by value, and registering a type again replaces its writer.
DumpRegistry DumpRegistry::WithEngineWidgets() {
  using namespace engine;
  DumpRegistry r;
  r.Register<Text>("Text", [](const Text& t, json& j) {
    j["text"] = Utf16ToUtf8(t.text);
    j["fontSize"] = t.fontSize;
    j["color"] = ColorJson(t.color);
    j["alignment"] = AnchorName(t.alignment);
    j["wrap"] = t.wrap;
    j["bold"] = t.bold;
  });
  r.Register<Image>("Image", [](const Image& i, json& j) {
    // The key is written even without a picture, as null, so a reader can tell "none" from a field
    // that is not dumped. Both branches are wrapped in json to give the conditional one type.
    j["picture"] = i.picture ? json(i.picture->name) : json(nullptr);
    j["color"] = ColorJson(i.color);
    j["raycastTarget"] = i.raycastTarget;
    j["preserveAspect"] = i.preserveAspect;
  });
  r.Register<Button>("Button", [](const Button& b, json& j) {
    j["interactable"] = b.interactable;
    j["listeners"] = b.ListenerCount();
  });
  r.Register<Slider>("Slider", [](const Slider& s, json& j) {
    j["minValue"] = Round2(s.minValue);
    j["maxValue"] = Round2(s.maxValue);
    j["value"] = Round2(s.value);
  });
  r.Register<GridLayout>("GridLayout", [](const GridLayout& g, json& j) {
    j["cellSize"] = json::array({Round2(g.cellSize.x), Round2(g.cellSize.y)});
    j["spacing"] = json::array({Round2(g.spacing.x), Round2(g.spacing.y)});
    j["constraintCount"] = g.constraintCount;
  });
  r.Register<ScrollView>("ScrollView", [](const ScrollView& v, json& j) {
    j["offset"] = Round2(v.Offset());
    j["maxOffset"] = Round2(v.MaxOffset());
    j["moving"] = v.Moving();
  });
  r.Register<Animation>("Animation", [](const Animation& a, json& j) { j["playing"] = a.PlayingClip(); });
  r.Register<AudioSource>("AudioSource", [](const AudioSource& s, json& j) {
    j["clip"] = s.clip ? json(s.clip->name) : json(nullptr);
    j["playCount"] = s.playCount;
  });
  return r;
}

std::string TypeName(const engine::Component& component) {
  const char* mangled = typeid(component).name();
  int status = 0;
  // Given no buffer, __cxa_demangle allocates its result with malloc, so the pointer must release
  // it with free rather than delete.
  std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  // "N6engine5ImageE" comes out as "engine::Image"; if demangling fails, the raw name is still
  // usable as an identifier.
  return status == 0 && plain ? std::string(plain.get()) : std::string(mangled);
}

std::string ScriptPath(const engine::Object& object) { return object.PathFromRoot(); }

// Collects the objects first but attaches them last: Json keeps insertion order, so the short
// scene and screen fields stay at the top of the dump, ahead of the long list.
json DumpScene(engine::Engine& engine, const DumpRegistry& registry) {
  json objects = json::array();
  engine.VisitDrawOrder([&](engine::Object& o) {
    json entry;
    entry["path"] = ScriptPath(o);
    // The path alone does not tell which of the two roots it starts from, so the root is given
    // beside it.
    entry["root"] = IsKept(o) ? "kept" : "scene";
    engine::Rect r = o.CanvasRect();
    entry["rect"] = json::array({Round2(r.x), Round2(r.y), Round2(r.w), Round2(r.h)});
    engine::Vec2 s = o.LossyScale();
    entry["scale"] = json::array({Round2(s.x), Round2(s.y)});
    auto* image = o.GetComponent<engine::Image>();
    auto* text = o.GetComponent<engine::Text>();
    // One colour per object: the image's wins when there is also a text. The text's own colour is
    // still found under its component entry.
    if (image) {
      entry["color"] = ColorJson(image->color);
    } else if (text) {
      entry["color"] = ColorJson(text->color);
    }
    if (text) entry["text"] = engine::Utf16ToUtf8(text->text);
    json types = json::array();
    json components = json::object();
    for (auto& c : o.Components()) {
      types.push_back(TypeName(*c));
      // The result is ignored on purpose: an unregistered component has no fields to show but is
      // still listed in `types`.
      registry.Write(*c, components);
    }
    entry["types"] = std::move(types);
    entry["components"] = std::move(components);
    objects.push_back(std::move(entry));
  });
  json out;
  // The library reads a braced list of pairs that each start with a string as an object, so this
  // gives named fields and not nested arrays.
  out["scene"] = {{"index", engine.scenes.ActiveSceneIndex()}, {"name", engine.scenes.ActiveSceneName()}};
  const engine::Screen& screen = engine.GetScreen();
  const engine::Insets safe = screen.SafeArea();
  const engine::Rect layout = screen.LayoutRect();
  // By name, as the browser's dump gives it.
  out["canvas"] = {{"width", Round2(screen.CanvasSize().x)}, {"height", Round2(screen.CanvasSize().y)}};
  out["layout"] = json::array({Round2(layout.x), Round2(layout.y), Round2(layout.w), Round2(layout.h)});
  // Clockwise from the top, unlike the x, y, width, height order of the rectangles.
  out["safeArea"] = json::array({Round2(safe.top), Round2(safe.right), Round2(safe.bottom), Round2(safe.left)});
  out["time"] = Round2(engine.time.time);
  out["frame"] = engine.time.frameCount;
  out["objects"] = std::move(objects);
  return out;
}

}  // namespace script
