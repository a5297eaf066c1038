// Hands the engine's durable writes to the page's storage layer and brings its answers back to the frame thread.
#include <web/WebStorage.h>

#include <emscripten.h>

#include <cstdlib>
#include <optional>
#include <string>

#include <engine/Engine.h>

namespace {

// The page's answers (storage.js: KEPT, FULL, REFUSED).
constexpr int kKept = 0;
constexpr int kFull = 1;

// The one storage of the page, for the page's callback.
web::WebStorage* live = nullptr;

}  // namespace

// clang-format off
EM_JS(void, pw_storage_persist, (double serial), {
  Module['photowordsStorage'].persist(serial);
});

// Why the page could not read the kept files; empty when it could. The caller frees the text.
EM_JS(char*, pw_storage_problem, (), {
  var problem = Module['photowordsStorage'] ? Module['photowordsStorage'].problem() : 'the page has no storage layer';
  var size = lengthBytesUTF8(problem) + 1;
  var text = _malloc(size);
  stringToUTF8(problem, text, size);
  return text;
});

// The records the page left unread under plain names: their count, and each one's name or the reason (`what` 0 or 1).
EM_JS(int, pw_storage_left_alone_count, (), {
  return Module['photowordsStorage'] ? Module['photowordsStorage'].leftAlone().length : 0;
});
EM_JS(char*, pw_storage_left_alone, (int index, int what), {
  var text = String(Module['photowordsStorage'].leftAlone()[index][what]);
  var size = lengthBytesUTF8(text) + 1;
  var out = _malloc(size);
  stringToUTF8(text, out, size);
  return out;
});
// clang-format on

namespace {

std::string Taken(char* text) {
  std::string out = text ? text : "";
  std::free(text);
  return out;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void pw_storage_persisted(double serial, int kind, const char* cause) {
  if (live) live->Answer(serial, kind, cause);
}

namespace web {

WebStorage::WebStorage(engine::Engine& e, const std::string& saveFile) : engine(e) {
  live = this;
  const std::string problem = Taken(pw_storage_problem());
  if (!problem.empty()) {
    engine.log.Error("Save file cannot be read (the browser's storage: " + problem +
                     "); nothing is written over it; the game goes on, keeping its progress in memory only");
    engine.files.KeepUnwritten(saveFile, "the browser's storage cannot be read: " + problem);
    return;
  }
  // A save record the page could not take is a save that cannot be read: it
  // stays as it is, and nothing is written over it in this run. The page
  // logged every such record; the others keep the page from writing over them.
  const int left = pw_storage_left_alone_count();
  for (int i = 0; i < left; ++i) {
    if (engine.files.PersistentDataPath() + "/" + Taken(pw_storage_left_alone(i, 0)) != saveFile) continue;
    const std::string why = "the browser's storage holds a save record that cannot be read: " + Taken(pw_storage_left_alone(i, 1));
    engine.log.Error("Save file cannot be read (" + why + "); nothing is written over it; the game goes on, keeping its progress in memory only");
    engine.files.KeepUnwritten(saveFile, why);
  }
  engine.files.SetPersist([](long long serial) { pw_storage_persist(static_cast<double>(serial)); });
}

WebStorage::~WebStorage() {
  engine.files.SetPersist(nullptr);
  live = nullptr;
}

void WebStorage::Answer(double serial, int kind, const char* cause) {
  std::optional<engine::StorageFault> failure;
  if (kind != kKept) {
    failure = engine::StorageFault{kind == kFull ? engine::StorageFault::Kind::Full : engine::StorageFault::Kind::Refused,
                                   "", cause ? cause : ""};
  }
  // Through the frame thread's queue, which also wakes a page at rest to show the notice.
  engine.mainThread.Post([serial, failure] {
    if (live) live->engine.files.Persisted(static_cast<long long>(serial), failure);
  });
}

}  // namespace web
