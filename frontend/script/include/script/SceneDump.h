// The scene dump: every active object as JSON, with fields added per component type.
#pragma once

#include <functional>
#include <string>
#include <typeindex>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include <engine/Engine.h>
#include <engine/Unicode.h>

namespace script {

// Objects keep their keys in the order written, so "path" comes first.
using Json = nlohmann::ordered_json;

// Writers of the key fields of components, keyed by the component's exact type.
// The engine's widgets come built in; the game registers its own components.
class DumpRegistry {
 public:
  using Writer = std::function<void(const engine::Component&, Json&)>;

  // A registry that knows the engine's widgets (Text, Image, Button, Slider,
  // GridLayout, Animation, AudioSource).
  static DumpRegistry WithEngineWidgets();

  // `key` names the component's entry in an object's "components".
  template <class T>
  void Register(std::string key, std::function<void(const T&, Json&)> write) {
    entries[std::type_index(typeid(T))] =
        Entry{std::move(key), [write = std::move(write)](const engine::Component& c, Json& out) {
                write(static_cast<const T&>(c), out);
              }};
  }

  // Adds the component's entry to `components`; false when its type is not registered.
  bool Write(const engine::Component& component, Json& components) const;
  size_t Size() const { return entries.size(); }

 private:
  struct Entry {
    std::string key;
    Writer write;
  };
  std::unordered_map<std::type_index, Entry> entries;
};

// The readable name of a component's type ("engine::Image", "DemoBoard").
std::string TypeName(const engine::Component& component);

// {"scene": {...}, "time", "frame", "objects": [...]}: every active object in draw
// order with its path, root ("scene" or "kept"), canvas rectangle, scale, colour,
// text, component types and registered component fields.
Json DumpScene(engine::Engine& engine, const DumpRegistry& registry);

// The path of an object as `tap` and `expect` take it.
std::string ScriptPath(const engine::Object& object);

}  // namespace script
